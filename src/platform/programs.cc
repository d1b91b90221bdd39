#include "platform/programs.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/line.h"
#include "platform/screen_mirror.h"
#include "platform/signals.h"

extern char** environ;

namespace varx {

namespace {

constexpr std::size_t kChunk = 4096;
// Bytes of caller input held for a program that does not read.
constexpr std::size_t kInputLimit = 8192;
// How often the carrier is looked at when nothing else wakes the loop.
constexpr int kIdleWaitMs = 250;

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  // The regular-file test is needed because a directory one may search also passes X_OK.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The child changes its directory before execve, so a relative path would then be looked up from
// the wrong place.
std::string absolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  return joinPath(cwd, path);
}

std::optional<std::string> onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t end = dirs.find(':');
    std::string dir(dirs.substr(0, end));
    // An empty entry in PATH, as in "/bin::/usr/bin", stands for the current directory.
    std::string candidate = joinPath(dir.empty() ? "." : dir, name);
    if (isExecutableFile(candidate)) return absolutePath(candidate);
    if (end == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(end + 1);
  }
}

std::string variableName(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

// The board's environment with the request's entries put over it.
std::vector<std::string> childEnvironment(const ProgramRequest& request) {
  std::vector<std::string> overrides = request.environment;
  // Put last so that it wins over a TERM among the request's own entries. A socket pair is no
  // terminal and gets none.
  if (request.channel != ChildChannel::kSocketPair && !request.term.empty())
    overrides.push_back("TERM=" + request.term);
  std::vector<std::string> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string text = *entry;
    std::string name = variableName(text);
    bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                [&](const std::string& o) { return variableName(o) == name; });
    if (!replaced) out.push_back(std::move(text));
  }
  for (const std::string& entry : overrides) {
    std::string name = variableName(entry);
    // When the request names a variable twice the later entry wins: "A=1" then "A=2" leaves only
    // "A=2".
    std::erase_if(out, [&](const std::string& e) { return variableName(e) == name; });
    out.push_back(entry);
  }
  return out;
}

// The pointers reach into `words`, which must stay alive and unchanged until the exec. The closing
// null is the end mark execve requires.
std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> out;
  for (std::string& word : words) out.push_back(word.data());
  out.push_back(nullptr);
  return out;
}

struct Child {
  pid_t pid = -1;
  int fd = -1;  // the pty master or our end of the socket pair
  int pidfd = -1;
};

// Everything the child needs, built before the fork: after it only
// async-signal-safe calls are made.
struct ExecPlan {
  std::string path;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::vector<char*> argvPointers;
  std::vector<char*> envPointers;
  const ProgramRequest* request = nullptr;
  int statusFd = -1;
  int errorFd = -1;  // standard error of a raw or socket-pair child
};

[[noreturn]] void failChild(int statusFd) {
  // Saved first, as the write may change errno. The child then leaves by _exit, so the board's
  // exit handlers and unwritten stdio buffers are not run a second time.
  int error = errno;
  [[maybe_unused]] ssize_t ignored = ::write(statusFd, &error, sizeof error);
  ::_exit(127);
}

// In the child, after the fork: its directory, limits, signals and
// descriptors, then the program.
[[noreturn]] void execChild(const ExecPlan& plan, int streamFd) {
  const ProgramRequest& request = *plan.request;
  // A negative `streamFd` means forkpty has already made the session and put the terminal on
  // descriptors 0 to 2. For a socket pair setsid does the first half, and makes the child leader
  // of the process group that stopStep signals.
  if (streamFd >= 0) {
    if (::setsid() < 0 || ::dup2(streamFd, 0) < 0 || ::dup2(streamFd, 1) < 0)
      failChild(plan.statusFd);
  }
  // dup2 clears close-on-exec on the copy, so descriptor 2 survives the exec while the original
  // does not.
  if (plan.errorFd >= 0 && ::dup2(plan.errorFd, 2) < 0) failChild(plan.statusFd);
  if (!request.directory.empty() && ::chdir(request.directory.c_str()) != 0)
    failChild(plan.statusFd);
  for (const ResourceLimit& limit : request.limits) {
    // Soft and hard limit are set alike, so an ordinary program cannot raise its own limit again.
    struct rlimit value {
      limit.value, limit.value
    };
    if (::setrlimit(limit.resource, &value) != 0) failChild(plan.statusFd);
  }
  // The board ignores some signals; the program starts with none ignored.
  for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
  // A blocked-signal mask survives exec just as ignored signals do, so it has to be emptied as
  // well.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // None of the board's descriptors reach the program.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(plan.path.c_str(), plan.argvPointers.data(), plan.envPointers.data());
  // Reached only when execve has failed. The status pipe still works here, because the descriptors
  // were only marked to close on exec.
  failChild(plan.statusFd);
}

int openErrorLog(const ProgramRequest& request) {
  // On a plain terminal, standard error belongs on the screen with the rest of the output. Raw and
  // socket-pair children keep it apart, so messages do not mix with the data stream.
  if (request.channel == ChildChannel::kTerminal) return -1;
  const char* path = request.errorLog.empty() ? "/dev/null" : request.errorLog.c_str();
  return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

pid_t forkTerminal(const ProgramRequest& request, int& master) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(request.rows);
  size.ws_col = static_cast<unsigned short>(request.columns);
  // Null modes leave the system's usual line editing and echo in place; the raw kind below passes
  // bytes through unchanged.
  if (request.channel != ChildChannel::kRawTerminal)
    return ::forkpty(&master, nullptr, nullptr, &size);
  struct termios modes {};
  ::cfmakeraw(&modes);
  modes.c_cflag |= CS8 | CREAD;
  // A read in the program returns as soon as one byte is there, with no timer running.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  ::cfsetspeed(&modes, B38400);
  return ::forkpty(&master, nullptr, &modes, &size);
}

// Starts the child; 0, or the errno of what failed.
int startChild(ExecPlan& plan, Child& child) {
  // This pipe tells a good exec from a failed one. Both ends close on exec, so success shows up as
  // end of file, while failChild sends an errno. The parent has to close its own write end before
  // reading, or end of file would never come.
  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) return errno;
  plan.statusFd = status[1];
  plan.errorFd = openErrorLog(*plan.request);
  int pair[2] = {-1, -1};
  pid_t pid;
  if (plan.request->channel == ChildChannel::kSocketPair) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      int error = errno;
      ::close(status[0]), ::close(status[1]);
      if (plan.errorFd >= 0) ::close(plan.errorFd);
      return error;
    }
    pid = ::fork();
    if (pid == 0) execChild(plan, pair[1]);
    ::close(pair[1]);
    child.fd = pair[0];
  } else {
    pid = forkTerminal(*plan.request, child.fd);
    if (pid == 0) execChild(plan, -1);
  }
  // Kept before the closes below can overwrite it; it means something only when `pid` is negative.
  int forkError = errno;
  ::close(status[1]);
  if (plan.errorFd >= 0) ::close(plan.errorFd);
  if (pid < 0) {
    ::close(status[0]);
    if (child.fd >= 0) ::close(child.fd);
    child.fd = -1;
    return forkError;
  }
  // The child execs at once or reports why it could not.
  int error = 0;
  ssize_t got;
  do got = ::read(status[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  ::close(status[0]);
  // A whole int means the program never started. The child is already on its way out, so it is
  // waited for here and leaves no zombie.
  if (got == sizeof error) {
    ::waitpid(pid, nullptr, 0);
    ::close(child.fd);
    child.fd = -1;
    // Zero would read as success to the caller, so another code stands in.
    return error != 0 ? error : ENOEXEC;
  }
  child.pid = pid;
  ::fcntl(child.fd, F_SETFL, ::fcntl(child.fd, F_GETFL) | O_NONBLOCK);
  ::fcntl(child.fd, F_SETFD, FD_CLOEXEC);
  // Wakes the wait when the child ends; without it the wait's time-out does.
  child.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  return 0;
}

// A PC key as the bytes a terminal sends for it.
std::string keyBytes(PcKey key) {
  if (key.ascii != 0) return std::string(1, static_cast<char>(key.ascii));
  struct Named {
    std::uint8_t scan;
    const char* bytes;
  };
  static constexpr Named kKeys[] = {
      {scan::kUp, "\x1b[A"},       {scan::kDown, "\x1b[B"},     {scan::kRight, "\x1b[C"},
      {scan::kLeft, "\x1b[D"},     {scan::kHome, "\x1b[H"},     {scan::kEnd, "\x1b[F"},
      {scan::kPgUp, "\x1b[5~"},    {scan::kPgDn, "\x1b[6~"},    {scan::kInsert, "\x1b[2~"},
      {scan::kDelete, "\x1b[3~"},  {scan::kF1, "\x1bOP"},       {scan::kF1 + 1, "\x1bOQ"},
      {scan::kF1 + 2, "\x1bOR"},   {scan::kF1 + 3, "\x1bOS"},   {scan::kF1 + 4, "\x1b[15~"},
      {scan::kF1 + 5, "\x1b[17~"}, {scan::kF1 + 6, "\x1b[18~"}, {scan::kF1 + 7, "\x1b[19~"},
      {scan::kF1 + 8, "\x1b[20~"}, {scan::kF10, "\x1b[21~"},
  };
  for (const Named& named : kKeys)
    if (named.scan == key.scan) return named.bytes;
  char letter = scan::letterOfAlt(key.scan);
  // Alt with a letter goes out as ESC and the lower-case letter, the usual Meta form: Alt-A gives
  // ESC 'a'.
  if (letter != 0) return std::string("\x1b") + static_cast<char>(letter - 'A' + 'a');
  return {};
}

// One run: the bytes moved both ways until the program ends, and the
// program stopped when the caller goes.
class ChildSession {
 public:
  ChildSession(const ProgramRequest& request, ProgramLinks& links, Child child,
               std::vector<pid_t>& unreaped)
      : request_(request), links_(links), child_(child), unreaped_(unreaped) {
    if (links.console != nullptr && links.mirror) mirror_.emplace(links.console->screen());
  }

  ProgramResult run();

 private:
  std::int64_t now() { return links_.clock.millis(); }
  // False for a run without a line, and from the moment the carrier is lost. Output is then still
  // read and mirrored, but no longer kept for the line.
  bool callerPresent() const { return links_.line != nullptr && !result_.carrierLost; }
  void reap();
  void readFromChild();
  void deliverToCaller();
  void takeCallerInput();
  void takeConsoleKeys();
  void writeToChild();
  void watch();
  void beginStop();
  void stopStep();
  bool finished();
  void waitForSomething();
  void closeChannel();

  const ProgramRequest& request_;
  ProgramLinks& links_;
  Child child_;
  std::vector<pid_t>& unreaped_;
  std::optional<ScreenMirror> mirror_;
  ProgramResult result_;

  // Input the program has not yet taken. The limit is tested before each addition, so a key of
  // several bytes can carry it slightly past kInputLimit.
  std::string toChild_;
  // Holds at most one chunk, because readFromChild reads no more for a present caller until this
  // is empty.
  std::string toCaller_;
  bool exited_ = false;
  int waitStatus_ = 0;
  bool closed_ = false;   // no more bytes will come from the program
  bool drained_ = false;  // the last read found nothing waiting
  bool busy_ = false;     // the last round stopped with more to read
  bool lastWasCr_ = false;
  std::int64_t started_ = 0;
  // Set only when the program closed its side; a channel closed by closeChannel leaves it at -1.
  std::int64_t closedAt_ = -1;
  std::int64_t exitedAt_ = -1;
  int stopStage_ = 0;  // 0 running, 1 SIGHUP sent, 2 SIGTERM sent, 3 SIGKILL sent
  std::int64_t nextStopAt_ = 0;
  bool abandoned_ = false;
};

void ChildSession::reap() {
  if (exited_) return;
  int status = 0;
  pid_t got = ::waitpid(child_.pid, &status, WNOHANG);
  // ECHILD means there is no child left to wait for, so its status cannot be learned. It counts as
  // ended with exit code 0; otherwise the loop would wait for an end it could never see.
  if (got == child_.pid || (got < 0 && errno == ECHILD)) {
    exited_ = true;
    waitStatus_ = got == child_.pid ? status : 0;
    exitedAt_ = now();
  }
}

// Setting `drained_` tells finished() that no output is left to wait for. Calling this twice does
// no harm.
void ChildSession::closeChannel() {
  if (child_.fd >= 0) ::close(child_.fd);
  child_.fd = -1;
  closed_ = true;
  drained_ = true;
  toChild_.clear();
}

void ChildSession::readFromChild() {
  drained_ = closed_;
  busy_ = false;
  if (closed_) return;
  std::uint8_t buffer[kChunk];
  // A few chunks per round, so input and the carrier are looked at often.
  for (int round = 0; round < 16; ++round) {
    // The caller's line is full: the program waits until it drains.
    if (callerPresent() && !toCaller_.empty()) return;
    ssize_t got = ::read(child_.fd, buffer, sizeof buffer);
    if (got > 0) {
      // The mirror gets every byte that is read, whether or not a caller is there to receive it.
      for (ssize_t i = 0; i < got; ++i)
        if (mirror_) mirror_->feed(buffer[i]);
      if (callerPresent()) toCaller_.append(reinterpret_cast<char*>(buffer), got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) {
      drained_ = true;
      return;
    }
    // End of file on the socket pair, EIO on the master: the program's side
    // is closed. The master stays open, as closing it would hang up a
    // program that is still finishing.
    closed_ = drained_ = true;
    toChild_.clear();
    // Starts the grace period after which watch() stops a program that has closed its side but
    // keeps running.
    closedAt_ = now();
    return;
  }
  // Sixteen full rounds, up to 65536 bytes, did not empty the channel. The next wait then uses a
  // time-out of zero, so the rest is read without delay.
  busy_ = true;
}

void ChildSession::deliverToCaller() {
  if (!callerPresent()) {
    toCaller_.clear();
    return;
  }
  std::size_t sent = 0;
  while (sent < toCaller_.size() && links_.line->room())
    links_.line->put(static_cast<std::uint8_t>(toCaller_[sent++]));
  // What the line had no room for stays at the front, in order, for the next round.
  toCaller_.erase(0, sent);
  links_.line->flush();
}

void ChildSession::takeCallerInput() {
  if (!callerPresent()) return;
  // Only a plain terminal folds line ends. Raw and socket-pair programs may be carrying binary
  // data, where a LF or NUL after a CR has to arrive.
  bool cooked = request_.channel == ChildChannel::kTerminal;
  while (toChild_.size() < kInputLimit && links_.line->received()) {
    std::uint8_t byte = links_.line->get();
    // A terminal's Enter may come as CR LF or CR NUL; the program's terminal
    // wants the CR alone.
    if (cooked && lastWasCr_ && (byte == '\n' || byte == 0)) {
      // Only one byte after a CR is dropped: CR LF LF reaches the program as CR LF.
      lastWasCr_ = false;
      continue;
    }
    lastWasCr_ = byte == '\r';
    // Bytes are still taken off the line after the program has closed its side, but they are
    // dropped.
    if (!closed_) toChild_ += static_cast<char>(byte);
  }
}

void ChildSession::takeConsoleKeys() {
  if (links_.console == nullptr || !links_.consoleKeys) return;
  while (toChild_.size() < kInputLimit && links_.console->keyWaiting()) {
    std::string bytes = keyBytes(links_.console->readKey());
    if (!closed_) toChild_ += bytes;
  }
}

void ChildSession::writeToChild() {
  while (!closed_ && !toChild_.empty()) {
    ssize_t put = ::write(child_.fd, toChild_.data(), toChild_.size());
    if (put > 0) {
      toChild_.erase(0, static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    // The program can take no more input. Clearing it keeps waitForSomething from asking for
    // POLLOUT over bytes that cannot be delivered.
    if (put < 0 && errno != EAGAIN) toChild_.clear();
    return;
  }
}

// Why the program may have to be stopped: the caller gone, the time up,
// the board closing, or a program that closed its side but lives on.
void ChildSession::watch() {
  // A stop begins only once, and the first cause found below is the one recorded. A lost carrier
  // is tested before the time limit, and a limit of 0 means none.
  if (stopStage_ > 0 || exited_) return;
  if (links_.line != nullptr && !links_.line->carrier()) {
    result_.carrierLost = true;
    toCaller_.clear();
    beginStop();
  } else if (request_.timeLimitMs > 0 && now() - started_ >= request_.timeLimitMs) {
    result_.timedOut = true;
    beginStop();
  } else if (stopRequested()) {
    beginStop();
  } else if (closed_ && closedAt_ >= 0 && now() - closedAt_ >= request_.stopGraceMs) {
    beginStop();
  }
}

void ChildSession::beginStop() {
  result_.stopped = true;
  // Hanging up the terminal is what the program sees of a dropped line.
  closeChannel();
  // stopStep picks its signal by this stage, so zero makes SIGHUP the first and leaves the stage
  // at 1.
  stopStage_ = 0;
  stopStep();
}

// Sends one signal per call and sets the time of the next step. With a `stopGraceMs` of 2000,
// SIGHUP goes at 0, SIGTERM at 2000 and SIGKILL at 4000, and at 6000 the child is given up.
void ChildSession::stopStep() {
  static constexpr int kSignals[] = {SIGHUP, SIGTERM, SIGKILL};
  if (stopStage_ < 3) {
    int sig = kSignals[stopStage_];
    // The whole process group, and the child itself should it have left it.
    ::kill(-child_.pid, sig);
    ::kill(child_.pid, sig);
    ++stopStage_;
    nextStopAt_ = now() + request_.stopGraceMs;
    return;
  }
  // Not even SIGKILL ended it in time; it is reaped later.
  abandoned_ = true;
}

bool ChildSession::finished() {
  if (abandoned_) return true;
  if (!exited_) return false;
  // What the program said last still reaches the caller, within limits: a
  // full line, or something it left behind that keeps writing.
  if (now() - exitedAt_ >= request_.stopGraceMs) return true;
  if (callerPresent() && !toCaller_.empty()) return false;
  // An exited program may have left output in the channel, so the run goes on until a read finds
  // nothing waiting.
  return drained_;
}

void ChildSession::waitForSomething() {
  std::vector<pollfd> fds;
  if (!closed_) {
    // While the caller's line is full the program's output is not asked for. Poll would otherwise
    // report it at once each time, and the loop would spin without reading it.
    short events = toCaller_.empty() || !callerPresent() ? POLLIN : 0;
    if (!toChild_.empty()) events |= POLLOUT;
    fds.push_back({child_.fd, events, 0});
  }
  // A pidfd stays readable after the child has ended, so it is left out from then on to keep the
  // wait from returning at once.
  if (!exited_ && child_.pidfd >= 0) fds.push_back({child_.pidfd, POLLIN, 0});
  if (callerPresent()) links_.line->addPollFds(fds);
  if (links_.console != nullptr && links_.console->pollFd() >= 0)
    fds.push_back({links_.console->pollFd(), POLLIN, 0});
  int ms = kIdleWaitMs;
  if (busy_) ms = 0;
  if (!toCaller_.empty()) ms = std::min(ms, 20);
  // Sleeps no longer than the next stop step is away: 80 ms left cuts the idle 250 to 80, and a
  // moment already past gives 0.
  if (stopStage_ > 0) ms = static_cast<int>(std::clamp<std::int64_t>(nextStopAt_ - now(), 0, ms));
  if (exited_) ms = std::min(ms, 10);
  links_.clock.wait(fds, ms);
}

ProgramResult ChildSession::run() {
  started_ = now();
  for (;;) {
    // Looking for the exit before reading matters: once it is seen, the read that follows covers
    // everything the program itself wrote before it ended.
    reap();
    readFromChild();
    deliverToCaller();
    // Tested before watch(), so a run that is already complete is not marked as timed out or cut
    // off.
    if (finished()) break;
    watch();
    if (stopStage_ > 0 && !exited_ && now() >= nextStopAt_) stopStep();
    if (abandoned_) break;
    takeCallerInput();
    takeConsoleKeys();
    writeToChild();
    if (links_.console != nullptr) links_.console->refresh();
    waitForSomething();
  }
  if (child_.fd >= 0) ::close(child_.fd);
  if (child_.pidfd >= 0) ::close(child_.pidfd);
  if (links_.line != nullptr) links_.line->flush();
  if (links_.console != nullptr) links_.console->refresh();
  if (abandoned_) {
    // The process may still exist, so its number is handed to the owner's list, which the next run
    // goes through. The result reports SIGKILL, the last signal sent.
    unreaped_.push_back(child_.pid);
    result_.end = ProgramEnd::kSignalled;
    result_.status = SIGKILL;
  } else if (WIFSIGNALED(waitStatus_)) {
    result_.end = ProgramEnd::kSignalled;
    result_.status = WTERMSIG(waitStatus_);
  } else {
    result_.end = ProgramEnd::kExited;
    result_.status = WEXITSTATUS(waitStatus_);
  }
  return result_;
}

}  // namespace

// A name with a slash is taken as it stands and not checked, so exec reports what is wrong with
// it. A bare name is looked for in `directory` first, without regard to case, and then on PATH
// with its exact spelling.
std::optional<std::string> findProgram(const std::string& name, const std::string& directory) {
  if (name.empty()) return std::nullopt;
  std::string dir = directory.empty() ? "." : directory;
  if (name.find('/') != std::string::npos)
    return absolutePath(name[0] == '/' ? name : joinPath(dir, name));
  std::optional<std::string> here = findExisting(joinPath(dir, name));
  if (here && isExecutableFile(*here)) return absolutePath(*here);
  if (std::optional<std::string> found = onPath(name)) return found;
  // A file that is there but cannot run: let the start say why.
  if (here) return absolutePath(*here);
  return std::nullopt;
}

std::string commandInterpreter() {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(name);
    // COMSPEC comes before SHELL, and an empty value counts as unset. After both come the user's
    // login shell and finally /bin/sh.
    if (value != nullptr && *value != '\0') return value;
  }
  if (const passwd* user = ::getpwuid(::getuid());
      user != nullptr && user->pw_shell != nullptr && *user->pw_shell != '\0')
    return user->pw_shell;
  return "/bin/sh";
}

std::vector<std::string> shellWords(std::string_view line) {
  return {commandInterpreter(), "-c", std::string(line)};
}

// Inside single quotes the shell treats nothing as special but the quote itself, which is written
// by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string shellQuote(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

ProgramResult RealPrograms::run(const ProgramRequest& request, ProgramLinks& links) {
  // waitpid returns 0 only for a child that is still running; those stay listed. One just reaped,
  // or one no longer there to wait for, is dropped.
  std::erase_if(unreaped_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
  ProgramResult result;
  if (request.argv.empty()) {
    result.error = ENOENT;
    return result;
  }
  std::optional<std::string> path = findProgram(request.argv[0], request.directory);
  if (!path) {
    result.error = ENOENT;
    return result;
  }
  ExecPlan plan;
  plan.path = *path;
  plan.argv = request.argv;
  plan.env = childEnvironment(request);
  // Taken only after `argv` and `env` are complete, as a later change to the strings could leave
  // the pointers dangling.
  plan.argvPointers = pointers(plan.argv);
  plan.envPointers = pointers(plan.env);
  plan.request = &request;
  Child child;
  if (int error = startChild(plan, child); error != 0) {
    result.error = error;
    return result;
  }
  return ChildSession(request, links, child, unreaped_).run();
}

}  // namespace varx
