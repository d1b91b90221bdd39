// What the sysop's console keeps besides the output routing: the lock, the
// chat switches, the screen saver and the help box.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace varx {

// The screen saver's states.
enum SaverState : std::uint8_t { kSaverDisabled = 0, kSaverArmed = 1, kSaverBlank = 2 };

struct SysopConsoleState {
  // The console lock (Alt-L, #F6PASSWORD).
  bool locked = false;
  // Set while Alt-L asks for the password: no function key is served then.
  bool askingPassword = false;
  // F9: the sysop does not want to chat.
  bool chatOff = false;
  // A caller asked for a chat (the Chat command) and has not had it yet.
  bool callerWantsChat = false;

  // Disabled until the first idle tick arms it (or an activity step).
  std::uint8_t saverState = kSaverDisabled;
  std::int64_t lastActivity = 0;  // wall time, seconds
  // What the blank screen hides, cursor included.
  Screen savedScreen;

  // F10's help box above the status line, and when it opened.
  bool helpBoxOpen = false;
  std::int64_t helpBoxOpenedAt = 0;
};

}  // namespace varx
