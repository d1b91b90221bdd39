#!/bin/sh
# The greeter: the sample's door written the way doors for other boards are,
# knowing nothing of this board but DOOR32.SYS. external.vrx runs it as
#   greeter.sh %D
# (%D is the path of DOOR32.SYS; without it, the one in this directory).
#
# DOOR32.SYS has eleven lines, each ended by CR LF:
#    1  comm type: 0 (local) at the console, 1 (serial) for a caller on the
#       line. No door gets a port or a socket of its own: the handle of
#       line 2 is 0, the door's standard input, a terminal that the board
#       bridges to the caller's line (it ends when the caller hangs up).
#       So a door talks on its standard input and output either way.
#    2  the handle, 0             3  the speed in bit/s, 0 at the console
#    4  the board's program       5  the caller's record number, from 1
#    6  the caller's name         7  the caller's name again (the handle)
#    8  security level: 10, 20 for an aide, 30 for the sysop
#    9  minutes left: the balance under accounting, else 999
#   10  0 plain text, 1 ANSI      11  the node, always 1
#
# DOOR.SYS, DORINFO1.DEF and CHAIN.TXT lie beside it, for doors that read
# those instead; they too name port 0 (COM0) for every call.

door32=${1:-DOOR32.SYS}
line_of() { sed -n "$1p" "$door32" 2>/dev/null | tr -d '\r'; }
name=$(line_of 7)
minutes=$(line_of 9)
ansi=$(line_of 10)

say() { printf '%s\r\n' "$*"; }
if [ -z "$name" ]; then
  say "The greeter cannot read $door32."
  exit 1
fi
[ "$ansi" = 1 ] && printf '\033[1;36m'
say "Hello, $name. You have $minutes minutes left."
[ "$ansi" = 1 ] && printf '\033[0m'
say ""
exit 0
