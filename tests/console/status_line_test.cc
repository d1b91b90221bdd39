// The console's bottom row and the help box above it, cell by cell.
#include <gtest/gtest.h>

#include <initializer_list>

#include "device/console_writer.h"
#include "support/console_fixture.h"

namespace varx::test {
namespace {

// 31 December 1999, 23:59 (the fake clock keeps UTC).
constexpr std::time_t kNewYearsEve = 946684740;

// The fields parted by code 179 and cut to the 80 columns of the row.
std::string statusText(std::initializer_list<std::string> fields) {
  std::string text;
  // A field gets the separator in front of it unless the text is still empty, so the row starts
  // with the first field itself.
  for (const std::string& field : fields) text += (text.empty() ? "" : "\xb3") + field;
  // A list too short to fill the row is a mistake in the expected text. With "9600 baud" the
  // fields come to 81 characters, so the cut drops one trailing blank; "19200 baud" is one
  // character longer, so two are dropped.
  EXPECT_GE(text.size(), 80u);
  return text.substr(0, 80);
}

// The assertions return from this helper alone: the first wrong cell is reported and the calling
// test goes on with its next check.
void expectRow(const Screen& screen, int row, const std::string& text, std::uint8_t attr,
               const std::string& label) {
  ASSERT_EQ(text.size(), 80u) << label;
  for (int column = 0; column < Screen::kColumns; ++column) {
    const Cell& cell = screen.at(row, column);
    // Plain char may be signed, so the cast makes a code such as \xb3 compare as 179 and not as a
    // negative number.
    ASSERT_EQ(cell.ch, static_cast<std::uint8_t>(text[column]))
        << label << ", row " << row << ", column " << column << ": " << screen.rowText(row);
    ASSERT_EQ(cell.attr, attr) << label << ", row " << row << ", column " << column;
  }
}

TEST(StatusLine, EveryFieldFollowsItsFlags) {
  // Both bands fill 29 columns, 3 + 25 + 1 for the date and 10 + 10 + 9 for the name, so the
  // fields behind them start at the same column.
  const std::string dateBand =
      std::string(3, '\xcd') + " Fri  12/31/99  11:59 PM " + std::string(1, '\xcd');
  const std::string nameBand = std::string(10, '\xf7') + "Fred Smith" + std::string(9, '\xf7');
  struct Case {
    const char* label;
    std::function<void(Board&)> set;
    std::string expected;
  } cases[] = {
      {"nobody, as the board comes up", [](Board&) {},
       statusText({dateBand, " Modem ", "NC", "9600 baud", "EN", "\x0e   ", "Chat", "   ", "   ",
                   "         "})},
      {"a user with every mark, a locked console",
       [](Board& b) {
         b.caller.flags.loggedIn = b.caller.flags.onLine = b.caller.flags.consoleMode =
             b.caller.flags.sysopNext = 1;
         b.caller.logBuf.name = "Fred Smith";
         // These four flags and the three in the next statement account for the seven letters of
         // "ATPUNSM".
         b.caller.session.aide = b.caller.session.problemUser = b.caller.session.unlisted =
             b.caller.session.sysop = true;
         b.caller.logBuf.permanent = b.caller.logBuf.netUser = b.caller.logBuf.noMail = true;
         b.devices.modem.speedIndex = 2;
         b.devices.modem.dtrDropped = true;
         b.io.output.consoleBell = false;
         b.io.output.alternatingCase = b.io.output.debugMode = b.io.output.printerOn = true;
         b.settings.config.f6Password = "pw";
         // The chat field combines two flags: "Chat" with neither set, "RCht" with callerWantsChat
         // alone, "rcht" with both, and blanks with chatOff alone.
         b.devices.sysopConsole.locked = b.devices.sysopConsole.chatOff =
             b.devices.sysopConsole.callerWantsChat = true;
       },
       statusText({nameBand, "Console", "CD", "2400 baud", "DS", "\xf7\x9d\xe8\x0f", "rcht", "Prt",
                   "Req", "ATPUNSM  "})},
      {"nobody: only the session's marks, a lock that never holds",
       [](Board& b) {
         b.caller.flags.carrierLost = 1;
         // The same seven flags as in the case before, but with nobody logged in just A, T and S
         // remain of their letters.
         b.caller.logBuf.permanent = b.caller.logBuf.netUser = b.caller.logBuf.noMail = true;
         b.caller.session.aide = b.caller.session.problemUser = b.caller.session.sysop = true;
         b.caller.session.unlisted = true;
         b.devices.modem.speedIndex = 5;
         b.io.output.soundEffects = false;
         // The console is marked locked below, yet with this password the three places after the
         // first mark stay blank.
         b.settings.config.f6Password = kNoLockPassword;
         b.devices.sysopConsole.locked = b.devices.sysopConsole.callerWantsChat = true;
       },
       statusText({dateBand, " Modem ", "JL", "19200 baud", "EN", "\x0d   ", "RCht", "   ", "   ",
                   "AT   S   "})},
      {"chat off, nobody asking, an exit on its way",
       [](Board& b) {
         b.caller.flags.onLine = true;
         // onLine gave "CD" two cases earlier; a pending exit turns it into "JL", the same text
         // that carrierLost gives.
         b.caller.flags.exitRequest = 1;
         b.devices.sysopConsole.chatOff = true;
       },
       statusText({dateBand, " Modem ", "JL", "9600 baud", "EN", "\x0e   ", "    ", "   ", "   ",
                   "         "})},
  };
  for (const Case& c : cases) {
    // A new scenario for each case keeps the flags set by one out of the next.
    Scenario s;
    s.run([&](Board& b) {
      s.clock().setNow(kNewYearsEve);
      c.set(b);
      statusLine(b);
      expectRow(b.devices.console.screen(), kStatusRow, c.expected, b.settings.config.wAttr,
                c.label);
    });
  }
}

TEST(StatusLine, TheDateIsCentredInItsBand) {
  Scenario s;
  s.run([&](Board& b) {
    s.clock().setNow(kNewYearsEve - 15 * 3600 + 360);  // 9:05 AM, one character shorter
    statusLine(b);
    // The text is 24 characters long here against 25 at 11:59 PM. The left bar stays at three and
    // the right one grows to two, so 3 + 24 + 2 still makes 29 and the separator stays in place.
    EXPECT_EQ(
        b.devices.console.screen().rowText(kStatusRow).substr(0, 30),
        std::string(3, '\xcd') + " Fri  12/31/99  9:05 AM " + std::string(2, '\xcd') + "\xb3");
  });
}

// The compartments are 15, 15, 14, 15 and 15 wide; with four dividers and two corners that makes
// the 80 columns expectRow insists on. The key rows between the borders must keep the same widths.
const std::string kBoxTop = "\xc9" + std::string(15, '\xcd') + "\xd1" + std::string(15, '\xcd') +
                            "\xd1" + std::string(14, '\xcd') + "\xd1" + std::string(15, '\xcd') +
                            "\xd1" + std::string(15, '\xcd') + "\xbb";
const std::string kBoxBottom = "\xc8" + std::string(15, '\xcd') + "\xcf" + std::string(15, '\xcd') +
                               "\xcf" + std::string(14, '\xcd') + "\xcf" + std::string(15, '\xcd') +
                               "\xcf" + std::string(15, '\xcd') + "\xbc";

using HelpBox = ConsoleTest;

TEST_F(HelpBox, F10OpensItAboveTheStatusLineAndItClosesAfterTwoMinutes) {
  onBoard([&](Board& b) {
    Screen& screen = b.devices.console.screen();
    // More lines than the screen holds, so the output scrolls and the cursor ends on row 23, where
    // the box is about to open.
    for (int i = 0; i < 30; ++i) consolePrint(b, "line %d\n", i);
    consolePrint(b, "last");
    ASSERT_EQ(screen.cursorRow, 23);
    b.caller.flags.consoleMode = 1;

    press(b, fKey(10));
    // The box takes rows 20 to 23, which leaves 19 as the last row for output.
    EXPECT_EQ(b.io.output.consoleWriter.regionBottom, 19);
    // The cursor's line moved up out of the box's way.
    EXPECT_EQ(screen.cursorRow, 19);
    EXPECT_EQ(screen.rowText(19), "last");
    EXPECT_EQ(screen.rowText(18), "line 29");
    std::uint8_t attr = b.settings.config.wAttr;
    expectRow(screen, 20, kBoxTop, attr, "top");
    expectRow(screen, 21,
              "\xba F1 \xfe Shutdown \xb3 F2 \xfe Startup  \xb3 F3 \xfe Request \xb3 F4 \xfe "
              "Echo-Off \xb3 F5  \xfe Modem   \xba",
              attr, "first row");
    expectRow(screen, 22,
              "\xba F6 \xfe Sysop Fn \xb3 F7 \xfe Bells-Off\xb3 F8 \xfe ChatMode\xb3 F9 \xfe "
              "Chat-Off \xb3 F10 \xfe Help    \xba",
              attr, "second row");
    expectRow(screen, 23, kBoxBottom, attr, "bottom");
    EXPECT_TRUE(contains(statusRow(b), "Console"));

    // The keys' other states: echo off, modem mode, bells off, chat off.
    press(b, fKey(4));
    press(b, fKey(5));
    press(b, fKey(7));
    press(b, fKey(9));
    // A label names what the key would do next, not the present state: after F4 it offers Echo-On,
    // and after F5 has left console mode it offers Console.
    EXPECT_EQ(screen.rowText(21),
              "\xba F1 \xfe Shutdown \xb3 F2 \xfe Startup  \xb3 F3 \xfe Request "
              "\xb3 F4 \xfe Echo-On  \xb3 F5  \xfe Console \xba");
    EXPECT_EQ(screen.rowText(22),
              "\xba F6 \xfe Sysop Fn \xb3 F7 \xfe Bells-On \xb3 F8 \xfe ChatMode"
              "\xb3 F9 \xfe Chat-On  \xb3 F10 \xfe Help    \xba");

    // Output scrolls above the box.
    press(b, fKey(4));
    // Echo is back on after the second F4. The cursor stands on the last row of the region, so the
    // newline has to scroll rows up to 19 and leave the box alone.
    consolePrint(b, "\nafter");
    EXPECT_EQ(screen.rowText(19), "after");
    expectRow(screen, 20, kBoxTop, attr, "top after output");

    // The time is checked when the status line is drawn, so each step of the clock is followed by
    // a call: still open after 119 seconds, closed at 120.
    s->clock().advance(119 * 1000);
    statusLine(b);
    EXPECT_TRUE(b.devices.sysopConsole.helpBoxOpen);
    s->clock().advance(1000);
    statusLine(b);
    EXPECT_FALSE(b.devices.sysopConsole.helpBoxOpen);
    // Closing gives the region its four rows back but blanks them; the text above is not moved
    // down again, so "after" stays on row 19.
    EXPECT_EQ(b.io.output.consoleWriter.regionBottom, 23);
    for (int row = 20; row <= 23; ++row) EXPECT_EQ(screen.rowText(row), "") << row;
    EXPECT_EQ(screen.rowText(19), "after");

    press(b, fKey(10));
    // The key is a toggle: a second press closes the box without waiting for the two minutes.
    press(b, fKey(10));
    EXPECT_FALSE(b.devices.sysopConsole.helpBoxOpen);
    EXPECT_EQ(screen.rowText(23), "");
  });
}

}  // namespace
}  // namespace varx::test
