#!/bin/sh
# The guestbook: the door of the sample board's application room.
#
# Started in the #APPLICATION directory as
#   guestbk.sh PORT SPEED SYSOP 'USER NAME'
# with the door files beside it. It reads DORINFOn.DEF and output.apl,
# greets the caller, shows the latest entries, lets the caller sign, and
# leaves message.apl (the entry, posted in the room), input.apl (who wrote
# it and where it goes) and readme.apl (shown by the board afterwards).

book=guestbook.txt
cr=$(printf '\r')

# The DORINFOn.DEF beside us, whatever its number and letter case.
dorinfo=
for f in [Dd][Oo][Rr][Ii][Nn][Ff][Oo][0-9].[Dd][Ee][Ff]; do
  [ -f "$f" ] && dorinfo=$f && break
done
line_of() { sed -n "$1p" "$dorinfo" 2>/dev/null | tr -d '\r'; }
first=$(line_of 7)
[ "$first" = ";" ] && first=
[ -n "$first" ] || first=${4:-Guest}
ansi=$(line_of 10)
board=$(line_of 1)

# output.apl: the first byte of a line is its code; J is the current room.
room=$(grep -a '^J' output.apl 2>/dev/null | head -n 1 | cut -c2-)
[ -n "$room" ] || room=Lobby

say() { printf '%s\r\n' "$*"; }
if [ "$ansi" = 1 ]; then
  printf '\033[1;33m'
  say "The ${board:-board} guestbook"
  printf '\033[0m'
else
  say "The ${board:-board} guestbook"
fi
say ""
say "Hello, $first. The latest entries:"
if [ -s "$book" ]; then
  tail -n 5 "$book" | while IFS= read -r entry; do say "  $entry"; done
else
  say "  (nobody has signed yet)"
fi
say ""
printf 'Sign the book (Enter leaves it): '
IFS= read -r words || words=
words=$(printf '%s' "$words" | tr -d "$cr")
say ""

if [ -z "$words" ]; then
  say "Come back soon." > readme.apl
  exit 0
fi

name=${4:-$first}
printf '%s: %s\n' "$name" "$words" >> "$book"
printf 'Signed the guestbook:\n%s\n' "$words" > message.apl
# 200 the author, 203 the room to post in, 255 the end.
{
  printf '\310%s\n' "$name"
  printf '\313%s\n' "$room"
  printf '\377\n'
} > input.apl
say "Thank you for signing, $first!" > readme.apl
exit 0
