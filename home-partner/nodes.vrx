nodes.vrx - the other boards Harbor, the sample partner board, exchanges
mail and shared rooms with (see nodes.vrx of the main sample home for every
keyword). Only lines that begin with "#" count.

Varx is the main sample board on this machine. It calls Harbor and logs in
with the node account "Varx" of Harbor's log.dat (initials VX, password
not-set; change both here with the account editor, F6 U Varx W, and in the
#LOGIN line of Varx's nodes.vrx). Harbor does not call Varx, so Varx's
section holds only what a call from Varx needs: the protocol, the mail file
and the shared room, Harbor's Front Porch, which is Varx's Lobby.

#NODE          "Varx"                             "Linux" 
#BAUD          9600 
#PROTOCOL      "Zmodem" 
#MAIL_TMP      "varx.ml" 
#EXPIRE        21 
#GROUP "Netfolk"                          "Networkers" 
#ROOM  "Front Porch"                      "Lobby" 
