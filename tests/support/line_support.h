// Helpers for the line tests: the telnet caller and whether the input
// layer reads the modem's result codes.
#pragma once

#include "io/input.h"
#include "support/scenario.h"
#include "support/telnet_peer.h"

namespace varx::test {

// The input layer puts a caller on line from the modem's numeric result
// codes, reading them with readResult. A board whose waitKey still hands
// result lines over as keys cannot run the tests that need it.
inline bool inputLayerReadsResultCodes() {
  Scenario s;
  s.line().type("0\r");
  std::uint8_t key = 0;
  s.run([&](Board& board) { key = waitKey(board); });
  return key != '0';
}

}  // namespace varx::test
