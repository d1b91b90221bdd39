/*
 * Reads standard input byte by byte, with no buffer of its own, so line() and key() can take turns
 * without losing what was typed ahead.
 */
#include "tools/rostrim/keyboard.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace varx::rostrim {

Keyboard::Keyboard() {
  terminal_ = ::isatty(0) == 1 && ::tcgetattr(0, &saved_) == 0;
}

Keyboard::~Keyboard() {
  if (terminal_) ::tcsetattr(0, TCSANOW, &saved_);
}

int Keyboard::byte() {
  for (;;) {
    unsigned char c;
    ssize_t n = ::read(0, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 ? c : -1;
  }
}

std::optional<std::string> Keyboard::line() {
  std::fflush(stdout);
  std::string out;
  for (int c = byte(); c != '\n'; c = byte()) {
    // Input that ends in mid-line still gives what was collected; nullopt is for an end with
    // nothing collected.
    if (c < 0) return out.empty() ? std::nullopt : std::optional(out);
    if (c != '\r') out += static_cast<char>(c);
  }
  return out;
}

int Keyboard::key() {
  std::fflush(stdout);
  if (!terminal_) return byte();
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(0, TCSANOW, &raw) != 0) return byte();
  int c = byte();
  ::tcsetattr(0, TCSANOW, &saved_);
  return c;
}

}  // namespace varx::rostrim
