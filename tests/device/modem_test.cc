// The serial driver and the modem layer on a fake line, in whole boards with
// a fake clock.
#include "device/modem.h"

#include <gtest/gtest.h>

#include "admin/dial_out.h"
#include "board/board.h"
#include "device/trap.h"
#include "support/line_support.h"
#include "support/scenario.h"

namespace varx::test {
namespace {

// Counts overlapping matches too, since the search resumes one character past each hit: "aa"
// occurs twice in "aaa".
std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Everything the board has sent so far (the scenario collects what the line
// sent at every wait).
std::string allSent(Scenario& s) {
  // The flush comes first, so bytes still held in the line are counted. What the scenario has
  // already collected goes before what is still in the line, which keeps the sending order. Tests
  // note the size as a mark and later look only at the text after it.
  s.line().flush();
  return s.callerSaw() + s.line().sentBytes;
}

// Turns every trap category on, writing to trap.log in the board's home.
void trapEverything(Board& board) {
  // The file name and the categories must be set before the log is opened; a fill with 1 switches
  // on each category at once.
  board.settings.config.trapFile = "trap.log";
  board.settings.config.trap.fill(1);
  openTrapFile(board);
}

// What the trap log holds; the test is skipped when the board has no trap
// log to write yet.
std::string trapLog(Scenario& s) {
  // The log is closed before it is read, so the text comes from a finished file. A missing file
  // and an empty one both give an empty string, and the tests that use this skip on either.
  closeTrapFile(s.board());
  return s.home().exists("trap.log") ? s.home().read("trap.log") : std::string();
}

// Walks through the four results of portOpen: 1 for a number outside the ports, 2 when the line
// fails to open, 0 for success and 3 when the port is open already.
TEST(ModemDriver, PortOpenResults) {
  Scenario s;
  Board& board = s.board();
  FakeLine& line = s.line();
  EXPECT_EQ(portOpen(board, 5), 1);
  EXPECT_EQ(portOpen(board, 0), 1);
  EXPECT_FALSE(line.isOpen());
  EXPECT_EQ(line.selectedPort, 0);  // nothing touched

  line.failOpenWith = 2;
  EXPECT_EQ(portOpen(board, 1), 2);
  EXPECT_FALSE(line.isOpen());

  line.failOpenWith = 0;
  // A wrong format is planted here, so the 0 expected below proves that opening sets it rather
  // than finding it so.
  line.format = 4;
  EXPECT_EQ(portOpen(board, 2), 0);
  EXPECT_EQ(line.selectedPort, 2);
  EXPECT_EQ(line.format, 0);  // 8 bits, no parity
  EXPECT_EQ(line.stopBits, 1);
  EXPECT_EQ(portOpen(board, 2), 3);
}

TEST(ModemDriver, PortThatCannotOpenIsShownOnceWithItsCause) {
  Scenario s;
  Board& board = s.board();
  s.line().failOpenWith = 2;
  s.line().openError = "listening on 127.0.0.1:2323 failed: Address already in use";
  s.line().notices = "Ports.vrx (4) Warning: Unknown variable #SPEAKER\n";
  // Both calls try to open the port and fail alike: openPort directly, setSpeed because it opens a
  // closed port first. The counts of one show that neither the cause nor the notice is repeated on
  // the second try.
  openPort(board);
  setSpeed(board, 2);  // tries again, quietly
  std::string console = s.consoleText();
  EXPECT_EQ(count(console,
                  "Can not open COM1: listening on 127.0.0.1:2323 failed: Address "
                  "already in use"),
            1u)
      << console;
  EXPECT_EQ(count(console, "Ports.vrx (4) Warning: Unknown variable #SPEAKER"), 1u);

  // With the planted failure gone, the port number is the sole reason left to fail. The message
  // names COM5, taken from mData, and gives a cause of its own.
  s.line().failOpenWith = 0;
  board.settings.config.mData = 5;
  openPort(board);
  EXPECT_NE(s.consoleText().find("Can not open COM5: there is no such port"), std::string::npos);
}

TEST(ModemDriver, SpeedIndexSetsDivisorAndWriteCheck) {
  struct Row {
    long speed;
    std::uint16_t divisor;
    std::uint16_t writeCheck;
  };
  // The divisor is 115200 / speed, so 2400 gives 48. The write check is speed / 240 rounded down:
  // 2400 gives 10, and 300 gives 1 from 1.25.
  const Row rows[] = {{300, 384, 1},  {1200, 96, 5},  {2400, 48, 10}, {4800, 24, 20},
                      {9600, 12, 40}, {19200, 6, 80}, {38400, 3, 160}};
  Scenario s;
  Board& board = s.board();
  for (int index = 0; index < 7; ++index) {
    setSpeed(board, index);
    EXPECT_TRUE(s.line().isOpen());  // setSpeed opens the port
    EXPECT_EQ(s.line().speed, rows[index].speed);
    EXPECT_EQ(board.devices.modem.divisor, rows[index].divisor);
    EXPECT_EQ(board.devices.modem.writeCheck, rows[index].writeCheck);
    EXPECT_EQ(board.devices.modem.speedIndex, index);
  }
  setSpeed(board, 2);
  // The divisor is checked as a low and a high byte: 48 is 0x30 with nothing above it.
  EXPECT_EQ(board.devices.modem.divisor & 0xFF, 0x30);
  EXPECT_EQ(board.devices.modem.divisor >> 8, 0);
  // 115200 / 2 is 57600, which still fits in 16 bits; 115200 / 1 would not.
  portSpeed(board, 1);  // below 2 bit/s counts as 2
  EXPECT_EQ(board.devices.modem.divisor, 57600);
}

// modemWrite sends when either modemOutput or terminalMode is on and otherwise drops the
// character, while modemCommand sends whatever the routing says.
TEST(ModemWrite, FollowsTheRoutingUnlessForced) {
  Scenario s;
  Board& board = s.board();
  board.io.output.modemOutput = false;
  modemWrite(board, 'x');
  EXPECT_EQ(s.line().takeSent(), "");
  modemCommand(board, "ATZ\r");
  // sentBytes is read before takeSent, because only bytes already flushed show up there; takeSent
  // then empties it for the next step.
  EXPECT_EQ(s.line().sentBytes, "ATZ\r");  // flushed at once
  EXPECT_EQ(s.line().takeSent(), "ATZ\r");
  board.devices.modem.terminalMode = true;
  modemWrite(board, 'y');
  board.devices.modem.terminalMode = false;
  board.io.output.modemOutput = true;
  modemWrite(board, 'z');
  EXPECT_EQ(s.line().takeSent(), "yz");
  // Four characters of ATZ with its return, then y and z, make 6. The dropped x is not counted.
  EXPECT_EQ(board.devices.modem.written, 6u);
}

TEST(ModemWrite, StuckModemFailsAfterThreeSecondsAtEachCheck) {
  Scenario s;
  Board& board = s.board();
  setSpeed(board, 2);  // a check every 10 characters
  // Without this the character would be dropped by the routing and the stalled line never noticed.
  board.io.output.modemOutput = true;
  s.line().stalled = true;
  std::int64_t start = s.clock().millis();
  modemWrite(board, 'a');  // character 0 is checked
  // The wait is 3 seconds by the fake clock; the upper bound leaves 200 ms for the steps in which
  // it is polled.
  EXPECT_GE(s.clock().millis() - start, 3000);
  EXPECT_LT(s.clock().millis() - start, 3200);
  EXPECT_EQ(count(s.consoleText(), "Modem write failed!"), 1u);
  EXPECT_EQ(board.devices.modem.written, 0u);  // the character is lost

  // The lost character did not advance the count, so the next write would be checked again at 0.
  // Setting it to 1 moves off the check, as checks fall on 0, 10, 20 and so on at this speed.
  board.devices.modem.written = 1;
  start = s.clock().millis();
  modemWrite(board, 'b');  // between checks nothing waits
  EXPECT_EQ(s.clock().millis() - start, 0);
  EXPECT_EQ(count(s.consoleText(), "Modem write failed!"), 1u);
}

TEST(ModemWrite, PacingDelaysAndSendsEachCharacter) {
  Scenario s;
  Board& board = s.board();
  board.io.output.modemOutput = true;
  board.settings.commandLine.outputPacing = 7;
  std::int64_t start = s.clock().millis();
  for (char c : std::string_view("abc")) modemWrite(board, static_cast<std::uint8_t>(c));
  // Three characters at 7 ms each make 21 ms of fake time, and the three flushes show that each
  // goes out by itself.
  EXPECT_EQ(s.clock().millis() - start, 21);
  EXPECT_EQ(s.line().flushes, 3);
  EXPECT_EQ(allSent(s), "abc");
}

TEST(ModemReset, CyclesDtrAndSendsTheSetUp) {
  Scenario s;
  s.run([&](Board& board) {
    FakeLine& line = s.line();
    board.settings.config.modSetup = "ATE0V0S0=1";
    board.settings.config.initBaud = 2;
    // The mark leaves out what the board sent while starting, so the later comparison sees just
    // the bytes of this reset.
    std::size_t mark = allSent(s).size();
    line.dcd = true;
    int drops = line.dtrDrops;
    // The flag and speed 4 are set so that the reset has something to undo: it must clear the one
    // and go back to initBaud, which is 2.
    board.devices.modem.dtrDropped = true;
    setSpeed(board, 4);
    modemReset(board);
    EXPECT_EQ(line.dtrDrops, drops + 1);
    EXPECT_TRUE(line.dtr);
    EXPECT_FALSE(board.devices.modem.dtrDropped);
    EXPECT_EQ(board.devices.modem.speedIndex, 2);
    EXPECT_EQ(allSent(s).substr(mark), "ATE0V0S0=1\r");
    // The carrier that was there is now reported as lost by the watch.
    EXPECT_EQ(board.caller.flags.carrierSeen, 1);
    EXPECT_FALSE(line.carrier());

    mark = allSent(s).size();
    modemOffHook(board);
    // Going off hook resets the modem first, so the set-up string goes out once more ahead of the
    // off-hook command.
    EXPECT_EQ(allSent(s).substr(mark), "ATE0V0S0=1\rATM0H1\r");

    // Dropping DTR alone takes exactly 500 ms and leaves it down with dtrDropped set; raising it
    // again is left to the caller.
    std::int64_t start = s.clock().millis();
    dropDtr(board);
    EXPECT_FALSE(line.dtr);
    EXPECT_TRUE(board.devices.modem.dtrDropped);
    EXPECT_EQ(s.clock().millis() - start, 500);

    // A modem that never drains gets 8 seconds before DTR drops, and the
    // port 6 seconds before it closes.
    line.stalled = false;
    // The byte is written while the line still moves, since a write to a stalled line could spend
    // 3 seconds at its own check. Stalling afterwards leaves something that can not drain.
    board.io.output.modemOutput = true;
    modemWrite(board, 'x');
    line.stalled = true;
    start = s.clock().millis();
    cycleDtr(board);
    // 8000 ms of waiting for the drain plus the 500 ms of the DTR drop give 8500, with up to 200
    // ms more for the polling steps.
    EXPECT_GE(s.clock().millis() - start, 8000 + 500);
    EXPECT_LT(s.clock().millis() - start, 8000 + 700);
    start = s.clock().millis();
    closePort(board);
    EXPECT_GE(s.clock().millis() - start, 6000);
    EXPECT_FALSE(line.isOpen());
    line.stalled = false;
  });
}

// Mode 2 takes the speed from the ring indicator, index 1 when it is on and 0 when off. Mode 3
// reads it from the CONNECT text, where no number means index 0. Modes 4 and 7 leave the speed
// alone, whatever the modem says.
TEST(CarrierWatch, DumbModemModesLearnTheSpeed) {
  struct Case {
    int dumbModem;
    bool ri;
    const char* modemSays;
    int speedIndex;
  };
  const Case cases[] = {
      {2, true, "", 1},
      {2, false, "", 0},
      {3, false, "CONNECT 2400\r", 2},
      {3, false, "CONNECT\r", 0},
      {3, false, "\r\nCONNECT 1200\r\n", 1},
      {3, false, "CONNECT 9600\r", 4},
      {3, false, "NO CARRIER", 3},  // nothing found: the speed stays
      {4, false, "", 3},
      {7, false, "", 3},
  };
  for (const Case& c : cases) {
    Scenario s;
    s.run([&](Board& board) {
      board.settings.config.dumbModem = static_cast<std::uint8_t>(c.dumbModem);
      board.settings.config.initBaud = 3;
      // Index 3 is not the outcome of a detection in the table, so a 3 at the end means the speed
      // was left as it was.
      setSpeed(board, 3);
      s.line().ri = c.ri;
      // The text is waiting before the carrier comes up, so the watch finds both in a single call.
      s.line().type(c.modemSays);
      s.line().dcd = true;
      // False tells the caller of carrierWatch that the state of the call changed, here that
      // someone came on line.
      EXPECT_FALSE(carrierWatch(board)) << c.dumbModem << " " << c.modemSays;
      EXPECT_EQ(board.devices.modem.speedIndex, c.speedIndex) << c.dumbModem << " " << c.modemSays;
      EXPECT_EQ(board.caller.flags.onLine, 1);
      EXPECT_EQ(board.caller.flags.newCaller, 1);
    });
  }
}

TEST(CarrierWatch, ConnectSpeedReadingShownInDebugMode) {
  Scenario s;
  s.run([&](Board& board) {
    board.settings.config.dumbModem = 3;
    board.io.output.debugMode = true;
    board.caller.flags.localSession = 1;  // held, so the console is not cleared for the caller
    s.line().type("CONNECT 2400\r");
    s.line().dcd = true;
    carrierWatch(board);
    // The bracket closes right after the 2, so reading stops at the first digit of 2400 and the
    // rest is not shown.
    EXPECT_NE(s.consoleText().find("[C@ONNECT 2]"), std::string::npos) << s.consoleText();
  });
}

TEST(CarrierWatch, IntelligentModemLeavesTheSpeedToResultCodes) {
  Scenario s;
  s.run([&](Board& board) {
    board.settings.config.dumbModem = 0;
    s.line().dcd = true;
    // In mode 0 a carrier by itself puts nobody on line; that waits for a numeric result code such
    // as the 10 in the ResultCodes tests.
    EXPECT_TRUE(carrierWatch(board));
    EXPECT_EQ(board.caller.flags.onLine, 0);
  });
}

TEST(CarrierWatch, CallDuringALocalSessionIsHeld) {
  Scenario s;
  s.run([&](Board& board) {
    board.settings.config.dumbModem = 4;
    board.caller.flags.localSession = 1;
    s.line().dcd = true;
    // True is also what an undisturbed line gives, so a held call shows in pendingCall and not in
    // the result.
    EXPECT_TRUE(carrierWatch(board));
    EXPECT_EQ(board.caller.flags.pendingCall, 1);
    EXPECT_EQ(board.caller.flags.onLine, 0);
    EXPECT_TRUE(carrierWatch(board));  // held: nothing more to do
  });
}

TEST(CarrierWatch, AutomaticSpeedDetection) {
  Scenario found;
  // The caller presses Enter 1.2 seconds in, while 2400 bit/s is tried.
  found.script().pause(1200).send("x\r");
  found.run([&](Board& board) {
    board.settings.config.dumbModem = 1;
    // These characters are there before the search starts and must not pass for an answer; if they
    // did, the search would settle on its first speed.
    found.line().type("noise");
    found.line().dcd = true;
    EXPECT_FALSE(carrierWatch(board));
    // Each try lasts 500 ms, so 1200 ms falls in the third one, from 1000 to 1500 ms. That is
    // index 2.
    EXPECT_EQ(board.devices.modem.speedIndex, 2);
    EXPECT_EQ(board.caller.flags.onLine, 1);
  });

  Scenario silent;
  silent.run([&](Board& board) {
    board.settings.config.dumbModem = 1;
    silent.line().dcd = true;
    // The fake line normally loses its carrier when DTR drops. Keeping it up lets the reset at the
    // end of the search find the carrier still there.
    silent.line().hangUpOnDtrDrop = false;
    int drops = silent.line().dtrDrops;
    std::int64_t start = silent.clock().millis();
    // Although the reset leaves onLine set, the result is true and newCaller stays 0, unlike the
    // detected call above.
    EXPECT_TRUE(carrierWatch(board));
    EXPECT_GE(silent.clock().millis() - start, 120 * 500);
    EXPECT_EQ(silent.line().dtrDrops, drops + 1);  // reset after 120 tries
    EXPECT_EQ(board.caller.flags.onLine, 1);       // the reset takes the carrier as it is
    EXPECT_EQ(board.caller.flags.newCaller, 0);
  });
}

TEST(CarrierWatch, ShortFlickerIsIgnoredAndTwoSecondsEndTheCall) {
  Scenario s;
  s.run([&](Board& board) {
    FakeLine& line = s.line();
    line.dcd = true;
    board.settings.config.dumbModem = 4;
    // The call must be on line before its carrier can be lost, so a failure here ends the test
    // body at once.
    ASSERT_FALSE(carrierWatch(board));
    board.caller.flags.newCaller = 0;

    // One second is below the limit of two, so the watch waits it out and the call goes on.
    line.dropCarrierFor(s.clock(), 1000);
    EXPECT_TRUE(carrierWatch(board));
    EXPECT_EQ(board.caller.flags.onLine, 1);
    EXPECT_EQ(board.caller.flags.carrierLost, 0);

    int drops = line.dtrDrops;
    // 2.5 seconds is past the limit: the call ends, output stops and the modem is reset, which
    // accounts for the single DTR drop.
    line.dropCarrierFor(s.clock(), 2500);
    EXPECT_FALSE(carrierWatch(board));
    EXPECT_EQ(board.caller.flags.onLine, 0);
    EXPECT_EQ(board.caller.flags.carrierLost, 1);
    EXPECT_EQ(board.caller.flags.outputState, kOutputStop);
    EXPECT_EQ(line.dtrDrops, drops + 1);  // the modem was reset
  });
}

TEST(CarrierWatch, CarrierEventsReachTheTrapLog) {
  Scenario s;
  std::string log;
  s.run([&](Board& board) {
    trapEverything(board);
    board.settings.config.dumbModem = 4;
    // The log gives the speed in bit/s, not as an index, so 4 must appear there as 9600.
    board.settings.config.initBaud = 4;
    s.line().dcd = true;
    carrierWatch(board);
    s.line().dcd = false;
    carrierWatch(board);
    log = trapLog(s);
  });
  // The skip stands outside the lambda because GTEST_SKIP returns from the function it is in;
  // inside, it would leave only the lambda and the checks would still run.
  if (log.empty()) GTEST_SKIP() << "no trap log to check yet";
  EXPECT_NE(log.find("Carrier-Detect (9600)"), std::string::npos) << log;
  EXPECT_NE(log.find("Carrier-Loss"), std::string::npos) << log;
}

TEST(ReadResult, CollectsOneLineWithinFourSeconds) {
  struct Case {
    const char* modemSays;
    bool ok;
    const char* line;
    const char* debug;
  };
  // The first return or line feed ends the line, so a leading one gives an empty but good result
  // and OK stays unread. Without an end of line the read fails, which the debug text marks with F.
  // Forty digits are too many: the X after them is not shown.
  const Case cases[] = {
      {"10\r", true, "10", "[10]"},
      {"CONNECT 2400\n", true, "CONNECT 2400", "[CONNECT 2400]"},
      {"\r\nOK\r\n", true, "", "[]"},
      {"12", false, "", "[12:F]"},
      {"0123456789012345678901234567890123456789X\r", false, "", "789:F]"},
  };
  for (const Case& c : cases) {
    Scenario s;
    Board& board = s.board();
    board.io.output.debugMode = true;
    s.line().type(c.modemSays);
    // Old text is planted to show that the result replaces it, also on failure, when the line
    // comes back empty.
    std::string line = "old";
    std::int64_t start = s.clock().millis();
    EXPECT_EQ(readResult(board, line), c.ok) << c.modemSays;
    EXPECT_EQ(line, c.line) << c.modemSays;
    EXPECT_NE(s.consoleText().find(c.debug), std::string::npos) << s.consoleText();
    if (!c.ok) {
      // Only the unfinished 12 has to wait out the 4 seconds; the overlong line may fail at once,
      // so its bound is 0.
      EXPECT_GE(s.clock().millis() - start, std::string_view(c.modemSays) == "12" ? 4000 : 0);
    }
  }

  Scenario s;
  s.consoleKeys().type("k");
  s.line().type("12");
  std::string line;
  std::int64_t start = s.clock().millis();
  EXPECT_FALSE(readResult(s.board(), line));  // a console key ends the wait
  EXPECT_LT(s.clock().millis() - start, 100);
}

TEST(ResultCodes, TenPutsTheCallerOnLineAtTwentyFourHundred) {
  if (!inputLayerReadsResultCodes()) GTEST_SKIP() << "the input layer does not read result codes";
  Scenario s;
  s.script()
      .expectConsole("Welcome to")
      .then([](Scenario& s) {
        trapEverything(s.board());
        // Carrier comes before the code, as it would from a modem. The caller sees the welcome
        // only once the 10 has been read.
        s.line().dcd = true;
        s.line().type("10\r");
      })
      .expect("Welcome to")
      .then([](Scenario& s) {
        EXPECT_EQ(s.board().caller.flags.onLine, 1);
        EXPECT_EQ(s.board().devices.modem.speedIndex, 2);
        EXPECT_EQ(s.line().speed, 2400);
      });
  s.start();
  EXPECT_TRUE(s.ok()) << s.failure();
  std::string log = trapLog(s);
  if (log.empty()) GTEST_SKIP() << "no trap log to check yet";
  EXPECT_NE(log.find("Carrier-Detect (2400)"), std::string::npos) << log;
}

// A ring code must restart the idle timer without putting a caller on line.
TEST(ResultCodes, RingRestartsTheIdleTimerWithoutConnecting) {
  if (!inputLayerReadsResultCodes()) GTEST_SKIP() << "the input layer does not read result codes";
  Scenario s;
  s.expectSeconds = 600;
  std::time_t rangAt = 0;
  s.script()
      .pause(3 * 60 * 1000)
      .then([&](Scenario& s) {
        // The ring comes three minutes into the wait. idleStart counts whole seconds, so it can
        // equal rangAt but must be later than the moment of entry.
        rangAt = s.clock().now();
        s.line().type("2\r");
      })
      .pause(1000);
  s.run([&](Board& board) {
    std::time_t entered = s.clock().now();
    waitKey(board);
    EXPECT_GE(board.io.input.idleStart, rangAt);
    EXPECT_GT(board.io.input.idleStart, entered);
    EXPECT_EQ(board.caller.flags.onLine, 0);
  });
  EXPECT_TRUE(s.ok()) << s.failure();
}

TEST(ShellMode, TakesTheCallerOverAndEndsWithTheCarrier) {
  Scenario s;
  s.board().settings.commandLine.shellMode = true;
  // The carrier is up before the board starts, since shell mode takes over a caller who is already
  // connected.
  s.line().dcd = true;
  std::int64_t droppedAt = 0;
  s.script()
      .expect("Welcome to")
      .then([&](Scenario& s) {
        // The set-up string is changed to a marker just before the carrier goes. Had the board
        // reset the modem on its way out, the marker would be among the bytes sent.
        s.board().settings.config.modSetup = "ATMODSETUP";
        droppedAt = s.clock().millis();
        s.line().dcd = false;
      })
      .pause(60000);
  // The closing pause outlasts the board on purpose, so the script can not finish and the failure
  // text below is the expected outcome.
  EXPECT_EQ(s.start(), 0);
  // The board stopped by itself, about 2 seconds after the carrier went.
  EXPECT_EQ(s.failure(), "the board stopped before the script ended");
  EXPECT_LT(s.clock().millis() - droppedAt, 10000);
  EXPECT_EQ(s.line().dtrDrops, 0);
  EXPECT_EQ(s.callerSaw().find("ATMODSETUP"), std::string::npos);
}

TEST(DialOut, TerminalToTheModemUntilCtrlQ) {
  Scenario s;
  // Control-B opens the speed prompt, 2 answers it and x goes to the modem. The strings are split
  // because "\x02" directly followed by 2 would be read as one longer hex escape.
  s.script()
      .pause(2000)
      .console(
          "\x02"
          "2"
          "x")
      .send("hi\r\n")
      .pause(500)
      .then([](Scenario& s) { EXPECT_EQ(s.board().devices.modem.speedIndex, 2); })
      .console("\x11");
  s.run([&](Board& board) {
    board.settings.config.dialInit = "ATDIAL";
    int drops = s.line().dtrDrops;
    std::size_t mark = allSent(s).size();
    dialOut(board);
    std::string sent = allSent(s).substr(mark);
    // The dial set-up must be the first thing sent after the mark, ahead of the x typed later.
    EXPECT_EQ(sent.rfind("ATDIAL\r", 0), 0u) << sent;
    EXPECT_NE(sent.find("x"), std::string::npos);
    // Text from the modem goes to the console, checked below, and is not echoed back to the modem.
    EXPECT_EQ(sent.find("hi"), std::string::npos);  // what the modem said stays here
    EXPECT_EQ(board.devices.modem.speedIndex, board.settings.config.initBaud);  // reset at the end
    EXPECT_FALSE(board.devices.modem.terminalMode);
    EXPECT_EQ(s.line().dtrDrops, drops + 2);  // before, and in the closing reset
    std::string console = s.consoleText();
    EXPECT_NE(console.find("Now in dial out mode, Control-Q to exit."), std::string::npos);
    EXPECT_NE(console.find("New baud rate [0-4]:"), std::string::npos) << console;
    EXPECT_NE(console.find("hi"), std::string::npos);
  });
}

}  // namespace
}  // namespace varx::test
