// The records of room.dat, log.dat, hall.dat and grp.dat, and the entries of
// the in-memory indexes saved in room.tab and log.tab. Each type encodes and
// decodes itself at its fixed offsets, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "board/fixed_string.h"

namespace varx {

inline constexpr int kMaxRooms = 250;
inline constexpr int kMaxHalls = 64;
inline constexpr int kMaxGroups = 64;
inline constexpr int kMaxVisits = 16;

// The permanent room, hall and group slots.
inline constexpr int kLobbySlot = 0;
inline constexpr int kMailSlot = 1;
inline constexpr int kAideSlot = 2;
inline constexpr int kDumpSlot = 3;
inline constexpr int kRootHallSlot = 0;
inline constexpr int kMaintenanceHallSlot = 1;
inline constexpr int kNullGroupSlot = 0;
inline constexpr int kReservedGroupSlot = 1;

// The 16-bit hash of a name by which accounts and messages are looked up;
// letters compare without regard to case.
std::uint16_t nameHash(std::string_view text);

// Generation numbers of room and group slots are 7 bits.
inline std::uint8_t nextGen(std::uint8_t gen) {
  return (gen + 1) & 0x7F;
}
// What a user's entry is set to on leaving a group: no longer the slot's gen.
inline std::uint8_t previousGen(std::uint8_t gen) {
  return (gen - 1) & 0x7F;
}

// The two flag bytes of a room, shared by RoomRecord and RoomTabEntry.
struct RoomFlags {
  // Flag byte 1.
  bool inUse = false;
  bool publicRoom = false;  // clear: a hidden room
  bool directory = false;
  bool permanent = false;
  bool groupOnly = false;
  bool readOnly = false;
  bool downloadOnly = false;
  bool shared = false;  // networked room
  // Flag byte 2.
  bool moderated = false;
  bool application = false;
  bool uploadOnly = false;
  bool anonymous = false;

  bool operator==(const RoomFlags&) const = default;
};

struct RoomRecord {
  static constexpr std::size_t kSize = 234;
  using Bytes = std::array<std::uint8_t, kSize>;

  std::uint8_t gen = 0;
  RoomFlags flags;
  FixedString<31> name;
  FixedString<64> dirPath;
  FixedString<13> descFile;
  FixedString<13> applic;
  std::uint8_t groupGen = 0;
  std::uint8_t groupNumber = 0;
  std::array<std::uint8_t, 8> reserved126{};
  FixedString<81> infoLine;
  std::array<std::uint8_t, 19> reserved215{};

  void encode(std::span<std::uint8_t, kSize> out) const;
  static RoomRecord decode(std::span<const std::uint8_t, kSize> in);
};

// One user's view of one room slot.
struct LogRoomEntry {
  static constexpr std::size_t kSize = 3;

  std::uint8_t gen = 0;         // the room's gen when the user last left it
  bool excluded = false;        // left out of the Goto loop
  bool mailWaiting = false;     // private mail saved here since the last visit
  std::uint8_t visitIndex = 0;  // 0..15, the visit mark that bounds "new"

  void encode(std::span<std::uint8_t, kSize> out) const;
  static LogRoomEntry decode(std::span<const std::uint8_t, kSize> in);
};

struct LogRecord {
  static constexpr std::size_t kSize = 1099;
  using Bytes = std::array<std::uint8_t, kSize>;

  FixedString<31> name;
  FixedString<31> initials;
  FixedString<31> password;
  FixedString<31> forwardTo;
  FixedString<31> surname;
  FixedString<31> title;
  std::uint16_t defaultHall = 0;  // nameHash of the hall's name, 0 = none
  std::uint8_t nulls = 0;
  std::uint8_t width = 0;
  std::int32_t lastCall = 0;
  std::uint32_t callNumber = 0;
  float balance = 0;
  std::array<std::uint8_t, kMaxGroups> groupGen{};
  std::array<LogRoomEntry, kMaxRooms> rooms{};
  std::array<std::uint32_t, kMaxVisits> visit{};
  std::array<std::uint8_t, 2> reserved1080{};
  std::uint8_t screenLines = 0;
  FixedString<10> termType;
  // Flags A.
  bool inUse = false;
  bool upperCase = false;
  bool linefeeds = false;
  bool expert = false;
  bool aide = false;
  bool tabs = false;
  bool oldToo = false;
  bool problemUser = false;
  // Flags B.
  bool unlisted = false;
  bool permanent = false;
  bool sysop = false;
  bool node = false;
  bool netUser = false;
  bool noAccounting = false;
  bool noMail = false;
  bool roomDescriptions = false;
  // Flags C.
  bool dungeoned = false;
  bool moderator = false;
  bool autoNextHall = false;
  bool unverified = false;
  bool locked = false;  // title and surname locked
  // Flags D.
  bool ibmGraphics = false;
  bool noChat = false;
  bool trapToFile = false;
  bool offlineReader = false;
  bool haveSound = false;
  std::array<std::uint8_t, 2> reserved1097{};

  void encode(std::span<std::uint8_t, kSize> out) const;
  static LogRecord decode(std::span<const std::uint8_t, kSize> in);
};

struct HallRoomEntry {
  static constexpr std::size_t kSize = 2;

  bool inHall = false;
  bool window = false;  // from this room the hall is visible as an exit

  void encode(std::span<std::uint8_t, kSize> out) const;
  static HallRoomEntry decode(std::span<const std::uint8_t, kSize> in);
};

struct HallRecord {
  static constexpr std::size_t kSize = 548;

  FixedString<31> name;
  std::uint8_t owner = 0;  // the owning group's slot
  bool inUse = false;
  bool groupOnly = false;
  bool hasDescription = false;
  std::uint8_t reserved33 = 0;
  std::array<HallRoomEntry, kMaxRooms> rooms{};
  std::uint8_t reserved534 = 0;
  FixedString<13> descFile;

  void encode(std::span<std::uint8_t, kSize> out) const;
  static HallRecord decode(std::span<const std::uint8_t, kSize> in);
};

struct GroupRecord {
  static constexpr std::size_t kSize = 114;

  FixedString<31> name;
  std::uint8_t gen = 0;
  FixedString<80> description;
  bool inUse = false;
  bool lockedFromAides = false;
  bool hidden = false;
  bool defaultGroup = false;  // new users join it
  std::uint8_t reserved113 = 0;

  void encode(std::span<std::uint8_t, kSize> out) const;
  static GroupRecord decode(std::span<const std::uint8_t, kSize> in);
};

// What room lists and searches need of a room, kept for every slot.
struct RoomTabEntry {
  static constexpr std::size_t kSize = 36;

  std::uint8_t gen = 0;
  std::uint8_t groupNumber = 0;
  std::uint8_t groupGen = 0;
  RoomFlags flags;
  FixedString<31> name;

  void encode(std::span<std::uint8_t, kSize> out) const;
  static RoomTabEntry decode(std::span<const std::uint8_t, kSize> in);
};

// One account slot in the order of the latest calls.
struct LogTabEntry {
  static constexpr std::size_t kSize = 13;

  std::uint16_t passwordHash = 0;  // 0 for an empty slot
  std::uint16_t initialsHash = 0;
  std::uint16_t nameHash = 0;  // 0 marks an unused slot
  std::int16_t slot = 0;       // record number in log.dat
  std::uint32_t callNumber = 0;
  bool permanent = false;

  void encode(std::span<std::uint8_t, kSize> out) const;
  static LogTabEntry decode(std::span<const std::uint8_t, kSize> in);
};

// The order of logTab: the most recent callers first, unused slots last.
bool logTabBefore(const LogTabEntry& a, const LogTabEntry& b);

// Whole records as byte arrays, for the file operations and tests.
template <typename Record>
std::array<std::uint8_t, Record::kSize> encodeRecord(const Record& record) {
  std::array<std::uint8_t, Record::kSize> bytes{};
  record.encode(bytes);
  return bytes;
}

}  // namespace varx
