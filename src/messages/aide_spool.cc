/*
 * Report lines gather in a temporary file, so an operation can add to them without touching the
 * working message buffer. The open file pointer in the board's state tells whether a report is
 * running: aideMessage opens the file at the first line, and postAideMessage or dropAideMessage
 * closes and deletes it. Posting reads the file back into the working buffer and writes that as a
 * message. changeDir reports a directory it can't enter the same way, which also posts any lines
 * already waiting.
 */
#include "messages/aide_spool.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>

#include "board/board.h"
#include "board/records.h"
#include "board/setting_path.h"
#include "messages/message_base.h"
#include "platform/files.h"
#include "store/fatal.h"

namespace varx {

namespace {
constexpr std::size_t kShortestNotice = 10;
}  // namespace

std::string aideSpoolPath(const Board& board) {
  return settingFile(board, board.settings.config.tempPath.view(), "aidemsg.tmp");
}

void aideMessage(Board& board, const char* format, ...) {
  AideSpool& spool = board.messages.aideSpool;
  if (spool.file == nullptr) {
    std::string path = aideSpoolPath(board);
    // A file left by an earlier run must not lend its lines to this report.
    std::remove(path.c_str());
    spool.file = std::fopen(path.c_str(), "wb");
    if (spool.file == nullptr) fatalError(board, "Can not open AIDEMSG.TMP!");
  }
  va_list args;
  va_start(args, format);
  std::vfprintf(spool.file, format, args);
  va_end(args);
}

void postAideMessage(Board& board) {
  AideSpool& spool = board.messages.aideSpool;
  if (spool.file == nullptr) return;
  std::fclose(spool.file);
  spool.file = nullptr;
  std::string path = aideSpoolPath(board);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) fatalError(board, "AIDEMSG.TMP file not found during aide message save!");

  // This overwrites whatever the working buffer held; code with an entry in progress has to copy
  // it first, as toApplicationDir does.
  MessageBuffer& message = board.messages.msgBuf;
  message.clear();
  std::size_t limit =
      std::min<std::size_t>(board.settings.config.maxText, MessageBuffer::kTextArea - 1);
  for (int c = std::fgetc(in); c != EOF && message.text.size() < limit; c = std::fgetc(in)) {
    if (c != '\r' && c != 0xFF && c != 0) message.text += static_cast<char>(c);
  }
  std::fclose(in);
  std::remove(path.c_str());

  if (message.text.size() < kShortestNotice) return;
  message.author = board.settings.config.nodeName.view();
  message.room = kAideSlot;
  // A notice that cannot be written is told to the sysop there.
  writeMessage(board, message);
}

void dropAideMessage(Board& board) {
  AideSpool& spool = board.messages.aideSpool;
  if (spool.file != nullptr) std::fclose(spool.file);
  spool.file = nullptr;
  std::remove(aideSpoolPath(board).c_str());
}

namespace {

// Just the second character is tested: "D:\dir" has a drive, "dir" and "D" have none.
bool hasDriveLetter(const std::string& path) {
  return path.size() >= 2 && path[1] == ':';
}

}  // namespace

void reportInvalidDirectory(Board& board, const std::string& path) {
  printText(board, "\n Directory path invalid.");
  if (hasDriveLetter(path))
    aideMessage(board, "\n Invalid directory '%s' on drive '%c:'.\n", path.c_str(), path[0]);
  else
    aideMessage(board, "\n Invalid directory '%s'.\n", path.c_str());
  postAideMessage(board);
}

// A drive that mapDosPath refuses goes straight to the report, without a try at chdir.
bool changeDir(Board& board, std::string& path) {
  bool hasDrive = hasDriveLetter(path);
  if (hasDrive) path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  // A relative directory of the setting files is relative to the home, not
  // to wherever the board happens to be.
  if (!hasDrive || mapDosPath(path, board.settings.drives)) {
    if (::chdir(settingPath(board, path).c_str()) == 0) return true;
  }
  reportInvalidDirectory(board, path);
  return false;
}

}  // namespace varx
