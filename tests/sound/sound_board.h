// A board with a recording speaker on the fake clock, for the players.
#pragma once

#include <string>
#include <vector>

#include "board/board.h"

namespace varx::test {

using Tone = RecordingSpeaker::Tone;

struct SoundBoard {
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  RecordingSpeaker speaker;
  Board board{Platform{clock, console, line, speaker}, "."};

  std::string screen() const { return board.devices.console.screen().text(); }
};

// A note of `ms` as the music player sounds it: seven eighths of it, then
// the rest silent.
inline std::vector<Tone> note(int hz, int ms) {
  return {{hz, ms * 7 / 8}, {0, ms / 8}};
}

inline std::vector<Tone> notes(std::initializer_list<std::vector<Tone>> parts) {
  std::vector<Tone> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace varx::test
