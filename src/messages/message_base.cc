#include "messages/message_base.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "board/board.h"
#include "board/records.h"
#include "board/room_counts.h"
#include "board/setting_path.h"
#include "device/console_writer.h"
#include "device/trap.h"
#include "io/output.h"
#include "messages/msg_tab.h"
#include "messages/visibility.h"
#include "store/fatal.h"
#include "store/progress_bar.h"

namespace varx {

namespace {

constexpr std::size_t kBlock = 128;

bool isLetter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool skipValue(RingReader& reader) {
  return reader.skipPast(0);
}

// The bytes of a message as the ring holds them.
class MessageBytes {
 public:
  void byte(std::uint8_t b) { bytes_.push_back(b); }
  // A string and its NUL. A start byte or a NUL inside would cut the ring
  // into false messages, so neither is written.
  void string(std::string_view text) {
    for (char c : text) {
      auto b = static_cast<std::uint8_t>(c);
      if (b != kStartByte && b != 0) bytes_.push_back(b);
    }
    bytes_.push_back(0);
  }
  void field(char letter, std::string_view value) {
    byte(static_cast<std::uint8_t>(letter));
    string(value);
  }
  void fieldIfPresent(char letter, std::string_view value) {
    if (!value.empty()) field(letter, value);
  }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The header and text of `message` in the writer's order and conditions.
MessageBytes messageBytes(Board& board, MessageBuffer& message) {
  bool copy = message.isCopy();
  MessageBytes out;
  out.byte(kStartByte);
  out.byte(message.room);
  out.byte(message.attribute);
  out.string(message.number.view());
  bool nodeAuthor =
      ::strcasecmp(message.author.c_str(), board.settings.config.nodeName.c_str()) == 0;
  if (!copy && (board.caller.flags.loggedIn || nodeAuthor)) out.field('A', message.author.view());
  if (copy) out.field('C', message.copyOf.view());
  if (!copy) {
    if (message.date.empty()) message.date = std::to_string(board.devices.clock.now());
    out.field('D', message.date.view());
  }
  out.fieldIfPresent('N', message.title.view());
  out.fieldIfPresent('n', message.surname.view());
  out.fieldIfPresent('F', message.forward.view());
  out.fieldIfPresent('G', message.group.view());
  if (!message.originNode.empty()) {
    out.field('R', message.roomName.view());
  } else if (!copy) {
    message.roomName =
        message.room < kMaxRooms ? board.store.roomTab[message.room].name.view() : "";
    out.field('R', message.roomName.view());
  }
  out.fieldIfPresent('S', message.sourceId.view());
  out.fieldIfPresent('O', message.originNode.view());
  out.fieldIfPresent('o', message.originRegion.view());
  out.fieldIfPresent('Q', message.fieldQ.view());
  out.fieldIfPresent('P', message.path.view());
  out.fieldIfPresent('L', message.linkedFile.view());
  out.fieldIfPresent('T', message.recipient.view());
  out.fieldIfPresent('I', message.replyTo.view());
  out.fieldIfPresent('Z', message.destNode.view());
  out.fieldIfPresent('z', message.destRegion.view());
  out.fieldIfPresent('q', message.fieldq.view());
  out.fieldIfPresent('p', message.fieldp.view());
  out.fieldIfPresent('X', message.hold.view());
  out.field('M', message.text);
  return out;
}

// Writes at the head of the ring. Every start byte about to be overwritten
// is an oldest message leaving the ring. Pieces never pass the end of the
// ring, so each look-ahead sees the ring as it is before that piece. Stray
// start bytes of a damaged ring never make `newest`, a message known to be
// in the ring, look gone. Returns 0, or the error of a write that failed
// (a full disk under a sparse or copy-on-write msg.dat): then the bytes
// already written are put back and the counters are as they were, so the
// oldest messages stay readable.
int writeAtHead(Board& board, std::int64_t& position, std::span<const std::uint8_t> bytes,
                std::uint32_t newest) {
  struct Piece {
    std::int64_t at;
    std::vector<std::uint8_t> old;
  };
  MessageRing& ring = board.messages.msgFile;
  const std::int64_t size = ringSize(board);
  std::vector<Piece> written;
  std::uint32_t oldest = board.settings.config.oldestMessage;
  bool oldestLeft = false;
  std::int64_t at = position;
  while (!bytes.empty()) {
    if (at >= size) at = 0;
    std::size_t n = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), size - at));
    Piece piece{at, std::vector<std::uint8_t>(n, 0)};
    long got = std::max(ring.file.readSome(at, piece.old), 0L);
    piece.old.resize(static_cast<std::size_t>(got));
    long overwritten = std::count(piece.old.begin(), piece.old.end(), kStartByte);
    if (overwritten > 0) {
      oldest = static_cast<std::uint32_t>(
          std::min<std::uint64_t>(std::uint64_t{oldest} + overwritten, newest));
      oldestLeft = true;
    }
    bool ok = ring.file.writeAt(at, bytes.first(n));
    int error = errno;
    written.push_back(std::move(piece));
    if (!ok) {
      for (auto back = written.rbegin(); back != written.rend(); ++back)
        (void)ring.file.writeAt(back->at, back->old);
      return error != 0 ? error : EIO;
    }
    at += static_cast<std::int64_t>(n);
    ring.length = std::max(ring.length, at);
    bytes = bytes.subspan(n);
  }
  if (oldestLeft) {
    board.settings.config.oldestMessage = oldest;
    board.caller.logBuf.visit[15] = oldest;
  }
  position = at;
  return 0;
}

// Why msg.dat could not be written, in words.
const char* writeTrouble(int error) {
  return error == ENOSPC || error == EDQUOT ? "the disk is full"
                                            : "the message file can't be written";
}

// The next write starts at `position`; the end of the ring is its start.
void setWritePosition(Board& board, std::int64_t position) {
  board.settings.config.writePosition =
      position >= ringSize(board) ? 0 : static_cast<std::uint32_t>(position);
}

// Drops the slots of messages that left the ring, and makes room for
// message `number` when the table is full.
void trimMsgTab(Board& board, std::uint32_t number) {
  ConfigRecord& config = board.settings.config;
  std::uint32_t drop =
      config.oldestMessage > config.msgTabBase ? config.oldestMessage - config.msgTabBase : 0;
  std::uint32_t base = config.msgTabBase + drop;
  if (number >= base && number - base >= config.nMessages)
    drop += number - base - config.nMessages + 1;
  dropSlots(board, drop, true);
}

// The number of a header as the ring holds it: decimal digits up to the
// end or a NUL, not 0; 0 for any other number text.
std::uint32_t validNumber(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    if (c == 0) break;
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

}  // namespace

namespace {

// Where the field of a letter lies in a header.
struct FieldPlace {
  std::uint16_t offset = 0;
  std::uint16_t size = 0;  // 0: the byte names no field
};

constexpr std::array<FieldPlace, 256> kFieldPlaces = [] {
  std::array<FieldPlace, 256> places{};
  auto place = [&places](char letter, std::size_t offset, std::size_t size) {
    places[static_cast<std::uint8_t>(letter)] = {static_cast<std::uint16_t>(offset),
                                                 static_cast<std::uint16_t>(size)};
  };
  place('A', offsetof(MessageHeader, author), sizeof(MessageHeader::author));
  place('C', offsetof(MessageHeader, copyOf), sizeof(MessageHeader::copyOf));
  place('D', offsetof(MessageHeader, date), sizeof(MessageHeader::date));
  place('N', offsetof(MessageHeader, title), sizeof(MessageHeader::title));
  place('n', offsetof(MessageHeader, surname), sizeof(MessageHeader::surname));
  place('F', offsetof(MessageHeader, forward), sizeof(MessageHeader::forward));
  place('G', offsetof(MessageHeader, group), sizeof(MessageHeader::group));
  place('R', offsetof(MessageHeader, roomName), sizeof(MessageHeader::roomName));
  place('S', offsetof(MessageHeader, sourceId), sizeof(MessageHeader::sourceId));
  place('O', offsetof(MessageHeader, originNode), sizeof(MessageHeader::originNode));
  place('o', offsetof(MessageHeader, originRegion), sizeof(MessageHeader::originRegion));
  place('Q', offsetof(MessageHeader, fieldQ), sizeof(MessageHeader::fieldQ));
  place('P', offsetof(MessageHeader, path), sizeof(MessageHeader::path));
  place('L', offsetof(MessageHeader, linkedFile), sizeof(MessageHeader::linkedFile));
  place('T', offsetof(MessageHeader, recipient), sizeof(MessageHeader::recipient));
  place('I', offsetof(MessageHeader, replyTo), sizeof(MessageHeader::replyTo));
  place('Z', offsetof(MessageHeader, destNode), sizeof(MessageHeader::destNode));
  place('z', offsetof(MessageHeader, destRegion), sizeof(MessageHeader::destRegion));
  place('q', offsetof(MessageHeader, fieldq), sizeof(MessageHeader::fieldq));
  place('p', offsetof(MessageHeader, fieldp), sizeof(MessageHeader::fieldp));
  place('X', offsetof(MessageHeader, hold), sizeof(MessageHeader::hold));
  return places;
}();

template <class Header>
auto fieldOf(Header& m, char letter)
    -> std::span<std::conditional_t<std::is_const_v<Header>, const char, char>> {
  FieldPlace place = kFieldPlaces[static_cast<std::uint8_t>(letter)];
  auto* bytes =
      reinterpret_cast<std::conditional_t<std::is_const_v<Header>, const char, char>*>(&m);
  return {bytes + place.offset, place.size};
}

}  // namespace

std::span<char> headerField(MessageBuffer& message, char letter) {
  return fieldOf<MessageHeader>(message, letter);
}

std::string_view headerValue(const MessageBuffer& message, char letter) {
  std::span<const char> field = fieldOf<const MessageHeader>(message, letter);
  if (field.empty()) return {};
  return std::string_view(field.data(), ::strnlen(field.data(), field.size()));
}

RingReader::RingReader(RecordFile& file, std::int64_t length, std::int64_t position,
                       std::size_t block)
    : file_(file),
      length_(length),
      budget_(length),
      blockStart_(position),
      blockSize_(std::clamp<std::size_t>(block, 1, kLargestBlock)) {}

bool RingReader::refill() {
  consumedAtBlock_ += static_cast<std::int64_t>(next_);
  blockStart_ += static_cast<std::int64_t>(next_);
  next_ = end_ = blockLength_ = 0;
  if (length_ <= 0 || consumedAtBlock_ >= budget_) return false;
  if (blockStart_ >= length_ || blockStart_ < 0) blockStart_ = 0;
  if (capacity_ < blockSize_) {
    block_.reset(new std::uint8_t[blockSize_]);
    capacity_ = blockSize_;
  }
  auto want = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(blockSize_), length_ - blockStart_));
  // A reader that needs more than its first block reads on in larger ones.
  blockSize_ = std::min(blockSize_ * 4, kLargestBlock);
  long got = file_.readSomeNear(blockStart_, std::span(block_.get(), want));
  blockLength_ = static_cast<std::size_t>(std::max(got, 0L));
  limitToBudget();
  return end_ > 0;
}

void RingReader::limitToBudget() {
  end_ = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(blockLength_), budget_ - consumedAtBlock_));
}

void RingReader::renewBudget() {
  budget_ = consumed() + length_;
  limitToBudget();
}

bool RingReader::skipPast(std::uint8_t b) {
  // A start byte most often follows the text before it at once.
  if (next_ < end_ && block_[next_] == b) {
    ++next_;
    return true;
  }
  for (;;) {
    if (next_ >= end_ && !refill()) return false;
    const std::uint8_t* from = block_.get() + next_;
    const void* hit = std::memchr(from, b, end_ - next_);
    if (hit != nullptr) {
      next_ += static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - from) + 1;
      return true;
    }
    next_ = end_;
  }
}

bool RingReader::readValue(std::span<char> field) {
  std::size_t kept = 0;
  const std::size_t room = field.empty() ? 0 : field.size() - 1;
  for (;;) {
    if (next_ >= end_ && !refill()) return false;
    const std::uint8_t* from = block_.get() + next_;
    std::size_t left = end_ - next_;
    const void* nul = std::memchr(from, 0, left);
    std::size_t run = nul != nullptr
                          ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - from)
                          : left;
    std::size_t take = std::min(run, room - kept);
    if (take > 0) std::memcpy(field.data() + kept, from, take);
    kept += take;
    next_ += run;
    if (nul != nullptr) {
      ++next_;
      return true;
    }
  }
}

void RingReader::readString(std::string& out, std::size_t limit) {
  for (;;) {
    if (next_ >= end_ && !refill()) return;
    const std::uint8_t* from = block_.get() + next_;
    std::size_t left = end_ - next_;
    const void* nul = std::memchr(from, 0, left);
    std::size_t run = nul != nullptr
                          ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - from)
                          : left;
    std::size_t take = std::min(run, limit > out.size() ? limit - out.size() : 0);
    out.append(reinterpret_cast<const char*>(from), take);
    next_ += run;
    if (nul != nullptr) {
      ++next_;
      return;
    }
  }
}

std::int64_t ringSize(const Board& board) {
  return static_cast<std::int64_t>(std::max<std::uint16_t>(board.settings.config.messageK, 1)) *
         1024;
}

void zapMsgFil(Board& board) {
  MessageRing& ring = board.messages.msgFile;
  std::array<std::uint8_t, kBlock> block{};
  static constexpr std::uint8_t kFirst[] = {kStartByte, kDumpSlot, 0, '1', 0, 'M', 0};
  std::copy(std::begin(kFirst), std::end(kFirst), block.begin());
  if (!ring.file.writeAt(0, block)) {
    consolePrint(board, "zapMsgFil: write failed\n");
    fatalError(board, "zapMsgFil: write failed");
  }
  board.settings.config.oldestMessage = 1;
  board.settings.config.newestMessage = 1;
  board.settings.config.writePosition = sizeof kFirst;
  block.fill(0);
  std::int64_t blocks = ringSize(board) / static_cast<std::int64_t>(kBlock);
  consolePrint(board, "MESSAGEK=%d\n", board.settings.config.messageK);
  for (std::int64_t i = 1; i < blocks; ++i) {
    consolePrint(board, "Clearing block %4u\r", static_cast<unsigned>(i));
    if (!ring.file.writeAt(i * static_cast<std::int64_t>(kBlock), block))
      fatalError(board, "zapMsgFil: write failed");
  }
  ring.length = std::max(ring.length, blocks * static_cast<std::int64_t>(kBlock));
}

namespace {

// Fields of a header that may hold a value: bit `letter - 'A'` for the
// field of each letter.
using FieldSet = std::uint64_t;
constexpr FieldSet kEveryField = ~FieldSet{0};

FieldSet fieldBit(std::uint8_t letter) {
  return FieldSet{1} << (letter - 'A');
}

// Clears the number, room, attribute, location and the fields in `held`.
void clearFields(MessageBuffer& message, FieldSet held) {
  if (held == kEveryField) return message.clearHeader();
  message.location = 0;
  message.room = message.attribute = 0;
  message.number.raw().fill('\0');
  for (; held != 0; held &= held - 1) {
    std::span<char> field = headerField(message, static_cast<char>('A' + std::countr_zero(held)));
    std::memset(field.data(), 0, field.size());
  }
}

// The high bit of every zero byte of `word`, and no other bit.
std::uint64_t zeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The first NUL at or after `from`, or `end` when there is none before it.
// Values are short: they are scanned a word at a time.
const std::uint8_t* findNul(const std::uint8_t* from, const std::uint8_t* end) {
  for (; end - from >= 8; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    if (std::uint64_t zeros = zeroBytes(word); zeros != 0) {
      int bit = std::endian::native == std::endian::little ? std::countr_zero(zeros)
                                                           : std::countl_zero(zeros);
      return from + bit / 8;
    }
  }
  while (from < end && *from != 0) ++from;
  return from;
}

// Copies `length` bytes of a value into its field, a word at a time when
// `readable` bytes allow it; the bytes of the field past the value stay as
// they are. The field has room for a word.
void copyValue(char* field, const std::uint8_t* from, std::size_t length, std::size_t readable) {
  if (length < 8 && readable >= 8) {
    std::uint64_t word, kept;
    std::memcpy(&word, from, sizeof word);
    std::memcpy(&kept, field, sizeof kept);
    std::uint64_t value = length == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * length);
    if constexpr (std::endian::native == std::endian::big)
      value = ~(~std::uint64_t{0} >> (8 * length));
    word = (word & value) | (kept & ~value);
    std::memcpy(field, &word, sizeof word);
    return;
  }
  if (length < 8) {
    std::memcpy(field, from, length);
    return;
  }
  for (std::size_t i = 0; i + 8 < length; i += 8) std::memcpy(field + i, from + i, 8);
  std::memcpy(field + length - 8, from + length - 8, 8);
}

// Goes through the header after the start byte in the bytes the reader
// holds, as the byte-by-byte reading below goes through it, and hands the
// number (letter kNumber) and the value of every field of a letter to
// `take(letter, from, nul, end)`. False when the header runs past those
// bytes or `take` refuses a value; nothing is consumed then.
constexpr int kNumber = -1;
template <class Take>
bool walkHeaderInBlock(RingReader& reader, std::uint8_t& room, std::uint8_t& attribute, Take take) {
  std::span<const std::uint8_t> bytes = reader.unread();
  const std::uint8_t* const begin = bytes.data();
  const std::uint8_t* const end = begin + bytes.size();
  if (bytes.size() < 2) return false;
  room = begin[0];
  attribute = begin[1];
  const std::uint8_t* at = begin + 2;
  for (int letter = kNumber;;) {
    const std::uint8_t* nul = findNul(at, end);
    if (nul == end) return false;
    bool field = letter == kNumber || kFieldPlaces[static_cast<std::size_t>(letter)].size != 0;
    if (field && !take(letter, at, nul, end)) return false;
    at = nul + 1;
    // The text of a file-linked message is the file; nothing after L is read.
    // An unknown byte that is no letter ends the header after its value.
    if (letter == 'L' || (!field && !isLetter(letter))) break;
    if (at == end) return false;
    letter = *at++;
    if (letter == 'M') break;
  }
  reader.consume(static_cast<std::size_t>(at - begin));
  return true;
}

// The header after the start byte, read in place from the bytes the reader
// holds into `message`, whose fields outside `held` are clear. False when
// the header runs past those bytes; then `message` may hold part of it.
bool readHeaderInBlock(RingReader& reader, MessageBuffer& message, FieldSet& held) {
  return walkHeaderInBlock(
      reader, message.room, message.attribute,
      [&](int letter, const std::uint8_t* from, const std::uint8_t* nul, const std::uint8_t* end) {
        std::span<char> field = message.number.raw();
        if (letter != kNumber) {
          field = headerField(message, static_cast<char>(letter));
          held |= fieldBit(static_cast<std::uint8_t>(letter));
        }
        copyValue(field.data(), from,
                  std::min(static_cast<std::size_t>(nul - from), field.size() - 1),
                  static_cast<std::size_t>(end - from));
        return true;
      });
}

// A header as it lies in the reader's block: its number and the values an
// index entry is made of, not copied.
struct HeaderInPlace {
  IndexedHeader values;
  std::string_view number;
  FieldSet present = 0;
};

// The value of `letter` in `header` when an index entry is made of it.
std::string_view* indexedValue(IndexedHeader& header, int letter) {
  switch (letter) {
    case 'A':
      return &header.author;
    case 'C':
      return &header.copyOf;
    case 'F':
      return &header.forward;
    case 'G':
      return &header.group;
    case 'S':
      return &header.sourceId;
    case 'O':
      return &header.originNode;
    case 'T':
      return &header.recipient;
    case 'Z':
      return &header.destNode;
    case 'X':
      return &header.hold;
    default:
      return nullptr;
  }
}

// The header after the start byte as it lies in the reader's block. False
// when it runs past the block, or gives a field of the entry twice (the
// field then keeps parts of both values): it is read into a buffer instead.
bool viewHeaderInBlock(RingReader& reader, HeaderInPlace& header) {
  // Only the values the header before gave are cleared.
  for (FieldSet given = header.present; given != 0; given &= given - 1)
    *indexedValue(header.values, 'A' + std::countr_zero(given)) = {};
  header.present = 0;
  return walkHeaderInBlock(
      reader, header.values.room, header.values.attribute,
      [&](int letter, const std::uint8_t* from, const std::uint8_t* nul, const std::uint8_t*) {
        auto length = static_cast<std::size_t>(nul - from);
        auto text = [&](std::size_t kept) {
          return std::string_view(reinterpret_cast<const char*>(from), std::min(length, kept));
        };
        if (letter == kNumber) {
          header.number = text(decltype(MessageHeader::number)::kCapacity);
          return true;
        }
        std::string_view* value = indexedValue(header.values, letter);
        if (value == nullptr) return true;
        FieldSet bit = fieldBit(static_cast<std::uint8_t>(letter));
        if ((header.present & bit) != 0) return false;
        header.present |= bit;
        *value = text(kFieldPlaces[static_cast<std::size_t>(letter)].size - 1u);
        return true;
      });
}

// The same, reading byte by byte across blocks and the end of the file.
bool readHeaderAcrossBlocks(RingReader& reader, MessageBuffer& message) {
  int room = reader.get();
  int attribute = reader.get();
  if (room < 0 || attribute < 0) return false;
  message.room = static_cast<std::uint8_t>(room);
  message.attribute = static_cast<std::uint8_t>(attribute);
  if (!reader.readValue(message.number.raw())) return false;
  for (;;) {
    int c = reader.get();
    if (c < 0) return false;
    if (c == 'M') return true;
    std::span<char> field = headerField(message, static_cast<char>(c));
    if (!field.empty()) {
      if (!reader.readValue(field)) return false;
      // The text of a file-linked message is the file; nothing after L is read.
      if (c == 'L') return true;
      continue;
    }
    if (!skipValue(reader)) return false;
    if (!isLetter(c)) return true;
  }
}

// Finds the next start byte and allows a turn of the ring from it on.
bool findStart(RingReader& reader, std::uint32_t& location) {
  if (!reader.skipPast(kStartByte)) return false;
  location = static_cast<std::uint32_t>(reader.position() - 1);
  reader.renewBudget();
  return true;
}

// Reads the header after the start byte at `location` into `message`,
// whose fields outside `held` are clear; `held` becomes the fields that may
// hold a value now. A walk over many headers clears only what the header
// before set.
bool readHeaderAfterStart(RingReader& reader, MessageBuffer& message, FieldSet& held,
                          std::uint32_t location) {
  clearFields(message, held);
  held = 0;
  message.location = location;
  // Most headers lie inside the block read already.
  if (readHeaderInBlock(reader, message, held)) return true;
  message.clearHeader();
  message.location = location;
  held = kEveryField;
  return readHeaderAcrossBlocks(reader, message);
}

// The same from the next start byte on.
bool readHeaderInto(RingReader& reader, MessageBuffer& message, FieldSet& held) {
  std::uint32_t location = 0;
  if (findStart(reader, location)) return readHeaderAfterStart(reader, message, held, location);
  clearFields(message, held);
  held = 0;
  return false;
}

}  // namespace

bool readHeader(RingReader& reader, MessageBuffer& message) {
  FieldSet held = kEveryField;
  return readHeaderInto(reader, message, held);
}

bool readHeader(Board& board, MessageBuffer& message) {
  MessageRing& ring = board.messages.msgFile;
  RingReader reader(ring.file, ring.length, ring.position);
  bool found = readHeader(reader, message);
  ring.position = reader.position();
  return found;
}

void readText(RingReader& reader, std::size_t maxText, MessageBuffer& message) {
  // The text may run for a turn of the ring of its own.
  reader.renewBudget();
  message.text.clear();
  reader.readString(message.text, std::min(maxText, MessageBuffer::kTextArea - 1));
}

void readText(Board& board, MessageBuffer& message) {
  MessageRing& ring = board.messages.msgFile;
  RingReader reader(ring.file, ring.length, ring.position, 4096);
  readText(reader, board.settings.config.maxText, message);
  ring.position = reader.position();
}

void endAtNextMessage(std::string& text) {
  std::size_t start = text.find(static_cast<char>(kStartByte));
  if (start != std::string::npos) text.resize(start);
}

void seekMessage(Board& board, std::int64_t offset) {
  board.messages.msgFile.position = offset;
}

bool writeMessage(Board& board, MessageBuffer& message) {
  ConfigRecord& config = board.settings.config;
  std::uint32_t number = config.newestMessage + 1;
  message.number = std::to_string(number);

  std::int64_t position = config.writePosition;
  if (position >= ringSize(board)) position = 0;
  message.location = static_cast<std::uint32_t>(position);
  MessageBytes bytes = messageBytes(board, message);
  if (int error = writeAtHead(board, position, bytes.bytes(), number); error != 0) {
    board.messages.msgFile.writeError = error;
    std::string room = message.room < kMaxRooms ? board.store.roomTab[message.room].name.str() : "";
    sysopNotice(board, "Message not saved in %s>: %s (%s)", room.c_str(), writeTrouble(error),
                std::strerror(error));
    trap(board, kTrapError, "Message not saved in %s>: %s", room.c_str(), writeTrouble(error));
    return false;
  }
  setWritePosition(board, position);

  // Whether the writer may read what was just written decides whether it
  // counts as new for the writer's own room count.
  addWrittenMessage(board, message.room, headerVisible(board, message, false, nullptr));
  config.newestMessage = number;
  board.caller.logBuf.visit[0] = config.newestMessage;

  trimMsgTab(board, number);
  indexMessage(board, number, message);
  if (message.isCopy() && isIndexed(board, number))
    copyAttributes(board, number - config.msgTabBase);
  return true;
}

void tellNotSaved(Board& board) {
  printText(board, "\n Message not saved: %s!\n", writeTrouble(board.messages.msgFile.writeError));
}

void setRoomAndAttribute(Board& board, std::uint32_t number, std::uint8_t room,
                         std::uint8_t attribute) {
  if (!isIndexed(board, number)) return;
  std::size_t slot = number - board.settings.config.msgTabBase;
  MsgTabEntry& entry = board.messages.msgTab.entries[slot];
  if (entry.deleted()) return;

  // Only the message the slot names is changed: a location that now holds
  // another message is left alone.
  MessageRing& ring = board.messages.msgFile;
  RingReader reader(ring.file, ring.length, entry.location, 64);
  if (!reader.skipPast(kStartByte)) return;
  std::int64_t position = reader.position();
  std::array<char, 31> found{};
  if (reader.get() < 0 || reader.get() < 0 || !reader.readValue(found)) return;
  if (messageNumber(found.data()) != number) return;

  // A byte that cannot be written leaves the message as it was.
  adjustRoomCounts(board, slot, -1);
  int error = 0;
  if (room != 255) {
    error = writeAtHead(board, position, std::span(&room, 1), board.settings.config.newestMessage);
    if (error == 0) entry.room = room;
  } else {
    ++position;
  }
  if (attribute != 255 && error == 0) {
    error =
        writeAtHead(board, position, std::span(&attribute, 1), board.settings.config.newestMessage);
    if (error == 0) entry.setAttribute(attribute);
  }
  if (error != 0) {
    board.messages.msgFile.writeError = error;
    sysopNotice(board, "Message #%lu not changed: %s (%s)", static_cast<unsigned long>(number),
                writeTrouble(error), std::strerror(error));
  }
  adjustRoomCounts(board, slot, 1);
}

namespace {

// The table while the ring is walked. Slots are marked deleted only just
// ahead of the slots being indexed, so that each slot is written once:
// from `filled` on, what a slot holds does not count yet.
class WalkedTable {
 public:
  explicit WalkedTable(Board& board) : board_(board), entries_(board.messages.msgTab.entries) {}

  // Marks the slots below `end` deleted that are not yet.
  void fillTo(std::size_t end) {
    end = std::min(end, entries_.size());
    if (end <= filled_) return;
    MsgTabEntry none;
    none.location = MsgTabEntry::kDeleted;
    std::fill(entries_.begin() + static_cast<long>(filled_),
              entries_.begin() + static_cast<long>(end), none);
    filled_ = end;
  }
  // Indexes message `number` from the buffer it was read into, or puts the
  // entry made of it in place.
  template <class Header>
  void index(std::uint32_t number, const Header& header) {
    const std::uint32_t base = board_.settings.config.msgTabBase;
    if (number >= base && number - base < entries_.size()) {
      fillTo(number - base);
      filled_ = std::max<std::size_t>(filled_, number - base + 1);
    }
    if constexpr (std::is_same_v<Header, MessageBuffer>)
      indexMessage(board_, number, header);
    else
      setEntry(board_, number, header);
  }
  // The slots that count move up with the entries.
  void raise(std::uint32_t count) {
    raiseSlots(board_, count);
    filled_ = std::min<std::size_t>(filled_ + count, entries_.size());
  }
  // Dropping moves the slots that do not count yet below slots that do.
  void drop(std::uint32_t count) {
    fillTo(entries_.size());
    dropSlots(board_, count, false);
  }

 private:
  Board& board_;
  std::vector<MsgTabEntry>& entries_;
  std::size_t filled_ = 0;
};

// The headers of a walk over the ring, read in place where they lie in the
// reader's block and into the message buffer where they do not. The buffer
// ends as reading every header into it would leave it.
class HeaderWalk {
 public:
  // In place only when nothing needs the whole header in the buffer.
  HeaderWalk(Board& board, RingReader& reader, bool inPlace)
      : board_(board),
        ring_(board.messages.msgFile),
        reader_(reader),
        message_(board.messages.msgBuf),
        mayReadInPlace_(inPlace) {}

  // The next header with a usable number, found before `limit` bytes have
  // been read; damaged ones are passed over. 0 when none was found.
  std::uint32_t next(std::int64_t limit) {
    while (reader_.consumed() <= limit && read()) {
      std::string_view number =
          inPlace_ ? header_.number
                   : std::string_view(message_.number.raw().data(), message_.number.raw().size());
      std::uint32_t valid = validNumber(number);
      if (valid == 0) continue;
      // The values in place are gone once the reader reads on.
      if (inPlace_) indexEntry(board_, valid, header_.values, entry_);
      return valid;
    }
    return 0;
  }
  // Indexes the header `next` found.
  void index(WalkedTable& table, std::uint32_t number) {
    if (inPlace_)
      table.index(number, entry_);
    else
      table.index(number, message_);
  }
  // Reads the last header again into the buffer when it was read in place.
  void finish() {
    if (!inPlace_) return;
    RingReader again(ring_.file, ring_.length, header_.values.location, kMessageBlock);
    readHeaderInto(again, message_, held_);
    inPlace_ = false;
  }

 private:
  bool read() {
    inPlace_ = false;
    std::uint32_t location = 0;
    if (!findStart(reader_, location)) {
      clearFields(message_, held_);
      held_ = 0;
      return false;
    }
    if (mayReadInPlace_ && viewHeaderInBlock(reader_, header_)) {
      header_.values.location = location;
      inPlace_ = true;
      return true;
    }
    return readHeaderAfterStart(reader_, message_, held_, location);
  }

  Board& board_;
  MessageRing& ring_;
  RingReader& reader_;
  MessageBuffer& message_;
  const bool mayReadInPlace_;
  FieldSet held_ = kEveryField;
  HeaderInPlace header_;
  MsgTabEntry entry_;     // of the header read in place
  bool inPlace_ = false;  // the header read last is in header_, not in the buffer
};

// Makes room in msgTab for message `number` met while walking the ring, and
// says whether it is to be indexed. `skip` counts the older messages that
// no longer fit below the table.
bool placeWalkedMessage(Board& board, WalkedTable& table, RingReader& reader, std::uint32_t number,
                        std::uint64_t& skip) {
  ConfigRecord& config = board.settings.config;
  const std::uint64_t slots = config.nMessages;
  if (number < config.oldestMessage) {
    // Older than any seen so far: the table grows downward.
    std::uint64_t last = config.newestMessage - config.msgTabBase;
    std::uint64_t diff = config.msgTabBase - number;
    if (diff + last + 1 <= slots) {
      table.raise(static_cast<std::uint32_t>(diff));
    } else {
      table.raise(slots > last + 1 ? static_cast<std::uint32_t>(slots - last - 1) : 0);
      skip = diff + last + 1 - slots;
    }
    config.oldestMessage = number;
  } else if (number > config.newestMessage) {
    config.newestMessage = number;
    skipValue(reader);
    setWritePosition(board, reader.position());
  }
  if (number >= config.msgTabBase && number - config.msgTabBase >= slots)
    table.drop(static_cast<std::uint32_t>(number - config.msgTabBase - slots + 1));
  if (skip == 0) return true;
  --skip;
  return false;
}

}  // namespace

void rebuildMsgTab(Board& board, bool repairRooms) {
  ConfigRecord& config = board.settings.config;
  MessageRing& ring = board.messages.msgFile;
  std::vector<MsgTabEntry>& entries = board.messages.msgTab.entries;

  consolePrint(board, "Building message table\n");
  ring.length = std::max<std::int64_t>(ring.file.size(), 0);
  WalkedTable table(board);

  RingReader reader(ring.file, ring.length, 0, RingReader::kLargestBlock);
  HeaderWalk walk(board, reader, !repairRooms);
  const std::uint32_t first = walk.next(ring.length);
  if (first == 0) {
    // Not one message in the ring: an empty base.
    walk.finish();
    table.fillTo(entries.size());
    config.msgTabBase = config.oldestMessage = config.newestMessage = 1;
    config.writePosition = 0;
    return;
  }
  ring.repairRooms = repairRooms;
  // One turn of the ring after the first start byte: a damaged ring that
  // hides the first message still ends here.
  const std::int64_t turnEnd = reader.consumed() + ring.length;
  config.msgTabBase = config.oldestMessage = config.newestMessage = first;
  walk.index(table, first);
  skipValue(reader);
  setWritePosition(board, reader.position());

  unsigned long count = 1;
  {
    ProgressBar bar(board, static_cast<long>(ring.length));
    std::uint64_t skip = 0;
    while (std::uint32_t number = walk.next(turnEnd)) {
      if (number == first || reader.consumed() > turnEnd) break;
      ++count;
      bar.advance(static_cast<long>(std::min(reader.consumed(), ring.length)));
      if (placeWalkedMessage(board, table, reader, number, skip)) walk.index(table, number);
    }
    bar.advance(static_cast<long>(ring.length));
  }
  walk.finish();
  table.fillTo(entries.size());
  ring.repairRooms = false;
  consolePrint(board, " %lu total messages  %lu is highest\n", count,
               static_cast<unsigned long>(config.newestMessage));

  long last = lastSlot(board);
  for (long s = 0; s <= last; ++s) {
    if (entries[s].copy) copyAttributes(board, static_cast<std::size_t>(s));
  }
}

}  // namespace varx
