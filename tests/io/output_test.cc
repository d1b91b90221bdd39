/*
 * Checks the output layer against the exact bytes a fake caller receives and against the text and
 * attributes on the console. Text goes in through calls such as putText, putChar and printColour;
 * sent() hands over what has gone out since it was last asked, so a test calls it to throw away
 * bytes it does not want to compare. Column, attribute, page count and output state live in the
 * board and carry over from one call to the next, which is why many cases set them again first.
 * The tests of paging and of looks at the line also feed keys in, either before the text or at a
 * wait of the board.
 */
#include "io/output.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "io_board.h"

namespace varx::test {
namespace {

using namespace std::string_literals;

class Output : public ::testing::Test {
 protected:
  // Must stay above the reference below, which is bound to the board inside it.
  IoBoard io;
  Board& board = io.board;
  // Returns only the bytes this text caused, provided that earlier output was taken with sent()
  // first.
  std::string show(std::string_view text) {
    putText(board, text);
    return io.sent();
  }
};

// Columns count from 1, and a word stays on the line only if the column after its last character
// is below the width. With width 10, "abcd " leaves the column at 6; efgh would leave it at 10, so
// a carriage return goes out first. Blanks are freer and may fill column 10 itself. The overlong
// word gets a carriage return even at column 1, then ten letters, then another.
TEST_F(Output, WordsWrapBeforeTheyReachTheWidth) {
  struct Case {
    int width;
    const char* text;
    std::string caller;
  } cases[] = {
      {20, "aaaa bbbb cccc ddd eeee", "aaaa bbbb cccc ddd \reeee"},    // ddd ends at 19
      {20, "aaaa bbbb cccc dddd eeee", "aaaa bbbb cccc \rdddd eeee"},  // dddd would end at 20
      {40, "x", "x"},
      // A word longer than the line is broken where it passes the width.
      {10, "abcdefghijklmno", "\rabcdefghij\rklmno"},
      // Colour codes take no room; blanks at the end of a word take none either.
      {10,
       "\x01"
       "cabcdefgh x",
       "abcdefgh \rx"},
      // Blanks at the end of a word fill the line to its last column, and the
      // ones past it start the next line.
      {10, "abcdefg   xy", "abcdefg   \rxy"},
      {10, "abcdefgh    x", "abcdefgh  \r  x"},
      {10, "abcd efgh ijk", "abcd \refgh ijk"},  // efgh would end at 10
  };
  for (const Case& c : cases) {
    board.caller.session.screenWidth = static_cast<std::uint8_t>(c.width);
    // Starts the case at the left edge without sending a carriage return. The column left by the
    // case before would shift the wraps.
    board.io.output.column = 1;
    EXPECT_EQ(show(c.text), c.caller) << c.text;
  }
}

// A single stored line end becomes a blank. If a blank or a second line end follows, the line
// breaks as well: "one\n two" gives the blank for the line end, the carriage return, then the
// indent. The newLine calls bring the column back to the left edge between the checks.
TEST_F(Output, StoredLinesJoinAndBlankLinesBreakParagraphs) {
  EXPECT_EQ(show("one\ntwo"), "one two");
  newLine(board);
  io.sent();
  EXPECT_EQ(show("one\n two"), "one \r two");
  newLine(board);
  io.sent();
  EXPECT_EQ(show("one\n\ntwo"), "one \r two");
}

TEST_F(Output, NullsAndLinefeedsFollowEachCarriageReturn) {
  board.caller.session.nulls = 3;
  board.caller.session.linefeeds = true;
  // The order is carriage return, nulls, linefeed. The s suffix keeps the embedded nulls in the
  // expected string; as a plain literal it would end at the first one.
  EXPECT_EQ(show("a\n b"), "a \r\0\0\0\n b"s);
  board.caller.session.nulls = 0;
  board.caller.session.linefeeds = false;
  newLine(board);
  EXPECT_EQ(io.sent(), "\r");
}

TEST_F(Output, GraphicsAreTranslatedForCallersWithoutThem) {
  // The expected string has one character for each code, 46+6+6+1+9+1+8+1+13+5+25+2+3+2 = 128, so
  // a position in it plus 128 is the code: position 46 is 174, sent as '<', and position 68 is
  // 196, sent as '-'. No carriage return is among them although the width is 80, since putChar
  // does not wrap.
  for (int c = 128; c < 256; ++c) putChar(board, static_cast<std::uint8_t>(c));
  std::string high = io.sent();
  std::string expected = std::string(46, ' ') + "<>%*#|" + std::string(6, '+') + "|" +
                         std::string(9, '+') + "-" + std::string(8, '+') + "-" +
                         std::string(13, '+') + "#####" + std::string(25, ' ') + ".." + "   " +
                         "*\xff";
  EXPECT_EQ(high, expected);

  board.caller.session.ibmGraphics = true;
  // The characters above ran past the width, so the column is set back to keep a wrap out of the
  // next check.
  board.io.output.column = 1;
  putText(board, "\xc4\xc4\xb3");
  EXPECT_EQ(io.sent(), "\xc4\xc4\xb3");
}

// A code that is not passed on still sends one byte, a NUL, or a blank or letter in its place: 3
// goes out as 0, 10 as a blank, 15 as 'N'. The size is asserted first because s[0] is read after
// it.
TEST_F(Output, ControlCodesBecomeNulWithoutGraphics) {
  struct Case {
    std::uint8_t in;
    std::uint8_t out;
  } cases[] = {{0, 0},    {2, 2},    {3, 0},   {7, 7},   {8, 8},  {10, ' '}, {13, 0},
               {15, 'N'}, {19, 'P'}, {26, 26}, {27, 27}, {31, 0}, {127, 127}};
  for (const Case& c : cases) {
    putChar(board, c.in);
    std::string s = io.sent();
    ASSERT_EQ(s.size(), 1u) << int(c.in);
    EXPECT_EQ(static_cast<std::uint8_t>(s[0]), c.out) << int(c.in);
  }
}

TEST_F(Output, UpperCaseAndAlternatingCase) {
  board.caller.session.upperCase = true;
  EXPECT_EQ(show("abc"), "ABC");
  board.caller.session.upperCase = false;
  board.io.output.alternatingCase = true;
  EXPECT_EQ(show("abcd"), "AbCd");
}

// Tab stops are eight columns apart. After "ab" the column is 3, so six blanks lead to column 9, c
// goes there and the column ends at 10. A caller with tabs gets the tab byte itself, while the
// console still gets the blanks.
TEST_F(Output, TabsAreSentAsTabsOnlyWhenTheCallerWantsThem) {
  EXPECT_EQ(show("ab\tc"), "ab      c");
  EXPECT_EQ(board.io.output.column, 10);
  board.caller.session.tabs = true;
  newLine(board);
  io.sent();
  EXPECT_EQ(show("ab\tc"), "ab\tc");
  EXPECT_EQ(board.devices.console.screen().rowText(1), "ab      c");
}

// Letters a to h set the foreground in the low three bits, capitals the background in bits 4 to 6,
// leaving the other part alone: 'B' turns 0x07 into 0x47. ANSI and the console number colours
// differently, so 31 is attribute 4 and 34 is attribute 1. '1' adds 0x80, '3' adds 0x08, '2' swaps
// the two halves, and the unassigned 'z' acts as the reset '0'.
TEST_F(Output, ColourCodesSendAnsiOnlyToAnsiCallers) {
  struct Case {
    char code;
    const char* sequence;
    std::uint8_t attr;  // starting from 0x07
  } cases[] = {
      {'a', "30m", 0x00}, {'b', "31m", 0x04}, {'c', "32m", 0x02}, {'d', "33m", 0x06},
      {'e', "34m", 0x01}, {'f', "35m", 0x05}, {'g', "36m", 0x03}, {'h', "37m", 0x07},
      {'A', "40m", 0x07}, {'B', "41m", 0x47}, {'E', "44m", 0x17}, {'H', "47m", 0x77},
      {'1', "5m", 0x87},  {'2', "7m", 0x70},  {'3', "1m", 0x0F},  {'4', "4m", 0x01},
      {'0', "0m", 0x07},  {'z', "0m", 0x07},
  };
  board.caller.session.ansi = true;
  for (const Case& c : cases) {
    // Codes change only part of the attribute, so each case needs the same start. After 'H' had
    // left 0x77, '1' would give 0xF7 instead of 0x87.
    board.io.output.consoleAttr = 0x07;
    const char text[] = {'\x01', c.code, 'x', 0};
    EXPECT_EQ(show(text), "\x1b[" + std::string(c.sequence) + "x") << c.code;
    EXPECT_EQ(board.io.output.consoleAttr, c.attr) << c.code;
  }
  // The console gets the attribute, never the sequence.
  EXPECT_EQ(board.devices.console.screen().text().find('\x1b'), std::string::npos);

  board.caller.session.ansi = false;
  board.io.output.consoleAttr = 0x07;
  // The code and its letter are swallowed even when they have no effect. The literal is split
  // because c is a hex digit and would otherwise join the escape.
  EXPECT_EQ(show("\x01"
                 "cx"),
            "x");
  EXPECT_EQ(board.io.output.consoleAttr, 0x07);
}

// Only the first bracketed key is highlighted, and it loses its brackets; <N> stays as written.
// Without ANSI the text goes out unchanged, brackets included. printColour puts its code before
// the text and the reset after it.
TEST_F(Output, HighlightAndColourPrinting) {
  printHighlight(board, "<S>top <N>ext");
  EXPECT_EQ(io.sent(), "<S>top <N>ext");
  board.caller.session.ansi = true;
  printHighlight(board, "<S>top <N>ext");
  EXPECT_EQ(io.sent(), "\x1b[1mS\x1b[0mtop <N>ext");
  printColour(board, '2', "Name:");
  EXPECT_EQ(io.sent(), "\x1b[7mName:\x1b[0m");
}

// The sound string runs from \x02M to \x0e. For a caller with sound, \x02M becomes \x1b[MF, the
// second \x02 is dropped and \x0e is sent as the end mark. Other callers get only the text around
// it.
TEST_F(Output, SoundStringsAreSkippedWithoutSoundAndCapturedWithIt) {
  const std::string text = "a\x02MT120CDE\x02\x0e b";
  EXPECT_EQ(show(text), "a b");
  EXPECT_EQ(board.devices.console.screen().rowText(0), "a b");

  newLine(board);
  io.sent();
  board.caller.session.ansi = board.caller.session.haveSound = true;
  EXPECT_EQ(show(text), "a\x1b[MFT120CDE\x0e b");
  // The music is played, not drawn.
  EXPECT_EQ(board.devices.console.screen().rowText(1), "a b");
  // Capture must be closed and empty again, or the text that follows would be taken for music.
  EXPECT_FALSE(board.io.output.capturing);
  EXPECT_EQ(board.io.output.captureLength, 0u);
}

// The capture has a limit: 299 of the 400 letters are swallowed before it gives up, and the other
// 101 appear on the console with the "!" after them. The end marks that come later must not leave
// a capture open.
TEST_F(Output, AnOverlongSoundStringIsAbandonedAndTheConsoleShowsTheRest) {
  board.caller.session.ansi = board.caller.session.haveSound = true;
  std::string music(400, 'C');
  putText(board, "\x02M" + music + "!\x02\x0e");
  EXPECT_FALSE(board.io.output.capturing);
  EXPECT_EQ(board.io.output.captureLength, 0u);
  std::string screen = io.screen();
  EXPECT_NE(screen.find("CC!"), std::string::npos);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 'C'), 400 - 299);
}

// Pages of three lines, so that a text of six short paragraphs meets one More prompt after the
// third. Tests that want no prompt set screenLines to 0.
class MorePrompt : public Output {
 protected:
  void SetUp() override {
    board.caller.session.screenLines = 3;
    board.caller.session.linefeeds = true;
  }
  // Six short paragraphs; the caller answers the first More prompt with `key`.
  std::string page(const std::string& key) {
    // The key is typed at the wait of the prompt. Typed beforehand, it would be seen during the
    // text and act there.
    io.atWaits = {key};
    board.caller.flags.outputState = kOutputNormal;
    board.io.output.pageLines = 0;
    putText(board, "1\n 2\n 3\n 4\n 5\n 6");
    return io.sent();
  }
};

// The prompt has 26 characters, so 26 times backspace, blank, backspace clears it and returns to
// the left edge. Paragraph 4 can then follow without a new line.
TEST_F(MorePrompt, EnterContinuesAndTheBackspacesEraseThePrompt) {
  const std::string prompt = " <[Enter], J, N, R, or S> ";
  std::string erase;
  for (std::size_t i = 0; i < prompt.size(); ++i) erase += "\b \b";
  EXPECT_EQ(page("\r"), "1 \r\n 2 \r\n 3 \r\n" + prompt + erase + " 4 \r\n 5 \r\n 6");
}

// An aide sees the list of keys with slashes. Another caller gets K added once kill is configured,
// the caller is logged in and the message is the caller's own. An expert is not shown the list at
// all.
TEST_F(MorePrompt, PromptTextDependsOnWhoReads) {
  board.caller.session.aide = true;
  EXPECT_NE(page("\r").find(" <[Enter] J/K/M/N/R/C/~/!/S> "), std::string::npos);
  board.caller.session.aide = false;
  board.settings.config.kill = true;
  board.caller.flags.loggedIn = 1;
  board.io.output.messageIsOwn = true;
  EXPECT_NE(page("\r").find(" <[Enter], J, K, N, R, or S> "), std::string::npos);
  board.caller.session.expert = true;
  EXPECT_EQ(page("\r").find("<[Enter]"), std::string::npos);
}

// The reset has to be the last four bytes, so that a colour in the abandoned text does not stay on
// the caller's screen.
TEST_F(MorePrompt, StopAndNextEndTheTextAndResetTheColour) {
  board.caller.session.ansi = true;
  for (const char* key : {"S", "s", "N"}) {
    std::string seen = page(key);
    EXPECT_EQ(seen.find(" 4"), std::string::npos) << key;
    EXPECT_EQ(seen.substr(seen.size() - 4), "\x1b[0m") << key;
  }
  EXPECT_EQ(board.caller.flags.outputState, kOutputNext);
}

// With paging off, J is found waiting on the line while the text goes out. The rest of the
// paragraph is skipped up to the blank line, and the state returns to normal there, so later text
// is shown.
TEST_F(MorePrompt, JumpSkipsToTheNextParagraph) {
  board.caller.session.screenLines = 0;
  io.line.type("J");
  putText(board, "first words\nof a paragraph\nthat goes on\n\nsecond one");
  std::string seen = io.sent();
  EXPECT_EQ(seen.rfind("first ", 0), 0u) << seen;
  EXPECT_EQ(seen.find("goes"), std::string::npos) << seen;
  EXPECT_NE(seen.find("second one"), std::string::npos) << seen;
  EXPECT_EQ(board.caller.flags.outputState, kOutputNormal);
}

// The two empty batches are waits without a key; the third brings the x that ends the pause. That
// key is used up and does not show in the text.
TEST_F(MorePrompt, CtrlSDuringOutputPausesUntilAKey) {
  board.caller.session.screenLines = 0;
  io.line.type("\x13");
  io.atWaits = {"", "", "x"};
  putText(board, "one two three");
  EXPECT_EQ(io.sent(), "one two three");
  EXPECT_GE(io.clock.waits, 3);  // it waited for the key
}

// K and M need an aide here, since the message is not marked as the caller's own; R and C do not.
// The chosen action is only noted in dotoMessage, and the page runs on to its end.
TEST_F(MorePrompt, MessageKeysAndToggles) {
  struct Case {
    const char* key;
    bool aide;
    std::uint8_t doto;
  } cases[] = {{"K", false, 0}, {"K", true, 1},  {"M", false, 0},
               {"M", true, 2},  {"R", false, 3}, {"C", false, 4}};
  for (const Case& c : cases) {
    // Cleared for each case, or a refused key would seem to have set the value left by the one
    // before.
    board.io.output.dotoMessage = 0;
    board.caller.session.aide = c.aide;
    std::string seen = page(c.key);
    EXPECT_EQ(board.io.output.dotoMessage, c.doto) << c.key << c.aide;
    EXPECT_NE(seen.find(" 6"), std::string::npos) << c.key;  // output goes on
  }
  page("!");
  EXPECT_TRUE(board.caller.session.ibmGraphics);
  board.caller.session.ansi = true;
  // Switching ANSI off still sends a colour reset, so the caller is not left in the last colour.
  std::string seen = page("~");
  EXPECT_FALSE(board.caller.session.ansi);
  EXPECT_NE(seen.find("\x1b[0m"), std::string::npos);
}

// The key is neither acted on nor read away: it is still on the line for whoever asks for input
// next.
TEST_F(Output, UninterruptibleOutputLeavesKeysAlone) {
  board.caller.flags.outputState = kOutputUninterruptible;
  io.line.type("S");
  EXPECT_EQ(show("one two"), "one two");
  EXPECT_TRUE(io.line.received());
}

// A line that is looked at once in sixteen words gets the same bytes and
// the same screen as one looked at every word: words between looks go out
// together, wrapped and paged as one at a time would be.
TEST(OutputBetweenLooks, TextIsTheSameWhateverTheLineLooksEvery) {
  // Between them the texts have paragraph breaks, runs of blanks, colour codes, a tab, high bytes
  // and a word of 78 letters, longer than three of the four widths.
  const std::string texts[] = {
      "The meeting of the users' group moves to the library on Thursday, at seven. "
      "Bring the minutes of the last one.\n Coffee is on the club, cake is not. "
      "Directions follow in another message, as soon as somebody writes them down.",
      "aaaa bbbb cccc ddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo",
      "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz x",
      "words   with    runs     of      blanks       that        pass         lines",
      "one\ntwo\n three\n\nfour \x01"
      "cfive six\x01"
      "0 seven\teight nine ten eleven",
      "\xb3graphics\xb3 and caf\x82 among plain words of every length: a bb ccc dddd",
  };
  for (int width : {10, 20, 40, 79}) {
    for (int lines : {0, 3}) {
      for (const std::string& text : texts) {
        std::string sent[2], screen[2];
        for (int i = 0; i < 2; ++i) {
          // A new board for each run, so the two differ in nothing but how often the line is
          // looked at.
          IoBoard io;
          io.line.lookEvery = i == 0 ? 1 : 16;
          io.board.caller.session.screenWidth = static_cast<std::uint8_t>(width);
          io.board.caller.session.screenLines = static_cast<std::uint8_t>(lines);
          io.board.caller.session.ansi = true;
          // Answers the More prompts that come up when lines is 3.
          io.eachWait = [&io] { io.line.type("\r"); };
          // The repeats start where the last text ended, which tries other columns and places on
          // the page.
          for (int repeat = 0; repeat < 3; ++repeat) putText(io.board, text);
          sent[i] = io.sent();
          screen[i] = io.screen();
        }
        EXPECT_EQ(sent[1], sent[0]) << width << " " << lines << " " << text;
        EXPECT_EQ(screen[1], screen[0]) << width << " " << lines << " " << text;
      }
    }
  }
}

// A key waiting is seen at the look that is due: at once after a wait, else
// once the words the last look stood for have gone out.
TEST(OutputBetweenLooks, AKeyIsSeenAtTheNextLook) {
  for (int due : {0, 1, 2, 7, 15, 16}) {
    IoBoard io;
    io.line.lookEvery = 16;
    io.board.io.input.wordsBeforeLook = due;
    io.line.type("S");
    // Stored line ends among the blanks: words that do not go out as plain
    // runs come between the ones that do.
    putText(io.board, "1 2 3\n4 5 6 7\n8 9 10 11 12\n13 14 15 16 17\n18 19 20");
    std::string shown;
    // The look comes after a word has gone out, so 0 and 1 both show "1 ", while 7 shows the words
    // up to "7 ".
    for (int word = 1; word <= std::max(due, 1); ++word) shown += std::to_string(word) + " ";
    EXPECT_EQ(io.sent(), shown) << due;
  }
}

// States 1, 3 and 4 silence both sides. Echo 1 keeps output on the side in use: the modem for {0,
// 1, 0, 1}, the console for {0, 1, 1, 1}. With nobody on line the modem gets nothing, whatever the
// echo.
TEST_F(Output, RoutingFollowsStateEchoModeAndConsoleMode) {
  struct Case {
    std::uint8_t state, echo, consoleMode, onLine;
    bool modem, console;
  } cases[] = {
      {0, 2, 0, 1, true, true},   {5, 2, 0, 1, true, true},   {0, 0, 1, 1, true, true},
      {0, 1, 0, 1, true, false},  {0, 1, 1, 1, false, true},  {0, 2, 0, 0, false, true},
      {1, 2, 0, 1, false, false}, {4, 2, 0, 1, false, false}, {3, 1, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    board.caller.flags.outputState = c.state;
    board.caller.session.echoMode = static_cast<EchoMode>(c.echo);
    board.caller.flags.consoleMode = c.consoleMode;
    board.caller.flags.onLine = c.onLine;
    // The two results are stored, so they follow a change of these fields only once setRouting has
    // run.
    setRouting(board);
    EXPECT_EQ(board.io.output.modemOutput, c.modem) << int(c.state) << int(c.echo);
    EXPECT_EQ(board.io.output.consoleOutput, c.console) << int(c.state) << int(c.echo);
  }
}

// The cursor row adds up over the three calls: 1 after the caller's line, still 1 after the
// console's own line, which goes to the caller alone, and 2 once noPwEcho sends the newline to
// both.
TEST_F(Output, EndOfInputLineGoesToTheSideThatDidNotSeeIt) {
  board.settings.config.noPwEcho = 0;
  board.io.output.column = 5;
  endInputLine(board);  // the caller typed: the console gets the newline
  EXPECT_EQ(io.sent(), "");
  EXPECT_EQ(board.devices.console.screen().cursorRow, 1);
  board.caller.flags.consoleMode = 1;
  endInputLine(board);
  EXPECT_EQ(io.sent(), "\r");
  EXPECT_EQ(board.devices.console.screen().cursorRow, 1);
  board.settings.config.noPwEcho = 1;
  endInputLine(board);
  EXPECT_EQ(io.sent(), "\r");
  EXPECT_EQ(board.devices.console.screen().cursorRow, 2);
}

TEST_F(Output, ConsoleHelpers) {
  board.settings.config.attr = 0x1E;
  board.devices.console.screen().cursorRow = 3;
  // Five letters in 80 columns leave (80 - 5) / 2 = 37 blanks before them. The cursor stays where
  // it was, so the consolePrint below writes over the start of the same row.
  consoleCentred(board, "%s", "title");
  EXPECT_EQ(board.devices.console.screen().rowText(3), std::string(37, ' ') + "title");
  EXPECT_EQ(board.devices.console.screen().at(3, 37).attr, 0x1E);
  consolePrint(board, "only %d\n", 1);
  EXPECT_EQ(io.sent(), "");
  EXPECT_EQ(board.devices.console.screen().rowText(3).substr(0, 6), "only 1");
}

// Of the 400 letters 255 are left. At width 255 that word is too long to fit, so one carriage
// return goes out before it, and the line then holds all 255.
TEST_F(Output, FormattedTextIsCutAt255Bytes) {
  std::string longText(400, 'x');
  board.caller.session.screenWidth = 255;
  printText(board, "%s", longText.c_str());
  EXPECT_EQ(io.sent().size(), 255u + 1);  // the word wraps once at the width
}

}  // namespace
}  // namespace varx::test
