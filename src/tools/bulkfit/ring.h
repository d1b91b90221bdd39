// msg.dat held in memory, and the walk that finds its messages.
//
// The file is a byte ring: a message is 0xFF (found nowhere else), the room
// and attribute bytes, the number as decimal text, lettered NUL-terminated
// header fields, then "M" and the NUL-terminated text. Between the newest
// message and the oldest whole one lie the remains of messages the head
// has partly overwritten; they hold no start byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varx::bulkfit {

inline constexpr std::uint8_t kStartByte = 0xFF;

class Ring {
 public:
  explicit Ring(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t length() const { return bytes_.size(); }
  // Reads wrap at the end of the file.
  std::uint8_t at(std::size_t offset) const { return bytes_[offset % bytes_.size()]; }
  // Appends `size` bytes from `offset` on to `out`, wrapping.
  void copy(std::size_t offset, std::size_t size, std::vector<std::uint8_t>& out) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// One message found in the ring.
struct MessageSpan {
  std::uint32_t number = 0;
  std::uint32_t offset = 0;  // the first byte after the start byte
  std::uint32_t size = 0;    // the message's own bytes after its start byte
  bool wraps = false;        // runs past the end of the file into its start
};

struct RingContents {
  std::vector<MessageSpan> messages;  // in the order of the walk
  long damaged = 0;                   // start bytes whose message the board could not read
  long duplicates = 0;                // messages whose number an earlier one already has
};

// Walks every start byte of the ring once, from the first one at or after
// offset 0. Each message is passed to `seen` as it is found; `seen` may end
// the walk by returning false.
RingContents walkRing(const Ring& ring, const std::function<bool(const MessageSpan&)>& seen);

// What is shown of a message: its header letters, its date (D field) and
// the start of its text.
struct MessageGlimpse {
  std::string letters;
  std::optional<std::time_t> date;
  std::string text;
};
MessageGlimpse glimpse(const Ring& ring, const MessageSpan& message, std::size_t textChars);

}  // namespace varx::bulkfit
