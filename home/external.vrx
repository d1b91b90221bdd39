; external.vrx - transfer protocols, external editors, external commands and
; a few tuning values.  Read at every start of the board.
;
; Only lines that begin with '#' are read; values with blanks go in double
; quotes.  A keyword line may be at most 119 characters long.  Any mistake in
; this file stops the board with a message that says what is wrong.
;
; Command lines are run by the program runner, in the directory the command
; needs (a directory room for transfers, #APPLICATION otherwise).  Leading
; prefix characters: '?' writes no door files, '@' leaves the console screen
; alone, '$' runs the line through the command interpreter.  In a template,
; %f is the file argument, %p the port number, %b the speed in bit/s, %s 1
; for the sysop (else 0), %a the #APPLICATION path, %n the caller's name,
; %d the directory of the drop files, %D the path of DOOR32.SYS and %% a
; percent sign.
;
; Drop files: unless '?' is given, every program run in #APPLICATION finds
; there, beside the board's own door files, the four files that doors
; written for other boards read: DOOR.SYS (52 lines), DOOR32.SYS,
; DORINFO1.DEF and CHAIN.TXT.  They are deleted when the program ends, and
; nothing in them is read back.  A door talks to the caller on its standard
; input and output, so the files name port 0 (COM0); DOOR32.SYS gives comm
; type 0 (local) at the console and 1 (serial) for a caller on the line,
; with handle 0, the door's standard input.  On port 1 (#MDATA 1) the
; board's own DORINFO1.DEF, which names COM1, stands in for the drop file.

; ----------------------------------------------------------------------------
; Transfer protocols, at most 30:
;
; #PROTOCOL name net/console batch block "receive command" "send command"
;
;   name          at most 19 characters; its first letter picks it (D and U)
;   net/console   1: only for network exchanges and at the console
;   batch         1: several files at once (the receive command gets no %f)
;   block         block size in bytes (0..10240), for the time estimates
;   commands      at most 39 characters each
;
; The transfers use lrzsz.  Uploads run in its restricted mode twice over
; (-R -R: no paths, no dot files) and never touch an existing file (-p).

#PROTOCOL Xmodem 0 0 128  "?rx -c -q -b -R -R -p %f" "?sx -q -b %f"
#PROTOCOL Ymodem 0 1 1024 "?rb -q -b -R -R -p"       "?sb -q -b %f"
#PROTOCOL Zmodem 0 1 1024 "?rz -q -b -R -R -p"       "?sz -q -b %f"

; ----------------------------------------------------------------------------
; External message editors, at most 20, offered by their first letter in the
; editor's menu.  The message is handed over in the file named by %f.
;
; #EDITOR name local "command"
;
;   name      at most 19 characters
;   local     1: only at the console
;   command   at most 29 characters

#EDITOR Nano 1 "nano -R %f"

; ----------------------------------------------------------------------------
; External commands, at most 30, run from the room prompt by the first letter
; of their name.  A letter that a built-in command uses replaces that command,
; so pick one that is free (M, Q, V, W and Y are).  %f is the door file name.
;
; #EXTERNAL "name" local "command"
;
;   name      at most 30 characters
;   local     1: only at the console
;   command   at most 39 characters

#EXTERNAL "What time is it" 0 "?date"
; The sample door apps/greeter.sh reads DOOR32.SYS and greets the caller.
#EXTERNAL "Your time left" 0 "greeter.sh %D"

; ----------------------------------------------------------------------------
; The group that network messages from an unknown group are put in.

#DEFAULT_GROUP Null

; ----------------------------------------------------------------------------
; Advertisement blurbs (ad.blb, ad1.blb, ...): the chance in percent that one
; is shown before a command (0 never), and the seconds of silence at the room
; prompt after which one is shown (0 never).

#ADCHANCE 0
#ADTIME 0

; ----------------------------------------------------------------------------
; The chat bell that calls the sysop: the sound type (1..12), the high and low
; pitch, the step between them, and two delays.  Without #CHATBELLTYPE the
; bell is the one these lines set.

#CHATBELLTYPE 5
#CHATBELLHI 1012
#CHATBELLLO 774
#CHATBELLINCR 50
#CHATBELLDELAY1 69
#CHATBELLDELAY2 5
