// Paging the sysop and the chat: the bell patterns, who answers, the word
// wrap of the chat on both screens, and how a chat ends.
#include "admin/chat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "admin/menus.h"
#include "admin_fixture.h"
#include "store/external_files.h"

namespace varx::test {
namespace {

using Tone = RecordingSpeaker::Tone;

// The step of 100 gives the same middle tone from either end, 800 + 100 or 1000 - 100, so 900 is
// the only tone expected between low and high. Tests that need a pattern set the type over the 0.
const ChatBellSettings kBell{0, 1000, 800, 100, 10, 5};

// Each tone of a ring followed by its pause.
std::vector<Tone> withPauses(const std::vector<int>& hz, const ChatBellSettings& bell) {
  std::vector<Tone> tones;
  for (int f : hz) {
    tones.push_back({f, bell.firstDelay});
    // A pause counts as a tone of 0 Hz, so a ring of two tones makes four entries; the later
    // checks on the number of tones rest on this.
    tones.push_back({0, bell.secondDelay});
  }
  return tones;
}

// The calls under test run until they are answered or stopped, so a test queues its script steps
// first, keepGoing() last, and only then makes the call. Without that last pause the board would
// be asked to stop as soon as it had to wait with no step left.
class Chat : public AdminBoard {
 protected:
  // The board keeps going (the script is not done) for this much board time.
  void keepGoing() { s.script().pause(200000); }
  std::vector<Tone>& tones() { return s.speaker().tones; }
};

// The longer patterns repeat the shorter ones: 5 is 1 played twice, 7 is 3 twice, and 8 and 12 are
// 4 two and three times.
TEST_F(Chat, BellPatternsPlayTheirShapeOnceTwiceOrThriceARing) {
  const struct {
    int pattern;
    std::vector<int> ring;  // the tones of one ring
  } cases[] = {
      {1, {1000, 800}},
      {2, {800, 900}},
      {3, {1000, 900}},
      {4, {800, 900, 1000, 900}},
      {5, {1000, 800, 1000, 800}},
      {7, {1000, 900, 1000, 900}},
      {8, {800, 900, 1000, 900, 800, 900, 1000, 900}},
      {12, {800, 900, 1000, 900, 800, 900, 1000, 900, 800, 900, 1000, 900}},
  };
  run([&](Board& b) {
    for (const auto& c : cases) {
      b.settings.external.chatBell = kBell;
      b.settings.external.chatBell.type = static_cast<std::int16_t>(c.pattern);
      // The speaker's record grows over the whole run, so each case empties it to compare its own
      // ring alone.
      tones().clear();
      // The caller answers during the pause after the first ring.
      s.script().send("x");
      keepGoing();
      ringSysop(b);
      EXPECT_EQ(tones(), withPauses(c.ring, kBell)) << "pattern " << c.pattern;
      EXPECT_FALSE(b.devices.line.received()) << "the caller's key is taken";
      std::string got = sent();
      // The caller gets one BEL per ring, however many tones the speaker plays for it.
      EXPECT_EQ(std::count(got.begin(), got.end(), '\x07'), 1) << "pattern " << c.pattern;
      EXPECT_TRUE(has(rendered(got), "\n Ringing Sysop.")) << got;
      EXPECT_FALSE(has(got, "x")) << "the caller's key is not echoed";
      // The long pause is still queued here and would hold back the next case's "x".
      s.script() = Script{};
    }
  });
}

TEST_F(Chat, WithoutAPatternTheFirstRingSetsTheDefaults) {
  run([&](Board& b) {
    b.settings.external.chatBell = ChatBellSettings{};
    s.script().send("x");
    keepGoing();
    ringSysop(b);
    const ChatBellSettings& bell = b.settings.external.chatBell;
    EXPECT_EQ(bell.type, 5);
    EXPECT_EQ(bell.high, 1012);
    EXPECT_EQ(bell.low, 774);
    EXPECT_EQ(bell.increment, 50);
    EXPECT_EQ(bell.firstDelay, 69);
    EXPECT_EQ(bell.secondDelay, 5);
    // Type 5 plays the high and low pair twice, and the delays are the ones the ring has just
    // filled in, so the eight entries are 1012 for 69, 0 for 5, 774 for 69, 0 for 5, and the same
    // again.
    EXPECT_EQ(tones(), withPauses({1012, 774, 1012, 774}, bell));
  });
}

TEST_F(Chat, ThirtyUnansweredRingsASecondApartShowNosop) {
  run([&](Board& b) {
    b.settings.external.chatBell = kBell;
    b.settings.external.chatBell.type = 1;
    // Switched off beforehand so that the last check can tell a restored switch from one left on.
    b.io.output.consoleBell = false;
    keepGoing();
    std::int64_t start = s.clock().millis();
    ringSysop(b);
    std::int64_t took = s.clock().millis() - start;
    std::string got = sent();
    EXPECT_EQ(std::count(got.begin(), got.end(), '\x07'), 30);
    EXPECT_EQ(tones().size(), 30u * 4);
    // The thirtieth ring is waited out as well: with rings a second apart, giving up right after
    // it would take little more than 29 seconds.
    EXPECT_GE(took, 30 * 1000);
    EXPECT_LT(took, 31 * 1000);
    EXPECT_TRUE(has(rendered(got), "The sysop does not answer.")) << rendered(got);
    EXPECT_FALSE(b.io.output.consoleBell) << "the bell-off switch comes back";
  });
}

TEST_F(Chat, RingingEndsQuietlyWhenTheCallerHangsUp) {
  run([&](Board& b) {
    b.settings.external.chatBell = kBell;
    b.settings.external.chatBell.type = 1;
    // At a ring a second, 2.5 seconds leave room for about three bells; the bound of 5 below
    // allows some slack.
    s.script().pause(2500).dropCarrier();
    keepGoing();
    ringSysop(b);
    std::string got = sent();
    EXPECT_LT(std::count(got.begin(), got.end(), '\x07'), 5);
    EXPECT_FALSE(has(rendered(got), "The sysop does not answer."));
    EXPECT_EQ(b.caller.flags.onLine, 0);
  });
}

TEST_F(Chat, TheSysopAnswersAtTheConsoleAndTheChatBegins) {
  run([&](Board& b) {
    b.settings.external.chatBell = kBell;
    b.settings.external.chatBell.type = 1;
    b.devices.sysopConsole.callerWantsChat = true;
    // The sysop's Ctrl-Z answers the ring. Nothing typed ends the chat that follows; it lasts
    // until the script runs out and the board is asked to stop.
    s.script().console("\x1a");
    keepGoing();
    ringSysop(b);
    EXPECT_TRUE(has(rendered(sent()), "You are in chat with the sysop"));
    EXPECT_FALSE(b.devices.sysopConsole.callerWantsChat);
    EXPECT_EQ(tones().size(), 4u) << "one ring";
  });
}

// The chat starts where the "chat" blurb leaves the line; a word of 14
// characters after "aaaa " passes column 19 from any column the line can
// start at, and fits the next line whole.
TEST_F(Chat, AWordPastTheScreenWidthMovesToTheNextLineOnBothScreens) {
  const std::string longWord(14, 'b');
  run([&](Board& b) {
    b.caller.session.screenWidth = 20;
    // Once the chat has begun the sysop types, then the caller goes on and
    // ends the chat.
    s.script().console("aaaa " + longWord).send(" ok\x1a");
    keepGoing();
    chatMode(b);
    std::string raw = sent();
    // Backspace, blank, backspace wipes one character from the caller's screen.
    EXPECT_TRUE(has(raw, "\b \b")) << "the unfinished word is taken back";
    std::string caller = rendered(raw);
    EXPECT_TRUE(has(caller, "aaaa \n" + longWord + " ok\n")) << caller;
    const Screen& screen = b.devices.console.screen();
    // Looks for the row holding the moved word and stops on the one above it. If no row matches,
    // row + 1 reaches kRows and the assertion ends the test.
    int row = 0;
    while (row + 1 < Screen::kRows && screen.rowText(row + 1) != longWord + " ok") ++row;
    ASSERT_LT(row + 1, Screen::kRows) << s.consoleText();
    std::string above = screen.rowText(row);
    // Only the end of the row is compared, because the blurb may have left text in front of
    // "aaaa".
    EXPECT_EQ(above.substr(above.size() - 4), "aaaa") << s.consoleText();
    EXPECT_EQ(b.caller.flags.outputState, kOutputNormal);
  });
}

TEST_F(Chat, EachSideTypesInItsOwnColour) {
  run([&](Board& b) {
    b.caller.session.ansi = true;
    s.script().console("Hi").send("yo\x1a");
    keepGoing();
    chatMode(b);
    std::string got = sent();
    // H and i share one sequence, so the colour is sent when the typing changes sides, not for
    // each character.
    EXPECT_TRUE(has(got, "\x1b[1mHi\x1b[0myo")) << got;
  });
}

// A backspace leaves the word one character shorter, so that the word
// moved at the line's end is erased exactly, "ab " staying whole.
TEST_F(Chat, ABackspaceTakesBackTheLastCharacterOfTheWord) {
  run([&](Board& b) {
    b.caller.session.screenWidth = 20;
    // With the x taken back the word is "cdefg" and then "hijklmnopqrs". Were the x still counted,
    // the wrap would erase one character too many and take the blank after "ab", which the
    // expected text keeps.
    s.script().console("ab cdefgx\bhijklmnopqrs").send("\x1a");
    keepGoing();
    chatMode(b);
    std::string caller = rendered(sent());
    EXPECT_TRUE(has(caller, "ab \ncdefghijklmnopqrs\n")) << caller;
  });
}

TEST_F(Chat, ACarrierThatGoesEndsTheChat) {
  run([&](Board& b) {
    // No key ends this chat, so chatMode has to return because of the lost carrier, long before
    // the last pause is over.
    s.script().pause(3000).dropCarrier();
    keepGoing();
    chatMode(b);
    EXPECT_EQ(b.caller.flags.onLine, 0);
    EXPECT_EQ(b.caller.flags.carrierLost, 1);
  });
}

TEST_F(Chat, WithNobodyOnLineTheConsoleGetsTheDialOutTerminal) {
  run([&](Board& b) {
    b.caller.flags.onLine = 0;
    b.caller.flags.localSession = b.caller.flags.consoleMode = 1;
    // Raised by hand so that the 0 at the end shows chatMode has cleared it.
    b.caller.flags.chatRequest = 1;
    s.script().console("\x11");
    keepGoing();
    chatMode(b);
    EXPECT_TRUE(has(s.consoleText(), "Now in dial out mode"));
    EXPECT_EQ(b.caller.flags.chatRequest, 0);
  });
}

TEST_F(Chat, ChatOffShowsNochatAndRingsNothing) {
  run([&](Board& b) {
    b.devices.sysopConsole.chatOff = true;
    requestChat(b);
    EXPECT_TRUE(has(rendered(sent()), "The sysop cannot chat now."));
    EXPECT_TRUE(tones().empty());
    // The refusal still leaves the caller's wish on record.
    EXPECT_TRUE(b.devices.sysopConsole.callerWantsChat);
  });
}

TEST_F(Chat, AnAidesChatRingsThroughChatOffAndLeavesItOn) {
  run([&](Board& b) {
    b.settings.external.chatBell = kBell;
    b.settings.external.chatBell.type = 1;
    b.devices.sysopConsole.chatOff = true;
    s.script().send("x");
    keepGoing();
    // Types nothing; it is called to set the output state as the command loop does, so that a key
    // is not taken for a pause key.
    type("");
    aideMenu(b, 'C');
    std::string got = rendered(sent());
    EXPECT_TRUE(has(got, "Aide special fn: Chat")) << got;
    EXPECT_TRUE(has(got, "Ringing Sysop.")) << got;
    // One ring of pattern 1: two tones and their two pauses.
    EXPECT_EQ(tones().size(), 4u);
    EXPECT_TRUE(b.devices.sysopConsole.chatOff);
    EXPECT_TRUE(b.devices.sysopConsole.callerWantsChat)
        << "the caller answered, no chat took place";
  });
}

}  // namespace
}  // namespace varx::test
