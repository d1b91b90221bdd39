// The account commands a caller gives at the room prompt.
#pragma once

namespace varx {

class Board;

// Enter Password: new initials and password.
void changePassword(Board& board);
// Enter Forwarding-address: who receives this user's private mail.
void setForwarding(Board& board);
// The sysop's Kill account.
void killAccount(Board& board);
// Read User-log: one user when `byUser`, the members of a group when
// `groupOnly`, else everybody.
void listUsers(Board& board, bool verbose, bool byUser, bool groupOnly);

}  // namespace varx
