/*
 * Reads answers from descriptor 0 one byte at a time and without a buffer, so what is typed ahead
 * stays for the next question. The terminal leaves line mode only for a single key read, and the
 * settings saved at construction are put back afterwards.
 */
#include "platform/stdin_keyboard.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace varx {

StdinKeyboard::StdinKeyboard() {
  terminal_ = ::isatty(0) == 1 && ::tcgetattr(0, &saved_) == 0;
}

StdinKeyboard::~StdinKeyboard() {
  if (terminal_) ::tcsetattr(0, TCSANOW, &saved_);
}

int StdinKeyboard::byte() {
  for (;;) {
    unsigned char c;
    ssize_t n = ::read(0, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 ? c : -1;
  }
}

int StdinKeyboard::rawByte(bool wait) {
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = wait ? 1 : 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(0, TCSANOW, &raw) != 0) return wait ? byte() : -1;
  int c = byte();  // without waiting, a read of nothing ends at once
  ::tcsetattr(0, TCSANOW, &saved_);
  return c;
}

std::optional<std::string> StdinKeyboard::line() {
  std::fflush(stdout);
  std::string out;
  for (int c = byte(); c != '\n'; c = byte()) {
    // Input that ends without a line feed still gives its text; with nothing collected there is no
    // line.
    if (c < 0) return out.empty() ? std::nullopt : std::optional(out);
    if (c != '\r') out += static_cast<char>(c);
  }
  return out;
}

int StdinKeyboard::key() {
  std::fflush(stdout);
  return terminal_ ? rawByte(true) : byte();
}

int StdinKeyboard::pollKey() {
  return terminal_ ? rawByte(false) : -1;
}

std::string trimmedAnswer(std::string_view text) {
  std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return "";
  return std::string(text.substr(from, text.find_last_not_of(" \t") - from + 1));
}

long typedNumber(std::string_view text) {
  // Nine digits give at most 999999999, which fits a 32-bit long, so the sum below cannot
  // overflow.
  if (text.empty() || text.size() > 9) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace varx
