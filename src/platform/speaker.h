// The PC speaker. A tone of 0 Hz is silence for that long.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace varx {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds `hz` for the next `ms` milliseconds and returns at once: the
  // board times every tone on its own clock (tone() in device/sound.h) and
  // switches the speaker off afterwards.
  virtual void tone(int hz, int ms) = 0;
  virtual void off() {}

  // Set while the board waits out the length of a tone. Nobody types in the
  // middle of a beep in the tests' scripts: such a wait is no key wait.
  bool sounding = false;
};

class SilentSpeaker final : public Speaker {
 public:
  void tone(int, int) override {}
};

// Keeps every tone, for tests.
class RecordingSpeaker final : public Speaker {
 public:
  struct Tone {
    int hz;
    int ms;
    bool operator==(const Tone&) const = default;
  };
  void tone(int hz, int ms) override { tones.push_back({hz, ms}); }
  std::vector<Tone> tones;
};

// Writes every tone into a WAV file (44.1 kHz, 16-bit mono square waves), so
// that frequencies and lengths can be checked by ear or by program. The
// header is brought up to date after every tone: the file is whole at any
// moment, also when the board ends abruptly.
class WavSpeaker final : public Speaker {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kHeaderBytes = 44;

  // Creates or empties `path`; nullptr, with the reason in `error`, when
  // it cannot be written.
  static std::unique_ptr<WavSpeaker> create(const std::string& path, std::string& error);
  ~WavSpeaker() override;
  WavSpeaker(const WavSpeaker&) = delete;
  WavSpeaker& operator=(const WavSpeaker&) = delete;

  void tone(int hz, int ms) override;

 private:
  explicit WavSpeaker(int fd) : fd_(fd) {}
  void writeHeader();

  int fd_;
  long long ms_ = 0;                // milliseconds recorded
  unsigned long long samples_ = 0;  // samples written
  bool failed_ = false;             // a write failed: nothing more is recorded
};

// The PC speaker of the Linux console this program runs on: the virtual
// terminal's tone ioctls, or the evdev PC-speaker device. nullptr, with the
// reason in `why`, when there is none or this process may not sound it.
std::unique_ptr<Speaker> openConsoleSpeaker(std::string& why);

}  // namespace varx
