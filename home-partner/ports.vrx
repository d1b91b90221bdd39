ports.vrx - the line of Harbor, the sample partner board (see ports.vrx of
the main sample home for every keyword).

Harbor answers on the number 5551234 of Varx's phone book, which leads to
127.0.0.1:2324. Only lines that begin with "#" count.

#SPEAKER none

#COM1 tcp 127.0.0.1:2324
#TELNET on
#CONNECT_SPEED 9600
#CHARSET auto
