; grpdata.vrx - the time and credit accounting rules of each group.  Read at
; start-up when #ACCOUNTING is on in config.vrx.
;
; A #GROUP line names a group (as the board knows it, any case; quote a name
; with blanks) and the lines after it, up to the next #GROUP, set its rules:
;
;   #DAYS      the weekdays members may call: Sun Mon Tue Wed Thu Fri Sat, or Any
;   #HOURS     the hours (0..23) members may call, or Any
;   #SPECIAL   free hours: calls then use up no balance
;   #DAY_INC   the balance added for every day
;   #MAX_BAL   the largest balance
;   #DL_MULT   balance per minute of download (negative: charged)
;   #UL_MULT   balance per minute of upload (positive: credited)
;   #PRIORITY  when a user is in several groups, only the groups of the
;              highest priority count: the last of them gives the days and
;              hours, and the most generous of their other values win
;
; A group this file does not name plays no part in the accounting.  A user in
; no group named here gets no daily credit and a maximum balance of 0, so
; with #ACCOUNTING on keep the Null group (every user's) in this file.

#GROUP Null
#DAYS Any
#HOURS Any
#SPECIAL 2 3 4 5
#DAY_INC 60
#MAX_BAL 120
#DL_MULT -1.0
#UL_MULT 1.0
#PRIORITY 0
