; config.vrx - the settings of Harbor, the sample partner board.  It is the
; main sample's config.vrx with another #NODENAME and #NODEREGION and a
; smaller user log (this board ships its log.dat with the node account).
;
; Only lines that begin with '#' are read; every other line (like this one)
; is a comment.  A line is a keyword and its value, separated by blanks.  A
; value with blanks in it goes in double quotes; inside quotes a backslash or
; a caret starts an escape (\\ is one backslash), so paths are written
; without quotes.  Keywords may be written in any case.  A keyword line may
; be at most 89 characters long.
;
; Every keyword below must appear exactly once, or the board will not start.
; The settings are read when the board builds its tables: at the first start,
; after "varx -c", or when etc.tab has been deleted.  #MAXLOGTAB, #MAXTEXT and
; #MESSAGE_ROOM only take effect then; the others can also be re-read from
; the sysop's privileged-function menu.
;
; Numbers are decimal.  Switches are 1 (on) or 0 (off).  Colours are PC text
; attributes in hexadecimal: background nibble, then foreground nibble.

; ----------------------------------------------------------------------------
; This board

; The name of this system on the network, at most 19 characters.
#NODENAME       Harbor
; Its region, at most 19 characters.
#NODEREGION     Coast
; The account name of the sysop; private mail to "Sysop" goes to this name.
; Only the console can register it (README.txt says how the first sysop
; makes the account and takes the sysop's rights).
#SYSOP          Sysop

; ----------------------------------------------------------------------------
; Directories and files (at most 63 characters each).  A relative path is taken
; from the home directory; "." is the directory the board runs in.

; The home directory: record files, setting files and table files.
#HOMEPATH       .
; Help texts, menus and blurbs.  A file not found in #HELPPATH is looked for
; in #HELPPATH_2.
#HELPPATH       help
#HELPPATH_2     help
; The message file msg.dat.
#MSGPATH        msgs
; Room and hallway description files.
#ROOMPATH       rooms
; Door programs, external commands, editors and timed shell events run here.
#APPLICATION    apps
; Temporary files.
#TEMPPATH       temp
; The trap log: one line for every event of the categories of #TRAP.
#TRAP_FILE      trap.log
; The capture file of the console's printer key (Alt-P).
#PRINTER        capture.txt
; Swap file used while a program runs swapped out.
#SWAPFILE       temp\swap.tmp
; Stored only.
#MAILPATH       msgs

; ----------------------------------------------------------------------------
; Sizes.  These decide the size of the data files when they are first made.

; Size of msg.dat in units of 1,024 bytes.
#MESSAGEK       512
; Number of messages the message index can hold.
#NMESSAGES      2000
; Number of user accounts (slots in log.dat, 1,099 bytes each).
#MAXLOGTAB      50
; The longest message text, in characters.
#MAXTEXT        8000
; The most files a directory listing shows.
#MAXFILES       500
; Messages a caller who is not an aide may enter in one room per call.
#MESSAGE_ROOM   25
; Messages with music one user may enter per call.
#MAXSOUND       5

; ----------------------------------------------------------------------------
; Callers and accounts

; 1: a caller must log in before anything else.
#FORCELOGIN     1
; Callers who are not logged in may read (1) and enter messages (1).
#READOK         0
#ENTEROK        0
; How callers without an account are treated (0..31): 0 lets anyone
; register; other values close the board to new callers and offer an
; application form, an application program, mail to the sysop or nothing.
#PRIVATE        0
; The program that the application modes of #PRIVATE (3, 5, 7, 12, 14)
; run in #APPLICATION, at most 12 characters.  It starts as a door: the
; door files there describe the caller, and its line takes no % letters.
; Not used with #PRIVATE 0.
#NEWUSERAPP     ""
; Flags every new account gets: any of PROBLEM_USER PERMANENT NO_ACCOUNTING
; NETWORK NO_MAIL.  None here.
#USER
; Users may kill their own messages.
#KILL           1
; Users who are not aides may create rooms.
#ROOMOK         1
; Aides may edit hallways.
#AIDEHALL       1
; Messages of problem users wait for an aide before others see them.
#MODERATE       0
; Surnames and titles: 0 off, 1 on, 2 on with the second flag.
#SURNAMES       0
; Users may enter their own surname and title.
#ENTERSUR       0
; Reading the userlog: users, the userlog setting, and aides.
#READLLOG       1
#READLOG        1
#AIDEREADLOG    1
; Show statistics at login.
#LOGINSTATS     1
; The echo character of password input: 0 echo to the typing side only, 1 no
; echo at all, any other value the character shown (42 is '*').
#NOPWECHO       42

; ----------------------------------------------------------------------------
; Defaults for new callers

; Screen width.
#WIDTH          80
; Nulls after each line for callers who are not logged in.
#NULLS          0
; Linefeeds, tabs and upper case only.
#LINEFEEDS      1
#TABS           0
#UPPERCASE      0

; ----------------------------------------------------------------------------
; Rooms and the room prompt

; Show room description files.
#ROOMTELL       1
; IBM graphics characters in the room prompts.
#IBMROOM        0
; Wide room listings.
#WIDEROOM       1
; How Goto falls back through window rooms, 0..3.
#SUBHUBS        0

; ----------------------------------------------------------------------------
; Time and credit accounting (the rules of each group are in grpdata.vrx)

; 1: callers have a balance of minutes that calls and downloads use up.
#ACCOUNTING     0
; What the unit is called.
#CREDIT_NAME    minute
; The balance of a new account, of callers who are not logged in, and the
; largest balance anyone may have.
#NEWBAL         60.0
#UNLOGGEDBALANCE 10.0
#MAXBALANCE     1000.0

; ----------------------------------------------------------------------------
; Time-outs

; Minutes a logged-in caller may stay silent, and a caller before login.
#TIMEOUT        10
#UNLOGTIMEOUT   3
; Minutes of quiet at the room prompt, with nobody on, before a due timed
; event runs (cron.vrx).
#IDLE_WAIT      5
; Seconds before the console screen blanks; 0 never.
#SCREENSAVE     300

; ----------------------------------------------------------------------------
; Modem and serial line

; The serial port, COM1 to COM4 (what each is on this machine: ports.vrx).
#MDATA          1
; The speed index the port starts at: 0 300, 1 1200, 2 2400, 3 4800, 4 9600,
; 5 19200 bit/s.
#INIT_BAUD      4
; 0 for a modem that reports its speed in numeric result codes; 1 to 3 for
; modems whose speed is learned otherwise; 4 or more keeps #INIT_BAUD.
#DUMB_MODEM     0
; Sent to the modem at every reset: no echo, numeric results, answer on the
; first ring, carrier detect and DTR hang-up.
#MODSETUP       "ATE0V0Q0S0=1&C1&D2"
; Sent before dialling out, and the dial prefix.
#DIAL_INIT      "ATE1V1Q0"
#DIAL_PREF      ATDT
; Take the modem off hook while the sysop uses the board at the console.
#OFFHOOK        0
; LAN operation.
#LAN            0

; ----------------------------------------------------------------------------
; Console

; Colours: normal text, status window, two text colours of the output layer,
; and the border.
#ATTR           07
#WATTR          70
#CATTR          0F
#UTTR           01
#BATTR          00
; Write the console through the BIOS.
#BIOS           0
; The password that unlocks the console (Alt-L), at most 19 characters.  Empty:
; the console is never locked.  "disabled": a locked console takes no key
; until a sysop logs in.
#F6PASSWORD     ""

; ----------------------------------------------------------------------------
; Dates.  Letters: %a %A weekday, %b %B month, %d %D day, %H %I hour, %M minute,
; %S second, %p AM/PM, %y %Y year, %x date, %X time, %R year in Roman numerals.

; Message headers.
#DATESTAMP      "%y%b%D %H:%M"
; Displays: the welcome line and the status report.
#VDATESTAMP     "%A %d %B %Y %X"

; ----------------------------------------------------------------------------
; The trap log.  Categories: ALL CARRIER LOGIN NEWROOM PROBLEM_USER CHAT
; PASSWORD AIDE SYSOP UPLOAD DOWNLOAD ERROR NETWORK ACCOUNT APPLIC.  A word
; with a leading "!" turns its category off; the words apply left to right.
#TRAP           ALL !CHAT

; ----------------------------------------------------------------------------
; Stored only.
#MAX_WARN       3
#OLDCOUNT       0

; The last keyword; it means nothing, but must be there.
#ALLDONE
