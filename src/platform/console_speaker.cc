// The PC speaker of a Linux console, through the virtual terminal's tone
// ioctls or the evdev PC-speaker device.
#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/speaker.h"

namespace varx {

namespace {

constexpr long kPitClock = 1193180;

// The PIT divisor for `hz`, or 0 for a frequency the speaker cannot sound.
long divisorFor(int hz) {
  if (hz <= 0) return 0;
  long divisor = kPitClock / hz;
  return divisor > 0xFFFF ? 0 : divisor;
}

// A virtual terminal: KDMKTONE sounds a tone that the kernel itself ends
// after its time, so a tone never outlasts a board that stops waiting.
class VtSpeaker final : public Speaker {
 public:
  explicit VtSpeaker(int fd) : fd_(fd) {}
  ~VtSpeaker() override {
    off();
    ::close(fd_);
  }
  void tone(int hz, int ms) override {
    long divisor = divisorFor(hz);
    if (divisor == 0 || ms <= 0) {
      off();
      return;
    }
    unsigned long length = ms > 0xFFFF ? 0xFFFF : static_cast<unsigned long>(ms);
    ::ioctl(fd_, KDMKTONE, (length << 16) | static_cast<unsigned long>(divisor));
  }
  void off() override { ::ioctl(fd_, KIOCSOUND, 0); }

 private:
  int fd_;
};

// The PC-speaker input device: a tone sounds until the next one or off().
class EvdevSpeaker final : public Speaker {
 public:
  explicit EvdevSpeaker(int fd) : fd_(fd) {}
  ~EvdevSpeaker() override {
    off();
    ::close(fd_);
  }
  void tone(int hz, int ms) override { send(divisorFor(hz) != 0 && ms > 0 ? hz : 0); }
  void off() override { send(0); }
  bool send(int hz) {
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = hz;
    return ::write(fd_, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
  }

 private:
  int fd_;
};

// A descriptor of a virtual terminal on which this process may sound the
// speaker, or -1. Switching the speaker off is the test.
int openVt() {
  for (int fd : {0, 1, 2}) {
    if (::ioctl(fd, KIOCSOUND, 0) == 0) return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  }
  for (const char* path : {"/dev/tty", "/dev/tty0"}) {
    int fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::ioctl(fd, KIOCSOUND, 0) == 0) return fd;
    ::close(fd);
  }
  return -1;
}

bool soundsTones(int fd) {
  unsigned long types = 0, sounds = 0;
  if (::ioctl(fd, EVIOCGBIT(0, sizeof types), &types) < 0) return false;
  if (!(types & (1ul << EV_SND))) return false;
  if (::ioctl(fd, EVIOCGBIT(EV_SND, sizeof sounds), &sounds) < 0) return false;
  return (sounds & (1ul << SND_TONE)) != 0;
}

// The evdev PC speaker, by its usual name or among the first input devices.
int openEvdev() {
  char path[64] = "/dev/input/by-path/platform-pcspkr-event-spkr";
  for (int n = -1; n < 32; ++n) {
    if (n >= 0) std::snprintf(path, sizeof path, "/dev/input/event%d", n);
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (soundsTones(fd)) return fd;
    ::close(fd);
  }
  return -1;
}

}  // namespace

std::unique_ptr<Speaker> openConsoleSpeaker(std::string& why) {
  if (int fd = openVt(); fd >= 0) return std::make_unique<VtSpeaker>(fd);
  if (int fd = openEvdev(); fd >= 0) return std::make_unique<EvdevSpeaker>(fd);
  why = "no console speaker this user may sound";
  return nullptr;
}

}  // namespace varx
