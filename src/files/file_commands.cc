/*
 * Carries out the file commands of a directory room: changing attributes, moving, renaming,
 * commenting and unlinking files. A command that needs names asks for them first, and an empty
 * answer ends it before the current directory is touched. Most commands then enter the room's
 * directory, let a helper work on ".", and go home again; setting comments works by full path
 * instead and never leaves home. A file and its information record are separate, so moves, renames
 * and single unlinks change the file first and its record only once that has worked.
 */
#include "files/file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "board/board.h"
#include "board/records.h"
#include "board/setting_path.h"
#include "board/version.h"
#include "device/trap.h"
#include "files/directory_room.h"
#include "files/file_info.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "platform/files.h"
#include "rooms/room_admin.h"
#include "store/file_dir.h"

namespace varx {

namespace {

std::string ask(Board& board, const char* prompt, int length) {
  return askString(board, prompt, length, Echo::kNormal);
}

// A name the caller may give a single file: nothing that reaches outside
// the directory, no device, no wildcard.
bool singleName(std::string_view name) {
  return checkFileName(name) && !hasWildcards(name);
}

// Gives the form in which names are put into information records. The cast to unsigned char
// matters because tolower is undefined for negative values, which a plain char above 127 can have.
std::string lowered(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "./Notes.txt" gives "Notes.txt"; a path without a slash comes back whole. Applied to a path from
// findFileIn, it yields the name found there rather than the one the caller typed.
std::string baseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The change goes to the trap log under AIDE and as a notice to Aide>.
void reportChange(Board& board, const char* format, ...) VARX_PRINTF(2, 3);
void reportChange(Board& board, const char* format, ...) {
  // The text is cut at 255 characters, so a report with long names loses its end.
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes through "%s", since a file name in it may hold a percent sign.
  trap(board, kTrapAide, "%s", text);
  aideNotice(board, text);
}

// A read-only file is kept, as DOS keeps it.
bool removeFile(const std::string& path) {
  // A file whose attributes cannot be read is kept too, and counts as not removed.
  std::optional<DosAttributes> attributes = fileAttributes(path);
  return attributes && !attributes->readOnly && ::unlink(path.c_str()) == 0;
}

// lstat looks at the link itself; stat would follow it and describe the target.
bool isLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<std::string> realDirectory(const std::string& path) {
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) == nullptr) return std::nullopt;
  return std::string(real);
}

// Whether `dir` is the directory of a directory room in use.
bool isRoomDirectory(Board& board, const std::string& dir) {
  // Both sides are resolved by realpath before they are compared, so links, ".." and differing
  // spellings of one directory still match. A directory that cannot be resolved is no room's
  // directory.
  std::optional<std::string> wanted = realDirectory(dir);
  if (!wanted) return false;
  for (int slot = 0; slot < kMaxRooms; ++slot) {
    const RoomFlags& flags = board.store.roomTab[slot].flags;
    if (!flags.inUse || !flags.directory) continue;
    RoomRecord::Bytes bytes;
    // Records lie in slot order at a fixed size, so slot 3 starts at 3 * kSize. The table in
    // memory has already ruled out unused and ordinary rooms, which saves reading their records.
    if (!board.store.dataFiles.room.readAt(static_cast<std::int64_t>(slot) * RoomRecord::kSize,
                                           bytes))
      continue;
    RoomRecord room = RoomRecord::decode(bytes);
    if (room.dirPath.empty()) continue;
    // A room whose directory no longer resolves gives an empty optional, which never equals
    // `wanted`, as that holds a value here.
    if (realDirectory(settingPath(board, room.dirPath.view())) == wanted) return true;
  }
  return false;
}

std::optional<std::string> currentDirectory() {
  char dir[PATH_MAX];
  if (::getcwd(dir, sizeof dir) == nullptr) return std::nullopt;
  return std::string(dir);
}

// The destination of a move as a full path, or nothing after telling the
// caller. A remote caller may only move files between the directory rooms
// the sysop made.
std::optional<std::string> moveDestination(Board& board, std::string& path) {
  std::optional<std::string> dir;
  // The full path is found by going there and asking the system where that is. The board is still
  // in the destination when this returns, so the calling command must change directory again
  // before it uses ".".
  if (changeDir(board, path)) dir = currentDirectory();
  if (dir && !board.caller.flags.localSession && !isRoomDirectory(board, *dir)) dir.reset();
  if (!dir) printText(board, "\n Invalid pathname.");
  return dir;
}

// The file `source` of the current directory to `destination`, with its
// record; false after telling the caller why not.
bool moveFile(Board& board, const std::string& source, const std::string& destination,
              const std::string& path) {
  if (!singleName(source) || hasWildcards(path)) {
    printText(board, "\n Invalid filename.");
    return false;
  }
  std::optional<std::string> from = findFileIn(".", source);
  if (!from) {
    printText(board, " No file %s", source.c_str());
    return false;
  }
  std::string name = baseName(*from);
  // The name on disk is tested, not the typed one, because that is the name the file will have at
  // the destination.
  if (findExisting(joinPath(destination, name))) {
    printText(board, "\n File exists.");
    return false;
  }
  // A file without a record travels with a fresh one holding just its name; a known record
  // replaces it whole, so uploader and comments go along.
  FileInfoRecord record;
  record.name = lowered(name);
  if (std::optional<FileInfoRecord> known = findFileInfo(".", name)) record = *known;
  // The destination must take the record before the file goes there.
  std::string infoPath = fileInfoPath(destination);
  bool hadInfo = hasFileInfo(destination);
  RecordFile info;
  // Opening the information file tests that it can be written. Where the destination has none, one
  // is created, but only if nothing else already stands under that name.
  bool writable =
      hadInfo ? info.openUpdate(infoPath) : !findExisting(infoPath) && info.create(infoPath);
  if (!writable) {
    printText(board, "\n Not a %s directory!\n", Varnox);
    return false;
  }
  info.close();
  if (!renameNoReplace(*from, joinPath(destination, name))) {
    // Only an information file created above is taken away again; one that was there before holds
    // the records of other files.
    if (!hadInfo) std::remove(infoPath.c_str());
    printText(board, "\n Cannot move %s\n", source.c_str());
    return false;
  }
  // The record is stored at the destination before it is dropped here, so at no point is it
  // missing from both.
  putFileInfo(destination, record);
  dropFileInfo(".", name);
  return true;
}

void changeAttributes(Board& board, const std::string& name) {
  if (!singleName(name)) {
    printText(board, "\n Invalid filename.");
    return;
  }
  // Through a link the change would land on a file outside the room.
  std::optional<std::string> path = findFileIn(".", name);
  // Stays empty for a missing file, a link and unreadable attributes alike, so all three get the
  // same answer.
  std::optional<DosAttributes> now;
  if (path && !isLink(*path)) now = fileAttributes(*path);
  if (!now) {
    printText(board, " File not found\n");
    return;
  }
  // The present state is handed to each question. Any result other than yes or no abandons the
  // command, and as nothing is written until both are answered, the file is never left half
  // changed.
  int readOnly = askYesNo(board, "Read only", now->readOnly ? 1 : 0);
  if (readOnly != kYes && readOnly != kNo) return;
  int hidden = askYesNo(board, "Hidden", now->hidden ? 1 : 0);
  if (hidden != kYes && hidden != kNo) return;
  if (!setFileAttributes(*path, {readOnly == kYes, hidden == kYes})) {
    printText(board, "\n Cannot change attributes of %s\n", name.c_str());
    return;
  }
  reportChange(board, "Attributes of file %s changed in %s] by %s", name.c_str(),
               currentRoomName(board), userName(board));
}

void renameFile(Board& board, const std::string& source, const std::string& target) {
  if (!singleName(source) || !singleName(target)) {
    printText(board, "\n Invalid filename.");
    return;
  }
  std::optional<std::string> from = findFileIn(".", source);
  if (!from) {
    printText(board, " No file %s", source.c_str());
    return;
  }
  // Names are matched without regard to case, so a target differing from an existing name only in
  // case counts as taken, the source's own name included.
  if (findExisting(joinPath(".", target))) {
    printText(board, "\n File exists.");
    return;
  }
  if (!renameNoReplace(*from, joinPath(".", target))) {
    printText(board, "\n Cannot rename %s\n", source.c_str());
    return;
  }
  // The comments go with the file.
  if (std::optional<FileInfoRecord> record = findFileInfo(".", baseName(*from))) {
    // `from` still holds the old path, which is the key of the old record. The record was copied
    // out beforehand, so it can be dropped, given its new name and stored again.
    dropFileInfo(".", baseName(*from));
    record->name = lowered(target);
    putFileInfo(".", *record);
  }
  reportChange(board, "File %s renamed to file %s in %s] by %s", source.c_str(), target.c_str(),
               currentRoomName(board), userName(board));
}

void unlinkFile(Board& board, const std::string& name) {
  std::optional<std::string> path;
  if (checkFileName(name)) path = findFileIn(".", name);
  if (!path) {
    printText(board, " No file %s", name.c_str());
    return;
  }
  if (!removeFile(*path)) {
    printText(board, "\n Cannot unlink %s\n", name.c_str());
    return;
  }
  reportChange(board, "File %s unlinked in %s] by %s", name.c_str(), currentRoomName(board),
               userName(board));
  // Reached only when the file is really gone; a read-only file that stays keeps its record.
  dropFileInfo(".", baseName(*path));
}

// The room's directory as a path, without going there.
std::optional<std::string> roomDirectory(const Board& board) {
  // An empty path is caught before settingPath, so a room without a directory yields nothing
  // rather than some other directory.
  if (board.place.roomBuf.dirPath.empty()) return std::nullopt;
  return settingPath(board, board.place.roomBuf.dirPath.view());
}

}  // namespace

// Counts the files actually removed, not those matched: with five matches of which one is
// read-only, four go and the result is 4.
int unlinkMatching(Board& board, const std::string& dir, std::string_view pattern) {
  int count = 0;
  for (const FileDirEntry& file : buildFileDir(board, dir, pattern, FileDirForm::kFull))
    if (removeFile(joinPath(dir, file.name))) ++count;
  return count;
}

void changeAttributesCommand(Board& board) {
  std::string name = ask(board, "filename", 20);
  if (name.empty() || !enterRoomDirectory(board)) return;
  changeAttributes(board, name);
  returnHome(board);
}

void fileSetCommand(Board& board) {
  if (!enterRoomDirectory(board)) return;
  registerNewFiles(board, true);
  returnHome(board);
}

void moveFileToCommand(Board& board) {
  std::string source = ask(board, "source filename", 20);
  if (source.empty()) return;
  std::string path = ask(board, "destination path", 64);
  if (path.empty()) return;
  std::optional<std::string> destination = moveDestination(board, path);
  // The order of the tests matters: finding the destination left the board there, and moveFile
  // looks for the source in ".", so the room's directory must be entered in between.
  if (destination && enterRoomDirectory(board) && moveFile(board, source, *destination, path))
    reportChange(board, "File %s moved to %s in %s] by %s", source.c_str(), path.c_str(),
                 currentRoomName(board), userName(board));
  // Runs after a failure as well, because moveDestination may already have changed the directory.
  returnHome(board);
}

void renameInRoomCommand(Board& board) {
  std::string source = ask(board, "source filename", 20);
  if (source.empty()) return;
  std::string target = ask(board, "destination filename", 20);
  if (target.empty() || !enterRoomDirectory(board)) return;
  renameFile(board, source, target);
  returnHome(board);
}

void setCommentsCommand(Board& board) {
  std::string name = ask(board, "filename", 20);
  if (name.empty()) return;
  std::optional<std::string> dir = roomDirectory(board);
  std::optional<std::string> path;
  if (dir && checkFileName(name)) path = findFileIn(*dir, name);
  if (!path) {
    printText(board, "\n No file %s.\n ", name.c_str());
    return;
  }
  std::string onDisk = baseName(*path);
  FileInfoRecord record;
  // A file without a record gets a new one, with the current caller entered as its uploader; an
  // existing record keeps its uploader and changes only in its comments.
  if (std::optional<FileInfoRecord> known = findFileInfo(*dir, onDisk)) {
    record = *known;
  } else {
    record.name = lowered(onDisk);
    record.uploader = userName(board);
  }
  std::string comments = ask(board, "comments", 64);
  // An empty answer leaves the old comments standing, so they cannot be cleared this way, and no
  // record is created.
  if (comments.empty()) return;
  record.comments = comments;
  if (!putFileInfo(*dir, record)) {
    printText(board, "\n Cannot write %s\n", kFileInfoName);
    return;
  }
  trap(board, kTrapAide, "File info changed for file %s by %s", name.c_str(), userName(board));
}

void unlinkOneCommand(Board& board) {
  std::string name = ask(board, "filename", 20);
  if (name.empty() || !enterRoomDirectory(board)) return;
  unlinkFile(board, name);
  returnHome(board);
}

void unlinkPatternCommand(Board& board) {
  std::string pattern = ask(board, "file(s) to unlink", 20);
  if (pattern.empty() || !enterRoomDirectory(board)) return;
  int count = unlinkMatching(board, ".", pattern);
  // With nothing removed, the information file is left alone. The trap entry below is written even
  // for a count of 0, so attempts are logged too.
  if (count > 0) resetFileInfo(".");
  newLine(board);
  printText(board, "(%d) file(s) unlinked", count);
  newLine(board);
  trap(board, kTrapSysop, "File(s) %s unlinked in room %s]", pattern.c_str(),
       currentRoomName(board));
  returnHome(board);
}

void resetInfoCommand(Board& board) {
  if (!enterRoomDirectory(board)) return;
  resetFileInfo(".");
  returnHome(board);
}

}  // namespace varx
