#include "files/transfer_uploads.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "board/board.h"
#include "files/file_info.h"
#include "io/output.h"
#include "messages/message_base.h"
#include "platform/files.h"
#include "store/file_dir.h"

namespace varx {

namespace {

// What an uploaded file may be: read by everyone, run by nobody, so that a
// file a caller sent can never stand in for a program.
constexpr mode_t kUploadMode = 0644;

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A name a caller may give a file of the room: one the board accepts and
// that does not hide the file.
bool roomName(std::string_view name) {
  return !name.empty() && name[0] != '.' && checkFileName(name);
}

// The names are gathered before keep() moves any file, because readdir gives no firm result for
// entries that come or go while it reads.
std::vector<std::string> entriesOf(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

// lstat does not follow links, so a link left by the transfer is not taken for the file it points
// to.
bool plainFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

UploadArea::~UploadArea() {
  clear();
}

bool UploadArea::create(const std::string& roomDir) {
  clear();
  roomDir_ = roomDir;
  std::string templ = joinPath(roomDir, ".upload-XXXXXX");
  if (::mkdtemp(templ.data()) == nullptr) return false;
  // Set only on success: while path_ is empty, clear() has nothing to delete.
  path_ = templ;
  return true;
}

std::vector<std::string> UploadArea::keep(Board& board, std::string_view only) {
  std::vector<std::string> kept;
  for (const std::string& name : entriesOf(path_)) {
    std::string from = joinPath(path_, name);
    // Files that were not asked for are passed over without a message and go with the area.
    if (!only.empty() && !sameName(name, only)) continue;
    if (!plainFile(from) || !roomName(name)) {
      printText(board, "\n %s not kept: invalid filename.", name.c_str());
      continue;
    }
    // The single file keeps the name the caller gave it.
    std::string as = only.empty() ? name : std::string(only);
    if (!placeUpload(from, roomDir_, as)) {
      printText(board, "\n %s not kept: file exists.", as.c_str());
      continue;
    }
    kept.push_back(as);
  }
  return kept;
}

void UploadArea::clear() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

bool nameTaken(const std::string& dir, std::string_view name) {
  return findExisting(joinPath(dir, name)).has_value();
}

bool placeUpload(const std::string& from, const std::string& dir, const std::string& name) {
  // The mode is set before the move, so the file does not appear in the room with another one.
  // renameNoReplace covers a file of that exact name arriving after the check.
  if (nameTaken(dir, name) || ::chmod(from.c_str(), kUploadMode) != 0) return false;
  return renameNoReplace(from, joinPath(dir, name));
}

void postRoomNotice(Board& board, const std::string& text) {
  MessageBuffer& message = board.messages.msgBuf;
  message.clear();
  message.author = board.settings.config.nodeName.view();
  message.room = static_cast<std::uint8_t>(board.place.thisRoom);
  message.text = text.substr(0, MessageBuffer::kTextArea - 1);
  // The upload stands without its notice; the sysop hears of it.
  writeMessage(board, message);
}

void recordUpload(Board& board, const std::string& name, const std::string& comments,
                  const char* lead) {
  FileInfoRecord record;
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  record.name = lower;
  record.uploader = board.caller.logBuf.name.view();
  record.comments = comments;
  if (!putFileInfo(".", record)) printText(board, "\n Cannot write %s\n", kFileInfoName);
  std::string text = lead + name + " uploaded by " + board.caller.logBuf.name.str();
  if (!comments.empty()) text += "\n Comments: " + comments;
  postRoomNotice(board, text);
}

}  // namespace varx
