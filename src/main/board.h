// The one board: every flag, setting, table and buffer of the running
// system, owned here and handed by reference to the code that needs it.
#pragma once

#include <string>

#include "help/help_state.h"
#include "io/input_state.h"
#include "io/output_state.h"
#include "main/session.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/line.h"
#include "platform/speaker.h"
#include "store/config_record.h"

namespace varx {

// The stand-ins for DOS and the PC's hardware that this board runs on.
struct Platform {
  Clock& clock;
  Console& console;
  Line& line;
  Speaker& speaker;
};

class Board {
 public:
  Board(Platform platform, std::string homeDir)
      : clock(platform.clock),
        console(platform.console),
        line(platform.line),
        speaker(platform.speaker),
        homeDir(std::move(homeDir)) {}
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  Clock& clock;
  Console& console;
  Line& line;
  Speaker& speaker;

  // The directory the board was started in; #HOMEPATH once configured.
  std::string homeDir;
  DriveTable drives;

  SessionFlags flags;
  CommandLineSettings commandLine;
  SessionSettings session;
  ConfigRecord config;

  OutputLayerState output;
  InputLayerState input;
  HelpState help;

  // Set while the fatal-error path runs.
  bool crashing = false;
};

}  // namespace varx
