/*
 * Reads standard input byte by byte for both questions and key presses, changing the terminal's
 * mode only for the moment of a key check.
 */
#include "tools/bulkfit/keyboard.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace varx::bulkfit {

Keyboard::Keyboard() {
  terminal_ = ::isatty(0) == 1 && ::tcgetattr(0, &saved_) == 0;
}

Keyboard::~Keyboard() {
  if (terminal_) ::tcsetattr(0, TCSANOW, &saved_);
}

std::optional<std::string> Keyboard::line() {
  std::fflush(stdout);
  std::string out;
  for (;;) {
    char c;
    ssize_t n = ::read(0, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // A last line without a line end still counts as an answer.
    if (n <= 0) return out.empty() ? std::nullopt : std::optional(out);
    if (c == '\n') break;
    if (c != '\r') out += c;
  }
  return out;
}

int Keyboard::pollKey() {
  if (!terminal_) return -1;
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With both at 0 the read returns at once, key or no key.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(0, TCSANOW, &raw) != 0) return -1;
  unsigned char c;
  ssize_t n = ::read(0, &c, 1);
  ::tcsetattr(0, TCSANOW, &saved_);
  return n == 1 ? c : -1;
}

}  // namespace varx::bulkfit
