// The work the input layer's idle loop does for the parts above it while no
// key comes: timed events, the sysop's chat, the room prompt, the blurbs and
// the sysop console's function keys.
// The input layer stands below those parts and knows them only through
// these hooks, which the start-up fills in (installHooks).
#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

namespace varx {

class Board;

struct IdleWork {
  // Whether a timed event is due now, and the next time one falls due from
  // `from` on (0 for none).
  bool (*eventDue)(Board& board) = nullptr;
  std::time_t (*nextEventTime)(Board& board, std::time_t from) = nullptr;
  // Runs the events that are due; true when the board is to end the wait.
  bool (*runEvents)(Board& board) = nullptr;
  // Chat with the sysop, who asked for it.
  void (*chat)(Board& board) = nullptr;
  void (*roomPrompt)(Board& board) = nullptr;
  // Shows the blurb `name` ("ad", "sleep", "sleepy").
  void (*showBlurb)(Board& board, std::string_view name) = nullptr;
  // An extended key at the console (the keyboard layer only tells them
  // from ordinary keys).
  void (*functionKey)(Board& board, std::uint8_t scanCode) = nullptr;
  // A caller the line refused before it rang, "address (why)": the trap log.
  void (*callRefused)(Board& board, std::string_view refusal) = nullptr;
};

}  // namespace varx
