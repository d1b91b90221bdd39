// A board with a caller on a fake line, for the output and input layers.
// What the caller types can be given up front (`line.type`) or handed in one
// batch per wait of the board (`atWaits`). A board that waits too long is
// told to stop, so no test can hang.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "board/board.h"
#include "io/output.h"
#include "main/startup.h"

namespace varx::test {

struct IoBoard {
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  RecordingSpeaker speaker;
  Board board{Platform{clock, console, line, speaker}, "."};
  // One batch of caller keys for each wait; an empty batch types nothing.
  std::deque<std::string> atWaits;
  std::int64_t maxWaits = 10000;
  // Runs at every wait, after the batch of keys.
  std::function<void()> eachWait;

  IoBoard() {
    installHooks(board);
    line.open();
    line.dtr = true;
    line.dcd = true;
    board.caller.flags.onLine = board.caller.flags.carrierSeen = 1;
    board.caller.flags.consoleMode = 0;
    board.caller.session.screenWidth = 80;
    board.caller.session.echoMode = EchoMode::kBothSides;
    setRouting(board);
    clock.onWait = [this] {
      if (clock.waits > maxWaits) board.caller.flags.exitRequest = 1;
      if (!atWaits.empty()) {
        line.type(atWaits.front());
        atWaits.pop_front();
      }
      if (eachWait) eachWait();
    };
  }

  // Sysop at the console, nobody on line.
  void local() {
    line.dcd = false;
    board.caller.flags.onLine = board.caller.flags.carrierSeen = 0;
    board.caller.flags.consoleMode = board.caller.flags.localSession = 1;
  }

  std::string sent() { return line.takeSent(); }
  std::string screen() const { return board.devices.console.screen().text(); }
};

}  // namespace varx::test
