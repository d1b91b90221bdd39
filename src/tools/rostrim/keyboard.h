// The sysop's answers on standard input: whole lines for the new size, and
// single keys for the questions that take one.
#pragma once

#include <termios.h>

#include <optional>
#include <string>

namespace varx::rostrim {

class Keyboard {
 public:
  Keyboard();
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // The next line typed, without its line end; nothing at the end of input.
  std::optional<std::string> line();
  // The next key, as soon as it is pressed; -1 at the end of input.
  int key();

 private:
  int byte();
  bool terminal_ = false;
  termios saved_{};
};

}  // namespace varx::rostrim
