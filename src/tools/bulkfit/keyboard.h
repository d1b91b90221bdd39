// The sysop's answers on standard input: whole lines for the questions, and
// a look at the terminal for the debug key while the ring is read.
#pragma once

#include <termios.h>

#include <optional>
#include <string>

namespace varx::bulkfit {

class Keyboard {
 public:
  Keyboard();
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // The next line typed, without its line end; nothing at the end of input.
  std::optional<std::string> line();
  // A key pressed at the terminal, without waiting; -1 when there is none.
  // Input that is not a terminal is never looked at here, so answers typed
  // ahead stay for the questions.
  int pollKey();

 private:
  bool terminal_ = false;
  termios saved_{};
};

}  // namespace varx::bulkfit
