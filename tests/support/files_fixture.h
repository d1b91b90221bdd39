// A board with a directory room, Files] in slot 5, whose directory is the
// folder "files" of the temporary home, filled by each test with files of
// known sizes and dates.
#pragma once

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>

#include "files/file_info.h"
#include "support/room_tools_fixture.h"

namespace varx::test {

// 1991-07-10 08:40:14 UTC.
inline constexpr std::time_t kJuly1991 = 679135214;

inline FileInfoRecord infoRecord(std::string_view name, std::string_view uploader,
                                 std::string_view comments) {
  FileInfoRecord record;
  record.name = name;
  record.uploader = uploader;
  record.comments = comments;
  return record;
}

class FilesRoom : public RoomTools {
 protected:
  // The room `name` in `slot` showing the folder `dir` of the home, made
  // when missing; it becomes the current room.
  void makeDirectoryRoom(Board& b, int slot = 5, const std::string& name = "Files",
                         const std::string& dir = "files") {
    ::mkdir(s.home().file(dir).c_str(), 0755);
    makeRoom(b, {slot, name});
    setRoom(b, slot, [&](RoomRecord& r) {
      r.flags.directory = true;
      r.dirPath = dir;
    });
  }
  std::string roomDir(const std::string& dir = "files") { return s.home().file(dir); }
  std::string path(const std::string& name, const std::string& dir = "files") {
    return s.home().file(dir + "/" + name);
  }
  // A file of `size` bytes of `fill`, last changed at `when`.
  void addFile(const std::string& name, std::size_t size, std::time_t when = kJuly1991,
               char fill = 'x', const std::string& dir = "files") {
    s.home().write(dir + "/" + name, std::string(size, fill));
    stamp(name, when, dir);
  }
  void addFileWith(const std::string& name, const std::string& bytes,
                   const std::string& dir = "files") {
    s.home().write(dir + "/" + name, bytes);
    stamp(name, kJuly1991, dir);
  }
  void stamp(const std::string& name, std::time_t when, const std::string& dir = "files") {
    utimbuf times{when, when};
    ::utime(path(name, dir).c_str(), &times);
  }
  bool exists(const std::string& name, const std::string& dir = "files") {
    struct stat st;
    return ::lstat(path(name, dir).c_str(), &st) == 0;
  }
  std::string fileInfo(const std::string& dir = "files") {
    return s.home().read(dir + "/fileinfo.vrx");
  }
};

}  // namespace varx::test
