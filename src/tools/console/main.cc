// varx-console HOME: attaches this terminal to the console of the board
// running in HOME. The board draws its screen and reads the keys; this
// program only carries bytes both ways until the sysop detaches (Ctrl-])
// or either side goes away.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ansi_renderer.h"
#include "platform/attachable_console.h"

namespace {

// In raw mode the terminal sends Ctrl-] as this one byte: 0x5D, the code of ], with its upper bits
// cleared.
constexpr unsigned char kDetachKey = 0x1D;  // Ctrl-]

// The terminal's modes before raw mode: main fills this in its terminal check and sets them again
// once relay has ended.
termios savedModes;

// One write may take just a part of the bytes, so this goes on from where the last one stopped. An
// interrupted write is tried again; any other failure gives false.
bool writeAll(int fd, const unsigned char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

int connectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its NUL must both fit, so a path as long as sun_path itself is refused too.
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    return fd;
  // close() may change errno, and main prints the reason that socket or connect left there.
  int error = errno;
  if (fd >= 0) ::close(fd);
  errno = error;
  return -1;
}

enum class Ending { kDetached, kBoardClosed, kTerminalGone };

// Carries the bytes until one side ends. `screenSeen` tells whether the board
// drew anything (it does not when it refuses the attach).
Ending relay(int board, bool& screenSeen) {
  unsigned char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {board, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Ending::kTerminalGone;
    }
    // A hang-up or an error sets revents without POLLIN, so whatever the event, the read follows;
    // its 0 or -1 then ends the relay.
    if (fds[1].revents) {
      ssize_t got = ::read(board, buffer, sizeof buffer);
      if (got <= 0) return Ending::kBoardClosed;
      // A drawn screen is known by an ESC byte; a refusal in plain text leaves screenSeen false,
      // and main then sends no leave sequence.
      if (std::memchr(buffer, 0x1b, static_cast<std::size_t>(got)) != nullptr) screenSeen = true;
      if (!writeAll(STDOUT_FILENO, buffer, static_cast<std::size_t>(got)))
        return Ending::kTerminalGone;
    }
    if (fds[0].revents) {
      ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) return Ending::kTerminalGone;
      auto* detach = static_cast<unsigned char*>(
          std::memchr(buffer, kDetachKey, static_cast<std::size_t>(got)));
      // Keys typed before Ctrl-] in the same read still go to the board and the rest is dropped:
      // for a, b, Ctrl-], c, keep is 2.
      std::size_t keep =
          detach ? static_cast<std::size_t>(detach - buffer) : static_cast<std::size_t>(got);
      if (keep > 0 && !writeAll(board, buffer, keep)) return Ending::kBoardClosed;
      if (detach) return Ending::kDetached;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: varx-console HOME\n");
    return 2;
  }
  std::string path = std::string(argv[1]) + "/" + varx::kConsoleSocketName;
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &savedModes) != 0) {
    std::fprintf(stderr, "varx-console: standard input is not a terminal\n");
    return 2;
  }
  int board = connectTo(path);
  if (board < 0) {
    std::fprintf(stderr, "varx-console: no board answers on %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return 1;
  }
  // This is a warning and no more: the console goes on in a small terminal. Zero columns means an
  // unknown size, so nothing is said.
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
      (size.ws_col < 80 || size.ws_row < 25))
    std::fprintf(stderr, "varx-console: the console needs 80 x 25; this terminal is %d x %d\n",
                 size.ws_col, size.ws_row);

  // Raw mode hands over keys at once and unechoed, and Ctrl-C as a byte instead of a signal.
  termios raw = savedModes;
  ::cfmakeraw(&raw);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  bool screenSeen = false;
  Ending ending = relay(board, screenSeen);
  ::close(board);
  if (screenSeen) {
    auto leave = varx::kAnsiLeaveScreen;
    writeAll(STDOUT_FILENO, reinterpret_cast<const unsigned char*>(leave.data()), leave.size());
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  if (!screenSeen) return 1;  // refused: the board's own line says why
  if (ending == Ending::kBoardClosed) {
    std::fprintf(stderr, "varx-console: the board closed the console\n");
    return 1;
  }
  if (ending == Ending::kDetached)
    std::fprintf(stderr, "varx-console: detached; the board runs on\n");
  return 0;
}
