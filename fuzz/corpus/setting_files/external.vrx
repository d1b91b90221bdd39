#PROTOCOL Xmodem 0 0 128  "?rx -c -q -b -R -R -p %f" "?sx -q -b %f"
#PROTOCOL Ymodem 0 1 1024 "?rb -q -b -R -R -p"       "?sb -q -b %f"
#PROTOCOL Zmodem 0 1 1024 "?rz -q -b -R -R -p"       "?sz -q -b %f"
#EDITOR Nano 1 "nano -R %f"
#EXTERNAL "What time is it" 0 "?date"
#DEFAULT_GROUP Null
#ADCHANCE 0
#ADTIME 0
#CHATBELLTYPE 5
#CHATBELLHI 1012
#CHATBELLLO 774
#CHATBELLINCR 50
#CHATBELLDELAY1 69
#CHATBELLDELAY2 5
