nodes.vrx - the other boards this one exchanges mail and shared rooms with.

Every node has a section that starts with its #NODE line and runs to the
next #NODE line. Only lines that begin with "#" count; lines like this one
are notes, and Trevask (the node-table editor) keeps them where they are.
Values with blanks go in double quotes.

  #NODE name region        the node's #NODENAME and #NODEREGION
  #PHONE number            what the modem dials (see the phone book of
                           ports.vrx for numbers that lead to TCP addresses)
  #BAUD speed              300, 1200, 2400, 4800 or 9600
  #PROTOCOL name           a protocol of external.vrx, by its first letter
  #MAIL_TMP file           collects the mail waiting for the node
  #DIAL_TIMEOUT seconds    #WAIT_TIMEOUT seconds    #EXPIRE days
  #REDIAL count
  #LOGIN script            pairs of command and text: w waits for the
                           text, s sends it, p pauses, ! runs a program
  #GROUP local remote      a group here and the other node's name for it
  #ROOM local remote       a shared room, in the order of the exchange

Harbor is the sample partner board on this machine (home-partner/, port
2324 in the phone book). Its log.dat has the node account Varx for this
board, initials VX and password not-set, which the login script sends;
when Harbor's sysop changes them, change them here too.

#NODE          "Harbor"                           "Coast" 
#PHONE         "5551234" 
#BAUD          9600 
#PROTOCOL      "Zmodem" 
#MAIL_TMP      "harbor.ml" 
#DIAL_TIMEOUT  60 
#WAIT_TIMEOUT  30 
#EXPIRE        21 
#REDIAL        3 
#LOGIN         w "initials:" s "VX^M" w "password:" s "not-set^M" 
#GROUP "Networkers"                       "Netfolk" 
#ROOM  "Lobby"                            "Front Porch" 

Ridge is reached through Harbor (see route.vrx); its section only holds
what a call from Ridge needs.

#NODE          "Ridge"                            "Hills" 
#BAUD          2400 
#PROTOCOL      "Xmodem" 
#MAIL_TMP      "ridge.ml" 
#EXPIRE        14 
