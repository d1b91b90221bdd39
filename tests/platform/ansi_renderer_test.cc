// The renderer's output, played into an in-memory terminal and read back
// cell by cell.
#include "platform/ansi_renderer.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "vterm_oracle.h"

namespace varx {
namespace {

using test::VtermOracle;

// The ANSI palette index of each PC colour.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void expectShows(const VtermOracle& terminal, const Screen& screen) {
  for (int row = 0; row < Screen::kRows; ++row) {
    for (int column = 0; column < Screen::kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      VtermOracle::CellView shown = terminal.cell(row, column);
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      ASSERT_EQ(shown.ch, cp437ToUnicode(cell.ch));
      ASSERT_EQ(shown.fg, kAnsiOfPc[cell.attr & 7] + (cell.attr & 8));
      ASSERT_EQ(shown.bg, kAnsiOfPc[(cell.attr >> 4) & 7]);
      ASSERT_EQ(shown.blink, (cell.attr & 0x80) != 0);
    }
  }
}

// Every character and every attribute somewhere on the screen.
Screen everything() {
  Screen screen;
  for (int row = 0; row < Screen::kRows; ++row)
    for (int column = 0; column < Screen::kColumns; ++column)
      screen.at(row, column) = Cell{static_cast<std::uint8_t>(row * 80 + column),
                                    static_cast<std::uint8_t>((row * 80 + column) / 3)};
  screen.at(0, 0) = Cell{0xC9, 0x1F};    // ╔ at the top left
  screen.at(24, 79) = Cell{0xDB, 0x4E};  // █ in the last cell, which must not scroll
  return screen;
}

TEST(Cp437, GlyphsOfTheControlCodesAndTheUpperHalf) {
  EXPECT_EQ(cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(cp437ToUnicode(0x01), U'\u263A');
  EXPECT_EQ(cp437ToUnicode(0x10), U'\u25BA');
  EXPECT_EQ(cp437ToUnicode(0x1F), U'\u25BC');
  EXPECT_EQ(cp437ToUnicode('A'), U'A');
  EXPECT_EQ(cp437ToUnicode(0x7F), U'\u2302');
  EXPECT_EQ(cp437ToUnicode(0xB3), U'\u2502');
  EXPECT_EQ(cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(cp437ToUnicode(0xFF), U'\u00A0');

  for (int code = 0x20; code <= 0xFF; ++code) {
    if (code == 0x7F) continue;
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(code)), code) << code;
  }
  EXPECT_EQ(unicodeToCp437(U'\u263A'), 0);  // glyphs of control codes are not typed
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), 0);
}

TEST(Cp437, Utf8OfEveryLength) {
  std::string out;
  for (char32_t code : {U'A', U'\u00DF', U'\u2554', U'\U0001F600'}) appendUtf8(out, code);
  EXPECT_EQ(out, "A\xc3\x9f\xe2\x95\x94\xf0\x9f\x98\x80");
}

TEST(AnsiRenderer, AttributesBecomeSgr) {
  EXPECT_EQ(AnsiRenderer::sgr(0x07), "\x1b[0;37;40m");
  EXPECT_EQ(AnsiRenderer::sgr(0x1E), "\x1b[0;93;44m");  // yellow on blue
  EXPECT_EQ(AnsiRenderer::sgr(0x70), "\x1b[0;30;47m");  // the status line's reverse
  EXPECT_EQ(AnsiRenderer::sgr(0xCF), "\x1b[0;5;97;41m");
}

TEST(AnsiRenderer, FirstPaintShowsEveryCell) {
  Screen screen = everything();
  AnsiRenderer renderer;
  VtermOracle terminal;
  terminal.feed(renderer.render(screen));
  expectShows(terminal, screen);
  EXPECT_EQ(terminal.cell(0, 0).ch, U'\u2554');
  EXPECT_EQ(terminal.cell(24, 79).ch, U'\u2588');
}

TEST(AnsiRenderer, LaterPaintsSendOnlyTheChanges) {
  Screen screen = everything();
  AnsiRenderer renderer;
  VtermOracle terminal;
  terminal.feed(renderer.render(screen));
  EXPECT_EQ(renderer.render(screen), "");

  // A word typed at the cursor and one changed cell far away.
  for (int i = 0; i < 5; ++i)
    screen.at(10, 20 + i) = Cell{static_cast<std::uint8_t>("Hello"[i]), 0x0A};
  screen.at(24, 0) = Cell{0x01, 0x70};
  screen.cursorRow = 10;
  screen.cursorColumn = 25;
  std::string update = renderer.render(screen);
  EXPECT_LT(update.size(), 60u) << update;
  terminal.feed(update);
  expectShows(terminal, screen);
  EXPECT_EQ(terminal.cursor().row, 10);
  EXPECT_EQ(terminal.cursor().col, 25);
}

TEST(AnsiRenderer, CursorPlaceAndVisibility) {
  Screen screen;
  screen.clear(7);
  AnsiRenderer renderer;
  VtermOracle terminal;
  screen.cursorRow = 24;
  screen.cursorColumn = 79;
  terminal.feed(renderer.render(screen));
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursor().row, 24);
  EXPECT_EQ(terminal.cursor().col, 79);

  screen.cursorVisible = false;
  terminal.feed(renderer.render(screen));
  EXPECT_FALSE(terminal.cursorVisible());
  screen.cursorRow = 3;  // a hidden cursor is not chased round the screen
  EXPECT_EQ(renderer.render(screen), "");

  screen.cursorVisible = true;
  screen.cursorRow = 99;  // out of range: kept on the screen
  screen.cursorColumn = -5;
  terminal.feed(renderer.render(screen));
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursor().row, 24);
  EXPECT_EQ(terminal.cursor().col, 0);
}

TEST(AnsiRenderer, InvalidateRedrawsEverything) {
  Screen screen = everything();
  AnsiRenderer renderer;
  renderer.render(screen);
  renderer.invalidate();
  VtermOracle freshTerminal;  // say, after an outside program cleared it
  freshTerminal.feed(renderer.render(screen));
  expectShows(freshTerminal, screen);
  EXPECT_TRUE(freshTerminal.cursorVisible());
}

}  // namespace
}  // namespace varx
