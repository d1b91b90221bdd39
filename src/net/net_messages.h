// The network message: the form in which every message crosses between
// nodes (mail files, room files, received files), and the room request file.
//
// A message: 0xFF, the attribute byte, the number as decimal text, lettered
// NUL-terminated fields, then "M" and the NUL-terminated text. A file is a
// sequence of messages. The room request file is a sequence of
// NUL-terminated room names ended by an empty one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace varx {

class Board;

// A network file read byte by byte, from disk or from memory. Whatever it
// holds, reading ends at its end.
class NetReader {
 public:
  NetReader() = default;
  explicit NetReader(std::span<const std::uint8_t> bytes);
  bool open(const std::string& path);
  // The next byte, or -1 at the end.
  int get();
  // Gives back the byte just read.
  void unget(int c) { pushed_ = c; }

 private:
  RecordFile file_;
  bool fromFile_ = false;
  std::span<const std::uint8_t> memory_;
  std::vector<std::uint8_t> chunk_;
  std::size_t next_ = 0;
  std::int64_t fileOffset_ = 0;  // of the byte after the chunk
  int pushed_ = -1;
};

// Reads the next message of `in` into the working buffer, filling what it
// lacks from the current node (the partner that sent it). False when the
// file holds no further complete message.
bool readNetMessage(Board& board, NetReader& in);

// Appends the message in the working buffer to `file`, after giving it a
// date, origin, path and source id where it has none and adding this node
// to its path. False when the file could not be written.
bool writeNetMessage(Board& board, RecordFile& file);

// Opens `path` for appending messages, creating it.
bool openNetFile(RecordFile& file, const std::string& path);

// roomreq.tmp.
bool writeRoomRequest(const std::string& path, const std::vector<std::string>& names);
// The names asked for, at most one for each room slot; a name longer than
// any room's keeps 31 characters, so that it matches none. Nothing when the
// file cannot be opened.
std::optional<std::vector<std::string>> readRoomRequest(const std::string& path);

}  // namespace varx
