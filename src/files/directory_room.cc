#include "files/directory_room.h"

#include <sys/stat.h>

#include "board/board.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "platform/files.h"
#include "store/data_files.h"

namespace varx {

bool enterRoomDirectory(Board& board) {
  std::string dir = board.place.roomBuf.dirPath.str();
  if (!dir.empty()) return changeDir(board, dir);
  // An empty path would be taken from the home directory and so name the
  // home itself; a room without a directory has no files to work on.
  reportInvalidDirectory(board, dir);
  return false;
}

void returnHome(Board& board) {
  std::string home = homeDirectory(board);
  changeDir(board, home);
}

std::optional<std::string> findFileIn(const std::string& dir, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
    return std::nullopt;
  std::optional<std::string> path = findExisting(joinPath(dir, name));
  struct stat st;
  if (!path || ::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return path;
}

bool callerHasGone(const Board& board) {
  return board.caller.flags.carrierLost || board.caller.flags.exitRequest;
}

bool listingEnded(const Board& board) {
  std::uint8_t state = board.caller.flags.outputState;
  return state == kOutputNext || state == kOutputStop || callerHasGone(board);
}

const char* currentRoomName(const Board& board) {
  return board.place.roomBuf.name.c_str();
}

}  // namespace varx
