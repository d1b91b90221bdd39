#include "messages/message_links.h"

#include "io/output.h"
#include "main/board.h"
#include "messages/message_base.h"

namespace varx {

// STAND-IN until the record files are merged.
std::uint16_t messageNameHash(std::string_view text) {
  std::uint16_t hash = 0;
  int shift = 0;
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 'a' && byte <= 'z') byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
    std::uint16_t value = byte == 0xFF ? 0xFFFF : byte;
    hash ^= static_cast<std::uint16_t>(value << shift);
    shift = (shift + 1) % 8;
  }
  return hash;
}

// STAND-IN: the room table is not merged yet.
std::string roomNameOfSlot(Board& board, int slot) {
  (void)board, (void)slot;
  return "";
}

// STAND-IN: the per-room counts are not merged yet.
void countMessageSlot(Board& board, std::size_t slot, int delta) {
  (void)board, (void)slot, (void)delta;
}

// STAND-IN: the per-room counts are not merged yet.
void countWrittenMessage(Board& board, int room, bool readable) {
  (void)board, (void)room, (void)readable;
}

// STAND-IN until the message operations land: a message without recipient
// and hold mark may be read by anyone.
bool writerMayRead(Board& board, const MessageBuffer& message) {
  (void)board;
  return message.recipient.empty() && message.hold.empty();
}

// STAND-IN: the current user's log record is not merged yet.
void setVisitMark(Board& board, int index, std::uint32_t value) {
  (void)board, (void)index, (void)value;
}

// STAND-IN: the room records are not merged yet.
void repairRoomFromMessage(Board& board, const MessageBuffer& message) {
  (void)board, (void)message;
}

void progressStart(Board& board) {
  std::string bar(50, static_cast<char>(177));
  consolePrint(board, "%s\r", bar.c_str());
}

int progressShow(Board& board, int filled, std::int64_t done, std::int64_t total) {
  int target = total > 0 ? static_cast<int>(50 * done / total) : 50;
  if (target > 50) target = 50;
  for (; filled < target; ++filled) consolePrint(board, "%c", 219);
  return filled;
}

}  // namespace varx
