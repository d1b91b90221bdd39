// A board brought up from the sample home with a caller on line, for the
// aide and sysop menus and the chat. Keys are typed ahead of the call that
// reads them; once the board has to wait with no script step left it is
// asked to stop, so no test can hang.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/board.h"
#include "io/output.h"
#include "support/accounts_fixture.h"
#include "support/scenario.h"

namespace varx::test {

class AdminBoard : public ::testing::Test {
 protected:
  void run(const std::function<void(Board&)>& body) {
    s.run([&](Board& b) {
      s.callerOnLine();
      b.caller.session.echoMode = EchoMode::kBothSides;
      b.caller.session.linefeeds = true;
      b.caller.session.screenWidth = 80;
      b.caller.session.screenLines = 0;
      body(b);
    });
  }

  // Keys the caller types, read by the next calls. The output is left as
  // the command loop leaves it before a command, so that keys typed ahead
  // are not taken for pause keys.
  void type(const std::string& keys) {
    s.board().caller.flags.exitRequest = 0;
    s.board().caller.flags.outputState = kOutputUninterruptible;
    s.line().type(keys);
  }
  // The bytes sent to the caller since the last call.
  std::string sent() {
    s.board().devices.line.flush();
    std::string all = s.callerSaw() + s.line().sentBytes;
    std::string fresh = all.substr(std::min(seenUpTo_, all.size()));
    seenUpTo_ = all.size();
    return fresh;
  }
  // What `show` sends from the start of a fresh line; the output layer's
  // own rendering of a text, to compare the menus' bytes with.
  std::string bytesOf(const std::function<void(Board&)>& show) {
    startLine();
    show(s.board());
    return sent();
  }
  void startLine() {
    newLine(s.board());
    sent();
  }

  Scenario s;

 private:
  std::size_t seenUpTo_ = 0;
};

}  // namespace varx::test
