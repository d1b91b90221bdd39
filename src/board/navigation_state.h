// Where the caller is: the current hall, the room left last (for Jump back),
// the per-room message counts and what the room lists have shown.
#pragma once

#include <array>
#include <cstdint>

#include "board/records.h"

namespace varx {

// The messages of one room slot as the current user sees them.
struct RoomCount {
  std::uint16_t total = 0;     // indexed, without copies whose source left
  std::uint16_t messages = 0;  // those the user may read
  std::uint16_t fresh = 0;     // readable and above the room's visit mark
};

struct NavigationState {
  int thisHall = kRootHallSlot;
  std::array<RoomCount, kMaxRooms> roomCounts{};

  // The room left last, and what Jump back puts back in the room it was
  // saved for (a room left by Bypass saves nothing: it kept its news).
  int previousRoom = -1;
  int savedRoom = -1;
  std::uint8_t savedVisitIndex = 0;
  std::uint16_t savedNewCount = 0;

  // Kinds of rooms whose labels a room list has shown, for its legend.
  bool shownHidden = false;
  bool shownGroupOnly = false;
  bool shownDirectory = false;
};

}  // namespace varx
