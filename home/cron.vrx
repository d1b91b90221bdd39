; cron.vrx - timed events, run between callers: an event runs when it is due
; and the room prompt has been quiet for #IDLE_WAIT minutes (config.vrx), one
; event at a time, in turn.  At most 30 events.  "varx -v" runs the events
; that are due, each once, and ends.
;
; #DO type argument   starts an event; the type is one of
;                       NETWORK  call the node named by the argument (nodes.vrx)
;                       LOCAL    exchange with that node over a line that is
;                                already connected
;                       SHELL_1  run the argument, a command line of at most
;                                29 characters, in #APPLICATION
;                       EXIT     end the board with the argument as exit status
; #HOURS words        when it may run: Any, an hour or hour:minutes (that
;                     quarter hour), or start-end (up to, not including, the
;                     end; 22-2 is 22:00 to 2:00).  No #HOURS: never.
; #DAYS words         Sun Mon Tue Wed Thu Fri Sat, or Any.  No #DAYS: never.
; #REDO_TIME minutes  the least time between two runs that worked (a call
;                     that failed does not count, an EXIT does)
; #RETRY_TIME minutes the least time between two tries
;
; The state of the events (when each last ran) is kept in cron.tab while the
; board is down; a changed cron.vrx is read at the next start without
; cron.tab, or from the sysop's Cron menu ("Enter Cron file").

; Nightly housekeeping: clears out old temporary files.
#DO SHELL_1 "?sh nightly.sh"
#HOURS 3-5
#DAYS Any
#REDO_TIME 1200
#RETRY_TIME 60

; The weekly stop: early on Sunday mornings the board ends with exit status
; 3, so that the script that started it (or its service, which starts it
; again) can back up the home directory first.
#DO EXIT 3
#HOURS 4:30
#DAYS Sun
#REDO_TIME 1440
#RETRY_TIME 1440

; The network exchange with Harbor, the sample partner board (home-partner/,
; started with scripts/run-partner.sh): at most once an hour, whether the
; call works or not.  "varx -v" here calls Harbor at once.  A board without
; that partner removes this event (or points it at a node of its own).
#DO NETWORK Harbor
#HOURS Any
#DAYS Any
#REDO_TIME 60
#RETRY_TIME 60
