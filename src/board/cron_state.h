// The timed events' table: the slots of cron.vrx's events with the run state
// that cron.tab carries from one run of the board to the next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "board/fixed_string.h"

namespace varx {

enum CronType : std::uint8_t {
  kCronNetwork = 0,
  kCronShell1 = 1,
  kCronShell2 = 2,
  kCronExit = 3,
  kCronLocal = 4,
  kCronNoType = 255,
};

// One slot of the event table, as it lies in cron.tab.
struct CronEvent {
  static constexpr std::size_t kSize = 148;

  std::uint8_t type = kCronNoType;
  FixedString<30> argument;  // node name, command line or exit status
  std::uint8_t unused = 0;
  std::array<std::uint8_t, 96> quarters{};  // hour * 4 + quarter: may run then
  std::array<std::uint8_t, 7> days{};       // Sunday first
  std::int16_t redoTime = 0;                // minutes
  std::int16_t retryTime = 0;               // minutes
  std::uint8_t zapped = 0;
  std::uint32_t lastDone = 0;   // seconds since 1970, 0 = never
  std::uint32_t lastTried = 0;  // seconds since 1970, 0 = never

  void encode(std::span<std::uint8_t, kSize> out) const;
  static CronEvent decode(std::span<const std::uint8_t, kSize> in);
};

struct CronTable {
  static constexpr std::size_t kSlots = 30;
  static constexpr std::size_t kFileSize = kSlots * CronEvent::kSize;  // cron.tab

  std::array<CronEvent, kSlots> events;
  int lastIndex = -1;    // the events are slots 0..lastIndex
  int currentIndex = 0;  // where the scheduler looks first

  std::vector<std::uint8_t> encode() const;
  // Replaces the 30 slots from a whole cron.tab; false (and nothing changed)
  // when `in` is not one, or holds a slot the board could not have written.
  bool decodeSlots(std::span<const std::uint8_t> in);
};

}  // namespace varx
