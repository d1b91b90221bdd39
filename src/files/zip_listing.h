// The listing of a ZIP archive's central directory. Archives are uploaded
// by callers, so every number in one may lie: the reader takes what is in
// the file and stops with a message where the archive says otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace varx {

class Board;

// What the listing reads: an archive on disk, or bytes already in memory.
class ArchiveBytes {
 public:
  virtual ~ArchiveBytes() = default;
  virtual std::int64_t size() const = 0;
  // Up to out.size() bytes from `offset`: the count read, or -1.
  virtual long readAt(std::int64_t offset, std::span<std::uint8_t> out) = 0;
};

class ArchiveFile : public ArchiveBytes {
 public:
  bool open(const std::string& path) { return file_.openRead(path); }
  std::int64_t size() const override { return file_.size(); }
  long readAt(std::int64_t offset, std::span<std::uint8_t> out) override {
    return file_.readSome(offset, out);
  }

 private:
  RecordFile file_;
};

class ArchiveInMemory : public ArchiveBytes {
 public:
  explicit ArchiveInMemory(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  long readAt(std::int64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// What listing an archive returns when the listings that follow it are not
// to be shown.
inline constexpr int kListingStopped = 255;

// Shows `archive` under `name`: its comment, one line an entry and the
// totals. 0 when done, also after a damaged archive has been reported.
int listArchive(Board& board, ArchiveBytes& archive, std::string_view name, bool verbose);
// Opens the archive at `path` and lists it under `name`; kListingStopped
// when it cannot be opened.
int listArchiveFile(Board& board, const std::string& path, std::string_view name, bool verbose);

// The part of `uncompressed` that packing saved, in percent with one
// decimal ("48.3", " 0.0" for an empty entry).
std::string savingText(std::int64_t uncompressed, std::int64_t compressed);

}  // namespace varx
