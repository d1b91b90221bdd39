/*
 * Produces the listings of a directory room: plain, with uploaders' comments, and of ZIP contents.
 * The three commands share one order: ask for the pattern, enter the room's directory, list, then
 * go home. The helpers work on ".", so they give the right files only between enterRoomDirectory
 * and returnHome. Long listings check after each entry whether the caller has ended them.
 */
#include "files/file_listings.h"

#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "device/trap.h"
#include "files/directory_room.h"
#include "files/file_info.h"
#include "files/zip_listing.h"
#include "io/input.h"
#include "io/output.h"
#include "platform/files.h"
#include "store/file_dir.h"

namespace varx {

namespace {

// An empty answer selects the default, so pressing Enter at the prompt lists everything "*.*"
// matches.
std::string askPattern(Board& board, int length, const char* otherwise) {
  std::string pattern = askString(board, "", length, Echo::kNormal);
  return pattern.empty() ? otherwise : pattern;
}

// The length is passed with the text because a string_view need not end in a null.
void noFile(Board& board, std::string_view pattern) {
  printText(board, "\n No file %.*s", static_cast<int>(pattern.size()), pattern.data());
}

FileDir currentFiles(Board& board, std::string_view pattern, FileDirForm form) {
  return buildFileDir(board, ".", pattern, form, board.devices.modem.speedIndex);
}

// The first matching record wins, as in findFileInfo. The pointer leads into `records`, so the
// vector must outlive it and stay unchanged; null means no record, which the show functions print
// as empty text.
const FileInfoRecord* recordOf(const std::vector<FileInfoRecord>& records,
                               const FileDirEntry& file) {
  for (const FileInfoRecord& record : records)
    if (describes(record, file.name)) return &record;
  return nullptr;
}

void showInfoLine(Board& board, const FileDirEntry& file, const FileInfoRecord* record) {
  newLine(board);
  printText(board, "%-12s %7ld  %s", file.shown.c_str(), file.size,
            record ? record->comments.c_str() : "");
}

// An empty line, then one line for each of the file's facts.
void showInfoBlock(Board& board, const FileDirEntry& file, const FileInfoRecord* record) {
  // Ends a line already begun, so that the next newLine really leaves an empty one. At the start
  // of a line a single newLine is enough.
  if (board.io.output.column > 1) newLine(board);
  newLine(board);
  printText(board, " %-13s %s", "Filename:", file.shown.c_str());
  newLine(board);
  printText(board, " %-13s %ld (%s minutes to download)", "Size:", file.size, file.minutes.c_str());
  newLine(board);
  printText(board, " %-13s %s %s", "When:", file.date.c_str(), file.time.c_str());
  newLine(board);
  printText(board, " %-13s %s", "Uploaded By:", record ? record->uploader.c_str() : "");
  newLine(board);
  printText(board, " %-13s %s", "Comments:", record ? record->comments.c_str() : "");
}

void showFileInfo(Board& board, std::string_view pattern, bool verbose) {
  FileDir files = currentFiles(board, pattern, FileDirForm::kFull);
  std::optional<std::vector<FileInfoRecord>> records = readFileInfo(".");
  if (!records) {
    printText(board, "\n");
    printText(board, " Error allocating fileinfo ");
    newLine(board);
    // An empty list takes the place of the unreadable one, so the dereference below stays valid
    // and the files are still listed, only without uploader and comments.
    records.emplace();
  }
  if (files.empty()) {
    noFile(board, pattern);
    return;
  }
  if (!verbose) printColour(board, '3', "Filename        Size  Comments");
  for (const FileDirEntry& file : files) {
    const FileInfoRecord* record = recordOf(*records, file);
    if (verbose)
      showInfoBlock(board, file, record);
    else
      showInfoLine(board, file, record);
    if (listingEnded(board)) break;
  }
}

// Every archive that matches, until one cannot be opened or the caller
// stops; "next" goes on with the following archive.
void listMatchingArchives(Board& board, std::string_view pattern, bool verbose) {
  FileDir archives = currentFiles(board, pattern, FileDirForm::kBrief);
  if (archives.empty()) noFile(board, pattern);
  for (const FileDirEntry& archive : archives) {
    if (listArchiveFile(board, archive.name, archive.shown, verbose) == kListingStopped) break;
    if (board.caller.flags.outputState == kOutputStop || callerHasGone(board)) break;
    // The state is set back so that skipping the rest of one archive does not carry over into the
    // next. A stop is tested first and left as it is.
    if (board.caller.flags.outputState == kOutputNext ||
        board.caller.flags.outputState == kOutputJump)
      board.caller.flags.outputState = kOutputNormal;
  }
}

void listNamedArchive(Board& board, const std::string& name, bool verbose) {
  // The name is the caller's: it must name a file of this directory.
  std::optional<std::string> path;
  // A refused name leaves `path` empty, so it gets the same answer as a file that does not exist.
  // The archive is opened by the name found on disk but shown as the caller typed it.
  if (checkFileName(name)) path = findFileIn(".", name);
  if (!path) {
    noFile(board, name);
    return;
  }
  listArchiveFile(board, *path, name, verbose);
}

}  // namespace

// Expects the current directory to be the room's already; listFileInfo also comes here when there
// is no fileinfo. The brief form prints its entries straight after one another, with no newLine
// between them.
void showDirectory(Board& board, std::string_view pattern, bool verbose) {
  FileDir files = currentFiles(board, pattern, verbose ? FileDirForm::kFull : FileDirForm::kBrief);
  if (files.empty()) {
    noFile(board, pattern);
    return;
  }
  if (verbose)
    printColour(board, '3', "\n Filename     Date      Size   D/L Time");
  else
    newLine(board);
  for (const FileDirEntry& file : files) {
    if (verbose) {
      newLine(board);
      // Name, date, size and download time; the file time stays out.
      printText(board, "%.40s", file.line.c_str());
    } else {
      printText(board, "%s", file.line.c_str());
    }
    // Leaving here also skips the closing total, so the count appears only after a listing that
    // ran to its end.
    if (listingEnded(board)) return;
  }
  if (!verbose) return;
  newLine(board);
  int count = static_cast<int>(files.size());
  printColour(board, '3', "        %d %s    %ld bytes free", count, count == 1 ? "File" : "Files",
              static_cast<long>(freeDiskSpace(".")));
}

void listDirectory(Board& board, bool verbose) {
  std::string pattern = askPattern(board, 20, "*.*");
  if (!enterRoomDirectory(board)) return;
  showDirectory(board, pattern, verbose);
  returnHome(board);
}

void listFileInfo(Board& board, bool verbose) {
  std::string pattern = askPattern(board, 20, "*.*");
  if (!enterRoomDirectory(board)) return;
  // Can be asked only now, since "." is the room's directory just after entering it.
  if (hasFileInfo("."))
    showFileInfo(board, pattern, verbose);
  else
    showDirectory(board, pattern, verbose);
  returnHome(board);
}

void listZip(Board& board, bool verbose) {
  std::string answer = askString(board, "", 30, Echo::kNormal);
  // A missing extension is filled in before the wildcard test: "games" becomes "games.zip" and
  // names one archive, "g*" becomes "g*.zip" and takes the matching path, and "notes.txt" stays as
  // typed.
  if (answer.empty())
    answer = "*.zip";
  else if (answer.find('.') == std::string::npos)
    answer += ".zip";
  if (!enterRoomDirectory(board)) return;
  if (hasWildcards(answer))
    listMatchingArchives(board, answer, verbose);
  else
    listNamedArchive(board, answer, verbose);
  // Logged after either path, even when no archive was found, with the answer as completed above.
  trap(board, kTrapDownload, "Zip view of file %s in room %s]", answer.c_str(),
       currentRoomName(board));
  returnHome(board);
}

}  // namespace varx
