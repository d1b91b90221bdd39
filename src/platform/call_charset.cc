/*
 * Translates text between CP437 and UTF-8. Outgoing bytes are converted one by one without state;
 * incoming ones pass through a decoder whose unfinished character stays in its fields between
 * calls. decode gathers the bits of a sequence and hands it to finish, which checks it and appends
 * one byte or nothing.
 */
#include "platform/call_charset.h"

#include "platform/cp437.h"

namespace varx {

namespace {

bool terminalControl(std::uint8_t c) {
  switch (c) {
    case 0:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 14:
    case 26:
    case 27:
      return true;
    default:
      return false;
  }
}

bool continuation(std::uint8_t c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

const char* charsetName(Charset charset) {
  return charset == Charset::kUtf8 ? "UTF-8" : "CP437";
}

void appendCp437AsUtf8(std::string_view board, std::string& out) {
  out.reserve(out.size() + board.size());
  for (char byte : board) {
    auto c = static_cast<std::uint8_t>(byte);
    if ((c >= 0x20 && c < 0x7F) || terminalControl(c))
      out += byte;
    else
      appendCp437(out, c);
  }
}

void Utf8Decoder::decode(std::string_view bytes, std::string& out) {
  for (char byte : bytes) {
    auto c = static_cast<std::uint8_t>(byte);
    if (need_ > 0) {
      if (continuation(c)) {
        // Each continuation adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
        code_ = code_ << 6 | (c & 0x3F);
        if (--need_ == 0) finish(out);
        continue;
      }
      // The sequence broke off: it is dropped, and this byte starts afresh.
      need_ = 0;
    }
    if (c < 0x80) {
      out += byte;
    } else if (c >= 0xC2 && c <= 0xDF) {
      code_ = c & 0x1F, least_ = 0x80, need_ = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      code_ = c & 0x0F, least_ = 0x800, need_ = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      code_ = c & 0x07, least_ = 0x10000, need_ = 3;
    }
    // Anything else (a stray continuation, C0, C1, F5 and above) is dropped.
  }
}

void Utf8Decoder::finish(std::string& out) {
  bool surrogate = code_ >= 0xD800 && code_ <= 0xDFFF;
  // least_ catches overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (code_ < least_ || surrogate || code_ > 0x10FFFF) return;
  std::uint8_t ch = unicodeToCp437(code_);
  // 0 can only mean "no such character" here, since NUL itself is passed through in decode.
  out += ch != 0 ? static_cast<char>(ch) : '?';
}

}  // namespace varx
