#include "rooms/room_directory.h"

#include <sys/stat.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "device/modem.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "platform/files.h"
#include "rooms/room_admin.h"
#include "store/accounts.h"
#include "store/config_reader.h"
#include "store/data_files.h"
#include "store/fatal.h"
#include "store/file_dir.h"

namespace varx {

namespace {

constexpr int kPathLength = 63;

// `path` as a path of this machine with "." and ".." worked out and the
// separators tidied, so that a protected directory cannot be named by a
// detour; nothing for a drive that is not in the table. Relative paths are
// taken from the home directory, as changeDir takes them.
std::optional<std::string> plainPath(const BoardSettings& settings, std::string_view path) {
  std::optional<std::string> mapped = mapDosPath(path, settings.drives);
  if (!mapped) return std::nullopt;
  std::string full = *mapped;
  if (full.empty() || full[0] != '/') full = joinPath(settings.homeDir, full);
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) out.append("/").append(part);
  return out.empty() ? "/" : out;
}

bool matchesEntry(const Board& board, const std::string& path, const std::string& pattern) {
  if (wildMatch(path, pattern)) return true;
  std::optional<std::string> plain = plainPath(board.settings, path);
  std::optional<std::string> plainPattern = plainPath(board.settings, pattern);
  return plain && plainPattern && wildMatch(*plain, *plainPattern);
}

// Makes the last directory of `path`; the drive must be in the table.
bool makeDirectory(const Board& board, const std::string& path) {
  std::optional<std::string> full = plainPath(board.settings, path);
  if (!full || *full == "/") return false;
  std::size_t slash = full->rfind('/');
  std::string parent = slash == 0 ? "/" : full->substr(0, slash);
  std::string leaf = full->substr(slash + 1);
  parent = findExisting(parent).value_or(parent);
  return ::mkdir(joinPath(parent, leaf).c_str(), 0777) == 0;
}

void goHome(Board& board) {
  std::string home = homeDirectory(board);
  changeDir(board, home);
}

// A remote sysop named a protected directory: the account is held for
// review and the call ends.
void securityViolation(Board& board, const std::string& path) {
  board.caller.session.sysop = board.caller.session.aide = false;
  board.caller.logBuf.unverified = true;
  // Written at once, so the hold survives whatever happens to the call.
  if (board.caller.flags.loggedIn) putLogBuf(board);
  aideMessage(board, "Security violation on directory %s by %s\n User unverified.", path.c_str(),
              userName(board));
  postAideMessage(board);
  newLine(board);
  printText(board, "Security violation, your account is being held for sysop's review");
  newLine(board);
  modemReset(board);
}

// Where the room's files are to be; the path as typed, or #TEMPPATH when
// it does not exist and is not made.
std::string chooseDirectory(Board& board, const std::string& path) {
  std::string target = path;
  if (changeDir(board, target)) {
    printText(board, " Now space %s", path.c_str());
    return path;
  }
  printText(board, "%s does not exist! ", path.c_str());
  if (askYesNo(board, "Create", 0) != kYes) return board.settings.config.tempPath.str();
  if (!makeDirectory(board, path)) {
    printText(board, "mkdir() ERROR!");
    return board.settings.config.tempPath.str();
  }
  printText(board, " Now space %s", path.c_str());
  return path;
}

void askTransferLimits(Board& board) {
  RoomFlags& f = board.place.roomBuf.flags;
  int answer = askYesNo(board, "Download only", f.downloadOnly ? 1 : 0);
  if (answer != kNoAnswer) f.downloadOnly = answer == kYes;
  if (f.downloadOnly) {
    f.uploadOnly = false;
    return;
  }
  answer = askYesNo(board, "Upload only", f.uploadOnly ? 1 : 0);
  if (answer != kNoAnswer) f.uploadOnly = answer == kYes;
}

// The directory half of the entry; false after a security violation.
bool makeDirectoryRoom(Board& board) {
  RoomRecord& room = board.place.roomBuf;
  room.flags.directory = true;
  // Directory rooms hold files, not messages: never purge them as empty.
  room.flags.permanent = true;
  if (room.dirPath.empty())
    printText(board, " No drive and path");
  else
    printText(board, " Now space %s", room.dirPath.c_str());
  newLine(board);
  const char* current = room.dirPath.empty() ? "A:" : room.dirPath.c_str();
  std::string path = askLine(board, "Path", kPathLength, false, Echo::kNormal, current);
  // The drive letter, as DOS paths write it; a path of this machine keeps
  // its case.
  if (path.size() >= 2 && path[1] == ':')
    path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  newLine(board);
  printText(board, "Checking pathname \"%s\"", path.c_str());
  newLine(board);
  if (!board.caller.flags.localSession && isProtectedDirectory(board, path)) {
    securityViolation(board, path);
    return false;
  }
  room.dirPath = chooseDirectory(board, path);
  askTransferLimits(board);
  return true;
}

}  // namespace

bool isProtectedDirectory(Board& board, const std::string& path) {
  std::optional<std::string> file = findSettingFile(homeDirectory(board), "external.vrx");
  std::optional<std::vector<SettingLine>> lines;
  if (file) lines = readSettingLines(*file, 89);
  if (!lines) fatalError(board, "isProtectedDirectory: can't open external.vrx");
  for (const SettingLine& line : *lines) {
    if (line.words.size() < 2 || !sameIgnoringCase(line.words[0], "#DIRECTORY")) continue;
    if (matchesEntry(board, path, line.words[1])) return true;
  }
  return false;
}

bool editDirectoryEntry(Board& board) {
  RoomFlags& f = board.place.roomBuf.flags;
  int answer = askYesNo(board, "Directory room", f.directory ? 1 : 0);
  bool ok = true;
  if (answer == kYes) {
    ok = makeDirectoryRoom(board);
  } else if (answer == kNo) {
    f.directory = f.downloadOnly = f.uploadOnly = false;
  }
  goHome(board);
  return ok;
}

}  // namespace varx
