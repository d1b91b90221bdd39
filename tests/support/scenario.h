// A whole board in a temporary home with a fake clock, a headless console and
// a scripted caller on a fake line:
//
//   Scenario s;
//   s.script().connect().expect("Lobby>").send("G").expect("Mail>");
//   s.start();          // systemUp, welcome, command loop, systemDown
//   EXPECT_TRUE(s.ok()) << s.failure();
//
// Script steps run whenever the board waits for something. An `expect` gives
// the board up to `expectSeconds` of board time to send the text; when the
// script is done (or a step fails), the board is asked to stop.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "board/board.h"
#include "support/temp_home.h"

namespace varx::test {

class Scenario;

class Script {
 public:
  // Raises carrier and sends the connect result code, as a modem that has
  // answered a call at that speed.
  Script& connect(long bitsPerSecond = 2400);
  Script& dropCarrier();
  // Text typed by the caller.
  Script& send(std::string text);
  // Keys typed at the console.
  Script& console(std::string text);
  // Waits until the caller has been sent `text`.
  Script& expect(std::string text);
  // Waits until the console screen shows `text`.
  Script& expectConsole(std::string text);
  // Lets `ms` of board time pass.
  Script& pause(int ms);
  // Any other step.
  Script& then(std::function<void(Scenario&)> step);

  // Steps of the board's dialogues.
  //
  // "initials;password" typed at the login prompt, on to the Lobby's prompt.
  Script& logIn(const std::string& login);
  // .Enter E from the room prompt, with `name` typed as the recipient.
  Script& startMailTo(const std::string& name);
  // The editor's text, once it asks for it, and Save.
  Script& writeAndSave(const std::string& text);
  // At the console, from the Lobby's prompt: a new account registered with
  // "initials;password" and the name `name`, taking every offered default.
  Script& registerAtConsole(const std::string& login, const std::string& name);
  // At the console: F6, then the account editor opened on `name`.
  Script& editAccountAtConsole(const std::string& name);

 private:
  friend class Scenario;
  struct Step {
    enum Kind { kAction, kExpectLine, kExpectConsole, kPause } kind;
    std::string text;
    std::function<void(Scenario&)> action;
    int ms = 0;
  };
  std::deque<Step> steps_;
};

class Scenario {
 public:
  explicit Scenario(bool fromSample = true);
  ~Scenario();

  Board& board() { return *board_; }
  FakeClock& clock() { return clock_; }
  FakeLine& line() { return line_; }
  HeadlessConsole& consoleKeys() { return console_; }
  RecordingSpeaker& speaker() { return speaker_; }
  TempHome& home() { return home_; }
  Script& script() { return script_; }

  // Runs the board from start-up to close-down; returns the exit status.
  int start();
  // Runs only `body` on a board that was brought up, then closes it down.
  void run(const std::function<void(Board&)>& body);
  // Drives the script until it is done (for tests calling single functions).
  void drive();
  // A caller already connected, for tests calling single functions: the
  // line open with DTR and carrier, the board on line for the caller.
  void callerOnLine();

  bool ok() const { return failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // Everything the caller was sent so far.
  const std::string& callerSaw() const { return transcript_; }
  std::string consoleText() const { return board_->devices.console.screen().text(); }

  int expectSeconds = 120;

 private:
  void step();
  void collect();

  TempHome home_;
  FakeClock clock_;
  HeadlessConsole console_;
  FakeLine line_;
  RecordingSpeaker speaker_;
  std::unique_ptr<Board> board_;
  Script script_;
  std::string transcript_;
  std::size_t searchFrom_ = 0;
  std::int64_t stepStarted_ = -1;
  std::string failure_;
};

// What the caller's screen shows: backspaces take back the character before
// them, carriage returns and NULs show nothing.
inline std::string rendered(const std::string& sent) {
  std::string out;
  for (char c : sent) {
    if (c == '\b') {
      if (!out.empty() && out.back() != '\n') out.pop_back();
    } else if (c != '\r' && c != '\0') {
      out += c;
    }
  }
  return out;
}

}  // namespace varx::test
