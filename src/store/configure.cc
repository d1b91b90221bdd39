/*
 * Ends the board after a settings failure: endBoard refreshes the console, then exits with the
 * status it is given.
 */
#include "store/configure.h"

#include <cstdlib>

#include "board/board.h"
#include "store/config_reader.h"

namespace varx {

void configurationAbort(Board& board, std::string_view message) {
  showConfigurationAbort(board, message);
  endBoard(board, kConfigAbortStatus);
}

void endBoard(Board& board, int status) {
  board.devices.console.refresh();
  std::exit(status);
}

void stopOnSettingsFailure(Board& board, SettingsResult result, int missingStatus) {
  // With kOk neither test holds and the caller carries on.
  if (result == SettingsResult::kAbort) endBoard(board, kConfigAbortStatus);
  if (result == SettingsResult::kMissing) endBoard(board, missingStatus);
}

}  // namespace varx
