// The character set of a call. The board's text is CP437 throughout; for a
// caller whose terminal speaks UTF-8 the bytes crossing the line are
// translated, the board's into the Unicode characters the console shows for
// them, the caller's back into CP437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varx {

enum class Charset { kCp437, kUtf8 };

// What a port's #CHARSET says: the caller's client chooses, or one for all.
enum class CharsetChoice { kAuto, kCp437, kUtf8 };

// The name the board shows for a character set.
const char* charsetName(Charset charset);

// Appends the board's bytes as UTF-8. The controls a terminal acts on (NUL,
// bell, backspace, tab, linefeed, form feed, carriage return, Ctrl-N, Ctrl-Z
// and ESC) stay as they are; every other byte, the PC's glyphs for the
// other control codes among them, becomes its character.
void appendCp437AsUtf8(std::string_view board, std::string& out);

// The caller's UTF-8 turned into CP437: a character CP437 does not have
// becomes '?', and a malformed or overlong sequence is dropped whole. A
// sequence split between two reads is completed by the next.
class Utf8Decoder {
 public:
  void decode(std::string_view bytes, std::string& out);
  void reset() { need_ = 0; }

 private:
  void finish(std::string& out);

  char32_t code_ = 0;
  char32_t least_ = 0;
  int need_ = 0;
};

}  // namespace varx
