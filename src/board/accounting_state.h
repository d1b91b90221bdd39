// The time accounting of the current call (clock/accounting.h acts on it).
#pragma once

#include <array>
#include <cstdint>
#include <ctime>

namespace varx {

// The rules in force for the current caller, taken from the groups.
struct AccountingRules {
  std::array<std::uint8_t, 7> days{};  // Sunday first
  std::array<std::uint8_t, 24> hours{};
  std::array<std::uint8_t, 24> specialHours{};  // free hours
  float dayIncrement = 0;
  float maximumBalance = 0;
  float downloadMultiplier = -1.0f;
  float uploadMultiplier = 1.0f;
};

// The accounting of the current call. The balance itself and the time of
// the last credit live in logBuf.
struct AccountingState {
  AccountingRules rules;
  // Calling time up to this moment has been charged.
  std::time_t chargeTime = 0;
  // Set while the current hour is a special hour for the caller.
  bool freeTime = false;
};

}  // namespace varx
