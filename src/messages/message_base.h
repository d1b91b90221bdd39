// The message base: msg.dat, one byte ring of #MESSAGEK KB holding every
// message of every room, and the message buffers that messages are read into
// and written from.
//
// A message in the ring: 0xFF (found nowhere else), the room byte, the
// attribute byte, the number as decimal text, lettered NUL-terminated header
// fields, then "M" and the NUL-terminated text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "board/message_base_state.h"
#include "platform/files.h"

namespace varx {

class Board;

// The field of `letter`, or an empty span for a letter that is no field.
// The span covers the whole fixed field (kept length + terminator).
std::span<char> headerField(MessageBuffer& message, char letter);
std::string_view headerValue(const MessageBuffer& message, char letter);

// Reads the ring from a position on, wrapping at the end of the file, and
// never more than one turn of the ring, so damaged bytes cannot hang it.
// The file is read a block at a time; the end of the file and the end of
// the turn are met once per block, not once per byte.
class RingReader {
 public:
  // `block` is the first read's size; later reads grow to kLargestBlock.
  RingReader(RecordFile& file, std::int64_t length, std::int64_t position, std::size_t block = 512);
  // The next byte, or -1 when the turn is used up or the file cannot be read.
  int get() {
    if (next_ < end_ || refill()) return block_[next_++];
    return -1;
  }
  // Reads up to and including the next byte `b`; false when the ring ran
  // out first.
  bool skipPast(std::uint8_t b);
  // Reads a NUL-terminated value, keeping what fits in `field` (one byte for
  // the terminator); false when the ring ran out before the NUL.
  bool readValue(std::span<char> field);
  // Appends the bytes before the next NUL (or the ring's end) to `out`,
  // keeping it at most `limit` long; the NUL is read.
  void readString(std::string& out, std::size_t limit);
  // The byte read last, or -1 when none was.
  int previous() const { return next_ > 0 ? block_[next_ - 1] : -1; }
  // The offset of the next byte (the end of the file before it wraps).
  std::int64_t position() const { return blockStart_ + static_cast<std::int64_t>(next_); }
  // Bytes read so far.
  std::int64_t consumed() const { return consumedAtBlock_ + static_cast<std::int64_t>(next_); }
  // Allows one more turn of the ring from here.
  void renewBudget();
  // The bytes of the current block not read yet, for reading in place; the
  // turn's end is already applied.
  std::span<const std::uint8_t> unread() const { return {block_.get() + next_, end_ - next_}; }
  // Counts the first `n` bytes of unread() as read.
  void consume(std::size_t n) { next_ += n; }

  // The index walk's blocks: large enough that the reads cost little more
  // than the copies, small enough that the scan stays in the second-level
  // cache.
  static constexpr std::size_t kLargestBlock = 256 * 1024;

 private:
  // Reads the block at the current position (wrapping); false at the end
  // of the turn or when nothing could be read.
  bool refill();
  // The bytes of the block that the turn still allows.
  void limitToBudget();

  RecordFile& file_;
  std::int64_t length_;
  std::int64_t budget_;
  std::int64_t blockStart_;
  std::int64_t consumedAtBlock_ = 0;
  // The block read last; bytes past its length are not kept zeroed.
  std::unique_ptr<std::uint8_t[]> block_;
  std::size_t capacity_ = 0;
  std::size_t blockLength_ = 0;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::size_t blockSize_;
};

// The size the ring is written at: #MESSAGEK x 1,024 bytes.
std::int64_t ringSize(const Board& board);

// Writes an empty ring: message 1 in Dump>, then zero blocks.
void zapMsgFil(Board& board);

// Reads the header at the current position into `message`: finds the next
// start byte, then the room, attribute, number and fields. Leaves the ring
// at the first text byte. False when no start byte was found.
bool readHeader(Board& board, MessageBuffer& message);
bool readHeader(RingReader& reader, MessageBuffer& message);
// Reads the text that follows a header, keeping at most #MAXTEXT characters.
void readText(Board& board, MessageBuffer& message);
// The same from the reader that read the header, keeping at most `maxText`.
void readText(RingReader& reader, std::size_t maxText, MessageBuffer& message);
// A text whose end was lost runs into the next message: it ends there.
void endAtNextMessage(std::string& text);
// Most messages fit a reader's first block of this size whole.
inline constexpr std::size_t kMessageBlock = 2048;
void seekMessage(Board& board, std::int64_t offset);

// Writes `message` at writePosition as the newest message, numbers it,
// counts it for its room and indexes it. False when msg.dat could not be
// written: nothing changed, and the sysop has been told.
bool writeMessage(Board& board, MessageBuffer& message);
// Tells the caller that the message writeMessage refused is not saved, and
// why.
void tellNotSaved(Board& board);

// Rewrites the room byte and/or the attribute byte of an indexed message in
// place; 255 keeps a byte. The entry and the per-room counts follow.
void setRoomAndAttribute(Board& board, std::uint32_t number, std::uint8_t room,
                         std::uint8_t attribute);

// Builds msgTab and the message counters by walking the whole ring.
void rebuildMsgTab(Board& board, bool repairRooms);

}  // namespace varx
