// The account commands a caller gives at the room prompt.
#pragma once

#include <cstddef>

namespace varx {

class Board;
struct LogRecord;

// Enter Password: new initials and password.
void changePassword(Board& board);
// Enter Forwarding-address: who receives this user's private mail.
void setForwarding(Board& board);
// The sysop's Kill account.
void killAccount(Board& board);
// Frees the account at logTab `position`, read into `account`: the slot
// keeps nothing of its name, initials or password.
void freeAccount(Board& board, std::size_t position, LogRecord& account);
// Read User-log: one user when `byUser`, the members of a group when
// `groupOnly`, else everybody.
void listUsers(Board& board, bool verbose, bool byUser, bool groupOnly);

}  // namespace varx
