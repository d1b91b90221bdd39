// The message base's state: the open msg.dat ring and the message buffers
// that messages are read into and written from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/fixed_string.h"
#include "platform/files.h"

namespace varx {

inline constexpr std::uint8_t kStartByte = 0xFF;

// The header of one message in memory. Each field keeps at most its kept
// length; longer values are cut when read. Every byte of a cleared header
// is zero, so it is cleared at once.
struct MessageHeader {
  std::uint32_t location = 0;
  std::uint8_t room = 0;
  std::uint8_t attribute = 0;
  FixedString<31> number;

  FixedString<31> author;        // A
  FixedString<31> copyOf;        // C: the number of the message this copies
  FixedString<31> date;          // D: seconds since 1970
  FixedString<31> title;         // N
  FixedString<31> surname;       // n
  FixedString<31> forward;       // F: forwarded to
  FixedString<31> group;         // G: visible to that group only
  FixedString<31> roomName;      // R
  FixedString<31> sourceId;      // S: the number at the node of origin
  FixedString<31> originNode;    // O
  FixedString<31> originRegion;  // o
  FixedString<31> fieldQ;        // Q: network field, carried unchanged
  FixedString<129> path;         // P: the nodes the message went through
  FixedString<65> linkedFile;    // L: the text is this file
  FixedString<31> recipient;     // T: private mail
  FixedString<31> replyTo;       // I
  FixedString<31> destNode;      // Z
  FixedString<31> destRegion;    // z
  FixedString<31> fieldq;        // q: network field, carried unchanged
  FixedString<129> fieldp;       // p: network field, carried unchanged
  FixedString<31> hold;          // X: "Y" problem user, "M" moderated room
};

// One message in memory: its header and its text.
struct MessageBuffer : MessageHeader {
  static constexpr std::size_t kTextArea = 8192;

  std::string text;  // at most kTextArea - 1 characters

  bool isCopy() const { return !copyOf.empty(); }
  // Clears the number, room, attribute and every header field.
  void clearHeader();
  // Clears the header and the text.
  void clear();
};

// The header fields in the order the writer emits them.
inline constexpr std::string_view kFieldLetters = "ACDNnFGRSOoQPLTIZzqpX";

// The open msg.dat. Reads wrap at the end of the file; writes wrap at
// #MESSAGEK x 1,024 bytes.
struct MessageRing {
  RecordFile file;
  std::int64_t length = 0;    // bytes in the file
  std::int64_t position = 0;  // where the next header or text is read
  bool repairRooms = false;   // rooms-from-messages repair, while configuring
  int writeError = 0;         // the errno of the last write that failed
};

// Message numbers and source ids are decimal text; anything else reads as
// its leading digits.
std::uint32_t messageNumber(std::string_view text);

}  // namespace varx
