/*
 * Turns DOS-style paths into Linux ones and wraps POSIX file calls. mapDosPath works on the text
 * alone, while findExisting asks the disk which letter case a name really has. RecordFile owns one
 * descriptor and gives pread and pwrite explicit offsets, so no file position is shared between
 * calls; its two kept blocks serve small reads and are dropped on write and close. DOS attributes
 * are kept in the mode bits and an extended attribute. Failed system calls are reported as false,
 * -1 or an empty optional.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace varx {

void DriveTable::set(char letter, std::string root) {
  // The cast keeps toupper defined for negative chars. Anything but a letter falls outside 0..25
  // and is ignored.
  int index = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (index >= 0 && index < 26) roots[index] = std::move(root);
}

const std::string& DriveTable::root(char letter) const {
  // Static because the function returns a reference; an unknown letter thus looks the same as a
  // drive with no root.
  static const std::string kNone;
  int index = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  return index >= 0 && index < 26 ? roots[index] : kNone;
}

std::optional<std::string> mapDosPath(std::string_view path, const DriveTable& drives) {
  std::string out;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    const std::string& root = drives.root(path[0]);
    if (root.empty()) return std::nullopt;
    out = root;
    path.remove_prefix(2);
    // These two steps leave exactly one slash at the seam: root "/srv" with "C:X" gives "/srv/X",
    // and root "/" with "C:\X" gives "/X". A bare "C:" gives the root unchanged.
    if (!path.empty() && path[0] != '\\' && path[0] != '/' && out.back() != '/') out += '/';
    if (!path.empty() && (path[0] == '\\' || path[0] == '/') && out.back() == '/')
      path.remove_prefix(1);
  }
  for (char c : path) out += c == '\\' ? '/' : c;
  return out;
}

std::string joinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

namespace {
bool exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` named `name` without regard to case.
std::optional<std::string> matchInDir(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    // When several entries differ only in case, the first one readdir delivers wins.
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}
}  // namespace

std::optional<std::string> findExisting(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (exists(path)) return path;
  std::string built = path[0] == '/' ? "/" : "";
  std::size_t at = path[0] == '/' ? 1 : 0;
  // Each round takes one component. The last one sets `at` to size + 1, which ends the loop.
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(at, slash - at);
    at = slash + 1;
    // Empty parts come from doubled or trailing slashes and are dropped; "." and ".." are kept as
    // written, with no lookup.
    if (part.empty() || part == "." || part == "..") {
      if (!part.empty()) built = joinPath(built, part);
      continue;
    }
    std::string exact = built.empty() ? part : joinPath(built, part);
    // The directory is listed only when the exact name is missing. The choice made here is final:
    // later components are looked up below it alone.
    if (exists(exact)) {
      built = exact;
      continue;
    }
    auto match = matchInDir(built, part);
    if (!match) return std::nullopt;
    built = built.empty() ? *match : joinPath(built, *match);
  }
  return built;
}

// The kept blocks stay behind, so the new object starts with none and reads them afresh.
RecordFile::RecordFile(RecordFile&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

RecordFile::~RecordFile() {
  close();
}

bool RecordFile::openUpdate(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  return fd_ >= 0;
}

bool RecordFile::openRead(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0;
}

bool RecordFile::create(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

bool RecordFile::sync() {
  return fd_ >= 0 && ::fsync(fd_) == 0;
}

void RecordFile::close() {
  if (fd_ >= 0) ::close(fd_);
  // The reset makes a second close harmless, and dropping the blocks keeps bytes of this file from
  // being served for the next one opened.
  fd_ = -1;
  dropKeptBlocks();
}

void RecordFile::dropKeptBlocks() {
  for (KeptBlock& block : kept_) block.at = -1;
}

// Loops because pread may return fewer bytes than asked. A count below out.size() means the end of
// the file; an error gives -1 even after some bytes were read.
long RecordFile::readSome(std::int64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return static_cast<long>(done);
}

const RecordFile::KeptBlock* RecordFile::keepBlockAt(std::int64_t offset) {
  // Rounds down to a block start: offset 20000 gives 16384.
  std::int64_t start = offset - offset % static_cast<std::int64_t>(kNearBlock);
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    if (kept_[i].at != start) continue;
    keptLast_ = i;
    return &kept_[i];
  }
  // With two slots, the one not used last is the one to replace, so the block just left stays for
  // a read that steps back.
  keptLast_ = 1 - keptLast_;
  KeptBlock& block = kept_[keptLast_];
  if (!block.bytes) block.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(kNearBlock);
  // Marked empty before the read overwrites it, so a failed read cannot leave new bytes under the
  // old offset.
  block.at = -1;
  long got = readSome(start, std::span(block.bytes.get(), kNearBlock));
  if (got < 0) return nullptr;
  block.at = start;
  block.length = static_cast<std::size_t>(got);
  return &block;
}

long RecordFile::readSomeNear(std::int64_t offset, std::span<std::uint8_t> out) {
  // Reads above 4096 bytes bypass the blocks.
  if (out.size() > kNearBlock / 4 || offset < 0) return readSome(offset, out);
  std::size_t done = 0;
  // A read across a block boundary takes two rounds: 8 bytes at 16380 are 4 from block 0 and 4
  // from block 16384. In a file of 20000 bytes, 8 bytes at 19996 yield 4, then the short block
  // ends the loop.
  while (done < out.size()) {
    std::int64_t at = offset + static_cast<std::int64_t>(done);
    const KeptBlock* block = keepBlockAt(at);
    if (block == nullptr) return -1;
    auto into = static_cast<std::size_t>(at - block->at);
    if (into >= block->length) break;  // the end of the file
    std::size_t n = std::min(block->length - into, out.size() - done);
    std::memcpy(out.data() + done, block->bytes.get() + into, n);
    done += n;
  }
  return static_cast<long>(done);
}

bool RecordFile::readAt(std::int64_t offset, std::span<std::uint8_t> out) {
  return readSome(offset, out) == static_cast<long>(out.size());
}

bool RecordFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> data) {
  // Dropped before writing, since even a write that fails may have changed part of the file.
  dropKeptBlocks();
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

std::int64_t RecordFile::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
  RecordFile file;
  if (!file.openRead(path)) return std::nullopt;
  std::int64_t size = file.size();
  if (size < 0) return std::nullopt;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  long got = file.readSome(0, data);
  if (got < 0) return std::nullopt;
  // Trims the tail if the file shrank after its size was taken.
  data.resize(static_cast<std::size_t>(got));
  return data;
}

bool writeWholeFile(const std::string& path, std::span<const std::uint8_t> data) {
  RecordFile file;
  return file.create(path) && file.writeAt(0, data);
}

bool writeWholeFile(const std::string& path, std::string_view text) {
  return writeWholeFile(path,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::int64_t freeDiskSpace(const std::string& path) {
  struct statvfs st;
  if (::statvfs(path.c_str(), &st) != 0) return -1;
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize; widening first
  // keeps the product in 64 bits.
  return static_cast<std::int64_t>(st.f_bavail) * st.f_frsize;
}

namespace {

constexpr const char* kHiddenMark = "user.varx.hidden";
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

bool dotName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return start < path.size() && path[start] == '.';
}

bool hasHiddenMark(const std::string& path) {
  // Size 0 asks only for the value's length; any error counts as not marked.
  return ::getxattr(path.c_str(), kHiddenMark, nullptr, 0) >= 0;
}

bool markHidden(const std::string& path, bool hidden) {
  if (hidden) return ::setxattr(path.c_str(), kHiddenMark, "1", 1, 0) == 0;
  // ENODATA means there was no mark to remove, which is the wanted state.
  return ::removexattr(path.c_str(), kHiddenMark) == 0 || errno == ENODATA;
}

}  // namespace

std::optional<DosAttributes> fileAttributes(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  DosAttributes attributes;
  attributes.readOnly = (st.st_mode & S_IWUSR) == 0;
  attributes.hidden = dotName(path) || hasHiddenMark(path);
  return attributes;
}

bool setFileAttributes(const std::string& path, DosAttributes attributes) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  // Only a rename could show a dot name, so this is refused before anything changes.
  if (!attributes.hidden && dotName(path)) return false;
  mode_t before = st.st_mode & 07777;
  // Read-only clears all three write bits, but undoing it restores the owner's alone: 0664 becomes
  // 0444, then 0644.
  mode_t after = attributes.readOnly ? before & ~kWriteBits : before | S_IWUSR;
  // The mark can only be changed while the file may be written.
  if (::chmod(path.c_str(), before | S_IWUSR) != 0) return false;
  bool marked = dotName(path) || markHidden(path, attributes.hidden);
  if (!marked || ::chmod(path.c_str(), after) != 0) {
    ::chmod(path.c_str(), before);
    return false;
  }
  return true;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
  // The kernel checks and renames in one step, so no other process can create `to` in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors lead to the fallback; others, such as EEXIST, are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link cannot replace anything
  // either, and then the old name goes.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  return ::unlink(from.c_str()) == 0;
}

}  // namespace varx
