// The Known-rooms lists.
#pragma once

namespace varx {

class Board;

// The kinds, by the Known letter that asks for them.
enum KnownKind : int {
  kKnownAll = 0,          // Enter, R
  kKnownNew = 1,          // N
  kKnownWindows = 2,      // W
  kKnownDirectory = 4,    // D
  kKnownMail = 5,         // M
  kKnownApplication = 6,  // A
  kKnownLimited = 8,      // L
  kKnownOld = 9,          // O
  kKnownExcluded = 10,    // X
  kKnownShared = 11,      // S
  kKnownAnonymous = 12,   // Y
};

// `verbose` adds each room's info line, `counts` its message counts.
void knownRooms(Board& board, KnownKind kind, bool verbose, bool counts);

}  // namespace varx
