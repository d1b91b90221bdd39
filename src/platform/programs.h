// Starting an outside program (a door, an editor, a transfer program, a
// shell) with the caller connected to it. The board stays in the middle: it
// moves the bytes between the program and the caller's line, so the line
// keeps its telnet escaping and its carrier watch, and it shows what the
// program sends on the console screen.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace varx {

class Clock;
class Line;

// How the program meets the caller.
enum class ChildChannel {
  // A pseudo-terminal in its usual modes, for doors, editors and shells.
  kTerminal,
  // A pseudo-terminal in raw mode: cooked modes would change binary data.
  kRawTerminal,
  // A plain byte stream (a socket pair), for transfer programs.
  kSocketPair,
};

struct ResourceLimit {
  int resource;  // RLIMIT_FSIZE, RLIMIT_CPU, ...
  rlim_t value;
};

struct ProgramRequest {
  // The program and its arguments, one word each; no shell is involved.
  std::vector<std::string> argv;
  // Where it runs; empty for the board's current directory. A program name
  // without a slash is looked for here first, then on PATH.
  std::string directory;
  ChildChannel channel = ChildChannel::kTerminal;
  // "NAME=value" entries set on top of the board's environment.
  std::vector<std::string> environment;
  std::string term = "ansi";
  int rows = 25;
  int columns = 80;
  // Where the standard error of a raw or socket-pair program goes (appended);
  // empty for nowhere. On a plain terminal it is the terminal.
  std::string errorLog;
  std::vector<ResourceLimit> limits;
  // The pause between SIGHUP, SIGTERM and SIGKILL when the program has to
  // be stopped.
  int stopGraceMs = 5000;
  // 0 for none; when it runs out the program is stopped.
  std::int64_t timeLimitMs = 0;
};

// Who the program talks to while it runs.
struct ProgramLinks {
  Clock& clock;
  // The caller's line, or nullptr when nobody is on line.
  Line* line = nullptr;
  // The console: its screen shows what the program sends (when `mirror`),
  // its keys go to the program (when `consoleKeys`).
  Console* console = nullptr;
  bool mirror = true;
  bool consoleKeys = true;
};

enum class ProgramEnd { kExited, kSignalled, kNotStarted };

struct ProgramResult {
  ProgramEnd end = ProgramEnd::kNotStarted;
  // The exit status, or the number of the signal that ended it.
  int status = -1;
  // Why it could not be started (ENOENT, EACCES, ENOEXEC, ...).
  int error = 0;
  // The caller's carrier dropped while it ran.
  bool carrierLost = false;
  // It was ended by our signals (carrier loss, time limit, close-down).
  bool stopped = false;
  bool timedOut = false;

  bool succeeded() const { return end == ProgramEnd::kExited && status == 0; }
};

// Runs outside programs. The board holds one; tests put a fake in its place.
class Programs {
 public:
  virtual ~Programs() = default;
  // Runs the program to its end.
  virtual ProgramResult run(const ProgramRequest& request, ProgramLinks& links) = 0;
};

class RealPrograms final : public Programs {
 public:
  ProgramResult run(const ProgramRequest& request, ProgramLinks& links) override;

 private:
  // Children that outlived even SIGKILL's grace; reaped when they can be.
  std::vector<pid_t> unreaped_;
};

// The file that runs for `name`: a name with a slash as given (relative to
// `directory`), otherwise an executable file of that name in `directory`
// (letter case aside, as DOS found it) and then on PATH.
std::optional<std::string> findProgram(const std::string& name, const std::string& directory);

// The command interpreter: COMSPEC, else the user's shell, else /bin/sh.
std::string commandInterpreter();
// The interpreter's words for running `line`, DOS's "/C" being "-c" here.
std::vector<std::string> shellWords(std::string_view line);
// `value` as one word of a shell line, whatever it holds.
std::string shellQuote(std::string_view value);

}  // namespace varx
