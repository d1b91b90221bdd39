// The session flags every part of the board reads, and the settings the
// command line fixed for the whole run.
#pragma once

#include <cstdint>
#include <string>

namespace varx {

struct SessionFlags {
  // 0 keep running; n > 0 ends the command loop with exit status n - 1.
  std::uint8_t exitRequest = 0;
  std::uint8_t loggedIn = 0;
  std::uint8_t onLine = 0;
  std::uint8_t carrierSeen = 0;
  std::uint8_t consoleMode = 1;
  std::uint8_t localSession = 0;
  std::uint8_t newCaller = 0;
  std::uint8_t carrierLost = 0;
  std::uint8_t pendingCall = 0;
  std::uint8_t sysopNext = 0;
  std::uint8_t chatRequest = 0;
  std::uint8_t sysopMenuRequest = 0;
  std::uint8_t eventRequest = 0;
  // 1 the command prompt, 2 the sysop-menu prompt, 3 a prompt or message
  // entry, 0 anything else.
  std::uint8_t inputContext = 0;
  std::uint8_t outputState = 0;
};

// What `outputState` holds.
enum OutputStateValue : std::uint8_t {
  kOutputNormal = 0,
  kOutputPageFull = 1,
  kOutputNext = 2,
  kOutputStop = 3,
  kOutputJump = 4,
  kOutputUninterruptible = 5,
};

struct CommandLineSettings {
  std::string autoLogin;      // -l "initials;password"
  std::string autoLoginName;  // -u name
  std::uint16_t outputPacing = 0;
  int fixedSpeed = -1;  // -b: a speed index, or -1
  bool desqView = false;
  bool shellMode = false;
  bool eventsOnly = false;
  bool configure = false;  // -c
};

// The caller's display and terminal preferences for this session: copied
// from the log record at login, set from the defaults for nobody logged in.
struct SessionSettings {
  std::uint8_t screenWidth = 80;
  std::uint8_t nulls = 0;
  bool upperCase = false;
  bool linefeeds = false;
  bool expert = false;
  bool aide = false;
  bool tabs = false;
  bool oldToo = true;
  bool problemUser = false;
  bool unlisted = false;
  bool sysop = false;
  bool roomDescriptions = true;
  bool ansi = false;
  bool ibmGraphics = false;
  // Lines per screen, 0 = no paging.
  std::uint8_t screenLines = 0;
  bool haveSound = false;
  // 0 silent input, 1 echo to the typing side, 2 echo to both sides.
  std::uint8_t echoMode = 2;
};

}  // namespace varx
