// What the board keeps about the current call besides the user's record.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>

#include "board/records.h"

namespace varx {

// Cleared when a login starts.
struct LoginStats {
  std::time_t loginTime = 0;
  int messagesEntered = 0;
  int messagesRead = 0;
  float balanceAtLogin = 0;
  // Network sessions: messages dropped as too old and as already known.
  int messagesExpired = 0;
  int messagesDuplicate = 0;
  // Messages entered in each room this call (the #MESSAGE_ROOM limit), and
  // messages carrying sound (#MAXSOUND).
  std::array<std::uint8_t, kMaxRooms> enteredInRoom{};
  int soundMessages = 0;
};

struct LoginState {
  LoginStats stats;
  // The logTab position the user had before this login: the number of
  // people who called since the user's last call.
  int calledSince = 0;
  // Set from the sysop menu: this caller may register although the board
  // is closed to new users. Cleared when the call ends.
  bool loginEnabled = false;
  // The salt of the login lookup values (login.salt), read at start-up
  // (users/password_hash.h's BoardSalt).
  std::array<std::uint8_t, 16> boardSalt{};
};

}  // namespace varx
