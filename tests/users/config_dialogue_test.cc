// The one-key terminal configuration dialogue: its toggles, number limits,
// menu and the "Is this OK" question of a new user.
#include <gtest/gtest.h>

#include "support/accounts_fixture.h"
#include "users/config_dialogue.h"

namespace varx::test {
namespace {

using ConfigDialogue = AccountsTest;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each toggle echoes the value it leaves. Upper case only comes last, since
// everything after it is shown in capitals.
TEST_F(ConfigDialogue, EveryKeyEchoesWhatItDid) {
  keysAt("Change: ", "ADEGHILORTX?U");
  keysAt("CHANGE: ", "\rQ");
  SessionSettings s0;
  bool autoNext = false;
  std::string out = onBoard({}, [&](Board& b) {
    s0 = b.caller.session;
    configDialogue(b, false);
    autoNext = b.caller.logBuf.autoNextHall;
    const SessionSettings& now = b.caller.session;
    EXPECT_TRUE(now.haveSound && now.ansi && now.ibmGraphics && now.expert && now.unlisted);
    EXPECT_TRUE(now.tabs && now.upperCase);
    EXPECT_NE(now.linefeeds, s0.linefeeds);
    EXPECT_FALSE(now.oldToo || now.roomDescriptions);
  });
  EXPECT_TRUE(allAnswered()) << out;
  EXPECT_TRUE(autoNext);
  for (const char* echo :
       {"Auto-next hall On", "Have Sound On", "Terminal Emulation On", "IBM Character Graphics On",
        "Helpful Hints Off", "List in userlog No", "Last Old on New Off", "Room descriptions Off",
        "Tabs On", "X ? for help", "Menu", "UPPERCASE ONLY ON", "MENU", "SAVE CHANGES"})
    EXPECT_TRUE(has(out, echo)) << echo << "\n" << out;
  EXPECT_TRUE(has(out, s0.linefeeds ? "Linefeeds Off" : "Linefeeds On")) << out;
  // The menu at the start and after each key until H made the caller an
  // expert (H itself included), then only after '?' and Enter.
  EXPECT_EQ(count(out, "to save and quit."), 7u) << out;
  EXPECT_EQ(count(out, "TO SAVE AND QUIT."), 1u) << out;
}

// The number questions repeat until the answer is in range; paging and
// nulls are asked for only when they are switched on.
TEST_F(ConfigDialogue, NumberQuestionsKeepToTheirLimits) {
  keysAt("Change: ", "W");
  answer({"9\n", "256\n", "255\n"});
  keysAt("Change: ", "S");
  answer({"9\n", "81\n", "80\n"});
  keysAt("Change: ", "SN");
  answer({"\n"});
  keysAt("Change: ", "Q");
  std::string out = onBoard({}, [](Board& b) {
    configDialogue(b, false);
    EXPECT_EQ(b.caller.session.screenWidth, 255);
    EXPECT_EQ(b.caller.session.screenLines, 0);
    EXPECT_EQ(b.caller.logBuf.screenLines, 0);
    EXPECT_EQ(b.caller.session.nulls, 5);
  });
  EXPECT_TRUE(allAnswered()) << out;
  EXPECT_EQ(count(out, "Sorry, must be at least 10"), 2u) << out;
  EXPECT_TRUE(has(out, "Sorry, must be no more than 255")) << out;
  EXPECT_TRUE(has(out, "Sorry, must be no more than 80")) << out;
  EXPECT_TRUE(has(out, "Height of <S>creen... 80")) << out;
  EXPECT_EQ(count(out, "Lines per screen"), 3u) << out;
  EXPECT_TRUE(has(out, "Pause on full screen off")) << out;
  EXPECT_TRUE(has(out, "number of Nulls [5]")) << out;
}

// The menu redrawn after each key is longer than a short screen: it is sent
// without a pause, so keys typed meanwhile wait for "Change: ", and the
// next page is counted from its end.
TEST_F(ConfigDialogue, TheMenuIsNeverPagedAndKeepsTheKeysTypedMeanwhile) {
  for (std::uint8_t lines : {10, 23}) {
    std::string out = onBoard({}, [&](Board& b) {
      b.caller.session.screenLines = lines;
      b.caller.session.expert = false;
      bool linefeeds = b.caller.session.linefeeds;
      type("LLQ");
      configDialogue(b, false);
      EXPECT_EQ(b.caller.session.linefeeds, linefeeds);
      EXPECT_EQ(b.io.output.pageLines, 0);
    });
    EXPECT_FALSE(has(out, "<[Enter]")) << out;
    EXPECT_EQ(count(out, "Change: Linefeeds "), 2u) << out;
    EXPECT_TRUE(has(out, "Change: Save changes\n")) << out;
  }
}

TEST_F(ConfigDialogue, YesAtIsThisOkChangesNothing) {
  answer({"\n"});
  std::string out = onBoard({}, [](Board& b) {
    SessionSettings before = b.caller.session;
    configDialogue(b, true);
    EXPECT_EQ(b.caller.session.screenWidth, before.screenWidth);
    EXPECT_EQ(b.caller.session.ansi, before.ansi);
    EXPECT_EQ(b.caller.session.expert, before.expert);
  });
  EXPECT_TRUE(has(out, "Is this OK? (Y/N)[Y]: Yes")) << out;
  EXPECT_FALSE(has(out, "Change:")) << out;
}

}  // namespace
}  // namespace varx::test
