// The tune that plays in the background while output goes on.
#pragma once

#include <cstdint>
#include <deque>

namespace varx {

struct SoundState {
  struct Tone {
    int hz;
    int ms;
  };
  // The notes and rests still to sound, in order; the first one sounding
  // until `soundingUntil` (the clock's milliseconds) while `sounding`.
  std::deque<Tone> background;
  std::int64_t soundingUntil = 0;
  bool sounding = false;
  // Milliseconds queued and not yet sounded, kept below a bound.
  std::int64_t queuedMs = 0;
};

}  // namespace varx
