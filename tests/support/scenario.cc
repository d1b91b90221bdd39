/*
 * Plays a scripted caller against a whole board. The Script methods only queue steps; they run
 * when the board waits, as the clock's onWait hook calls step(), which works through the queue
 * until a step is not yet done. What the board sends is gathered in a transcript, which the line
 * expects search. Once the queue is empty, step() asks the board to exit. run() keeps the hook in
 * place only around its body.
 */
#include "support/scenario.h"

#include "main/startup.h"

namespace varx::test {

Script& Script::connect(long bitsPerSecond) {
  return then([bitsPerSecond](Scenario& s) {
    s.line().dcd = true;
    // An intelligent modem says so in a result code; a dumb one only raises
    // the carrier.
    if (s.board().settings.config.dumbModem != 0) return;
    // Speeds not listed fall through to "10", so the default 2400 sends "10\r".
    const char* code = bitsPerSecond == 300    ? "1"
                       : bitsPerSecond == 1200 ? "5"
                       : bitsPerSecond == 9600 ? "13"
                                               : "10";
    s.line().type(std::string(code) + "\r");
  });
}
Script& Script::dropCarrier() {
  return then([](Scenario& s) { s.line().dcd = false; });
}
Script& Script::send(std::string text) {
  return then([text](Scenario& s) { s.line().type(text); });
}
Script& Script::console(std::string text) {
  return then([text](Scenario& s) { s.consoleKeys().type(text); });
}
Script& Script::expect(std::string text) {
  steps_.push_back({Step::kExpectLine, std::move(text), {}, 0});
  return *this;
}
Script& Script::expectConsole(std::string text) {
  steps_.push_back({Step::kExpectConsole, std::move(text), {}, 0});
  return *this;
}
Script& Script::pause(int ms) {
  steps_.push_back({Step::kPause, {}, {}, ms});
  return *this;
}
Script& Script::then(std::function<void(Scenario&)> step) {
  steps_.push_back({Step::kAction, {}, std::move(step), 0});
  return *this;
}

Script& Script::logIn(const std::string& login) {
  return send(login + "\r").expect("Lobby>");
}

Script& Script::startMailTo(const std::string& name) {
  return send(".").send("E").expect("Enter").send("E").expect("recipient").send(name + "\r");
}

Script& Script::writeAndSave(const std::string& text) {
  // The first \r ends the last line of text; the second makes the empty line that ends the entry.
  return expect("Use an empty line to end.").send(text + "\r\r").expect("Entry command:").send("S");
}

Script& Script::registerAtConsole(const std::string& login, const std::string& name) {
  return expectConsole("Lobby>")
      .console("L")
      .expectConsole("initials")
      .console(login + "\r")
      .expectConsole("Enter as new user")
      .console("Y")
      .expectConsole("Is this OK")
      .console("Y")
      .expectConsole("your 'nym")
      .console(name + "\r")
      .expectConsole("OK? (Y/N/A)")
      .console("Y");
}

Script& Script::editAccountAtConsole(const std::string& name) {
  constexpr std::uint8_t kF6 = 0x40;
  // A function key has no character, so the pair carries 0 and the scan code instead.
  return then([](Scenario& x) {
           x.consoleKeys().pushKey({0, kF6});
         })
      .expectConsole("Privileged function:")
      .console("U")
      .expectConsole("who")
      .console(name + "\r")
      .expectConsole("Change:");
}

Scenario::Scenario(bool fromSample) : home_(fromSample) {
  board_ = std::make_unique<Board>(Platform{clock_, console_, line_, speaker_}, home_.path());
  clock_.onWait = [this] { step(); };
}

Scenario::~Scenario() {
  // Taken off first, so that a wait while the members are being destroyed cannot call step() on a
  // half-gone object.
  clock_.onWait = nullptr;
}

void Scenario::collect() {
  transcript_ += line_.takeSent();
}

// One round of the script, run each time the board waits.
void Scenario::step() {
  collect();
  if (speaker_.sounding) return;
  while (!script_.steps_.empty()) {
    Script::Step& next = script_.steps_.front();
    // -1 marks a step not looked at yet; its time runs from the first round that reaches it.
    if (stepStarted_ < 0) stepStarted_ = clock_.millis();
    std::int64_t waited = clock_.millis() - stepStarted_;
    bool done = true;
    switch (next.kind) {
      case Script::Step::kAction:
        next.action(*this);
        break;
      case Script::Step::kPause:
        done = waited >= next.ms;
        break;
      case Script::Step::kExpectLine: {
        auto at = transcript_.find(next.text, searchFrom_);
        done = at != std::string::npos;
        // The next search starts after this match, so a text expected twice must be sent twice:
        // "Lobby>" found at 100 moves the start to 106.
        if (done) searchFrom_ = at + next.text.size();
        break;
      }
      case Script::Step::kExpectConsole:
        // The whole screen is searched each time, so text still showing from an earlier step
        // satisfies this at once.
        done = consoleText().find(next.text) != std::string::npos;
        break;
    }
    // With the default of 120, a step not done after more than 120000 ms fails the script; pauses
    // fall under this limit too.
    if (!done && waited > expectSeconds * 1000LL) {
      failure_ = "timed out waiting for \"" + next.text + "\"";
      script_.steps_.clear();
      break;
    }
    if (!done) return;
    script_.steps_.pop_front();
    stepStarted_ = -1;
  }
  // Reached with an empty queue, after a timeout as well; an exit request already made keeps its
  // value.
  board_->caller.flags.exitRequest =
      board_->caller.flags.exitRequest ? board_->caller.flags.exitRequest : 1;
}

int Scenario::start() {
  int status = runBoard(*board_);
  collect();
  if (!script_.steps_.empty() && failure_.empty())
    failure_ = "the board stopped before the script ended";
  return status;
}

void Scenario::run(const std::function<void(Board&)>& body) {
  auto onWait = std::move(clock_.onWait);
  // Without the hook, waits in systemUp neither use up steps nor, with an empty script, ask for an
  // exit.
  clock_.onWait = nullptr;
  systemUp(*board_);
  clock_.onWait = std::move(onWait);
  body(*board_);
  collect();
  clock_.onWait = nullptr;
  systemDown(*board_);
  collect();
}

void Scenario::drive() {
  while (!script_.steps_.empty()) clock_.sleep(10);
}

void Scenario::callerOnLine() {
  line_.open();
  line_.dtr = true;
  line_.dcd = true;
  SessionFlags& flags = board_->caller.flags;
  flags.onLine = flags.carrierSeen = 1;
  flags.consoleMode = flags.localSession = 0;
}

}  // namespace varx::test
