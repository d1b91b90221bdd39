/*
 * Keeps a directory's table of fixed 109-byte records, each tying a file name to its uploader and
 * comments. Lookups and single additions go through the open file one record at a time, while
 * removals load the whole table with readFileInfo, filter it in memory and hand the rest to
 * writeFileInfo, which swaps in a new file. Names are matched by describes, or in resetFileInfo by
 * an equivalent lowered and cut key, so the two rules have to change together. registerNewFiles
 * builds on these for the current directory, so the room's directory must be entered first.
 */
#include "files/file_info.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <set>

#include "board/board.h"
#include "board/byte_codec.h"
#include "device/trap.h"
#include "files/directory_room.h"
#include "io/input.h"
#include "io/output.h"
#include "platform/files.h"
#include "store/data_files.h"
#include "store/file_dir.h"

namespace varx {

namespace {

// More than a directory ever describes; a larger file is not taken in.
constexpr std::int64_t kLargestFileInfo = std::int64_t{1} << 24;
// Where a new file is written before it takes the old one's place; the dot
// keeps it out of the listings meanwhile.
constexpr const char* kNewFileInfo = ".fileinfo.new";

// One list of offsets serves both the writer and the reader, so encode and decode cannot drift
// apart. The fields lie back to back: 13 bytes of name, 31 of uploader from 13, 65 of comments
// from 44, ending at 109, which is kSize. Moving an offset changes how existing files are read.
template <class Io, class R>
void layout(Io& io, R& r) {
  io.str(0, r.name);
  io.str(13, r.uploader);
  io.str(44, r.comments);
}

// Cuts a name to what the record's field holds, so a long file name still matches the shortened
// one stored for it.
std::string_view fieldPart(std::string_view name) {
  return name.substr(0, std::min(name.size(), decltype(FileInfoRecord::name)::kCapacity));
}

// The cast to unsigned char matters: tolower is undefined for the negative values a plain char can
// have above 127.
std::string lowered(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A false result is how the scanning loops notice the end of the table. Record 2, for example, is
// read from byte 218. On failure `record` keeps its old contents.
bool readRecord(RecordFile& file, std::int64_t index, FileInfoRecord& record) {
  FileInfoRecord::Bytes bytes{};
  if (!file.readAt(index * static_cast<std::int64_t>(FileInfoRecord::kSize), bytes)) return false;
  record = FileInfoRecord::decode(bytes);
  return true;
}

bool writeRecord(RecordFile& file, std::int64_t index, const FileInfoRecord& record) {
  FileInfoRecord::Bytes bytes{};
  record.encode(bytes);
  return file.writeAt(index * static_cast<std::int64_t>(FileInfoRecord::kSize), bytes);
}

// The record's place: that of the first record of the same name, or just
// after the last whole record, where a torn piece of one is overwritten.
std::int64_t placeFor(RecordFile& file, std::string_view name) {
  std::int64_t index = 0;
  for (FileInfoRecord record; readRecord(file, index, record); ++index)
    if (describes(record, name)) return index;
  return index;
}

// The names of the plain files of `dir` as records know them, hidden ones
// included, however many there are.
std::set<std::string> recordedNames(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = ::readdir(d)) {
    // stat follows links, so a link to a plain file counts as one; subdirectories and the two dot
    // entries do not.
    struct stat st;
    if (::stat(joinPath(dir, e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.insert(lowered(fieldPart(e->d_name)));
  }
  ::closedir(d);
  return names;
}

bool recorded(std::span<const FileInfoRecord> records, std::string_view name) {
  for (const FileInfoRecord& record : records)
    if (describes(record, name)) return true;
  return false;
}

}  // namespace

void FileInfoRecord::encode(std::span<std::uint8_t, kSize> out) const {
  codec::Writer io(out);
  layout(io, *this);
}

FileInfoRecord FileInfoRecord::decode(std::span<const std::uint8_t, kSize> in) {
  FileInfoRecord record;
  codec::Reader io(in);
  layout(io, record);
  return record;
}

// Both lengths must agree before the bytes are compared, so "a.tx" does not match "a.txt". The
// length is passed along because a view need not end in a null.
bool describes(const FileInfoRecord& record, std::string_view name) {
  std::string_view stored = record.name.view();
  std::string_view wanted = fieldPart(name);
  return stored.size() == wanted.size() &&
         ::strncasecmp(stored.data(), wanted.data(), stored.size()) == 0;
}

std::string fileInfoPath(const std::string& dir) {
  return fileIn(dir, kFileInfoName);
}

// Anything other than a plain file under that name, such as a directory, counts as no table at
// all.
bool hasFileInfo(const std::string& dir) {
  struct stat st;
  return ::stat(fileInfoPath(dir).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads record by record and stops at the first match, so the size limit of readFileInfo does not
// apply here.
std::optional<FileInfoRecord> findFileInfo(const std::string& dir, std::string_view name) {
  RecordFile file;
  if (!hasFileInfo(dir) || !file.openRead(fileInfoPath(dir))) return std::nullopt;
  for (std::int64_t index = 0;; ++index) {
    FileInfoRecord record;
    if (!readRecord(file, index, record)) return std::nullopt;
    if (describes(record, name)) return record;
  }
}

// Writes a single record in place and leaves the others untouched. A match is replaced whole,
// uploader and comments included, so a caller who wants to keep either must fill it in first.
bool putFileInfo(const std::string& dir, const FileInfoRecord& record) {
  std::string path = fileInfoPath(dir);
  RecordFile file;
  bool present = hasFileInfo(dir);
  if (!present && findExisting(path)) return false;  // a name taken by something else
  if (!(present ? file.openUpdate(path) : file.create(path))) return false;
  return writeRecord(file, placeFor(file, record.name.view()), record);
}

std::optional<std::vector<FileInfoRecord>> readFileInfo(const std::string& dir) {
  std::vector<FileInfoRecord> records;
  RecordFile file;
  // Only a plain file: opening a pipe of that name would wait for a writer.
  if (!hasFileInfo(dir) || !file.openRead(fileInfoPath(dir))) return records;
  std::int64_t size = file.size();
  // The limit is 16,777,216 bytes, or 153,919 whole records. An empty optional means the table
  // could not be taken in, which callers must keep apart from an empty list: writing back an empty
  // list removes the file.
  if (size < 0 || size > kLargestFileInfo) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (file.readSome(0, bytes) != size) return std::nullopt;
  // The bound admits whole records only. With 250 bytes, records start at 0 and 109; one at 218
  // would need 327 bytes, so the last 32 are ignored.
  for (std::size_t at = 0; at + FileInfoRecord::kSize <= bytes.size(); at += FileInfoRecord::kSize)
    records.push_back(FileInfoRecord::decode(std::span<const std::uint8_t, FileInfoRecord::kSize>(
        bytes.data() + at, FileInfoRecord::kSize)));
  return records;
}

bool writeFileInfo(const std::string& dir, std::span<const FileInfoRecord> records) {
  std::string path = fileInfoPath(dir);
  // Removing a file that is already gone also counts as success; it fails only if a plain file is
  // still there afterwards.
  if (records.empty()) return std::remove(path.c_str()) == 0 || !hasFileInfo(dir);
  std::vector<std::uint8_t> bytes(records.size() * FileInfoRecord::kSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    records[i].encode(std::span<std::uint8_t, FileInfoRecord::kSize>(
        bytes.data() + i * FileInfoRecord::kSize, FileInfoRecord::kSize));
  // A file written in place and cut short would lose every record after
  // the cut; the new one replaces the old only once it is whole.
  std::string fresh = joinPath(dir, kNewFileInfo);
  // The new file lies in the same directory, so the rename stays on one file system and replaces
  // the old table in one step. If either step fails, the old table is still in place and the
  // partial file is removed.
  if (writeWholeFile(fresh, bytes) && std::rename(fresh.c_str(), path.c_str()) == 0) return true;
  std::remove(fresh.c_str());
  return false;
}

bool dropFileInfo(const std::string& dir, std::string_view name) {
  std::optional<std::vector<FileInfoRecord>> records = readFileInfo(dir);
  if (!records) return false;
  for (auto it = records->begin(); it != records->end(); ++it) {
    if (!describes(*it, name)) continue;
    records->erase(it);
    // Returning at once is needed, since erase has invalidated the iterator. Later records of the
    // same name stay. Without a match nothing is written and the result is true.
    return writeFileInfo(dir, *records);
  }
  return true;
}

bool resetFileInfo(const std::string& dir) {
  std::optional<std::vector<FileInfoRecord>> records = readFileInfo(dir);
  if (!records) return false;
  if (records->empty()) return true;
  std::set<std::string> present = recordedNames(dir);
  std::vector<FileInfoRecord> kept;
  // The record's name is lowered like the names in the set, which were also cut to the field, so a
  // set lookup gives the same answer as describes.
  for (const FileInfoRecord& record : *records)
    if (present.count(lowered(record.name.view())) != 0) kept.push_back(record);
  // `kept` is a subset in the same order, so equal sizes mean nothing was dropped and the file
  // need not be rewritten.
  if (kept.size() == records->size()) return true;
  return writeFileInfo(dir, kept);
}

// Each record is written as soon as it is complete, so those already done survive if a later write
// fails or the caller goes. The count covers just the records written. Without `asking`, uploader
// and comments stay unset, and neither notice nor trap is produced.
int registerNewFiles(Board& board, bool asking, std::string* notice) {
  FileDir files =
      buildFileDir(board, ".", "*.*", FileDirForm::kFull, board.devices.modem.speedIndex);
  std::optional<std::vector<FileInfoRecord>> records = readFileInfo(".");
  if (!records) {
    printText(board, "\n Error allocating fileinfo ");
    newLine(board);
    return 0;
  }
  const char* caller = board.caller.logBuf.name.c_str();
  if (asking && notice != nullptr) {
    char head[64];
    std::snprintf(head, sizeof head, "Batch upload by %s\n", caller);
    *notice = head;
  }
  int registered = 0;
  for (const FileDirEntry& file : files) {
    if (recorded(*records, file.name)) continue;
    FileInfoRecord record;
    record.name = file.shown;
    if (asking) {
      // A caller who has gone is asked nothing more; the files are theirs
      // all the same, with no comment.
      if (!callerHasGone(board)) {
        newLine(board);
        printText(board, "%-12s %7ld %s", file.shown.c_str(), file.size, file.date.c_str());
        std::string comments = askString(board, "comments", 64, Echo::kNormal);
        // Checked again because the caller may go while answering; what was typed by then is
        // dropped.
        if (!callerHasGone(board)) record.comments = comments;
      }
      record.uploader = caller;
    }
    if (!putFileInfo(".", record)) {
      printText(board, "\n Cannot write %s\n", kFileInfoName);
      break;
    }
    // Keeps the list in memory in step with the file, so a later entry whose name matches this
    // record is not registered twice.
    records->push_back(record);
    ++registered;
    if (!asking) continue;
    if (notice != nullptr) {
      char line[128];
      if (record.comments.empty())
        std::snprintf(line, sizeof line, " %s\n", file.shown.c_str());
      else
        std::snprintf(line, sizeof line, " %s: %s\n", file.shown.c_str(), record.comments.c_str());
      *notice += line;
    }
    trap(board, kTrapUpload, "Batch upload of %s in room %s]", file.shown.c_str(),
         currentRoomName(board));
  }
  return registered;
}

}  // namespace varx
