// The sysop's answers to a companion program on standard input: whole lines
// for the questions, single keys for those that take one, and a look at the
// terminal for a key pressed while the program works. Input that is not a
// terminal (answers piped in) is read byte by byte as it comes.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace varx {

class StdinKeyboard {
 public:
  StdinKeyboard();
  ~StdinKeyboard();
  StdinKeyboard(const StdinKeyboard&) = delete;
  StdinKeyboard& operator=(const StdinKeyboard&) = delete;

  // The next line typed, without its line end; nothing at the end of input.
  std::optional<std::string> line();
  // The next key, as soon as it is pressed and without echo; -1 at the end
  // of input.
  int key();
  // A key pressed at the terminal, without waiting; -1 when there is none.
  // Input that is not a terminal is never looked at here, so answers typed
  // ahead stay for the questions.
  int pollKey();

 private:
  int byte();
  // One byte from the terminal out of line mode and echo; `wait` says
  // whether to wait for one.
  int rawByte(bool wait);

  bool terminal_ = false;
  termios saved_{};
};

// An answer without the blanks and tabs around it.
std::string trimmedAnswer(std::string_view text);
// A number typed as up to nine digits alone; -1 for anything else.
long typedNumber(std::string_view text);

}  // namespace varx
