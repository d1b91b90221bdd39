// The fields of a log.dat record that rostrim reads or clears, at their
// offsets (little-endian). Everything else in a record is carried over as
// it lies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace varx::rostrim {

inline constexpr std::size_t kLogRecordSize = 1099;
using RecordBytes = std::array<std::uint8_t, kLogRecordSize>;

struct TextField {
  std::size_t offset;
  std::size_t width;  // with the NUL
};
inline constexpr TextField kName{0, 31};
inline constexpr TextField kInitials{31, 31};
inline constexpr TextField kPassword{62, 31};
inline constexpr TextField kForwardTo{93, 31};
inline constexpr TextField kSurname{124, 31};
inline constexpr TextField kTitle{155, 31};
inline constexpr std::size_t kCallNumber = 194;  // 4 bytes, unsigned
inline constexpr std::size_t kFlagsA = 1093;
inline constexpr std::size_t kFlagsB = 1094;

// Flags A.
inline constexpr std::uint8_t kInUse = 0x01;
inline constexpr std::uint8_t kAide = 0x10;
// Flags B.
inline constexpr std::uint8_t kUnlisted = 0x01;
inline constexpr std::uint8_t kPermanent = 0x02;
inline constexpr std::uint8_t kSysop = 0x04;
inline constexpr std::uint8_t kNode = 0x08;

static_assert(kTitle.offset + kTitle.width == 186, "the text fields end at defaultHall");
static_assert(kCallNumber + 4 <= kLogRecordSize && kFlagsB < kLogRecordSize);

// What rostrim needs to know of an account.
struct Account {
  std::string name;
  std::uint32_t callNumber = 0;
  bool inUse = false;
  bool aide = false;
  bool unlisted = false;
  bool permanent = false;
  bool sysop = false;
  bool node = false;

  static Account decode(const RecordBytes& record);
  // A permanent account that exists; a slot not in use keeps nothing.
  bool keptAlways() const { return inUse && permanent; }
};

// An empty slot made from `model`: the names, the login and the flags that
// make an account cleared, every other byte as in `model`.
RecordBytes emptySlotFrom(const RecordBytes& model);

}  // namespace varx::rostrim
