/*
 * Drives a termios device in non-blocking mode behind two byte buffers. Input is read in bulk into
 * in_ and handed out byte by byte through inAt_; output gathers in out_ until flush() writes what
 * the device will take. Whether the device answers TIOCMGET in open() decides where carrier comes
 * from: the DCD bit, or hungUp_, which failed reads and writes set.
 */
#include "platform/serial_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varx {

namespace {

// Counts unread bytes and is checked before each read, so with 4095 waiting a full 1024-byte read
// can still bring the total to 5119.
constexpr std::size_t kInLimit = 4096;
constexpr std::size_t kOutLimit = 4096;

speed_t speedConstant(long bitsPerSecond) {
  switch (bitsPerSecond) {
    case 300:
      return B300;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    // B0 would tell termios to drop the modem lines, so here it marks an unknown speed and
    // setSpeed() leaves the port as it was.
    default:
      return B0;
  }
}

}  // namespace

int SerialLine::open() {
  if (fd_ >= 0) return 0;
  // O_NONBLOCK keeps the open from waiting for carrier and makes reads and writes return EAGAIN
  // instead of blocking.
  int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error_ = device_ + ": " + std::strerror(errno);
    return 2;
  }
  termios mode{};
  if (::tcgetattr(fd, &mode) != 0) {
    error_ = device_ + ": " + std::strerror(errno);
    ::close(fd);
    return 2;
  }
  ::cfmakeraw(&mode);
  // The board watches DCD itself; closing the port must not hang up the
  // modem (the program runner closes it while a door runs).
  mode.c_cflag |= CLOCAL | CREAD;
  mode.c_cflag &= ~(HUPCL | CRTSCTS);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &mode);
  fd_ = fd;
  int bits = 0;
  modemLines_ = ::ioctl(fd_, TIOCMGET, &bits) == 0;
  hungUp_ = false;
  error_.clear();
  return 0;
}

// Output still in out_ is dropped, so a caller that needs it delivered waits for sent() first.
void SerialLine::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  in_.clear();
  inAt_ = 0;
  out_.clear();
}

void SerialLine::setSpeed(long bitsPerSecond) {
  speed_t speed = speedConstant(bitsPerSecond);
  termios mode{};
  if (fd_ < 0 || speed == B0 || ::tcgetattr(fd_, &mode) != 0) return;
  ::cfsetispeed(&mode, speed);
  ::cfsetospeed(&mode, speed);
  ::tcsetattr(fd_, TCSADRAIN, &mode);
}

void SerialLine::setFormat(int format, int stopBits) {
  termios mode{};
  if (fd_ < 0 || ::tcgetattr(fd_, &mode) != 0) return;
  // The cases below only add bits, so an earlier parity or size would linger without this.
  mode.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
  switch (format) {
    case 1:  // 7 bits, even
      mode.c_cflag |= CS7 | PARENB;
      break;
    case 2:  // 7 bits, odd
      mode.c_cflag |= CS7 | PARENB | PARODD;
      break;
    case 3:  // 7 bits, mark
      mode.c_cflag |= CS7 | PARENB | PARODD | CMSPAR;
      break;
    case 4:  // 7 bits, space
      mode.c_cflag |= CS7 | PARENB | CMSPAR;
      break;
    default:
      mode.c_cflag |= CS8;
  }
  if (stopBits == 2) mode.c_cflag |= CSTOPB;
  ::tcsetattr(fd_, TCSADRAIN, &mode);
}

void SerialLine::setDtr(bool on) {
  if (fd_ < 0 || !modemLines_) return;
  int bit = TIOCM_DTR;
  ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
}

int SerialLine::modemBits() {
  int bits = 0;
  if (fd_ < 0 || !modemLines_ || ::ioctl(fd_, TIOCMGET, &bits) != 0) return 0;
  return bits;
}

void SerialLine::readIn() {
  if (fd_ < 0 || hungUp_) return;
  if (inAt_ == in_.size()) {
    in_.clear();
    inAt_ = 0;
  }
  while (in_.size() - inAt_ < kInLimit) {
    char buffer[1024];
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      in_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // End of input (or EIO from a pseudo-terminal whose other side closed):
    // on a line without modem lines that is the hang-up.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) hungUp_ = true;
    return;
  }
}

void SerialLine::put(std::uint8_t byte) {
  if (fd_ < 0) return;
  out_ += static_cast<char>(byte);
  if (out_.size() >= kOutLimit) flush();
}

std::uint8_t SerialLine::get() {
  if (inAt_ >= in_.size()) readIn();
  // An empty buffer gives the same 0 as a real zero byte; calling received() first tells them
  // apart.
  if (inAt_ >= in_.size()) return 0;
  return static_cast<std::uint8_t>(in_[inAt_++]);
}

bool SerialLine::received() {
  if (inAt_ >= in_.size()) readIn();
  return inAt_ < in_.size();
}

bool SerialLine::sent() {
  flush();
  if (!out_.empty()) return false;
  int queued = 0;
  // Bytes the kernel still holds count as unsent; a closed port or a failing TIOCOUTQ counts as
  // done.
  return fd_ < 0 || ::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued == 0;
}

bool SerialLine::room() {
  if (out_.size() < kOutLimit) return true;
  flush();
  return out_.size() < kOutLimit;
}

bool SerialLine::carrier() {
  if (fd_ < 0) return false;
  if (modemLines_) return (modemBits() & TIOCM_CAR) != 0;
  // Reading ahead is what discovers the hang-up. With kInLimit bytes unread nothing is read, so it
  // shows only once some are taken.
  readIn();
  return !hungUp_;
}

bool SerialLine::ring() {
  return (modemBits() & TIOCM_RNG) != 0;
}

void SerialLine::flush() {
  // A short write loops for the rest; EAGAIN leaves it in out_ for the next call.
  while (fd_ >= 0 && !out_.empty()) {
    ssize_t n = ::write(fd_, out_.data(), out_.size());
    if (n > 0) {
      out_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        // Nobody is left to take it.
        out_.clear();
        if (!modemLines_) hungUp_ = true;
      }
      return;
    }
  }
}

void SerialLine::addPollFds(std::vector<pollfd>& fds) {
  // A hung-up pseudo-terminal reports POLLHUP for ever; it is not watched.
  if (fd_ < 0 || hungUp_) return;
  short events = POLLIN;
  // An idle port is usually writable, so asking for POLLOUT with nothing to send would make poll()
  // return at once.
  if (!out_.empty()) events |= POLLOUT;
  fds.push_back({fd_, events, 0});
}

std::vector<int> SerialLine::descriptors() const {
  if (fd_ < 0) return {};
  return {fd_};
}

}  // namespace varx
