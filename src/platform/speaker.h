// The PC speaker. A tone of 0 Hz is silence for that long.
#pragma once

#include <vector>

namespace varx {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Plays `hz` for `ms` milliseconds and returns when it has played.
  virtual void tone(int hz, int ms) = 0;
  virtual void off() {}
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

}  // namespace varx
