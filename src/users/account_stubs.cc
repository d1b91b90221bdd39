// Accounts are not built yet: nobody can log in, and the account commands
// do nothing.
#include "main/board.h"
#include "users/account_commands.h"
#include "users/login.h"

namespace varx {

void login(Board& board, std::string_view initialsAndPassword) {
  (void)board, (void)initialsAndPassword;
}
void login(Board& board, std::string_view initials, std::string_view password) {
  (void)board, (void)initials, (void)password;
}
void changePassword(Board& board) {
  (void)board;
}
void setForwarding(Board& board) {
  (void)board;
}
void listUsers(Board& board, bool verbose, bool byUser, bool groupOnly) {
  (void)board, (void)verbose, (void)byUser, (void)groupOnly;
}

}  // namespace varx
