// fileinfo.vrx: who uploaded each file of a directory and what they said
// about it, one fixed record a file, in the order the records were added.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/fixed_string.h"

namespace varx {

class Board;

inline constexpr const char* kFileInfoName = "fileinfo.vrx";

struct FileInfoRecord {
  static constexpr std::size_t kSize = 109;
  using Bytes = std::array<std::uint8_t, kSize>;

  FixedString<13> name;
  FixedString<31> uploader;
  FixedString<65> comments;

  void encode(std::span<std::uint8_t, kSize> out) const;
  static FileInfoRecord decode(std::span<const std::uint8_t, kSize> in);
};

// Whether `record` is the one of the file `name`. Names compare without
// regard to case; a name too long for the record's field is known by the
// part that fits.
bool describes(const FileInfoRecord& record, std::string_view name);

// The fileinfo.vrx of `dir`, whatever the case of its name on disk.
std::string fileInfoPath(const std::string& dir);
bool hasFileInfo(const std::string& dir);

// The first record of `name`; nothing when there is none or no file.
std::optional<FileInfoRecord> findFileInfo(const std::string& dir, std::string_view name);
// Overwrites the first record of the same name, or adds the record at the
// end, making the file when there is none. False when it cannot be written.
bool putFileInfo(const std::string& dir, const FileInfoRecord& record);
// Leaves out the first record of `name`; the file goes with its last record.
bool dropFileInfo(const std::string& dir, std::string_view name);
// Leaves out the records of files that are no longer in `dir`.
bool resetFileInfo(const std::string& dir);

// Every whole record. Nothing when the file is too large to be held or
// cannot be read to its end; a missing file has no records. A piece of a
// record at the end of a damaged file is not a record.
std::optional<std::vector<FileInfoRecord>> readFileInfo(const std::string& dir);
// Replaces the file by `records` in one step; with none left the file goes.
bool writeFileInfo(const std::string& dir, std::span<const FileInfoRecord> records);

// Gives every file of the current directory that has no record one. With
// `asking` the caller is asked for comments on each, counted as its
// uploader, and `notice` gets the report for Aide>. The number of files
// registered.
int registerNewFiles(Board& board, bool asking, std::string* notice = nullptr);

}  // namespace varx
