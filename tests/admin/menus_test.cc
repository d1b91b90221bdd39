// The aide's and the sysop's one-key menus: every key's echo, its refusals
// and the hints for keys a menu does not have.
#include "admin/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin_fixture.h"
#include "io/input.h"
#include "io/output.h"
#include "store/external_files.h"

namespace varx::test {
namespace {

// The prompts as the output layer gets them: colour code 2, the text, colour
// code 0 and a blank.
const char* const kAidePrompt =
    "\x01"
    "2\bAide special fn:\x01"
    "0 ";
// The literal is split after \x01 because a hex escape takes every hex digit that follows: written
// in one piece, \x012 would be the single character 0x12 instead of code 1 and the digit 2.
const char* const kSysopPrompt =
    "\x01"
    "2Privileged function:\x01"
    "0 ";

// One run of a menu: the keys typed, the flags in force and the output expected. The tables use
// designated initializers, so a field left out keeps its default, and those named must come in the
// order declared here.
struct KeyCase {
  // Typed one after another; keys[i] goes with texts[i]. "EC" with {"\bEnter ", "\bConfig.vrx\n "}
  // means echo of E, the first text, echo of C, the second text.
  std::string keys;
  // What each key shows after its own echo: its name and any refusal.
  std::vector<std::string> texts;
  bool lineEnd = false;  // a line end after the last text
  // Shortens the refusals: an unknown key gives " ?" instead of the line naming '?' for the menu.
  bool expert = false;
  // Makes the current room a directory room, which the file keys ask for before they go on.
  bool directory = false;
  // Opens the hallway changes (H) to a caller without the sysop flag.
  bool aideHall = false;
  // Needed for W in the aide menu, and enough for H even when aideHall is off.
  bool sysop = false;
  // Nothing else follows (for the sysop menu: nothing before its next
  // prompt). Off where the operation behind the key shows more.
  bool exact = true;
};

// Labels a failure with the keys and the flags that are on, since one test runs a whole table. The
// case for H with aideHall reads: keys "H" #AIDEHALL. Each ?: needs its parentheses because +
// binds tighter.
std::string describe(const KeyCase& c) {
  return "keys \"" + c.keys + "\"" + (c.expert ? " expert" : "") +
         (c.directory ? " directory" : "") + (c.aideHall ? " #AIDEHALL" : "") +
         (c.sysop ? " sysop" : "");
}

// Runs the menus against tables of KeyCase. The expected bytes are not written out by hand but
// printed through the board's own output functions, so a case lists only texts and the comparison
// still covers colour codes and line breaks.
class Menus : public AdminBoard {
 protected:
  // Sets all four flags for every case, also the ones that are off. The cases of a table share one
  // board, so a flag left alone would carry over from the case before.
  void prepare(Board& b, const KeyCase& c) {
    b.caller.session.expert = c.expert;
    b.place.roomBuf.flags.directory = c.directory;
    b.settings.config.aideHall = c.aideHall;
    b.caller.session.sysop = c.sysop;
  }

  // Types the case's keys, runs `menu`, and compares what the caller got
  // with `prompt` (after a line end when `promptLine`), then each key's echo
  // and text. An exact case must be followed by `next` and nothing else.
  void check(const KeyCase& c, const char* prompt, bool promptLine,
             const std::function<void(Board&)>& menu, const std::string& next) {
    Board& b = s.board();
    prepare(b, c);
    // Plays the expected dialogue on the same board, after prepare has set the case's flags. The
    // menu itself has not run yet.
    std::string want = bytesOf([&](Board& board) {
      if (promptLine) newLine(board);
      printText(board, "%s", prompt);
      for (std::size_t i = 0; i < c.keys.size(); ++i) {
        echoKey(board, static_cast<std::uint8_t>(c.keys[i]));
        // A key beyond the end of texts is expected to give its echo alone.
        if (i < c.texts.size()) printText(board, "%s", c.texts[i].c_str());
      }
      if (c.lineEnd) newLine(board);
    });
    startLine();
    // The keys must be waiting before the call, because the menu reads them and returns within it.
    type(c.keys);
    menu(b);
    std::string got = sent();
    // Cleared so that a request to exit raised by one case is not still standing when the next one
    // runs.
    b.caller.flags.exitRequest = 0;
    // Must be an ASSERT: it leaves check when the output is too short, and the last substr below
    // would throw if want.size() lay past the end of got. The loop over the table goes on with the
    // next case.
    ASSERT_GE(got.size(), want.size()) << describe(c) << "\n" << got;
    EXPECT_EQ(got.substr(0, want.size()), want) << describe(c);
    if (!c.exact) return;
    // The one-shot menus must have sent exactly want. A menu that asks again sends more, so there
    // only the bytes right after want are compared, as many as next has.
    if (next.empty())
      EXPECT_EQ(got, want) << describe(c);
    else
      EXPECT_EQ(got.substr(want.size(), next.size()), next) << describe(c) << "\n" << got;
  }
};

// A key with a condition has one case for each outcome. A outside a directory room is refused with
// " ? " for an expert and in words for others, and in a directory room it goes on. Upper and lower
// case keys are mixed because both must work.
TEST_F(Menus, AideKeys) {
  const KeyCase cases[] = {
      {.keys = "e", .texts = {"\bEdit room\n  \n"}, .exact = false},
      {.keys = "A", .texts = {"\bAttributes ? "}, .expert = true},
      {.keys = "a", .texts = {"\bAttributes \n Not a directory room."}},
      {.keys = "A", .texts = {"\bAttributes "}, .directory = true, .exact = false},
      {.keys = "F", .texts = {"\bFile set\n  \n"}, .exact = false},
      {.keys = "G", .texts = {"\bGroup membership\n  \n"}, .exact = false},
      {.keys = "H", .texts = {"\bHallway changes\n  \n Must be a Sysop!\n"}},
      {.keys = "H", .texts = {"\bHallway changes\n  \n"}, .aideHall = true, .exact = false},
      {.keys = "h", .texts = {"\bHallway changes\n  \n"}, .sysop = true, .exact = false},
      {.keys = "I", .texts = {"\bInsert message\n "}, .exact = false},
      {.keys = "K", .texts = {"\bKill room\n "}, .exact = false},
      {.keys = "L", .texts = {"\bList group"}, .exact = false},
      {.keys = "M", .texts = {"\bMove file "}, .exact = false},
      {.keys = "R", .texts = {"\bRename file ? "}, .expert = true},
      {.keys = "R", .texts = {"\bRename file "}, .directory = true, .exact = false},
      {.keys = "S", .texts = {"\bSet file info\n \n Not a directory room."}},
      {.keys = "s", .texts = {"\bSet file info\n "}, .directory = true, .exact = false},
      {.keys = "U", .texts = {"\bUnlink file\n ? "}, .expert = true},
      {.keys = "U", .texts = {"\bUnlink file\n "}, .directory = true, .exact = false},
      {.keys = "V", .texts = {"\bView Help Text File\n "}, .exact = false},
      {.keys = "W", .texts = {"\bWindow into hallway\n  Must be a Sysop!\n"}},
      {.keys = "W", .texts = {"\bWindow into hallway\n "}, .sysop = true, .exact = false},
      {.keys = "Q", .texts = {" ?\n "}, .expert = true},
      {.keys = "q", .texts = {"\n '?' for menu.\n "}},
      {.keys = "?", .texts = {""}, .exact = false},
  };
  run([&](Board&) {
    for (const KeyCase& c : cases)
      check(
          c, kAidePrompt, false, [](Board& b) { aideMenu(b, 0); }, "");
  });
}

// Covers what the key table leaves open: there '?' and V are inexact cases, so only the start of
// their output is compared.
TEST_F(Menus, AideHelpAndViewShowTheirTexts) {
  run([&](Board& b) {
    type("?");
    aideMenu(b, 0);
    EXPECT_TRUE(has(rendered(sent()), "Aide special functions."));
    type("v");
    aideMenu(b, 0);
    EXPECT_TRUE(has(rendered(sent()), "Notes for aides."));
  });
}

// A second argument other than 0 stands in for the typed key. It is echoed like one, so the output
// is the same as if W had been typed.
TEST_F(Menus, PresetKeyIsShownAndUsedWithoutReadingOne) {
  run([&](Board& b) {
    std::string want = bytesOf([](Board& board) {
      printText(board, "%s", kAidePrompt);
      echoKey(board, 'W');
      printText(board, "\bWindow into hallway\n  Must be a Sysop!\n");
    });
    b.settings.config.aideHall = false;
    b.caller.session.sysop = false;
    startLine();
    type("K");  // must stay unread
    aideMenu(b, 'W');
    EXPECT_EQ(sent(), want);
    // The K is still waiting on the line, so the menu took its key from the argument.
    EXPECT_TRUE(b.devices.line.received());
  });
}

// These two menus print no prompt of their own, hence the empty string passed to check. Under the
// sysop menu the words "Group special: " and "Hallway special: " come from the key that leads
// here.
TEST_F(Menus, GroupAndHallKeys) {
  const KeyCase groupCases[] = {
      {.keys = "G", .texts = {"\bGlobal Group membership\n  \n"}, .exact = false},
      {.keys = "K", .texts = {"\bKill group"}, .exact = false},
      {.keys = "n", .texts = {"\bNew group"}, .exact = false},
      {.keys = "R", .texts = {"\bRename group"}, .exact = false},
      {.keys = "U", .texts = {"\bGlobal user membership\n  \n"}, .exact = false},
      {.keys = "X", .texts = {" ?\n "}, .expert = true},
      {.keys = "X", .texts = {"\n '?' for menu.\n "}},
  };
  const KeyCase hallCases[] = {
      {.keys = "F", .texts = {"\bForce access"}, .exact = false},
      {.keys = "g", .texts = {"\bGlobal Hall func"}, .lineEnd = true, .exact = false},
      {.keys = "K", .texts = {"\bKill hallway"}, .exact = false},
      {.keys = "L", .texts = {"\bList halls"}, .exact = false},
      {.keys = "N", .texts = {"\bNew hall"}, .exact = false},
      {.keys = "R", .texts = {"\bRename hall"}, .exact = false},
      {.keys = "Z", .texts = {" ?\n "}, .expert = true},
      {.keys = "Z", .texts = {"\n '?' for menu.\n "}},
  };
  run([&](Board&) {
    for (const KeyCase& c : groupCases) check(c, "", false, groupSpecial, "");
    for (const KeyCase& c : hallCases) check(c, "", false, hallSpecial, "");
  });
}

// A line end inside a text shows as a blank until the next blank breaks
// the line.
TEST_F(Menus, GroupAndHallMenusListTheirKeys) {
  run([&](Board& b) {
    startLine();
    type("?");
    groupSpecial(b);
    EXPECT_EQ(rendered(sent()),
              "?\n <K>ill group \n <N>ew group \n <G>lobal membership \n <U>ser global membership "
              "\n <R>ename group");
    // No new start is needed: sent() hands over only what came since its last call, so the second
    // text begins at its own '?'.
    type("?");
    hallSpecial(b);
    EXPECT_EQ(rendered(sent()),
              "?\n <F>orce \n <G>lobal hall func \n <K>ill \n <L>ist \n <N>ew \n <R>ename ");
  });
}

TEST_F(Menus, SysopKeys) {
  // Keys that lead to another menu have two letters. In "FL" the text of F is the aide menu's
  // whole prompt, and L is then a key of that menu.
  const KeyCase cases[] = {
      {.keys = "!", .texts = {"\b "}, .lineEnd = true},
      {.keys = "@", .texts = {"\b "}, .lineEnd = true},
      {.keys = "#", .texts = {"\bRead by message number\n "}, .exact = false},
      {.keys = "*", .texts = {"\bUnlink file(s)\n ? "}, .expert = true},
      {.keys = "*", .texts = {"\bUnlink file(s)\n \n Not a directory room."}},
      {.keys = "*", .texts = {"\bUnlink file(s)\n "}, .directory = true, .exact = false},
      {.keys = "c", .texts = {"\bCron special: "}, .exact = false},
      {.keys = "D", .texts = {"\bDate change\n "}, .exact = false},
      {.keys = "EC", .texts = {"\bEnter ", "\bConfig.vrx\n "}},
      {.keys = "ee", .texts = {"\bEnter ", "\bExternal.vrx\n "}},
      {.keys = "EG", .texts = {"\bEnter ", "\bGrpdata.vrx\n "}},
      {.keys = "E?",
       .texts = {"\bEnter ", "  <C>onfig.vrx\n  <E>xternal.vrx\n  <G>rpdata.vrx\n "},
       .lineEnd = true},
      {.keys = "Ex", .texts = {"\bEnter ", "\b\n "}},
      {.keys = "FL", .texts = {kAidePrompt, "\bList group"}, .exact = false},
      {.keys = "GN", .texts = {"\bGroup special: ", "\bNew group"}, .exact = false},
      {.keys = "HL", .texts = {"\bHallway special: ", "\bList halls"}, .exact = false},
      {.keys = "K", .texts = {"\bKill account\n "}, .exact = false},
      {.keys = "L", .texts = {"\bLogin enabled\n "}},
      {.keys = "M", .texts = {"\bMass delete\n "}, .exact = false},
      {.keys = "N", .texts = {"\bNewUser Verification\n "}, .exact = false},
      {.keys = "O", .texts = {"\bOff hook\n "}},
      {.keys = "R", .texts = {"\bReset file info\n \n Not a directory room."}},
      {.keys = "R", .texts = {"\bReset file info\n "}, .directory = true, .exact = false},
      {.keys = "S", .texts = {"\bShow user\n "}, .exact = false},
      {.keys = "U", .texts = {"\bUserlog edit\n "}, .exact = false},
      {.keys = "V", .texts = {"\bView Help Text File\n "}, .exact = false},
      {.keys = "X", .texts = {"\bExit to MS-DOS\n "}, .lineEnd = true},
      {.keys = "Z", .texts = {"\bZap empty rooms\n "}, .exact = false},
      {.keys = "Q", .texts = {" ?\n "}, .expert = true},
      {.keys = "q", .texts = {"\n '?' for menu.\n "}},
  };
  run([&](Board& b) {
    // The sysop menu asks again after each key, beginning with a line end. An exact case must
    // therefore run straight into this, with nothing between.
    const std::string next = bytesOf([](Board& board) {
      newLine(board);
      printText(board, "%s", kSysopPrompt);
    });
    // Taken by value because the table is const and the sysop flag is set on the copy.
    for (KeyCase c : cases) {
      // A sysop on the line: the menu runs there, and ends when the keys do.
      c.sysop = true;
      check(c, kSysopPrompt, true, sysopMenu, next);
      // Both stay 0 because the menu was served on the caller's line and did not move to the
      // console.
      EXPECT_EQ(b.caller.flags.localSession, 0) << describe(c);
      EXPECT_EQ(b.caller.flags.consoleMode, 0) << describe(c);
    }
  });
}

TEST_F(Menus, LoginEnabledLetsThisCallerRegister) {
  run([&](Board& b) {
    b.caller.session.sysop = true;
    type("L");
    sysopMenu(b);
    EXPECT_TRUE(b.caller.loginState.loginEnabled);
  });
}

TEST_F(Menus, ExitFromARemoteLineOnlyEndsTheLine) {
  run([&](Board& b) {
    b.caller.session.sysop = true;
    // X would ask for confirmation at the console, and y would then confirm it. Here y must reach
    // the menu as an unknown key, and A leaves the menu.
    type("XyA");
    sysopMenu(b);
    EXPECT_EQ(b.caller.flags.exitRequest, 0);
    std::string got = rendered(sent());
    EXPECT_FALSE(has(got, "Confirm")) << got;
    EXPECT_TRUE(has(got, "Exit to MS-DOS")) << got;
    // The y was taken as a key of the menu, not as an answer.
    EXPECT_TRUE(has(got, "'?' for menu.")) << got;
  });
}

TEST_F(Menus, ExitAtTheConsoleAsksAndEndsTheBoard) {
  run([&](Board& b) {
    b.caller.flags.onLine = 0;
    // Together with onLine at 0 this makes the session one at the console, where X asks before it
    // ends the board.
    b.caller.flags.localSession = b.caller.flags.consoleMode = 1;
    b.caller.flags.outputState = kOutputUninterruptible;
    // Enter takes the default shown as [N], so the menu goes on and needs the A to leave it.
    s.consoleKeys().type("X\rA");
    sysopMenu(b);
    EXPECT_EQ(b.caller.flags.exitRequest, 0) << "Enter means No";
    s.consoleKeys().type("Xy");
    sysopMenu(b);
    EXPECT_EQ(b.caller.flags.exitRequest, 1);
    EXPECT_TRUE(has(s.consoleText(), "Confirm? (Y/N)[N]: Yes"));
  });
}

TEST_F(Menus, EnterReadsTheSettingFilesAgain) {
  run([&](Board& b) {
    b.caller.session.sysop = true;
    // This changes the file on disk only; the running board has the new name once EC has read the
    // file again.
    s.home().setKeyword("#NODENAME", "Elsewhere");
    type("EC");
    sysopMenu(b);
    EXPECT_EQ(b.settings.config.nodeName.view(), "Elsewhere");

    std::string external = s.home().read("external.vrx");
    std::size_t at = external.find("#CHATBELLTYPE 5");
    // Stops the test if the home's file does not hold this setting, since replace would throw on
    // npos.
    ASSERT_NE(at, std::string::npos);
    // 15 is the length of "#CHATBELLTYPE 5", so just the setting is overwritten and the rest of
    // the file keeps its place.
    external.replace(at, 15, "#CHATBELLTYPE 9");
    s.home().write("external.vrx", external);
    type("EE");
    sysopMenu(b);
    EXPECT_EQ(b.settings.external.chatBell.type, 9);
  });
}

}  // namespace
}  // namespace varx::test
