// What the sysop's console keeps besides the output routing: the lock, the
// chat switches, the screen saver and the help box.
#pragma once

#include <cstdint>

namespace varx {

struct SysopConsoleState {
  // The console lock (Alt-L, #F6PASSWORD).
  bool locked = false;
  // F9: the sysop does not want to chat.
  bool chatOff = false;
  // A caller asked for a chat (the Chat command) and has not had it yet.
  bool callerWantsChat = false;

  // Screen saver: 0 disabled, 1 armed, 2 screen blank.
  std::uint8_t saverState = 1;
  std::int64_t lastActivity = 0;  // wall time, seconds
  unsigned activityCount = 0;

  // F10's help box above the status line, and when it opened.
  bool helpBoxOpen = false;
  std::int64_t helpBoxOpenedAt = 0;
};

}  // namespace varx
