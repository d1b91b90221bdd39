// The translation between the board's CP437 and a UTF-8 caller.
#include "platform/call_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace varx {
namespace {

// Translates short strings between CP437 and UTF-8 in both directions and compares the exact
// bytes. The two helpers wrap the library calls, which append to an output string. Going out needs
// no state, but coming in goes through a Utf8Decoder that remembers an unfinished sequence between
// calls, so the split test keeps one decoder for both halves.
std::string toUtf8(std::string_view board) {
  std::string out;
  appendCp437AsUtf8(board, out);
  return out;
}

// The decoder is new for each call, so a sequence left unfinished by one input cannot run into the
// next.
std::string fromUtf8(std::string_view caller) {
  Utf8Decoder decoder;
  std::string out;
  decoder.decode(caller, out);
  return out;
}

TEST(CallCharset, TypedAccentsArriveAsTheirCp437Bytes) {
  EXPECT_EQ(fromUtf8("Gr\xC3\xBC\xC3\x9F"
                     "e, caf\xC3\xA9"),
            "Gr\x81\xE1"
            "e, caf\x82");
  EXPECT_EQ(toUtf8("Gr\x81\xE1"
                   "e, caf\x82"),
            "Gr\xC3\xBC\xC3\x9F"
            "e, caf\xC3\xA9");
}

TEST(CallCharset, EveryHighByteMakesTheRoundTrip) {
  for (int ch = 0x80; ch <= 0xFF; ++ch) {
    std::string byte(1, static_cast<char>(ch));
    std::string wire = toUtf8(byte);
    std::string glyph;
    appendUtf8(glyph, cp437ToUnicode(static_cast<std::uint8_t>(ch)));
    // The expected bytes are built from the glyph table, so both translations are held to the same
    // table.
    EXPECT_EQ(wire, glyph) << ch;
    EXPECT_EQ(fromUtf8(wire), byte) << ch;
  }
}

TEST(CallCharset, TerminalControlsStayAndOtherControlCodesAreGlyphs) {
  // ESC [ 1 m, CR LF, bell, backspace, tab and Ctrl-N pass; the heart, the
  // arrows and the house are characters.
  EXPECT_EQ(toUtf8("\x1b[1m\r\n\a\b\t\x0e\x0c\x1a"), "\x1b[1m\r\n\a\b\t\x0e\x0c\x1a");
  // The length is given because a plain "\0" literal would make an empty string.
  EXPECT_EQ(toUtf8(std::string("\0", 1)), std::string("\0", 1));
  EXPECT_EQ(toUtf8("\x03\x18\x7f"), "\xE2\x99\xA5\xE2\x86\x91\xE2\x8C\x82");
  // A box line of a help file.
  EXPECT_EQ(toUtf8("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
}

TEST(CallCharset, BadInputIsDroppedOrReplaced) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"no CP437 character",
       "\xE2\x82\xAC"
       "5",
       "?5"},                                              // the euro sign
      {"a glyph of a control code", "\xE2\x98\xBA", "?"},  // a pasted smiley is no Ctrl-A
      {"stray continuation",
       "a\x80\xBF"
       "b",
       "ab"},
      {"overlong slash",
       "\xC0\xAF\xE0\x80\xAF"
       "x",
       "x"},
      {"overlong three bytes",
       "\xE0\x9F\xBF"
       "x",
       "x"},
      {"surrogate",
       "\xED\xA0\x80"
       "x",
       "x"},
      {"beyond Unicode",
       "\xF4\x90\x80\x80\xF5\x80"
       "x",
       "x"},
      {"broken off by ASCII",
       "\xC3"
       "A\xE2\x94"
       "B",
       "AB"},
      {"broken off by a lead byte", "\xC3\xC3\xA9", "\x82"},
      {"four bytes outside CP437",
       "\xF0\x9F\x98\x80"
       "!",
       "?!"},
      {"no-break space", "\xC2\xA0", "\xFF"},
  };
  // A well-formed character that CP437 lacks becomes one '?', whatever its length, while malformed
  // bytes vanish. The byte that breaks a sequence off is still read: C3 C3 A9 loses the first C3
  // and yields 82.
  for (const Case& c : cases) EXPECT_EQ(fromUtf8(c.in), c.out) << c.name;
}

TEST(CallCharset, SequencesSplitBetweenReadsAreCompleted) {
  const std::string typed = "\xE2\x95\x90\xC3\xA9\xF0\x9F\x98\x80";
  // The cuts run from 0 to 9, so either half may be empty and each sequence is split at each of
  // its bytes.
  for (std::size_t cut = 0; cut <= typed.size(); ++cut) {
    Utf8Decoder decoder;
    std::string out;
    decoder.decode(std::string_view(typed).substr(0, cut), out);
    decoder.decode(std::string_view(typed).substr(cut), out);
    EXPECT_EQ(out, "\xCD\x82?") << cut;
  }
}

}  // namespace
}  // namespace varx
