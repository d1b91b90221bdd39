// The text transfers: a file of the room typed to the caller, and text the
// caller types or sends captured into a new file of the room.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "device/trap.h"
#include "doors/program_runner.h"
#include "files/directory_room.h"
#include "files/file_info.h"
#include "files/transfer_uploads.h"
#include "files/transfers.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "platform/files.h"
#include "store/file_dir.h"

namespace varx {

namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 10;
constexpr std::uint8_t kCtrlZ = 26;

void noFile(Board& board, const std::string& name) {
  printText(board, "\n No file %s", name.c_str());
}

// Every file the pattern matches, one after another, until the caller
// stops one.
void typeMatching(Board& board, const std::string& pattern) {
  FileDir files = buildFileDir(board, ".", pattern, FileDirForm::kBrief);
  if (files.empty()) {
    noFile(board, pattern);
    return;
  }
  for (const FileDirEntry& file : files)
    if (typeChars(board, ".", file.name) || callerHasGone(board)) return;
}

// The caller's text up to a Ctrl-Z, written with DOS line ends as a text
// file is; a backspace takes back a character of the line being typed, as
// the caller's screen shows. False when the text did not come to its end:
// the caller or the board went.
bool readText(Board& board, std::FILE* out) {
  SessionFlags& f = board.caller.flags;
  // A More prompt would take the next character of the text as its answer.
  f.outputState = kOutputUninterruptible;
  std::string line;
  for (;;) {
    std::uint8_t c = waitKey(board);
    if (f.carrierLost || f.exitRequest) return false;
    if (c == kCtrlZ || f.outputState == kOutputStop) break;
    if (c == 0) continue;
    if (c == kBackspace) {
      if (!line.empty()) line.pop_back();
    } else if (c == kEnter) {
      line += "\r\n";
      std::fwrite(line.data(), 1, line.size(), out);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  std::fwrite(line.data(), 1, line.size(), out);
  return true;
}

// The text captured into `name` in the current directory. It is written
// under a hidden name first and takes its own only when whole; false when
// no file was made.
bool captureText(Board& board, const std::string& name) {
  std::string temp = ".textup-XXXXXX";
  int fd = ::mkstemp(temp.data());
  std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (out == nullptr) {
    if (fd >= 0) ::close(fd);
    std::remove(temp.c_str());
    printText(board, "\n Can't create %s!\n", name.c_str());
    return false;
  }
  bool whole = readText(board, out);
  bool written = !std::ferror(out);
  written = std::fclose(out) == 0 && written;
  if (!whole) {
    std::remove(temp.c_str());
    return false;
  }
  if (!written) {
    std::remove(temp.c_str());
    printText(board, "\n Can't create %s!\n", name.c_str());
    return false;
  }
  if (!placeUpload(temp, ".", name)) {
    std::remove(temp.c_str());
    printText(board, "\n File exists.");
    return false;
  }
  return true;
}

void uploadText(Board& board, bool hidden) {
  std::string name = askString(board, "filename", 20, Echo::kNormal);
  if (hasWildcards(name)) return;
  if (!checkFileName(name)) {
    printText(board, "\n Invalid filename.");
    return;
  }
  if (!name.empty() && nameTaken(".", name)) {
    printText(board, "\n File exists.");
    return;
  }
  std::string comments = askString(board, "comments", 64, Echo::kNormal);
  if (name.empty()) return;
  if (!board.caller.session.expert) showBlurb(board, "textup");
  bool kept = captureText(board, name);
  trap(board, kTrapUpload, "Text upload of file %s in room %s]", name.c_str(),
       currentRoomName(board));
  if (!kept) return;
  if (hidden) setFileAttributes(joinPath(".", name), DosAttributes{false, true});
  recordUpload(board, name, comments, " ");
}

}  // namespace

void typeTextCommand(Board& board) {
  std::string name = askString(board, "filename", 20, Echo::kNormal);
  if (name.empty()) return;
  if (!checkFileName(name)) {
    noFile(board, name);
    return;
  }
  if (enterRoomDirectory(board)) {
    if (hasWildcards(name))
      typeMatching(board, name);
    else
      typeChars(board, ".", name);
    trap(board, kTrapDownload, "Text download of file %s in room %s]", name.c_str(),
         currentRoomName(board));
    newLine(board);
  }
  returnHome(board);
}

void uploadTextCommand(Board& board, bool hidden) {
  if (enterRoomDirectory(board)) uploadText(board, hidden);
  returnHome(board);
}

}  // namespace varx
