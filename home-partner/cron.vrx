; cron.vrx - the timed events of Harbor, the sample partner board (see
; cron.vrx of the main sample home for every keyword).  Harbor only waits
; for Varx's calls, so it needs none but the nightly housekeeping.

#DO SHELL_1 "?sh nightly.sh"
#HOURS 3-5
#DAYS Any
#REDO_TIME 1200
#RETRY_TIME 60
