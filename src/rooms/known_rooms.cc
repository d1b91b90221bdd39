/*
 * Prints the lists of rooms the caller knows and may enter, grouped by unread messages, mail,
 * exclusion or room type. knownRooms resets the output state and the shown marks, runs the lists
 * its kind calls for and ends with the legend. The lists walk the room slots in order and hand
 * each room they take to printEntry. Printing details loads another room over the current one for
 * a moment, so printDetails saves the record and the slot and puts both back.
 */
#include "rooms/known_rooms.h"

#include <string>

#include "board/board.h"
#include "board/room_access.h"
#include "io/output.h"
#include "rooms/room_prompt.h"
#include "store/record_files.h"

namespace varx {

namespace {

// The list loops test this before each room, so a stop or a lost line ends the list at the next
// room.
bool outputStopped(const CallerState& caller) {
  return caller.flags.outputState == kOutputStop || caller.flags.carrierLost;
}

void printLabel(Board& board, int room) {
  std::string label = roomLabel(board, room);
  // A label that would reach the screen width goes on a new line: at width 80 a label of 12 wraps
  // from column 68 but not from 67.
  if (static_cast<int>(label.size()) + board.io.output.column >= board.caller.session.screenWidth)
    newLine(board);
  int column = board.io.output.column;
  // Second column of the wide layout: from column 10, 30 blanks lead to column 40, and the label
  // is padded to 38. Below column 4 the label counts as the first on its line and is printed
  // without padding.
  if (board.settings.config.wideRoom && column >= 4 && column <= 39) {
    printText(board, "%*s", 40 - column, "");
    printText(board, "%-38s", label.c_str());
  } else {
    printText(board, "%s", label.c_str());
  }
}

// The counts and info line of a room, from its record; the current room is
// left as it was.
void printDetails(Board& board, int room, bool verbose, bool counts) {
  RoomRecord current = board.place.roomBuf;
  int currentSlot = board.place.thisRoom;
  getRoom(board, room);
  const RoomCount& count = board.place.nav.roomCounts[room];
  bool hasInfo = !board.place.roomBuf.infoLine.empty();
  if (counts) {
    if (board.caller.session.aide) printText(board, "%3d total, ", count.total);
    printText(board, "%3d messages, %3d new", count.messages, count.fresh);
    if (count.fresh != 0 && board.caller.logBuf.rooms[room].mailWaiting)
      printText(board, ", (Mail)");
    newLine(board);
    if (verbose && hasInfo) printText(board, "    ");
  }
  if (verbose) {
    if (!counts) printText(board, " ");
    printText(board, "%s", board.place.roomBuf.infoLine.c_str());
    // With counts the line has already been ended, so an empty info line adds nothing; without
    // counts the label still needs its line end.
    if (!counts || hasInfo) newLine(board);
  }
  if (verbose && counts) newLine(board);
  board.place.roomBuf = current;
  board.place.thisRoom = currentSlot;
}

void printEntry(Board& board, int room, bool verbose, bool counts) {
  printLabel(board, room);
  if (!verbose && !counts)
    printText(board, " ");
  else
    printDetails(board, room, verbose, counts);
}

struct Listing {
  bool verbose;
  bool counts;
};

// Lists the known, accessible rooms that `wanted` accepts. A `title` is
// shown before the first of them, and not at all when there is none.
template <typename Wanted>
void listRooms(Board& board, const Listing& how, const char* title, Wanted wanted) {
  for (int room = 0; room < kMaxRooms && !outputStopped(board.caller); ++room) {
    if (!roomAccessible(board, room) || !knowsRoom(board, room) || !wanted(room)) continue;
    if (title != nullptr) {
      printText(board, "%s", title);
      newLine(board);
      title = nullptr;
    }
    printEntry(board, room, how.verbose, how.counts);
  }
}

void listWindows(Board& board, const Listing& how) {
  printText(board, "\n Rooms exiting to other halls:\n ");
  if (!how.verbose) printText(board, " ");
  for (int room = 0; room < kMaxRooms && !outputStopped(board.caller); ++room) {
    if (!roomAccessible(board, room) || !knowsRoom(board, room) || !isWindow(board, room)) continue;
    if (!how.verbose) {
      printEntry(board, room, false, how.counts);
      continue;
    }
    printText(board, " ");
    // Verbose is passed as false because the halls printed below take the place of the info line.
    printEntry(board, room, false, how.counts);
    for (int h = 0; h < kMaxHalls; ++h) {
      const HallRecord& hall = board.store.hallTable[h];
      if (hall.inUse && hall.rooms[room].window && hallAccessible(board, h))
        printText(board, "%s: ", hall.name.c_str());
    }
    newLine(board);
    printText(board, " ");
  }
}

void showLegend(Board& board, int kind) {
  if (outputStopped(board.caller) || board.caller.session.expert) return;
  // Through unsigned char a mark above 127 reaches printText as a positive number, even where
  // plain char is signed.
  auto mark = [&](RoomMark m) { return static_cast<unsigned char>(roomMark(board, m)); };
  if (board.place.nav.shownHidden) printText(board, "\n %c => hidden room", mark(kMarkHidden));
  if (board.place.nav.shownGroupOnly)
    printText(board, "\n %c => group only room", mark(kMarkGroupOnly));
  // In the directory list each room is a directory room, so the mark needs no explaining.
  if (board.place.nav.shownDirectory && kind != kKnownDirectory)
    printText(board, "\n %c => directory room", mark(kMarkDirectory));
}

}  // namespace

void knownRooms(Board& board, KnownKind kind, bool verbose, bool counts) {
  // A stop left from earlier output would end each list before its first room.
  board.caller.flags.outputState = kOutputNormal;
  board.place.nav.shownHidden = board.place.nav.shownGroupOnly = board.place.nav.shownDirectory =
      false;
  const Listing how{verbose, counts};
  const LogRecord& log = board.caller.logBuf;
  const auto& roomCounts = board.place.nav.roomCounts;
  const auto flags = [&](int room) -> const RoomFlags& { return board.store.roomTab[room].flags; };

  if (kind == kKnownAll || kind == kKnownNew) {
    printText(board, "\n Rooms with unread ");
    if (board.place.nav.thisHall == kRootHallSlot)
      printText(board, "messages:");
    else
      printText(board,
                "messages along %s:", board.store.hallTable[board.place.nav.thisHall].name.c_str());
    newLine(board);
    // For kKnownAll the lists share out the rooms: new messages and not excluded here, no new
    // messages under the unseen heading, new messages but excluded at the end. Rooms with mail are
    // listed once more in between.
    listRooms(board, how, nullptr,
              [&](int r) { return roomCounts[r].fresh != 0 && !log.rooms[r].excluded; });
  }
  switch (kind) {
    case kKnownDirectory:
      listRooms(board, how, "\n Directory room:", [&](int r) { return flags(r).directory; });
      break;
    case kKnownApplication:
      listRooms(board, how, "\n Application room:", [&](int r) { return flags(r).application; });
      break;
    case kKnownLimited:
      listRooms(board, how, "\n Limited Access room:", [&](int r) { return flags(r).groupOnly; });
      break;
    case kKnownShared:
      listRooms(board, how, "\n Shared room:", [&](int r) { return flags(r).shared; });
      break;
    default:
      break;
  }
  if (kind == kKnownAll || kind == kKnownNew || kind == kKnownMail)
    listRooms(board, how,
              "\n You have private mail in:", [&](int r) { return log.rooms[r].mailWaiting; });
  if (kind == kKnownAll || kind == kKnownOld) {
    printText(board, "\n No unseen msgs in:");
    newLine(board);
    listRooms(board, how, nullptr, [&](int r) { return roomCounts[r].fresh == 0; });
  }
  if (kind == kKnownAll || kind == kKnownExcluded)
    listRooms(board, how, "\n Excluded rooms:", [&](int r) {
      // Asked for by itself, this list takes all excluded rooms; under kKnownAll one without new
      // messages has already been listed as having nothing unseen.
      return log.rooms[r].excluded && (kind == kKnownExcluded || roomCounts[r].fresh != 0);
    });
  if (kind == kKnownWindows) listWindows(board, how);
  if (kind == kKnownAnonymous) {
    printText(board, "\n anonYmous rooms:");
    newLine(board);
    listRooms(board, how, nullptr, [&](int r) { return flags(r).anonymous; });
  }
  showLegend(board, kind);
}

}  // namespace varx
