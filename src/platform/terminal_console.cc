// The console on the terminal varx runs in: raw keyboard, the alternate
// screen with autowrap off (so writing the bottom-right cell of the status row
// cannot scroll), and the PC screen drawn through the ANSI renderer.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ansi_renderer.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/terminal_keys.h"

namespace varx {

namespace {

// What the signal and exit handlers need; a handler can reach nothing else.
struct termios savedModes;
volatile std::sig_atomic_t rawModeOn = 0;
volatile std::sig_atomic_t resized = 0;

// Signals that end the program without running exit handlers: the terminal is
// given back before the default action takes its course. Signals somebody
// else catches or ignores are left to them.
constexpr int kFatalSignals[] = {SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction previousActions[std::size(kFatalSignals)];
bool caught[std::size(kFatalSignals)];
struct sigaction previousResize;

void restoreTerminal() {
  if (!rawModeOn) return;
  rawModeOn = 0;
  // Only async-signal-safe calls here.
  [[maybe_unused]] ssize_t ignored =
      ::write(STDOUT_FILENO, kAnsiLeaveScreen.data(), kAnsiLeaveScreen.size());
  ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

void onFatalSignal(int sig, siginfo_t* info, void*) {
  restoreTerminal();
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) ::sigaction(sig, &previousActions[i], nullptr);
  // A real fault comes again when the handler returns, now to the default
  // action; a sent signal has to be sent again.
  if (info == nullptr || info->si_code <= 0 || sig == SIGINT || sig == SIGQUIT || sig == SIGABRT)
    ::raise(sig);
}

void onResize(int) {
  resized = 1;
}

class TerminalConsole final : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override { finish(); }
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool keyWaiting() override;
  PcKey readKey() override;
  void refresh() override;
  int pollFd() const override { return gone_ ? -1 : STDIN_FILENO; }
  void suspend() override;
  void resume() override;

  // Gives the terminal back for good and leaves the last screen's text on it.
  void finish();

 private:
  void enter();
  void leave();
  void readInput();
  void send(std::string_view bytes);
  void printFinalScreen();

  AnsiRenderer renderer_;
  TerminalKeyDecoder decoder_;
  bool suspended_ = false;
  bool gone_ = false;  // the terminal hung up
  bool finished_ = false;
};

// The console the exit handler must finish; there is only one terminal.
TerminalConsole* current = nullptr;

void finishAtExit() {
  if (current != nullptr) current->finish();
}

TerminalConsole::TerminalConsole() {
  current = this;
  static bool exitHandlerInstalled = false;
  if (!exitHandlerInstalled) exitHandlerInstalled = std::atexit(finishAtExit) == 0;

  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    ::sigaction(kFatalSignals[i], nullptr, &previousActions[i]);
    caught[i] =
        previousActions[i].sa_handler == SIG_DFL && !(previousActions[i].sa_flags & SA_SIGINFO);
    if (caught[i]) ::sigaction(kFatalSignals[i], &action, nullptr);
  }
  struct sigaction resize {};
  resize.sa_handler = onResize;
  sigemptyset(&resize.sa_mask);
  ::sigaction(SIGWINCH, &resize, &previousResize);

  enter();
}

void TerminalConsole::enter() {
  struct termios raw = savedModes;
  ::cfmakeraw(&raw);
  rawModeOn = 1;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  send(kAnsiEnterScreen);
  renderer_.invalidate();
}

void TerminalConsole::leave() {
  if (!rawModeOn) return;
  if (!gone_) send(kAnsiLeaveScreen);
  rawModeOn = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

void TerminalConsole::finish() {
  if (finished_) return;
  finished_ = true;
  if (current == this) current = nullptr;
  leave();
  // Handlers that somebody replaced since are theirs now.
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction now {};
    ::sigaction(kFatalSignals[i], nullptr, &now);
    if (caught[i] && now.sa_sigaction == onFatalSignal)
      ::sigaction(kFatalSignals[i], &previousActions[i], nullptr);
  }
  ::sigaction(SIGWINCH, &previousResize, nullptr);
  if (!gone_) printFinalScreen();
}

// Rows with text, runs of blank rows shown as one, so that what the board
// last said (a crash screen, say) stays readable on the normal screen.
void TerminalConsole::printFinalScreen() {
  std::string out;
  bool blankPending = false;
  for (int row = 0; row < Screen::kRows; ++row) {
    std::string text = screen().rowText(row);
    if (text.empty()) {
      blankPending = !out.empty();
      continue;
    }
    if (blankPending) out += "\n";
    blankPending = false;
    for (char ch : text) appendCp437(out, static_cast<std::uint8_t>(ch));
    out += "\n";
  }
  send(out);
}

void TerminalConsole::suspend() {
  if (suspended_ || finished_) return;
  leave();
  suspended_ = true;
}

void TerminalConsole::resume() {
  if (!suspended_ || finished_) return;
  suspended_ = false;
  if (gone_) return;
  enter();
  refresh();
}

void TerminalConsole::refresh() {
  if (suspended_ || finished_ || gone_) return;
  if (resized) {
    resized = 0;
    renderer_.invalidate();
  }
  send(renderer_.render(screen()));
}

bool TerminalConsole::keyWaiting() {
  if (!decoder_.keyWaiting()) readInput();
  return decoder_.keyWaiting();
}

PcKey TerminalConsole::readKey() {
  if (!decoder_.keyWaiting()) readInput();
  PcKey key = decoder_.readKey();
  // Raw mode delivers the interrupt key (Ctrl-C) as a byte; it stands for
  // the PC's Ctrl-Break, which the board takes as Enter.
  cc_t interrupt = savedModes.c_cc[VINTR];
  if (key.scan == 0 && key.ascii != 0 && key.ascii == interrupt && interrupt != _POSIX_VDISABLE)
    key.ascii = '\r';
  return key;
}

void TerminalConsole::readInput() {
  if (suspended_ || finished_ || gone_) return;
  if (readTerminalKeys(STDIN_FILENO, decoder_) == TerminalRead::kGone) gone_ = true;
}

void TerminalConsole::send(std::string_view bytes) {
  while (!bytes.empty() && !gone_) {
    ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd fd{STDOUT_FILENO, POLLOUT, 0};
      if (::poll(&fd, 1, 1000) <= 0) return;
    } else if (written < 0 && errno != EINTR) {
      gone_ = true;
    }
  }
}
}  // namespace

std::unique_ptr<Console> makeTerminalConsole() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  if (current != nullptr || ::tcgetattr(STDIN_FILENO, &savedModes) != 0) return nullptr;
  return std::make_unique<TerminalConsole>();
}

}  // namespace varx
