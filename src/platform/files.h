// The file services of the board on POSIX: paths from the setting files
// (written for DOS) mapped to Linux paths, names found without regard to
// case, and record I/O that either completes or says it did not.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varx {

// What each DOS drive letter stands for. An empty entry is a drive that does
// not exist.
struct DriveTable {
  std::array<std::string, 26> roots;
  void set(char letter, std::string root);
  const std::string& root(char letter) const;
};

// Maps a path as written in a setting file to a Linux path: backslashes
// become slashes and a leading drive letter is replaced by its root. Returns
// nothing for a drive that is not in the table.
std::optional<std::string> mapDosPath(std::string_view path, const DriveTable& drives);

// Finds an existing file or directory whose name equals `path` without regard
// to letter case, component by component below `base` (or the current
// directory for relative paths). The exact name wins when it exists.
std::optional<std::string> findExisting(const std::string& path);

// Joins a directory and a name with one slash.
std::string joinPath(std::string_view dir, std::string_view name);

// A file opened for record I/O. Reads and writes are whole or they fail;
// writes go straight to the operating system (nothing is held back in a
// buffer of ours).
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  ~RecordFile();

  // Opens an existing file for reading and writing.
  bool openUpdate(const std::string& path);
  bool openRead(const std::string& path);
  // Creates or truncates.
  bool create(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  bool readAt(std::int64_t offset, std::span<std::uint8_t> out);
  bool writeAt(std::int64_t offset, std::span<const std::uint8_t> data);
  // Reads what is there, up to out.size(); returns the count or -1.
  long readSome(std::int64_t offset, std::span<std::uint8_t> out);
  // The same through the two blocks of the file kept from the last such
  // reads, for many small reads near each other (two, so that reads that
  // walk back across a block's start do not read both blocks again each
  // time); larger reads go to the file. Writes through this object drop the
  // blocks.
  long readSomeNear(std::int64_t offset, std::span<std::uint8_t> out);
  std::int64_t size() const;
  // Puts what was written on the disk.
  bool sync();
  int fd() const { return fd_; }

  static constexpr std::size_t kNearBlock = 16 * 1024;

 private:
  struct KeptBlock {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::int64_t at = -1;  // -1: none
    std::size_t length = 0;
  };
  // The kept block that holds `offset`, read in place of the one used less
  // lately when neither does; nullptr when it could not be read.
  const KeptBlock* keepBlockAt(std::int64_t offset);
  void dropKeptBlocks();

  int fd_ = -1;
  std::array<KeptBlock, 2> kept_;
  std::size_t keptLast_ = 0;  // the block used last
};

// Whole small files, for setting and table files.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path);
bool writeWholeFile(const std::string& path, std::span<const std::uint8_t> data);
bool writeWholeFile(const std::string& path, std::string_view text);

// Free bytes on the file system that holds `path`, or -1.
std::int64_t freeDiskSpace(const std::string& path);

// The two DOS attributes a file keeps here. Read-only is a file nobody may
// write to (its owner's write bit tells); hidden is a name that starts with
// a dot, or a file that carries the board's mark as an extended attribute,
// so that hiding a file leaves its name alone.
struct DosAttributes {
  bool readOnly = false;
  bool hidden = false;
};
std::optional<DosAttributes> fileAttributes(const std::string& path);
// False when the file system refuses either, or when a dot name is to be
// shown; a failed change leaves the file as it was.
bool setFileAttributes(const std::string& path, DosAttributes attributes);

// Renames `from` to `to` only while nothing is called `to`, as a DOS
// rename does; false otherwise or when the rename fails.
bool renameNoReplace(const std::string& from, const std::string& to);

}  // namespace varx
