// msgTab: the in-memory index of the message ring. Slot s describes message
// number msgTabBase + s, so readers can decide without touching msg.dat
// whether a message may interest the current user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varx {

class Board;
struct MessageBuffer;

// One slot, as msg.tab stores it (21 bytes, little-endian).
struct MsgTabEntry {
  static constexpr std::size_t kSize = 21;
  static constexpr std::uint32_t kDeleted = 0xFFFFFFFF;

  // Byte 0.
  bool mail = false;       // private mail (T present)
  bool received = false;   // attribute bit 0
  bool replied = false;    // attribute bit 1
  bool held = false;       // X present
  bool released = false;   // attribute bit 2
  bool groupOnly = false;  // G present and no T
  // Byte 1.
  bool copy = false;     // C present
  bool netMail = false;  // Z present and not this node

  std::uint32_t location = 0;  // offset of the start byte in msg.dat
  std::uint16_t copyDistance = 0;
  std::uint8_t room = 0;
  std::uint16_t toHash = 0;  // T, else G; Z for net mail
  std::uint16_t authorHash = 0;
  std::uint16_t forwardHash = 0;
  std::uint32_t sourceId = 0;
  std::uint16_t originHash = 0;

  bool deleted() const { return location == kDeleted; }
  // The attribute byte of the message, from the received, replied and
  // released bits.
  std::uint8_t attribute() const;
  void setAttribute(std::uint8_t attribute);

  void encode(std::span<std::uint8_t, kSize> out) const;
  static MsgTabEntry decode(std::span<const std::uint8_t, kSize> in);
  bool operator==(const MsgTabEntry&) const = default;
};

// Attribute bits of a message.
inline constexpr std::uint8_t kAttrReceived = 0x01;
inline constexpr std::uint8_t kAttrReplied = 0x02;
inline constexpr std::uint8_t kAttrReleased = 0x04;

// The table: #NMESSAGES slots and one spare, allocated once.
struct MsgTab {
  std::vector<MsgTabEntry> entries;

  void allocate(std::size_t nMessages) { entries.assign(nMessages + 1, MsgTabEntry{}); }
  std::size_t size() const { return entries.size(); }
};

// The slot of message `number`: number - msgTabBase, or -1 below the table
// (with debug mode on the console says so). Numbers above the table give
// their would-be slot; callers check it against lastSlot().
long slotOfNumber(Board& board, std::uint32_t number);
// The slot of newestMessage, or -1 when the table is empty.
long lastSlot(const Board& board);
// True when `number` has a slot in the table.
bool isIndexed(const Board& board, std::uint32_t number);

// Fills the slot of message `number` from the header in `message`. Numbers
// without a slot are left out.
void indexMessage(Board& board, std::uint32_t number, const MessageBuffer& message);
// Gives a copy's entry the copied message's hashes, source id and mail,
// group-only and held flags, when that message is still indexed.
void copyAttributes(Board& board, std::size_t slot);
// Drops `count` slots from the bottom; msgTabBase rises by `count`. With
// `adjustCounts` the per-room counts of the dropped messages are lowered.
void dropSlots(Board& board, std::uint32_t count, bool adjustCounts);
// Moves the entries up by `count` slots, making room below, and lowers
// msgTabBase by `count`; the slots opened at the bottom are marked deleted
// until they are indexed.
void raiseSlots(Board& board, std::uint32_t count);

}  // namespace varx
