/*
 * Sends bytes through the console writer and reads back the screen held in memory: its text,
 * colours and cursor. Rows 0 to 23 scroll, while row 24 keeps the status line. Colour, cursor and
 * half-read sequences carry over from one write to the next, so the order of writes within a test
 * matters.
 */
#include "device/console_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "io_board.h"

namespace varx::test {
namespace {

class ConsoleWriter : public ::testing::Test {
 protected:
  IoBoard io;
  Board& board = io.board;
  Screen& screen = board.devices.console.screen();
  // Text of an untouched screen, to compare with after a clear or a suppressed write.
  const std::string blank = Screen().text();
};

TEST_F(ConsoleWriter, NewlineScrollsTheRegionAndLeavesTheStatusLine) {
  consoleWriteRow(board, 24, "status", 0x70);
  for (int i = 0; i < 30; ++i) consoleWrite(board, "line " + std::to_string(i) + "\n");
  EXPECT_EQ(screen.rowText(0), "line 7");
  EXPECT_EQ(screen.rowText(22), "line 29");
  EXPECT_EQ(screen.rowText(23), "");
  EXPECT_EQ(screen.rowText(24), "status");
  EXPECT_EQ(screen.cursorRow, 23);
}

TEST_F(ConsoleWriter, ColumnEightyWrapsAndBackspaceReturnsToTheLineAbove) {
  consoleWrite(board, std::string(80, 'x'));
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorColumn, 0);
  // The cursor came to column 0 by wrapping, not by a newline, so the backspace may go back up.
  consoleWrite(board, 8);
  EXPECT_EQ(screen.cursorRow, 0);
  EXPECT_EQ(screen.cursorColumn, 79);
  // After a real newline a backspace at column 0 stays put.
  consoleWrite(board, "\n\n");
  consoleWrite(board, 8);
  EXPECT_EQ(screen.cursorRow, 2);
  EXPECT_EQ(screen.cursorColumn, 0);
  consoleWrite(board, "abc\rZ");
  EXPECT_EQ(screen.rowText(2), "Zbc");
}

TEST_F(ConsoleWriter, BellEofAndTheScreenSwitch) {
  consoleWrite(board, "\x07\x1a");
  EXPECT_EQ(io.speaker.tones.size(), 2u);  // 955 Hz, then silence
  EXPECT_EQ(io.speaker.tones[0].hz, 955);
  EXPECT_EQ(screen.cursorColumn, 0);
  board.io.output.consoleBell = false;
  consoleWrite(board, 7);
  EXPECT_EQ(io.speaker.tones.size(), 2u);
  board.io.output.consoleScreen = false;
  consoleWrite(board, "hidden\n");
  EXPECT_EQ(screen.text(), blank);
  // Escape sequences still count while the screen is off.
  consoleWrite(board, "\x1b[32m");
  EXPECT_EQ(board.io.output.consoleAttr, 0x02);
}

TEST_F(ConsoleWriter, AnsiSequencesMoveClearAndColour) {
  board.settings.config.attr = 0x07;
  board.settings.config.wAttr = 0x70;
  // Bold adds 0x08, red is 0x04 and a blue background 0x10, together 0x1C.
  consoleWrite(board, "\x1b[1;31;44mA");
  EXPECT_EQ(screen.at(0, 0), (Cell{'A', 0x1C}));
  // Positions in a sequence count from 1, so 5;10 is row 4, column 9. Code 0 goes back to the
  // configured attr.
  consoleWrite(board, "\x1b[0m\x1b[5;10HB");
  EXPECT_EQ(screen.at(4, 9), (Cell{'B', 0x07}));
  // B left the cursor at column 10, so three to the left is column 7.
  consoleWrite(board, "\x1b[2A\x1b[3DC");  // up 2, left 3
  EXPECT_EQ(screen.at(2, 7).ch, 'C');
  consoleWrite(board, "\x1b[HD");
  EXPECT_EQ(screen.at(0, 0).ch, 'D');
  consoleWrite(board, "\x1b[99;1HE");  // off the screen: ignored
  EXPECT_EQ(screen.at(0, 1).ch, 'E');
  consoleWrite(board, "\x1b[7m");
  EXPECT_EQ(board.io.output.consoleAttr, 0x70);
  consoleWrite(board, "\x1b[0m\x1b[5;1H\x1b[K");
  EXPECT_EQ(screen.rowText(4), "");
  consoleWrite(board, "\x1b[2J");
  EXPECT_EQ(screen.text(), blank);
  EXPECT_EQ(screen.cursorRow, 0);
  // ESC followed by anything but "[" ends the sequence and eats that byte.
  consoleWrite(board, "\x1bxyz");
  EXPECT_EQ(screen.rowText(0), "yz");
}

TEST_F(ConsoleWriter, DebugModeShowsUnknownSequences) {
  board.io.output.debugMode = true;
  consoleWrite(board, "\x1b[3;4z");
  EXPECT_EQ(screen.rowText(0), "[3;4z 3 4 0");
}

TEST_F(ConsoleWriter, RandomBytesKeepTheCursorOnTheScreen) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) {
    consoleWrite(board, static_cast<std::uint8_t>(random() & 0xFF));
    ASSERT_GE(screen.cursorRow, 0);
    ASSERT_LT(screen.cursorRow, Screen::kRows);
    ASSERT_GE(screen.cursorColumn, 0);
    ASSERT_LT(screen.cursorColumn, Screen::kColumns);
  }
}

}  // namespace
}  // namespace varx::test
