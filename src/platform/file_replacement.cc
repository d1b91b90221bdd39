#include "platform/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace varx {

namespace {

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the renames in `dir` last.
void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Replacement::~Replacement() {
  file_.close();
  if (created_ && !installed_) ::unlink(path_.c_str());
}

bool Replacement::create() {
  created_ = file_.create(path_);
  return created_;
}

bool Replacement::finish() {
  // fsync reports the write errors the kernel still held back.
  bool synced = ::fsync(file_.fd()) == 0;
  file_.close();
  return synced;
}

bool Replacement::install(const std::string& current, const std::string& saved) {
  // A second name for the old file, then the new file over the old name:
  // the old name never stands empty.
  if (::link(current.c_str(), saved.c_str()) == 0) {
    if (::rename(path_.c_str(), current.c_str()) != 0) {
      ::unlink(saved.c_str());
      return false;
    }
  } else {
    // Where hard links are not to be had, two renames, the first undone
    // when the second fails.
    if (errno == EEXIST || ::rename(current.c_str(), saved.c_str()) != 0) return false;
    if (::rename(path_.c_str(), current.c_str()) != 0) {
      ::rename(saved.c_str(), current.c_str());
      return false;
    }
  }
  installed_ = true;
  syncDirectory(directoryOf(current));
  return true;
}

std::optional<std::string> removeTables() {
  static const char* const kTables[] = {"etc.dat", "etc.tab", "log.tab", "msg.tab", "room.tab"};
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return std::string(".");
  std::vector<std::string> found;
  while (dirent* entry = ::readdir(dir)) {
    for (const char* table : kTables) {
      if (::strcasecmp(entry->d_name, table) == 0) found.push_back(entry->d_name);
    }
  }
  ::closedir(dir);
  for (const std::string& name : found) {
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) return name;
  }
  syncDirectory(".");
  return std::nullopt;
}

}  // namespace varx
