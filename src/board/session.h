// The session flags every part of the board reads, and the settings the
// command line fixed for the whole run.
#pragma once

#include <cstdint>
#include <string>

namespace varx {

// Which prompt the keys typed now answer: what an interruption (a chat, the
// sysop's keys) shows again afterwards.
enum class InputContext : std::uint8_t {
  kOther,
  kCommandPrompt,  // the room prompt
  kSysopMenu,      // the sysop-menu prompt
  kPrompt,         // a prompt or message entry (its line is in promptLine)
};

// Where a typed key is echoed.
enum class EchoMode : std::uint8_t { kSilent, kTypingSide, kBothSides };

struct SessionFlags {
  // 0 keep running; n > 0 ends the command loop with exit status n - 1.
  std::uint8_t exitRequest = 0;
  bool loggedIn = false;
  bool onLine = false;
  bool carrierSeen = false;
  bool consoleMode = true;
  bool localSession = false;
  bool newCaller = false;
  bool carrierLost = false;
  bool pendingCall = false;
  bool sysopNext = false;
  bool chatRequest = false;
  bool sysopMenuRequest = false;
  bool eventRequest = false;
  InputContext inputContext = InputContext::kOther;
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
  EchoMode echoMode = EchoMode::kBothSides;
};

}  // namespace varx
