/*
 * Drives the key wait and the prompts built on it with a simulated line, console and clock, then
 * checks the answers, the echo and the call's state. Keys are either queued before the call or
 * supplied by hooks that run when the board waits, which also lets a test drop the carrier or
 * raise a request in the middle of a prompt. Time passes only on the simulated clock, so minutes
 * of idling take no real time. A wait limit stops a wait that would not end by itself; it does so
 * through exitRequest, which has to be cleared before the same board waits again. The last tests
 * cover the string helpers, which need no board.
 */
#include "io/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "io/output.h"
#include "io_board.h"

namespace varx::test {
namespace {

using namespace std::string_literals;

class Input : public ::testing::Test {
 protected:
  IoBoard io;
  Board& board = io.board;

  // Queues the whole answer on the line before asking, so the prompt finds its keys ready and need
  // not wait for them. Keys beyond the end of the answer stay queued for the next call.
  std::string ask(const std::string& keys, int length, Echo echo = Echo::kNormal,
                  const char* defaultText = nullptr, bool questionRule = false) {
    io.line.type(keys);
    return askLine(board, "name", length, questionRule, echo, defaultText);
  }
};

TEST_F(Input, KeysAreTranslated) {
  // The last entry needs the s suffix: a plain "\0" would make an empty string and type nothing.
  struct Case {
    std::string typed;
    std::uint8_t key;
  } cases[] = {{"\r", 10},  {"\n", 0},   {"\x7f", 8},   {"\x13", 'P'}, {"\x0f", 'N'},
               {"\x03", 0}, {"\xff", 0}, {"\xc8", 200}, {"\x01", 1},   {"\0"s, 0}};
  board.caller.session.echoMode = EchoMode::kSilent;
  for (const Case& c : cases) {
    io.line.type(c.typed);
    EXPECT_EQ(waitKey(board), c.key) << int(static_cast<std::uint8_t>(c.typed[0]));
  }
  // Each byte read counts, even the four that translate to 0.
  EXPECT_EQ(board.io.input.inputCount, 10u);
}

TEST_F(Input, ConsoleKeysCountAndEchoToBothSides) {
  io.console.type("q\r");
  EXPECT_EQ(waitKey(board), 'q');
  EXPECT_EQ(waitKey(board), 10);
  // Enter reaches the board as 10 but goes out to the caller as a carriage return.
  EXPECT_EQ(io.sent(), "q\r");
  EXPECT_EQ(board.devices.console.screen().rowText(0), "q");
}

TEST_F(Input, AtTheCommandPromptPIsNotEchoed) {
  board.caller.flags.inputContext = InputContext::kCommandPrompt;
  io.line.type("pPx");
  for (int i = 0; i < 3; ++i) waitKey(board);
  EXPECT_EQ(io.sent(), "x");
}

TEST_F(Input, OutputLeavesBeforeTheBoardWaits) {
  printText(board, "Lobby>");
  std::string beforeWait;
  // The hook runs at the moment of waiting, so it sees whether the prompt had already left. The
  // key is typed only then, which means the board really had to wait for it.
  io.eachWait = [&] {
    beforeWait = io.line.sentBytes;
    io.line.type("g");
  };
  EXPECT_EQ(waitKey(board), 'g');
  EXPECT_EQ(beforeWait, "Lobby>");
  EXPECT_EQ(io.line.flushes, 1);
}

// When the board wakes over ten minutes of board time: every second while a
// caller is on line (who may hang up unseen), every ten seconds with nobody,
// and always at the moment something falls due.
TEST_F(Input, TheIdleBoardSleepsUntilSomethingIsDue) {
  // A lineWake or dueMs of -1 means no timer and nothing to look for. maxWaits follows from the
  // gap: ten minutes at one wake a second is 600 wakes and one to spare, at one a minute 10 and
  // two to spare, and at one every 2500 ms 240 and two to spare.
  struct Case {
    bool caller;
    int screenSave, adTime, lineWake;
    std::int64_t dueMs, maxGapMs, maxWaits;
  } cases[] = {
      {true, 0, 0, -1, -1, 1000, 601},
      {false, 0, 0, -1, -1, 60000, 12},  // the status clock's minute
      {false, 95, 0, -1, 95000, 60000, 13},
      {true, 0, 37, -1, 37000, 1000, 601},
      {false, 0, 0, 2500, 2500, 2500, 242},  // a timer of the line's own
  };
  for (const Case& c : cases) {
    io.line.wakeInMs = c.lineWake;
    io.line.dcd = c.caller;
    board.caller.flags.onLine = board.caller.flags.carrierSeen = c.caller;
    board.caller.flags.loggedIn = c.adTime != 0;
    board.caller.flags.inputContext = InputContext::kCommandPrompt;
    // The previous case ended by setting this; left at 1 it would end the next wait too early.
    board.caller.flags.exitRequest = 0;
    board.settings.config.screenSave = static_cast<std::uint16_t>(c.screenSave);
    board.settings.config.adTime = static_cast<std::uint16_t>(c.adTime);
    std::int64_t start = io.clock.millis();
    std::vector<std::int64_t> wakes;
    io.eachWait = [&] {
      wakes.push_back(io.clock.millis() - start);
      // No key is ever typed, so this request is what ends the wait, and waitKey then returns 0.
      if (wakes.back() >= 600 * 1000) board.caller.flags.exitRequest = 1;
    };
    EXPECT_EQ(waitKey(board), 0);
    EXPECT_LE(static_cast<std::int64_t>(wakes.size()), c.maxWaits) << c.caller << c.screenSave;
    for (std::size_t i = 1; i < wakes.size(); ++i)
      ASSERT_LE(wakes[i] - wakes[i - 1], c.maxGapMs) << c.caller << c.screenSave;
    // The wake has to fall on the due millisecond itself; one shortly before or after does not
    // count.
    if (c.dueMs >= 0) {
      EXPECT_NE(std::find(wakes.begin(), wakes.end(), c.dueMs), wakes.end())
          << c.dueMs << " " << ::testing::PrintToString(wakes);
    }
  }
}

TEST_F(Input, AskLineStopsStoringAtTheLengthAndRingsTheBell) {
  EXPECT_EQ(ask("abcdefg\r", 5), "abcde");
  std::string seen = io.sent();
  // The sixth and seventh characters are echoed, then answered with a bell and wiped by backspace,
  // blank, backspace. They show for a moment but are not stored.
  EXPECT_NE(seen.find("Please enter name: abcdef\a\b \bg\a\b \b\r"), std::string::npos) << seen;
  EXPECT_EQ(board.caller.flags.inputContext, InputContext::kOther);
}

TEST_F(Input, AFloodedPromptCutsTheCallerOffAfterSixteenOverflows) {
  // Five characters fill the answer and 15 more overflow, one short of the limit.
  std::string flood(5 + 15, 'x');
  EXPECT_EQ(ask(flood + "\r", 5), "xxxxx");
  EXPECT_EQ(io.line.dtrDrops, 0);

  // No Enter is typed here: the sixteenth overflow itself has to end the prompt.
  io.line.type(std::string(5 + 16, 'x'));
  askLine(board, "name", 5, false, Echo::kNormal, nullptr);
  EXPECT_EQ(io.line.dtrDrops, 1);
  EXPECT_FALSE(board.caller.flags.onLine);  // the prompt ended with the call
}

TEST_F(Input, ALocalSessionIsNeverCutOff) {
  io.local();
  // 35 of these 40 characters overflow, well past the limit that ends a remote call.
  io.console.type(std::string(40, 'x') + "\r");
  EXPECT_EQ(askLine(board, "name", 5, false, Echo::kNormal, nullptr), "xxxxx");
  EXPECT_EQ(io.line.dtrDrops, 0);
}

TEST_F(Input, BackspaceDropsTheLastCharacterAndRingsOnAnEmptyAnswer) {
  // The first backspace removes b and c takes its place. Of the four that follow, two remove c and
  // a, and two find nothing left and only ring, so the answer is just d.
  EXPECT_EQ(ask("ab\bc\x7f\x7f\x7f\x7f"
                "d\r",
                10),
            "d");
  std::string seen = io.sent();
  EXPECT_NE(seen.find("ab\b \bc\b \b\b \b\b \b \a\b \b \ad\r"), std::string::npos) << seen;
}

TEST_F(Input, BackspaceOverATabErasesBackToTheTabStop) {
  EXPECT_EQ(ask("ab\t\bc\r", 10), "abc");
  std::string seen = io.sent();
  // "Please enter name: ab" ends at column 22; the tab went on to 25 and the
  // backspace comes back to where it began.
  std::string erase;
  // The tab is one character in the answer but three blanks on the screen, so one backspace must
  // erase three columns.
  for (int i = 0; i < 3; ++i) erase += "\b \b";
  EXPECT_NE(seen.find("ab   " + erase + "c\r"), std::string::npos) << seen;
}

TEST_F(Input, DefaultsAndTheQuestionRule) {
  EXPECT_EQ(ask("\r", 10, Echo::kNormal, "Fred"), "Fred");
  EXPECT_NE(io.sent().find("Please enter name [Fred]: "), std::string::npos);
  // With the rule on, a leading question mark is the whole answer and ends the prompt without
  // waiting for Enter.
  EXPECT_EQ(ask("?abc\r", 10, Echo::kNormal, nullptr, true), "?");
  EXPECT_TRUE(io.line.received());  // the rest is left unread
  // The unread "abc" and Enter would otherwise be taken as the answer to the next prompt.
  io.line.toBoard.clear();
  EXPECT_EQ(ask("?abc\r", 10), "?abc");
}

TEST_F(Input, TheAnswerEndsAtATypedNul) {
  // Ctrl-C translates to 0, and the answer stops there although more was typed before Enter.
  EXPECT_EQ(ask("ab\x03"
                "cd\r",
                10),
            "ab");
}

TEST_F(Input, ThePromptIsInColourTwoForAnsiCallers) {
  board.caller.session.ansi = true;
  ask("x\r", 10);
  EXPECT_NE(io.sent().find("\r\x1b[7mPlease enter name:\x1b[0m x"), std::string::npos);
}

TEST_F(Input, ColourCodesAreTakenOnlyFromAnsiCallersAndNotInSecrets) {
  board.caller.session.ansi = true;
  // Byte 1 and the letter after it form a colour code. An ANSI caller has both stored and sees the
  // escape sequence; for others byte 1 is refused with a bell and the c counts as an ordinary
  // letter.
  EXPECT_EQ(ask("a\x01"
                "cb\r",
                10),
            "a\x01"
            "cb");
  EXPECT_NE(io.sent().find("a\x1b[32mb"), std::string::npos);
  board.caller.session.ansi = false;
  EXPECT_EQ(ask("a\x01"
                "cb\r",
                10),
            "acb");
  EXPECT_NE(io.sent().find("a\a"), std::string::npos);
}

// What each side sees of a secret answer "abc", by #NOPWECHO.
TEST_F(Input, SecretEcho) {
  // Values 0 and 1 choose who sees the answer. With 42 that character, an asterisk, stands for
  // each one typed, and 48, the digit 0, makes the echo count 1, 2, 3 instead.
  struct Case {
    std::uint8_t noPwEcho;
    std::string caller;
    std::string console;
  } cases[] = {
      {0, "abc\r", ""},  // only the side that types
      {1, "", ""},       // nothing at all
      {42, "***\r", " ***"},
      {48, "123\r", " 123"},
  };
  for (const Case& c : cases) {
    board.settings.config.noPwEcho = c.noPwEcho;
    board.devices.console.screen().clear(7);
    io.line.type("abc\r");
    askLine(board, "", 10, false, Echo::kSecret, nullptr);
    // The empty name leaves only ": " as the prompt. The console row reads ":" when nothing
    // follows, because its text comes back without the trailing blank.
    EXPECT_EQ(io.sent(), ": " + c.caller) << int(c.noPwEcho);
    EXPECT_EQ(board.devices.console.screen().rowText(0), ":" + c.console) << int(c.noPwEcho);
    // The secret echo must not outlast its prompt, or later input would stay hidden.
    EXPECT_EQ(board.caller.session.echoMode, EchoMode::kBothSides);
    EXPECT_EQ(board.io.input.echoChar, 0);
  }
}

TEST_F(Input, DigitEchoCountsTheCharactersTyped) {
  board.settings.config.noPwEcho = 48;
  io.line.type("ab\bcdefghijkl\r");
  EXPECT_EQ(askLine(board, "", 20, false, Echo::kSecret, nullptr), "acdefghijkl");
  // The digit is the answer's length modulo 10. The backspace takes the length from 2 to 1, so c
  // shows 2 again; k is the tenth character and shows 0, l the eleventh and shows 1.
  EXPECT_EQ(io.sent(), ": 12\b \b2345678901\r");
}

TEST_F(Input, AskStringNormalizes) {
  io.line.type("  two   words \r");
  EXPECT_EQ(askString(board, "it", 30, Echo::kNormal), "two words");
}

// Each answer comes when the board waits for it: keys typed ahead of a
// message are taken as pause keys.
TEST_F(Input, AskNumberRepeatsUntilInRange) {
  // The first four answers belong to the first question, which accepts only the 5. The bare Enter
  // takes the default 7 of the second, and the last number, below the 32-bit range, comes back as
  // the lowest 32-bit value.
  io.atWaits = {"12\r", "0\r", "abc\r", "5\r", "\r", "-4000000000\r"};
  EXPECT_EQ(askNumber(board, "count", 1, 10, -1), 5);
  std::string seen = io.sent();
  EXPECT_NE(seen.find("Sorry, must be no more than 10"), std::string::npos);
  EXPECT_NE(seen.find("Sorry, must be at least 1"), std::string::npos);
  EXPECT_EQ(askNumber(board, "count", 1, 10, 7), 7);
  EXPECT_NE(io.sent().find("Please enter count [7]: "), std::string::npos);
  EXPECT_EQ(askNumber(board, "n", -2147483648L, 0, -1), -2147483648L);
}

TEST_F(Input, AskNumberGivesUpWhenTheCallerIsGone) {
  // 99 is out of range, so the question is asked again, and by then the carrier is gone. The loop
  // has to stop there and return 0, although 0 is below the minimum of 1.
  io.line.type("99\r");
  io.eachWait = [&] { io.line.dcd = false; };
  EXPECT_EQ(askNumber(board, "count", 1, 10, -1), 0);  // the empty last answer
  EXPECT_TRUE(board.caller.flags.carrierLost);
  EXPECT_LT(io.clock.waits, 100);
}

TEST_F(Input, AskYesNoKinds) {
  // Kinds 0 and 1 offer yes or no, kinds 2 to 4 add abort, and the letter in brackets is what
  // Enter gives. Kind 7 acts like kind 0. Keys not on offer are skipped without echo: in "xay"
  // with kind 0 both x and a are passed over and y answers.
  struct Case {
    int kind;
    std::string keys;
    int answer;
    const char* choices;
  } cases[] = {
      {0, "\r", kNo, "(Y/N)[N]:"},      {1, "\r", kYes, "(Y/N)[Y]:"},
      {2, "\r", kAbort, "(Y/N/A)[A]:"}, {3, "\r", kNo, "(Y/N/A)[N]:"},
      {4, "\r", kYes, "(Y/N/A)[Y]:"},   {7, "\r", kNo, "(Y/N)[N]:"},
      {0, "xay", kYes, "(Y/N)[N]:"},    {1, "aN", kNo, "(Y/N)[Y]:"},
      {3, "a", kAbort, "(Y/N/A)[N]:"},
  };
  for (const Case& c : cases) {
    io.line.type(c.keys);
    EXPECT_EQ(askYesNo(board, "Sure", c.kind), c.answer) << c.kind << c.keys;
    std::string seen = io.sent();
    const char* word = c.answer == kYes ? "Yes" : c.answer == kNo ? "No" : "Abort";
    EXPECT_EQ(seen, "\rSure? " + std::string(c.choices) + " " + word + "\r") << c.kind << c.keys;
    EXPECT_EQ(board.caller.flags.inputContext, InputContext::kOther);
    EXPECT_EQ(board.caller.flags.outputState, kOutputNormal);
  }
}

TEST_F(Input, AskYesNoWithoutACallerHasNoAnswer) {
  io.local();
  // With the local session off as well, nobody is left to answer, so the result is neither yes, no
  // nor abort.
  board.caller.flags.localSession = 0;
  EXPECT_EQ(askYesNo(board, "Sure", 0), kNoAnswer);
}

TEST_F(Input, ChatAtAPromptShowsThePromptAgain) {
  board.caller.flags.chatRequest = 1;
  // The caller ends the chat with Ctrl-Z, then answers the prompt.
  io.atWaits = {"\x1a", "x\r"};
  EXPECT_EQ(ask("", 10), "x");
  std::string seen = io.sent();
  std::size_t first = seen.find("Please enter name:");
  ASSERT_NE(first, std::string::npos);
  // Searching from just past the first prompt proves that a second one was printed after the chat.
  EXPECT_NE(seen.find("Please enter name: ", first + 1), std::string::npos) << seen;
  EXPECT_EQ(board.caller.flags.chatRequest, 0);
}

TEST_F(Input, SysopRequestsEndTheWait) {
  for (bool SessionFlags::*flag :
       {&SessionFlags::sysopMenuRequest, &SessionFlags::eventRequest, &SessionFlags::chatRequest}) {
    io.eachWait = [&] { board.caller.flags.*flag = 1; };
    EXPECT_EQ(waitKey(board), 0);
    // Cleared again so that the next round is ended by its own flag and not by this one.
    board.caller.flags.*flag = 0;
  }
}

// Puts the board in the idle state: no caller, no local session and no console mode. Bytes from
// the line are then read as modem result codes rather than as a caller's keys.
class Modem : public Input {
 protected:
  void SetUp() override {
    io.local();
    board.caller.flags.localSession = board.caller.flags.consoleMode = 0;
  }
};

TEST_F(Modem, ConnectCodesSetTheSpeedAndPutTheCallOnLine) {
  struct Case {
    const char* line;
    long speed;
  } cases[] = {{"1\r", 300},   {"5\r", 1200},  {"15\r", 1200}, {"10\r", 2400},
               {"16\r", 2400}, {"13\r", 9600}, {"17\r", 9600}};
  for (const Case& c : cases) {
    // The call set up by the previous case would make the next digits count as typed keys.
    board.caller.flags.onLine = board.caller.flags.carrierSeen = 0;
    io.line.type(c.line);
    EXPECT_EQ(waitKey(board), 0) << c.line;
    EXPECT_EQ(io.line.speed, c.speed) << c.line;
    EXPECT_TRUE(board.caller.flags.onLine) << c.line;
  }
}

TEST_F(Modem, ARingRestartsTheIdleTimeAndDoesNotConnect) {
  board.caller.flags.inputContext = InputContext::kCommandPrompt;
  board.settings.config.idleWait = 1;
  // The first two waits type nothing, so time has passed when the ring code 2 arrives. idleStart
  // must then have moved on by at least two seconds.
  io.atWaits = {"", "", "2\r"};
  io.maxWaits = 40;
  std::int64_t start = io.clock.now();
  waitKey(board);
  EXPECT_FALSE(board.caller.flags.onLine);
  EXPECT_GE(board.io.input.idleStart, start + 2);
}

TEST_F(Modem, AConnectDuringALocalSessionIsHeld) {
  board.caller.flags.localSession = board.caller.flags.consoleMode = 1;
  io.line.dcd = true;
  io.line.type("10\r");
  io.maxWaits = 5;
  EXPECT_EQ(waitKey(board), 0);  // only because the test stopped it
  EXPECT_TRUE(board.caller.flags.pendingCall);
  EXPECT_FALSE(board.caller.flags.onLine);

  // The sysop is done, the caller is still there: the call goes on line.
  board.caller.flags.exitRequest = 0;
  board.caller.flags.localSession = board.caller.flags.consoleMode = 0;
  // The limit of five waits still applies and is already used up, so the count starts over.
  io.clock.waits = 0;
  EXPECT_EQ(waitKey(board), 0);
  EXPECT_TRUE(board.caller.flags.onLine);
  EXPECT_FALSE(board.caller.flags.pendingCall);
}

TEST_F(Modem, OtherBytesFromAnIdleModemAreDropped) {
  board.settings.config.dumbModem = 1;
  io.line.type("junk");
  io.maxWaits = 3;
  EXPECT_EQ(waitKey(board), 0);
  EXPECT_FALSE(io.line.received());
  // Dropped bytes are still counted as input, all four of them.
  EXPECT_EQ(board.io.input.inputCount, 4u);
}

// Sets limits of 10 minutes for callers who have logged in and 3 for those who have not.
class TimeOut : public Input {
 protected:
  void SetUp() override {
    board.settings.config.timeout = 10;
    board.settings.config.unlogTimeout = 3;
  }
  // Minutes of board time until the wait ended.
  long minutesUntilEnd() {
    std::int64_t start = io.clock.millis();
    // With a caller on line the board wakes at least once a second, so 3600 waits are at most an
    // hour. A result of 60 therefore means that no time-out came and the wait limit ended the run.
    io.maxWaits = 3600;
    waitKey(board);
    return static_cast<long>((io.clock.millis() - start) / 60000);
  }
};

TEST_F(TimeOut, ASilentCallerIsHungUp) {
  EXPECT_EQ(minutesUntilEnd(), 3);
  EXPECT_GE(io.line.dtrDrops, 1);
  EXPECT_TRUE(board.caller.flags.carrierLost);
}

TEST_F(TimeOut, LoggedInCallersHaveTheLongerLimitAndAWarningFirst) {
  board.caller.flags.loggedIn = 1;
  bool warned = false;
  std::int64_t warnedAt = 0;
  // Notes the time of the first wait at which the warning has been shown; it is due in minute 9,
  // one minute before the hang-up.
  io.eachWait = [&] {
    if (!warned && board.io.input.sleepyShown) {
      warned = true;
      warnedAt = io.clock.millis();
    }
  };
  EXPECT_EQ(minutesUntilEnd(), 10);
  EXPECT_TRUE(warned);
  EXPECT_EQ(warnedAt / 60000, 9);
}

// The warning comes while the caller sits at a full page: it must not open
// a More prompt of its own, whose wait would start the idle time again.
TEST_F(TimeOut, AFullPageDoesNotHoldOffTheTimeOut) {
  board.caller.flags.loggedIn = 1;
  board.caller.session.screenLines = 4;
  board.io.output.pageLines = 3;
  EXPECT_EQ(minutesUntilEnd(), 10);
  EXPECT_GE(io.line.dtrDrops, 1);
}

TEST_F(TimeOut, ConsoleModeAndZeroLimitsNeverTimeOut) {
  board.caller.flags.consoleMode = 1;
  EXPECT_EQ(minutesUntilEnd(), 60);
  EXPECT_EQ(io.line.dtrDrops, 0);
  board.caller.flags.consoleMode = 0;
  board.settings.config.unlogTimeout = 0;
  // Both the wait count and the exit request are left over from the first run and would stop the
  // second at once.
  io.clock.waits = 0;
  board.caller.flags.exitRequest = 0;
  EXPECT_EQ(minutesUntilEnd(), 60);
  EXPECT_EQ(io.line.dtrDrops, 0);
}

TEST_F(TimeOut, ShellModeEndsTheProgramInstead) {
  board.settings.commandLine.shellMode = true;
  // Ending after 3 minutes rather than 60 shows that the time-out raised the exit request, not the
  // wait limit.
  EXPECT_EQ(minutesUntilEnd(), 3);
  EXPECT_EQ(board.caller.flags.exitRequest, 1);
  EXPECT_EQ(io.line.dtrDrops, 0);
}

TEST(StringUtilities, Normalize) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"  a \t b  ", "a b"},       {"", ""},          {"   ", ""},
      {"x\x01y\x02z", "x\x01y z"}, {"a\r\nb", "a b"}, {"\xe9t\xe9", "\xe9t\xe9"},
  };
  // normalize changes its argument in place, so each case is taken as a copy. Byte 1 stays with
  // its letter as a colour code, byte 2 turns into a blank, and bytes above 127 are kept.
  for (Case c : cases) {
    normalize(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(StringUtilities, SplitArgs) {
  EXPECT_EQ(splitArgs("#NODE \"Big Board\" east"),
            (std::vector<std::string>{"#NODE", "Big Board", "east"}));
  // A closing quote ends the word even with no blank after it, so c stands alone. A quote left
  // open runs to the end of the text, and backslash escapes inside it are resolved.
  EXPECT_EQ(splitArgs("  'a b'c  \"un\\tclosed"),
            (std::vector<std::string>{"a b", "c", "un\tclosed"}));
  EXPECT_EQ(splitArgs(" \t "), std::vector<std::string>{});
  EXPECT_EQ(splitArgs(std::string(300, 'x')).size(), 1u);
  std::string many;
  for (int i = 0; i < 200; ++i) many += "w ";
  // Words past the 128th are left out, while a single long word is neither split nor dropped.
  EXPECT_EQ(splitArgs(many).size(), 128u);
}

// The result is how much input was used, closing quote included: 4 for abc and its quote, but 6
// for "no end", which has none. An unknown escape gives its own letter, a caret with a lower-case
// letter gives just the letter, and a backslash at the very end is kept.
TEST(StringUtilities, CopyQuoted) {
  struct Case {
    std::string in;
    std::string out;
    std::size_t consumed;
  } cases[] = {
      {"abc\" rest", "abc", 4},
      {"no end", "no end", 6},
      {"\\b\\f\\n\\r\\t\\\"\\q\"", "\b\f\n\r\t\"q", 15},
      {"^M^?^@^_^a\"",
       "\r\x7f\0\x1f"
       "a"s,
       11},
      {"trailing\\", "trailing\\", 9},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(copyQuoted(out, c.in, '"'), c.consumed) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(StringUtilities, ExpandLetters) {
  std::vector<std::string> values = {"COM1", "2400", "file.zip"};
  // Each letter picks the value at its own position in the list, so b gives 2400, and a doubled
  // percent sign gives one.
  EXPECT_EQ(expandLetters("sz -p%p -b%b %f 100%%", "pbf", values),
            "sz -pCOM1 -b2400 file.zip 100%");
  // An unknown letter, or one with no value at its position, becomes (NULL); a lone percent sign
  // at the end vanishes.
  EXPECT_EQ(expandLetters("%x and %", "pbf", values), "(NULL) and ");
  EXPECT_EQ(expandLetters("%c", "pbfc", values), "(NULL)");
}

// Whatever the caller sends, prompts end and answers stay within their length.
TEST_F(Input, BadInputNeverHangsOrOverflows) {
  std::mt19937 random(11);
  board.caller.session.ansi = true;
  board.caller.session.screenLines = 23;
  for (int round = 0; round < 200; ++round) {
    std::string junk;
    int n = static_cast<int>(random() % 300);
    for (int i = 0; i < n; ++i) junk += static_cast<char>(random() & 0xFF);
    io.line.type(junk + "\r");
    io.clock.waits = 0;
    // A low limit keeps a round short when the junk leaves the board waiting for more.
    io.maxWaits = 20;
    int length = static_cast<int>(random() % 40);
    std::string answer =
        askLine(board, "x", length, round % 2, Echo(round % 3 == 0 ? 0 : 1), nullptr);
    EXPECT_LE(answer.size(), static_cast<std::size_t>(length));
    // Passed as an argument and not as the format, so percent signs in the junk are plain text.
    printText(board, "%s", junk.c_str());
    // Unread keys, output and flags from this round must not leak into the next.
    io.line.toBoard.clear();
    io.sent();
    board.caller.flags.exitRequest = 0;
    board.caller.flags.outputState = kOutputNormal;
    // A flood of 16 overflows hangs the caller up; call again.
    if (!board.caller.flags.onLine) {
      board.caller.flags.carrierLost = 0;
      board.caller.flags.onLine = board.caller.flags.carrierSeen = 1;
      io.line.dcd = io.line.dtr = true;
    }
  }
}

TEST_F(Input, ACarrierLostInALocalSessionEndsThePrompt) {
  board.caller.flags.localSession = 1;
  io.eachWait = [&] { io.line.dcd = false; };
  askLine(board, "name", 10, false, Echo::kNormal, nullptr);
  EXPECT_TRUE(board.caller.flags.carrierLost);
  EXPECT_LT(io.clock.waits, 100);
}

}  // namespace
}  // namespace varx::test
