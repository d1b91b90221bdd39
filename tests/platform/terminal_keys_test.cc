// The terminal key decoder, fed the byte sequences real terminals send.
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace varx {

// For readable failures.
void PrintTo(const PcKey& key, std::ostream* os) {
  *os << "{" << int(key.ascii) << ", 0x" << std::hex << int(key.scan) << std::dec << "}";
}

namespace {

constexpr std::uint8_t kEsc = 0x1B;

PcKey ext(std::uint8_t scanCode) {
  return {0, scanCode};
}
PcKey ch(std::uint8_t ascii) {
  return {ascii, 0};
}
// In these tables Alt-x and Alt-Shift-X both expect the code made from the capital letter, so the
// tests pass capitals here.
PcKey alt(char letter) {
  return {0, scan::altLetter(letter)};
}

// Takes keys in the order the decoder queued them. Call it only after the feeding and any advance
// that should settle a pending Esc, since it passes no time to the decoder itself.
std::vector<PcKey> drain(TerminalKeyDecoder& decoder) {
  std::vector<PcKey> keys;
  while (decoder.keyWaiting()) keys.push_back(decoder.readKey());
  return keys;
}

// All bytes at once, as a terminal writes a key, then enough time to settle.
std::vector<PcKey> decode(const std::string& bytes) {
  TerminalKeyDecoder decoder;
  // Every byte carries the same time, 1000, so no time-out can fall between two bytes of a case.
  for (char byte : bytes) decoder.feed(static_cast<std::uint8_t>(byte), 1000);
  // One second of silence settles what is still open: a lone Esc becomes a key, and an unfinished
  // sequence such as "\x1b[1;2" yields nothing.
  decoder.advance(2000);
  return drain(decoder);
}

struct Case {
  const char* what;
  // A std::string, so that a case can hold a NUL byte. That needs the length form, std::string(1,
  // '\0'), because a plain literal would end at the NUL and give an empty string.
  std::string bytes;
  std::vector<PcKey> keys;
};

void expectCases(const std::vector<Case>& cases) {
  // EXPECT rather than ASSERT, so one wrong case does not hide the ones after it; `what` names the
  // case that failed.
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeys, PlainKeysArriveAsTheirCodes) {
  expectCases({
      {"letter", "a", {ch('a')}},
      {"Enter", "\r", {ch('\r')}},
      {"Backspace as DEL", "\x7f", {ch(0x7F)}},
      {"Ctrl-H", "\b", {ch(8)}},
      {"Ctrl-A", "\x01", {ch(1)}},
      {"Tab", "\t", {ch('\t')}},
      {"Ctrl-@", std::string(1, '\0'), {ext(0x03)}},
      {"several", "ab1", {ch('a'), ch('b'), ch('1')}},
  });
}

// The number after the semicolon is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 7 is Alt
// with Ctrl and counts as Alt, and 6 is Shift with Ctrl and counts as Ctrl. The key numbers before
// it have gaps: F5 is 15 but F6 is 17, and F10 is 21 but F11 is 23, so a code cannot be found by
// one subtraction over the whole range.
TEST(TerminalKeys, FunctionKeysInEveryTerminalsForm) {
  expectCases({
      {"xterm F1", "\x1bOP", {ext(scan::kF1)}},
      {"xterm F4", "\x1bOS", {ext(scan::kF1 + 3)}},
      {"VT220 F1", "\x1b[11~", {ext(scan::kF1)}},
      {"F5", "\x1b[15~", {ext(scan::kF1 + 4)}},
      {"F6", "\x1b[17~", {ext(scan::kF1 + 5)}},
      {"F10", "\x1b[21~", {ext(scan::kF10)}},
      {"F11", "\x1b[23~", {ext(0x85)}},
      {"F12", "\x1b[24~", {ext(0x86)}},
      {"Linux F1", "\x1b[[A", {ext(scan::kF1)}},
      {"Linux F5", "\x1b[[E", {ext(scan::kF1 + 4)}},
      {"xterm Shift-F1", "\x1b[1;2P", {ext(scan::kShiftF1)}},
      {"xterm Ctrl-F1", "\x1b[1;5P", {ext(scan::kCtrlF1)}},
      {"xterm Alt-F1", "\x1b[1;3P", {ext(scan::kAltF1)}},
      {"old xterm Shift-F1", "\x1bO2P", {ext(scan::kShiftF1)}},
      {"xterm Shift-F6", "\x1b[17;2~", {ext(89)}},
      {"xterm Alt-F6", "\x1b[17;3~", {ext(109)}},
      {"Meta counts as Alt", "\x1b[17;9~", {ext(109)}},
      {"Alt wins over Ctrl", "\x1b[17;7~", {ext(109)}},
      {"Ctrl wins over Shift", "\x1b[21;6~", {ext(scan::kCtrlF1 + 9)}},
      {"Linux Shift-F3", "\x1b[25~", {ext(scan::kShiftF1 + 2)}},
      {"Linux Shift-F6", "\x1b[29~", {ext(89)}},
      {"Linux Shift-F10", "\x1b[34~", {ext(scan::kShiftF1 + 9)}},
      {"rxvt Ctrl-F6", "\x1b[17^", {ext(scan::kCtrlF1 + 5)}},
      {"rxvt Shift-F11", "\x1b[23$", {ext(0x87)}},
      {"Alt by a second ESC", "\x1b\x1b[17~", {ext(109)}},
      {"Alt by a second ESC, xterm form", "\x1b\x1bOP", {ext(scan::kAltF1)}},
  });
}

// Shift is ignored on a cursor key, but Ctrl and Alt are not: they give codes of their own, so
// Ctrl-PgUp must not page up. Keypad keys in application mode come back as the plain characters
// printed on them.
TEST(TerminalKeys, CursorAndEditingKeys) {
  expectCases({
      {"Up", "\x1b[A", {ext(scan::kUp)}},
      {"Up, application mode", "\x1bOA", {ext(scan::kUp)}},
      {"Down", "\x1b[B", {ext(scan::kDown)}},
      {"Right", "\x1b[C", {ext(scan::kRight)}},
      {"Left", "\x1bOD", {ext(scan::kLeft)}},
      {"Home, xterm", "\x1b[H", {ext(scan::kHome)}},
      {"Home, application mode", "\x1bOH", {ext(scan::kHome)}},
      {"Home, VT220", "\x1b[1~", {ext(scan::kHome)}},
      {"Home, rxvt", "\x1b[7~", {ext(scan::kHome)}},
      {"End, xterm", "\x1b[F", {ext(scan::kEnd)}},
      {"End, VT220", "\x1b[4~", {ext(scan::kEnd)}},
      {"End, rxvt", "\x1b[8~", {ext(scan::kEnd)}},
      {"PgUp", "\x1b[5~", {ext(scan::kPgUp)}},
      {"PgDn", "\x1b[6~", {ext(scan::kPgDn)}},
      {"Insert", "\x1b[2~", {ext(scan::kInsert)}},
      {"Delete", "\x1b[3~", {ext(scan::kDelete)}},
      {"Shift-Up is Up", "\x1b[1;2A", {ext(scan::kUp)}},
      {"Ctrl-PgUp is not PgUp", "\x1b[5;5~", {ext(0x84)}},
      {"Alt-End is not End", "\x1b[1;3F", {ext(0x9F)}},
      {"Shift-Tab", "\x1b[Z", {ext(0x0F)}},
      {"keypad Enter", "\x1bOM", {ch('\r')}},
      {"keypad 1", "\x1bOq", {ch('1')}},
      {"keypad +", "\x1bOk", {ch('+')}},
  });
}

// Only a letter after Esc makes an Alt key; a digit or Enter gives Esc and then the key itself.
// "\x1bO" and "\x1b[" could also begin a longer sequence, so silence has to decide them: O is a
// letter and becomes Alt-O, while [ becomes two keys. Literals are split before "d" and "1"
// because those are hex digits and would be read as part of \x1b.
TEST(TerminalKeys, AltAndEscape) {
  expectCases({
      {"Alt-x", "\x1bx", {alt('X')}},
      {"Alt-Shift-X", "\x1bX", {alt('X')}},
      {"Alt-d",
       "\x1b"
       "d",
       {alt('D')}},
      {"Alt-o, left alone", "\x1bO", {alt('O')}},
      {"lone Esc", "\x1b", {ch(kEsc)}},
      {"Esc twice", "\x1b\x1b", {ch(kEsc), ch(kEsc)}},
      {"Esc three times", "\x1b\x1b\x1b", {ch(kEsc), ch(kEsc), ch(kEsc)}},
      {"Esc then Alt-x", "\x1b\x1bx", {ch(kEsc), alt('X')}},
      {"Alt with a digit",
       "\x1b"
       "1",
       {ch(kEsc), ch('1')}},
      {"Alt with Enter", "\x1b\r", {ch(kEsc), ch('\r')}},
      {"Alt-[, left alone", "\x1b[", {ch(kEsc), ch('[')}},
  });
}

// A character without a usable CP437 code gives no key at all. The smiley is glyph 1 in CP437, and
// passing it on would look like Ctrl-A. A byte that cuts a character short is not lost with it: in
// "\xc3z" the lead byte goes and the z still arrives.
TEST(TerminalKeys, TypedTextInUtf8BecomesCp437) {
  expectCases({
      {"e acute", "\xc3\xa9", {ch(0x82)}},
      {"pound", "\xc2\xa3", {ch(0x9C)}},
      {"sharp s", "\xc3\x9f", {ch(0xE1)}},
      {"box corner", "\xe2\x95\x94", {ch(0xC9)}},
      {"a smiley is not Ctrl-A", "\xe2\x98\xba", {}},
      {"euro has no CP437 code", "\xe2\x82\xac", {}},
      {"emoji", "\xf0\x9f\x98\x80x", {ch('x')}},
      {"over-long NUL", "\xc0\x80", {}},
      {"over-long three bytes", "\xe0\x80\xafz", {ch('z')}},
      {"cut short by a letter", "\xc3z", {ch('z')}},
      {"cut short by Esc", "\xc3\x1bOP", {ext(scan::kF1)}},
      {"stray continuation", "\x80\xbfq", {ch('q')}},
      {"bytes no UTF-8 uses", "\xff\xfe\xf5r", {ch('r')}},
  });
}

// A dropped sequence takes its final byte along, so "\x1b[5zd" gives only d, whereas a control key
// that cuts one short still counts. The huge numbers are 2^32 + 1 and 2^32 + 3: cut to 32 bits
// they would read as 1 and 3, a valid Home key with Alt.
TEST(TerminalKeys, BrokenAndForeignSequencesAreDropped) {
  expectCases({
      {"unknown key number", "\x1b[99~a", {ch('a')}},
      {"device attributes report", "\x1b[?1;2cb", {ch('b')}},
      {"mouse report", "\x1b[<0;12;5Mc", {ch('c')}},
      {"unknown final", "\x1b[5zd", {ch('d')}},
      {"unknown SS3 final", "\x1bOze", {ch('e')}},
      {"Linux form, bad letter", "\x1b[[Zf", {ch('f')}},
      {"cut short by a control key", "\x1b[1\r", {ch('\r')}},
      {"cut short by another key", "\x1b[1\x1bOP", {ext(scan::kF1)}},
      {"truncated, then silence", "\x1b[1;2", {}},
      {"over-long", "\x1b[" + std::string(200, '1') + "~g", {ch('g')}},
      {"over-long, cut by Esc", "\x1b[" + std::string(40, ';') + "\x1bOQ", {ext(scan::kF1 + 1)}},
      {"huge numbers", "\x1b[4294967297;4294967299~h", {ch('h')}},
      {"keys around a sequence", "ab\x1bOPc", {ch('a'), ch('b'), ext(scan::kF1), ch('c')}},
  });
}

TEST(TerminalKeys, EscapeIsTimedFromTheLastByte) {
  const int timeout = TerminalKeyDecoder::kEscapeTimeoutMs;
  TerminalKeyDecoder decoder;
  // Minus one means nothing is pending, so a caller has no deadline to wait for.
  EXPECT_EQ(decoder.msUntilTimeout(0), -1);

  decoder.feed(kEsc, 100);
  // The deadline is 100 + timeout; asked at 110, ten of those milliseconds are gone.
  EXPECT_EQ(decoder.msUntilTimeout(110), timeout - 10);
  decoder.advance(100 + timeout - 1);
  EXPECT_FALSE(decoder.keyWaiting());
  decoder.feed('x', 100 + timeout - 1);  // still in time: Alt-x
  EXPECT_EQ(drain(decoder), std::vector<PcKey>{alt('X')});

  decoder.feed(kEsc, 1000);
  // Exactly at the deadline counts as expired, while one millisecond earlier, as above, did not.
  decoder.advance(1000 + timeout);
  EXPECT_EQ(decoder.msUntilTimeout(1000 + timeout), -1);
  EXPECT_EQ(drain(decoder), std::vector<PcKey>{ch(kEsc)});

  // A key after the time-out is a key of its own, settling the Esc first.
  decoder.feed(kEsc, 2000);
  // No advance comes between the two bytes, so feed itself has to notice that the time ran out.
  decoder.feed('x', 2000 + timeout);
  EXPECT_EQ(drain(decoder), (std::vector<PcKey>{ch(kEsc), ch('x')}));

  // A sequence that arrives slowly but within the time-out between its bytes.
  std::int64_t at = 3000;
  // The seven bytes together take far longer than one time-out, so this passes only if each byte
  // starts the wait afresh.
  for (char byte : std::string("\x1b[17;3~")) decoder.feed(byte, at += timeout - 1);
  EXPECT_EQ(drain(decoder), std::vector<PcKey>{ext(109)});
}

TEST(TerminalKeys, GarbageNeverWedgesTheDecoder) {
  // A fixed seed, so that a failure comes back the same on the next run.
  std::mt19937 random(20240611);
  // Sequence-heavy noise: mostly ESC, '[', 'O', digits and ';'.
  const std::string alphabet = "\x1b\x1b\x1b[[[OO0123456789;;~~ABPZ$^@\xc3\xe2\x80\xa9\x7f\r";
  TerminalKeyDecoder decoder;
  std::int64_t now = 0;
  std::size_t fed = 0, keys = 0;
  for (int round = 0; round < 20000; ++round) {
    int length = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      // About one byte in four may have any value from 0 to 255; the rest come from the alphabet.
      std::uint8_t byte = random() % 4 == 0 ? static_cast<std::uint8_t>(random())
                                            : alphabet[random() % alphabet.size()];
      decoder.feed(byte, now);
      ++fed;
      // The -1 for nothing pending passes too; what must not happen is a wait longer than one
      // time-out.
      ASSERT_LE(decoder.msUntilTimeout(now), TerminalKeyDecoder::kEscapeTimeoutMs);
    }
    // A pause of 0 to 59 ms. After a short one a sequence may still be open, so it can run on into
    // the next round.
    now += random() % 60;
    decoder.advance(now);
    keys += drain(decoder).size();
  }
  // Noise may be dropped but never multiplied: there can be no more keys than bytes.
  EXPECT_LE(keys, fed);
  // After a second of silence nothing may be left over, so the k that follows must arrive as
  // itself and alone.
  decoder.advance(now + 1000);
  drain(decoder);
  decoder.feed('k', now + 1000);
  EXPECT_EQ(drain(decoder), std::vector<PcKey>{ch('k')});
}

}  // namespace
}  // namespace varx
