// The window library on a headless screen: borders, shadows, effects, the
// field editor, pick lists, help, the window keys and the calendar, checked
// cell by cell.
#include "tools/trevask/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_console.h"

namespace varx::trevask {
namespace {

using test::ScriptedConsole;
namespace keys = test::keys;

// gtest makes a new fixture for each test, so no window, key or look carries over. The desk is
// built from the console and the clock, and members are built in the order they are declared, so
// it has to stay below them.
class WindowsTest : public ::testing::Test {
 protected:
  ScriptedConsole console;
  FakeClock clock{1'707'900'000};  // Wednesday, 14 February 2024, in UTC
  Desk desk{console, clock, 7};

  Screen& screen() { return console.screen(); }
  Cell at(int row, int column) { return screen().at(row, column); }
  // A screen where every cell differs from its neighbours.
  void fillPattern() {
    // One column to the right the letter moves on by 1, and one row down by 80 % 26 = 2; the
    // attribute changes by 1 either way. A cell restored to the wrong place therefore differs from
    // what belongs there.
    for (int row = 0; row < Screen::kRows; ++row)
      for (int column = 0; column < Screen::kColumns; ++column)
        screen().at(row, column) = Cell{static_cast<std::uint8_t>('a' + (row * 80 + column) % 26),
                                        static_cast<std::uint8_t>((row + column) % 128)};
  }
  std::string text(int row, int column, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>(at(row, column + i).ch);
    return out;
  }
  // The whole screen row by row, so that the cell at a row and column is found at row * 80 +
  // column. The cursor is not part of the picture.
  std::vector<Cell> cells() {
    std::vector<Cell> out;
    for (int row = 0; row < Screen::kRows; ++row)
      for (int column = 0; column < Screen::kColumns; ++column) out.push_back(at(row, column));
    return out;
  }
};

// In order: text colour 14, background 1, border colour 12, border type, top row 3, left column 5,
// appearance and shadow. Background times 16 plus colour gives the attributes the tests expect:
// 0x1E for text and 0x1C for the border.
WindowSettings look(int borderType, int appearance = kQuick, int shadow = kNoShadow) {
  return WindowSettings{14, 1, 12, borderType, 3, 5, appearance, shadow};
}

struct BorderCase {
  // The characters are code page 437 box drawing. Types 1 and 2 are single and double lines; 3 has
  // double horizontals with single verticals, and 4 the reverse. Type 0 has a blank border, yet
  // its rule still runs from edge to edge as a plain line of 196.
  int type;
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical, joinLeft,
      joinRight;
};

TEST_F(WindowsTest, BorderTypesDrawTheirCornersEdgesTitleAndRuleJoints) {
  const BorderCase cases[] = {
      {0, ' ', ' ', ' ', ' ', ' ', ' ', 196, 196}, {1, 218, 191, 192, 217, 196, 179, 195, 180},
      {2, 201, 187, 200, 188, 205, 186, 199, 182}, {3, 213, 184, 212, 190, 205, 179, 195, 180},
      {4, 214, 183, 211, 189, 196, 186, 199, 182},
  };
  for (const BorderCase& c : cases) {
    SCOPED_TRACE(c.type);
    screen().clear(7);
    WindowSettings settings = look(c.type);
    // Width and height are distances between the borders, not counts of cells: from row 3, column
    // 5 a window of 10 by 4 reaches row 7, column 15, which makes 11 columns and 5 rows. The rule
    // at 2 falls on row 3 + 2 = 5.
    desk.openWindow(settings, 10, 4, "T");
    desk.windowRule(2);
    const std::uint8_t border = 0x1C, inside = 0x1E;
    EXPECT_EQ(at(3, 5), (Cell{c.topLeft, border}));
    EXPECT_EQ(at(3, 15), (Cell{c.topRight, border}));
    EXPECT_EQ(at(7, 5), (Cell{c.bottomLeft, border}));
    EXPECT_EQ(at(7, 15), (Cell{c.bottomRight, border}));
    EXPECT_EQ(at(3, 6), (Cell{c.horizontal, border}));
    EXPECT_EQ(at(7, 14), (Cell{c.horizontal, border}));
    EXPECT_EQ(at(4, 5), (Cell{c.vertical, border}));
    EXPECT_EQ(at(6, 15), (Cell{c.vertical, border}));
    EXPECT_EQ(at(5, 5), (Cell{c.joinLeft, border}));
    EXPECT_EQ(at(5, 15), (Cell{c.joinRight, border}));
    EXPECT_EQ(at(5, 6), (Cell{196, border}));
    EXPECT_EQ(at(4, 6), (Cell{' ', inside}));
    EXPECT_EQ(at(3, 10), (Cell{'T', border}));  // centred: (10 + 1 - 1) / 2
    EXPECT_EQ(at(3, 16), (Cell{' ', 7}));       // nothing beyond the window
    desk.closeAll();
  }
}

struct ShadowCase {
  int shadow;
  bool drawn;
  // The character a shadowed cell must show; 0 means the one that was there before.
  std::uint8_t ch;
};

TEST_F(WindowsTest, ShadowsFallRightAndBelowAndKeepOrBlankTheCharacters) {
  const ShadowCase cases[] = {
      {kNoShadow, false, 0}, {kOpaqueShadow, true, 0}, {kHardShadow, true, ' '}};
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE(c.shadow);
    fillPattern();
    std::vector<Cell> before = cells();
    WindowSettings settings = look(1, kQuick, c.shadow);
    desk.openWindow(settings, 10, 4);  // rows 3..7, columns 5..15
    for (int row = 0; row < Screen::kRows; ++row)
      for (int column = 0; column < Screen::kColumns; ++column) {
        bool inWindow = row >= 3 && row <= 7 && column >= 5 && column <= 15;
        // The shadow is the window moved one cell right and one down, as far as it sticks out:
        // column 16 on rows 4 to 8 and row 8 on columns 6 to 16. The cells at row 3, column 16 and
        // at row 8, column 5 stay untouched.
        bool inShadow =
            (column == 16 && row >= 4 && row <= 8) || (row == 8 && column >= 6 && column <= 16);
        if (inWindow) continue;
        Cell old = before[row * 80 + column];
        if (inShadow && c.drawn)
          ASSERT_EQ(at(row, column), (Cell{c.ch ? c.ch : old.ch, 7})) << row << "," << column;
        else
          ASSERT_EQ(at(row, column), old) << row << "," << column;
      }
    // Closing has to bring back the shadowed cells as well as those under the window, hence the
    // comparison of the whole screen.
    desk.closeAll();
    EXPECT_EQ(cells(), before);
  }
}

TEST_F(WindowsTest, AShadowThatWouldLeaveTheScreenIsNotDrawn) {
  struct Case {
    int top, left, width, height;
  };
  // The first window ends at column 69 + 10 = 79, which leaves no column for a shadow. The second
  // ends at row 19 + 4 = 23, and even there, with row 24 below it, no shadow is drawn. It is all
  // or nothing: the first window gets none along its bottom either.
  for (Case c : {Case{3, 69, 10, 4}, Case{19, 5, 10, 4}}) {
    fillPattern();
    std::vector<Cell> before = cells();
    WindowSettings settings{14, 1, 12, 1, c.top, c.left, kQuick, kHardShadow};
    desk.openWindow(settings, c.width, c.height);
    for (int row = 0; row < Screen::kRows; ++row)
      for (int column = 0; column < Screen::kColumns; ++column) {
        bool inWindow = row >= c.top && row <= c.top + c.height && column >= c.left &&
                        column <= c.left + c.width;
        if (!inWindow) {
          ASSERT_EQ(at(row, column), before[row * 80 + column]);
        }
      }
    desk.closeAll();
  }
}

TEST_F(WindowsTest, EveryEffectEndsWithTheSameWindowAndClosingRestoresTheScreen) {
  fillPattern();
  const std::vector<Cell> original = cells();
  WindowSettings quick = look(2, kQuick, kOpaqueShadow);
  // The picture made without any effect is the measure for all the others. It differs from the
  // windows opened in the loop in nothing but the appearance.
  desk.openWindow(quick, 30, 8, " Title ");
  desk.windowText(2, 3, "some text");
  const std::vector<Cell> quickPicture = cells();
  desk.closeWindow(kQuick);
  ASSERT_EQ(cells(), original);

  for (int appearance = 0; appearance <= 10; ++appearance) {
    SCOPED_TRACE(appearance);
    // The lower window covers rows 1 to 16 and columns 2 to 52, so the upper one lies inside it,
    // shadow included, and hides the covered text on row 5. Closing the upper one must bring back
    // the lower window's cells, not the pattern beneath.
    WindowSettings under = look(1, appearance);
    under.top = 1;
    under.left = 2;
    desk.openWindow(under, 50, 15, " Under ");
    desk.windowText(4, 20, "covered text");
    const std::vector<Cell> withUnder = cells();

    WindowSettings settings = look(2, appearance, kOpaqueShadow);
    desk.openWindow(settings, 30, 8, " Title ");
    desk.windowText(2, 3, "some text");
    desk.closeWindow();
    EXPECT_EQ(cells(), withUnder);
    desk.closeWindow();
    EXPECT_EQ(cells(), original);

    // Opened a second time on the bare pattern, because quickPicture was taken without the lower
    // window.
    desk.openWindow(settings, 30, 8, " Title ");
    desk.windowText(2, 3, "some text");
    EXPECT_EQ(cells(), quickPicture);
    // The argument overrides the window's own appearance for closing; closing with the effect
    // itself was checked above.
    desk.closeWindow(kQuick);
  }
}

TEST_F(WindowsTest, WindowTextTakesTheWindowColoursAndStopsAtItsEdge) {
  screen().clear(7);
  WindowSettings settings = look(1);
  desk.openWindow(settings, 10, 4);
  // Text positions count from the border, so row 1, column 2 is screen row 4, column 7. Columns 7
  // to 14 hold 8 of the 12 letters before the border at 15.
  desk.windowText(1, 2, "abcdefghijkl");
  // The extra argument replaces just the text colour: 4 on the window's background 1 gives 0x14.
  desk.windowText(2, 1, "x", 4);
  EXPECT_EQ(text(4, 7, 8), "abcdefgh");
  EXPECT_EQ(at(4, 7).attr, 0x1E);
  EXPECT_EQ(at(4, 15).ch, 179);  // cut inside the border
  EXPECT_EQ(at(5, 6), (Cell{'x', 0x14}));
}

TEST_F(WindowsTest, AWindowTooBigForItsPlaceMovesInsideTheScreen) {
  // 20 + 6 = 26 is past the last row 24 and 70 + 20 = 90 past the last column 79, so the window
  // moves up to 24 - 6 = 18 and left to 79 - 20 = 59 and keeps its size.
  WindowSettings settings{14, 1, 12, 1, 20, 70, kQuick, kNoShadow};
  desk.openWindow(settings, 20, 6);
  const Window* w = desk.current();
  EXPECT_EQ(w->top, 18);
  EXPECT_EQ(w->left, 59);
  EXPECT_EQ(w->right(), 79);
  EXPECT_EQ(w->bottom(), 24);
}

// The field editor

struct EditCase {
  const char* name;
  std::string initial;
  std::vector<PcKey> keys;
  std::string expected;
  int result;
  // The most characters the field may hold. It comes last and has a default, so that cases which
  // don't test the limit can leave it out.
  int length = 20;
};

// Makes a key of each character, with scan code 0; keys such as the arrows are the other way
// round, with character 0 and a scan code.
std::vector<PcKey> typed(std::string_view text) {
  std::vector<PcKey> out;
  for (char c : text) out.push_back({static_cast<std::uint8_t>(c), 0});
  return out;
}

std::vector<PcKey> operator+(std::vector<PcKey> a, const std::vector<PcKey>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(WindowsTest, FieldEditorKeys) {
  using namespace keys;
  // The cursor starts behind the last character in insert mode. So Left and Backspace on "hello"
  // remove the second l and give "helo". In the last limit case Ins and Left put the cursor on the
  // e of "abcde": X replaces it, and Y, which would be a sixth character, is dropped.
  const EditCase cases[] = {
      {"typing appends", "", typed("abc") + std::vector{kEnter}, "abc", kFieldEnter},
      {"Home then insert", "hello", std::vector{kHome} + typed("x") + std::vector{kEnter}, "xhello",
       kFieldEnter},
      {"Ins switches to overwrite", "hello",
       std::vector{kHome, kIns} + typed("J") + std::vector{kEnter}, "Jello", kFieldEnter},
      {"Backspace after Left", "hello", {kLeft, kBackspace, kEnter}, "helo", kFieldEnter},
      {"Del under the cursor", "hello", {kHome, kDel, kEnter}, "ello", kFieldEnter},
      {"Right and End", "hello",
       std::vector{kHome, kRight, kRight} + typed("-") + std::vector{kEnd} + typed("!") +
           std::vector{kEnter},
       "he-llo!", kFieldEnter},
      {"Ctrl-Home deletes to the start",
       "hello world",
       {kLeft, kLeft, kLeft, kLeft, kLeft, kCtrlHome, kEnter},
       "world",
       kFieldEnter},
      {"Ctrl-End deletes to the end",
       "hello world",
       {kHome, kCtrlRight, kCtrlEnd, kEnter},
       "hello ",
       kFieldEnter},
      {"Ctrl-Left goes back a word", "one two three",
       std::vector{kCtrlLeft, kCtrlLeft} + typed("X") + std::vector{kEnter}, "one Xtwo three",
       kFieldEnter},
      {"Ctrl-Right goes forward a word", "one two three",
       std::vector{kHome, kCtrlRight} + typed("X") + std::vector{kEnter}, "one Xtwo three",
       kFieldEnter},
      {"Ctrl-X cancels and empties", "hello", typed("abc") + std::vector{kCtrlX}, "", kFieldCancel},
      {"ESC keeps what was typed", "hello", typed("!") + std::vector{kEsc}, "hello!", kFieldEscape},
      {"Up", "a", {kUp}, "a", kFieldUp},
      {"Down", "a", {kDown}, "a", kFieldDown},
      {"PgUp", "a", {kPgUp}, "a", kFieldPageUp},
      {"PgDn", "a", {kPgDn}, "a", kFieldPageDown},
      {"Alt-M moves", "a", {alt('M')}, "a", kFieldMove},
      {"Alt-N", "a", {alt('N')}, "a", kFieldAltN},
      {"Alt-C changes", "a", {alt('C')}, "a", kFieldChange},
      {"length is a limit", "", typed("abcdefg") + std::vector{kEnter}, "abcde", kFieldEnter, 5},
      {"overwrite at the end keeps the limit", "abcde",
       std::vector{kIns, kLeft} + typed("XY") + std::vector{kEnter}, "abcdX", kFieldEnter, 5},
      {"unknown keys do nothing", "ab", {f(9), {0, 0x99}, {9, 0}, kEnter}, "ab", kFieldEnter},
  };
  WindowSettings settings = look(1);
  desk.openWindow(settings, 40, 4);
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (PcKey key : c.keys) console.key(key);
    std::string text = c.initial;
    int result = editField(desk, Field{1, 2, 0, "", c.length, ""}, text);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(result, c.result);
    // The cases share one console, so a key left over here would be typed into the next case.
    EXPECT_TRUE(console.finished());
  }
}

TEST_F(WindowsTest, AFieldScrollsInItsWidthAndIsMarkedWhileEdited) {
  screen().clear(7);
  WindowSettings settings = look(1);
  desk.openWindow(settings, 40, 4);  // inside starts at row 4, column 6
  // Swapping 0x1E would give 0xE1, but a background has room for three bits of colour, the fourth
  // being the blink bit in text mode. So 14 becomes 14 & 7 = 6, and the mark is 1 on 6.
  const std::uint8_t mark = 0x61;    // the window's colours swapped
  // Keys and checks are queued beforehand, because editField doesn't return until the field is
  // finished. The label takes columns 6 to 11 and the five cells of the value 12 to 16. With eight
  // letters typed the cursor stands behind h, so the view begins at e.
  console.type("abcdefgh")
      .then([&](const Screen& s) {
        EXPECT_EQ(text(4, 6, 6), "Name: ");
        EXPECT_EQ(text(4, 12, 5), "efgh ");  // the cursor's end stays in view
        for (int column = 12; column < 17; ++column) EXPECT_EQ(at(4, column).attr, mark);
        EXPECT_EQ(at(4, 17), (Cell{' ', 0x1E}));
        EXPECT_TRUE(s.cursorVisible);
        EXPECT_EQ(s.cursorRow, 4);
        EXPECT_EQ(s.cursorColumn, 16);
      })
      .key(keys::kHome)
      .then([&](const Screen& s) {
        EXPECT_EQ(text(4, 12, 5), "abcde");
        EXPECT_EQ(s.cursorColumn, 12);
      })
      .key(keys::kEnter);
  std::string value;
  EXPECT_EQ(editField(desk, Field{1, 1, 5, "Name: ", 20, ""}, value), kFieldEnter);
  EXPECT_EQ(value, "abcdefgh");
  // After the edit the field shows its start again, loses its mark and hides the cursor, wherever
  // the view stood when Enter came.
  EXPECT_EQ(text(4, 12, 5), "abcde");
  for (int column = 12; column < 17; ++column) EXPECT_EQ(at(4, column).attr, 0x1E);
  EXPECT_FALSE(screen().cursorVisible);
}

TEST_F(WindowsTest, AFieldIsCutAtTheWindowsEdge) {
  screen().clear(7);
  WindowSettings settings = look(1);
  desk.openWindow(settings, 20, 4);  // columns 5..25
  // The field starts at column 5 + 10 = 15, which leaves 10 cells before the border at 25. With
  // its width given as 0 there is no narrower view to cut the value first.
  std::string value = std::string(40, 'z');
  showField(desk, Field{1, 10, 0, "", 40, ""}, value);
  EXPECT_EQ(text(4, 15, 10), std::string(10, 'z'));
  EXPECT_EQ(at(4, 25).ch, 179);  // the border stays
}

TEST_F(WindowsTest, AltHShowsTheKeyHelpAndAltFTheFieldsOwnHelp) {
  screen().clear(7);
  WindowSettings settings = look(1);
  desk.openWindow(settings, 40, 4);
  const Field field{1, 1, 0, "", 10, "What to type."};
  showField(desk, field, "ab");
  // Drawn before the picture is taken, so that the field left behind by editField can be compared
  // with it cell by cell.
  const std::vector<Cell> before = cells();
  console.key(keys::alt('H'))
      .then([&](const Screen& s) {
        EXPECT_EQ(s.rowText(15).substr(0, 1), "\xDA");
        EXPECT_NE(s.rowText(15).find("<< Help >>"), std::string::npos);
        EXPECT_EQ(text(16, 2, 34), "Use the arrow keys to move around.");
        std::string all = s.text();
        EXPECT_NE(all.find("ESC gets out."), std::string::npos);
        EXPECT_NE(all.find("Press Return to Continue"), std::string::npos);
      })
      .key(keys::kEnter)
      .key(keys::alt('F'))
      .then([&](const Screen&) { EXPECT_EQ(text(16, 2, 13), "What to type."); })
      .key(keys::kEnter)
      .then([&](const Screen&) {
        // Back in the field with the screen as it was, the field marked.
        EXPECT_EQ(text(4, 6, 2), "ab");
        // The corner of the help window stood on this cell, so it shows whether the window is
        // gone.
        EXPECT_EQ(at(15, 0), before[15 * 80]);
      })
      .key(keys::kEnter);
  std::string value = "ab";
  EXPECT_EQ(editField(desk, field, value), kFieldEnter);
  EXPECT_TRUE(console.finished());
  EXPECT_EQ(cells(), before);
}

TEST_F(WindowsTest, AFieldEndsWithEscapeWhenNoKeyCanCome) {
  WindowSettings settings = look(1);
  desk.openWindow(settings, 40, 4);
  std::string value = "kept";
  // The script is empty, so no key will ever come. The editor must give up instead of waiting on,
  // and the value must survive.
  EXPECT_EQ(editField(desk, Field{1, 1, 0, "", 10, ""}, value), kFieldEscape);
  EXPECT_TRUE(desk.inputGone());
  EXPECT_EQ(value, "kept");
}

// Pick lists

TEST_F(WindowsTest, APickListIsSizedToItsItemsAndMarksTheCurrentOne) {
  screen().clear(7);
  // Black on 2 gives 0x20 for plain items, and the swapped colours 0x02 mark the current one. The
  // mark runs across the full inside, columns 31 to 39, past the end of the item's text.
  WindowSettings settings{0, 2, 0, 1, 5, 30, kQuick, kNoShadow};
  const std::vector<std::string> items = {" Quick", " Explode", " Shatter"};
  console
      .then([&](const Screen&) {
        const Window* w = desk.current();
        EXPECT_EQ(w->width, 10);  // the title and a blank either side set it
        EXPECT_EQ(w->height, 4);
        EXPECT_EQ(text(5, 30, 11), "\xDA\xC4 Types \xC4\xBF");
        EXPECT_EQ(text(6, 31, 9), " Quick   ");
        EXPECT_EQ(at(6, 31).attr, 0x20);
        EXPECT_EQ(text(7, 31, 9), " Explode ");
        for (int column = 31; column < 40; ++column) EXPECT_EQ(at(7, column).attr, 0x02);
        EXPECT_EQ(at(8, 31).attr, 0x20);
      })
      .key(keys::kEnter);
  EXPECT_EQ(pickList(desk, settings, items, " Types ", 1), 1);
  EXPECT_EQ(screen().text(), "\n");  // all blank again
}

TEST_F(WindowsTest, PickListKeys) {
  using namespace keys;
  struct Case {
    int current;
    std::vector<PcKey> keys;
    int chosen;
  };
  // Right and Left work as Down and Up: from 3, two Rights go over 0 to 1 and Left returns to 0.
  // ESC gives -1, which is no index, other keys are ignored, and a start of 9 in a list of four is
  // brought back to the last item, 3.
  const Case cases[] = {
      {0, {kEnter}, 0},        {0, {kDown, kDown, kEnter}, 2},
      {0, {kUp, kEnter}, 3},  // wraps to the last
      {3, {kDown, kEnter}, 0}, {3, {kRight, kRight, kLeft, kEnter}, 0},
      {2, {kEsc}, -1},         {1, {{'x', 0}, kEnter}, 1},
      {9, {kEnter}, 3},
  };
  const std::vector<std::string> items = {"one", "two", "three", "four"};
  WindowSettings settings{0, 2, 0, 1, 5, 30, kQuick, kNoShadow};
  for (const Case& c : cases) {
    for (PcKey key : c.keys) console.key(key);
    EXPECT_EQ(pickList(desk, settings, items, " List ", c.current), c.chosen);
    EXPECT_TRUE(console.finished());
  }
  EXPECT_EQ(pickList(desk, settings, {}, " List ", 0), -1);
}

TEST_F(WindowsTest, ALongPickListScrolls) {
  std::vector<std::string> items;
  for (int i = 0; i < 40; ++i) items.push_back("item " + std::to_string(i));
  WindowSettings settings{0, 2, 0, 1, 5, 30, kQuick, kNoShadow};
  // Up from the first item wraps to the last, which can't be in view unless the list scrolls. The
  // bottom border is on row 24, so the last item has to appear on row 23.
  console.key(keys::kUp)
      .then([&](const Screen& s) {
        EXPECT_EQ(desk.current()->bottom(), 24);
        EXPECT_NE(s.rowText(23).find("item 39"), std::string::npos);
      })
      .key(keys::kEnter);
  EXPECT_EQ(pickList(desk, settings, items, " Many ", 0), 39);
}

// Error and help windows

TEST_F(WindowsTest, AnErrorWindowShowsItsTextUntilAKey) {
  fillPattern();
  const std::vector<Cell> before = cells();
  console
      .then([&](const Screen& s) {
        EXPECT_NE(s.rowText(11).find("Can't find nodes.vrx!"), std::string::npos);
      })
      .type("x");
  errorWindow(desk, "Can't find nodes.vrx!");
  EXPECT_TRUE(console.finished());
  EXPECT_EQ(cells(), before);
}

TEST_F(WindowsTest, WrapBreaksAtBlanksAndKeepsInnerSpacing) {
  // "one two" and the next word would make 14 characters, so the line breaks there and both blanks
  // go. "three four" is 10, one too many for 9. A word longer than the width, as below, is cut
  // into pieces.
  EXPECT_EQ(wrapText("one two  three four", 9),
            (std::vector<std::string>{"one two", "three", "four"}));
  EXPECT_EQ(wrapText("abcdefghijk", 4), (std::vector<std::string>{"abcd", "efgh", "ijk"}));
  EXPECT_EQ(wrapText("a  b", 10), (std::vector<std::string>{"a  b"}));
}

// The window keys

TEST_F(WindowsTest, ArrowKeysMoveTheWindowUntilEscape) {
  fillPattern();
  const std::vector<Cell> before = cells();
  // Moving the window writes its new place back into this variable, so it must outlive the window
  // and can't be a temporary.
  WindowSettings settings = look(1, kQuick, kOpaqueShadow);
  desk.openWindow(settings, 10, 4);
  desk.windowText(1, 1, "moved");
  // Left goes from 5 to 7. Top goes from 3 to 4 and then up to 0, where the fifth Up has nothing
  // left to do.
  console.key(keys::kRight, 2).key(keys::kDown).key(keys::kUp, 5).key(keys::kEsc);
  desk.moveWindow();
  EXPECT_EQ(settings.top, 0);
  EXPECT_EQ(settings.left, 7);
  EXPECT_EQ(text(1, 8, 5), "moved");
  EXPECT_EQ(at(0, 7).ch, 218);
  EXPECT_EQ(at(1, 18).attr, 7);  // the shadow came along
  // The old place shows what was there.
  EXPECT_EQ(at(6, 6), before[6 * 80 + 6]);
  desk.closeWindow();
  EXPECT_EQ(cells(), before);
}

TEST_F(WindowsTest, FunctionKeysChangeTheWindowAndItsSettings) {
  screen().clear(7);
  WindowSettings settings = look(1);
  desk.openWindow(settings, 20, 5);
  desk.windowText(1, 1, "text");
  // Text with an attribute of its own, to show that a change of the window's colours recolours
  // just the cells that wore them.
  desk.windowTextAttr(2, 1, "mark", desk.markAttr());
  using namespace keys;
  // F1 to F4 each step one value up by one: border type 1 to 2, border colour 12 to 13, text 14 to
  // 15, background 1 to 2. F5 and F6 open lists instead, and two Downs lead from quick to shatter
  // and from no shadow to the hard one.
  console.key(f(1))
      .then([&](const Screen&) { EXPECT_EQ(at(3, 5).ch, 201); })  // double now
      .key(f(2))
      .key(f(3))
      .key(f(4))
      .then([&](const Screen&) {
        EXPECT_EQ(at(3, 5), (Cell{201, 0x2D}));  // border 13 on 2
        EXPECT_EQ(at(4, 6), (Cell{'t', 0x2F}));  // text 15 on 2
        EXPECT_EQ(at(5, 6).attr, 0x61);          // the marked cell keeps its colours
      })
      .key(f(5))
      .key(kDown, 2)
      .key(kEnter)
      .key(f(6))
      .key(kDown, 2)
      .key(kEnter)
      .then([&](const Screen&) {
        // The window ends at row 8, column 25, so this is the far corner of its shadow.
        EXPECT_EQ(at(9, 26), (Cell{' ', 7}));
      })  // hard shadow
      .key(alt('Z'))
      .then([&](const Screen& s) {
        std::string all = s.text();
        EXPECT_NE(all.find(" Window Change Help Screen "), std::string::npos);
        for (const char* line :
             {"Border Type", "Border Color", "Foreground Color", "Background color",
              "Appearance Type", "Shadow", "Help Screen", "Press any key to continue"})
          EXPECT_NE(all.find(line), std::string::npos) << line;
      })
      .type(" ")
      .key(kEsc);
  desk.changeWindow();
  EXPECT_TRUE(console.finished());
  EXPECT_EQ(settings, (WindowSettings{15, 2, 13, 2, 3, 5, kShatter, kHardShadow}));
  // The window holds a look of its own beside the caller's settings, and the two must not drift
  // apart.
  EXPECT_EQ(desk.current()->look, settings);
}

TEST_F(WindowsTest, ExamplesShowEveryAppearanceForTwoSecondsEach) {
  WindowSettings settings = look(1);
  desk.openWindow(settings, 20, 5);
  // What row 10 showed at each wait, and when.
  std::vector<std::pair<std::int64_t, std::string>> waits;
  // Called at each wait of the fake clock. It notes the time and what row 10 shows, since the
  // examples are gone again by the time changeWindow returns.
  clock.onWait = [&] { waits.emplace_back(clock.millis(), screen().rowText(10)); };
  // F5 opens the list on quick, Up wraps to its last entry, and Enter there plays the examples.
  // The list is still open afterwards, so one ESC closes it and another leaves changeWindow.
  console.key(keys::f(5)).key(keys::kUp).key(keys::kEnter).key(keys::kEsc).key(keys::kEsc);
  desk.changeWindow();
  std::vector<std::string> seen;
  for (std::size_t i = 0; i + 1 < waits.size(); ++i) {
    // A wait is known by the time until the next one: exactly 2000 ms marks an example being held,
    // and waits of other lengths are passed over. The last wait has no successor, so the loop
    // stops one short.
    if (waits[i + 1].first - waits[i].first != 2000) continue;
    const std::string& row = waits[i].second;
    // Cuts out the sentence and drops the borders and the background on either side; the 6 is the
    // length of "window".
    std::size_t from = row.find("This"), to = row.find("window");
    if (from != std::string::npos && to != std::string::npos)
      seen.push_back(row.substr(from, to + 6 - from));
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                "This is an example of a quick window", "This is an example of an exploding window",
                "This is an example of a shatter window", "This is an example of a curtain window",
                "This is an example of a pieces window"}));
  EXPECT_EQ(settings.appearance, kQuick);  // ESC in the list chose nothing
}

// The calendar

TEST_F(WindowsTest, TheCalendarShowsTodaysMonthAndPagesThroughMonths) {
  WindowSettings settings{0, 2, 0, 1, 5, 20, kQuick, kNoShadow};
  // calendar() is given the desk alone and finds its look through this pointer, so settings must
  // live until the call is over.
  desk.looks.calendar = &settings;
  console
      .then([&](const Screen& s) {
        EXPECT_NE(s.rowText(5).find(" February 2024 "), std::string::npos);
        EXPECT_EQ(text(6, 21, 33), " Su   Mo   Tu   We   Th   Fr   Sa");
        // Weekdays are 5 columns apart, with Sunday's number at column 22: Thursday is 22 + 4 * 5
        // = 42. Weeks begin on Sunday and go down from row 7, so the 14th, in the third week, is
        // on row 9.
        EXPECT_EQ(text(7, 42, 2), " 1");  // a Thursday
        EXPECT_EQ(text(9, 37, 2), "14");
        EXPECT_EQ(at(9, 37).attr, 0x02);  // today is marked
        EXPECT_EQ(text(11, 42, 2), "29");
        EXPECT_EQ(text(14, 21, 39), "Wednesday, February 14, 2024           ");
      })
      .key(keys::kPgDn)
      .then([&](const Screen& s) {
        EXPECT_NE(s.rowText(5).find(" March 2024 "), std::string::npos);
        EXPECT_EQ(text(7, 47, 2), " 1");  // a Friday
        // In March this cell holds the 13th. The mark belongs to today's date, not to a place in
        // the grid, so it must be gone.
        EXPECT_EQ(at(9, 37).attr, 0x20);
      })
      .key(keys::kLeft, 2)
      .then([&](const Screen& s) {
        // Left goes back a month at a time, from March over February to January.
        EXPECT_NE(s.rowText(5).find(" January 2024 "), std::string::npos);
        EXPECT_EQ(text(7, 27, 2), " 1");  // a Monday
      })
      .key(keys::kUp)
      .then([&](const Screen& s) {
        // Up goes back a whole year and keeps the month.
        EXPECT_NE(s.rowText(5).find(" January 2023 "), std::string::npos);
      })
      .key(keys::kEsc);
  calendar(desk);
  EXPECT_TRUE(console.finished());
  EXPECT_EQ(screen().text(), "\n");  // all blank again
}

}  // namespace
}  // namespace varx::trevask
