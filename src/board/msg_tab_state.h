// msgTab: the in-memory index of the message ring. Slot s describes message
// number msgTabBase + s, so readers can decide without touching msg.dat
// whether a message may interest the current user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varx {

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

}  // namespace varx
