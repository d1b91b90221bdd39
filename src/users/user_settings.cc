#include "users/user_settings.h"

#include "main/board.h"

namespace varx {

// User settings are not built yet.
void showUser(Board& board, const LogRecord& user) {
  (void)board, (void)user;
}

}  // namespace varx
