// What start-up checks of msg.dat before it is the message base: a ring of
// messages, not a file of damaged headers; and, when msg.tab was loaded,
// that its slots name the messages that are there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varx {

class Board;

// The start bytes of msg.dat: those that begin a message and those that do
// not.
struct RingSurvey {
  struct Header {
    std::uint32_t offset;
    std::uint32_t number;
    std::uint8_t room;
  };
  std::vector<Header> headers;  // in file order
  long damaged = 0;
  std::uint32_t highest = 0;
};

// Walks the open msg.dat once.
RingSurvey surveyRing(Board& board);
// Why msg.dat cannot be the message base, with what the sysop can do about
// it; nothing when it can.
std::optional<std::string> ringProblem(const RingSurvey& survey);
// True when every message msgTab indexes is at its slot's location under
// its slot's number and room, and the newest is the newest of the ring.
bool msgTabAgrees(const Board& board, const RingSurvey& survey);

}  // namespace varx
