/*
 * Moves the caller between hallways and prints which halls hold a room. The current hall is the
 * slot in board.place.nav.thisHall; a move here changes that slot and leaves the current room as
 * it is. A typed name is turned into a slot by findHall and must then pass hallReachable before it
 * is used. The default hallway is kept in the user's log record as a hash of the hall's name,
 * written by setDefaultHall and turned back into a slot by enterDefaultHall.
 */
#include "rooms/hallways.h"

#include <string>

#include "board/board.h"
#include "board/room_access.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "platform/files.h"
#include "rooms/room_info.h"
#include "store/accounts.h"
#include "store/config_reader.h"
#include "store/file_dir.h"
#include "store/record_files.h"

namespace varx {

namespace {

// A hall name without the colour pairs (Ctrl-A and its code) it starts with.
std::string_view withoutLeadingColours(std::string_view name) {
  while (name.size() >= 2 && name[0] == 1) name.remove_prefix(2);
  // A lone Ctrl-A at the end has no code after it, so the loop leaves it behind: a name of Ctrl-A,
  // 3, Ctrl-A comes out empty.
  if (name.size() == 1 && name[0] == 1) name.remove_prefix(1);
  return name;
}

int hallAfter(int hall, int step) {
  // The remainder of a negative number is negative in C++, so kMaxHalls is added before the second
  // one: from slot 0 a step of -1 gives -1, then kMaxHalls - 1.
  return ((hall + step) % kMaxHalls + kMaxHalls) % kMaxHalls;
}

// Reads nav.thisHall, so stepHall sets that slot before it calls this.
void showHallDescription(Board& board) {
  const HallRecord& hall = board.store.hallTable[board.place.nav.thisHall];
  auto dir = helpDirectory(board, board.settings.config.roomPath.view());
  if (!dir) return;
  std::string name = hall.descFile.str();
  if (!checkFileName(name)) return;
  newLine(board);
  if (findExisting(joinPath(*dir, name))) {
    if (!board.caller.session.expert) {
      newLine(board);
      printText(board, "<J>ump <P>ause <S>top");
      newLine(board);
    }
    typeLines(board, *dir, name);
    // Sets the state back to normal, so that a stop given during the file does not carry over to
    // later output.
    board.caller.flags.outputState = kOutputNormal;
  } else {
    newLine(board);
    printText(board, "No hallway description %s", name.c_str());
    newLine(board);
  }
}

// "%s: " for every hall in use and accessible whose entry for the current
// room `holds` accepts.
template <typename Holds>
void printHallsHolding(Board& board, Holds holds) {
  for (int h = 0; h < kMaxHalls; ++h) {
    const HallRecord& hall = board.store.hallTable[h];
    if (hall.inUse && holds(hall.rooms[board.place.thisRoom]) && hallAccessible(board, h))
      printText(board, "%s: ", hall.name.c_str());
  }
}

}  // namespace

int findHallNamed(const Board& board, std::string_view name) {
  for (int h = 0; h < kMaxHalls; ++h) {
    const HallRecord& hall = board.store.hallTable[h];
    if (hall.inUse && sameIgnoringCase(hall.name.view(), name)) return h;
  }
  return -1;
}

int findHall(const Board& board, std::string_view text) {
  // The exact match does not look at access, so callers test the result themselves with
  // hallReachable.
  int named = findHallNamed(board, text);
  if (named >= 0) return named;
  for (int h = 0; h < kMaxHalls; ++h) {
    const HallRecord& hall = board.store.hallTable[h];
    if (!hall.inUse || !hallAccessible(board, h)) continue;
    std::string_view name = withoutLeadingColours(hall.name.view());
    if (name.size() >= text.size() && sameIgnoringCase(name.substr(0, text.size()), text)) return h;
  }
  return -1;
}

void enterDefaultHall(Board& board) {
  std::uint16_t wanted = board.caller.logBuf.defaultHall;
  if (wanted == 0) return;
  for (int h = 1; h < kMaxHalls; ++h) {
    const HallRecord& hall = board.store.hallTable[h];
    // The loop goes on after a match, so if several halls fit the hash the last one stays.
    if (hall.inUse && nameHash(hall.name.view()) == wanted && hallAccessible(board, h))
      board.place.nav.thisHall = h;
  }
}

void setDefaultHall(Board& board) {
  std::string text = askString(board, "hallway", 30, Echo::kNormal);
  int h = findHall(board, text);
  if (h < 0 || !hallReachable(board, h)) {
    printText(board, "\n No such hall.");
    return;
  }
  const HallRecord& hall = board.store.hallTable[h];
  printText(board, " Default hallway: %s", hall.name.c_str());
  // Zero stands for no default: enterDefaultHall returns at once on it and leaves the hall as it
  // is.
  board.caller.logBuf.defaultHall = h == kRootHallSlot ? 0 : nameHash(hall.name.view());
  if (board.caller.flags.loggedIn) putLogBuf(board);
}

void enterHall(Board& board) {
  std::string text = askString(board, "hall", 30, Echo::kNormal);
  // Any name begins with the empty text, so findHall could pick a hall for an empty answer.
  int h = text.empty() ? -1 : findHall(board, text);
  if (h < 0 || !hallReachable(board, h)) {
    printText(board, " No such hall.");
    return;
  }
  board.place.nav.thisHall = h;
}

void stepHall(Board& board, bool forward) {
  int direction = forward ? 1 : -1;
  if (!isWindow(board, board.place.thisRoom)) {
    if (board.caller.session.expert)
      printText(board, "? ");
    else
      printText(board, "%s is not a window room. Try .kw ", board.place.roomBuf.name.c_str());
    return;
  }
  // Goes round the ring once at most. If no other hall is reachable, the loop ends back at the
  // current one with nothing printed or changed.
  for (int h = hallAfter(board.place.nav.thisHall, direction); h != board.place.nav.thisHall;
       h = hallAfter(h, direction)) {
    if (!hallReachable(board, h)) continue;
    board.place.nav.thisHall = h;
    const HallRecord& hall = board.store.hallTable[h];
    printText(board, "%s ", hall.name.c_str());
    if (hall.hasDescription && board.caller.session.roomDescriptions) showHallDescription(board);
    return;
  }
}

void listReachableHalls(Board& board) {
  newLine(board);
  printText(board, " Hallways accessible.");
  newLine(board);
  for (int h = 0; h < kMaxHalls; ++h)
    if (hallReachable(board, h)) printText(board, " %s:", board.store.hallTable[h].name.c_str());
}

void listHallsOfRoom(Board& board) {
  printText(board, "Room %s is contained in ", board.place.roomBuf.name.c_str());
  printHallsHolding(board, [](const HallRoomEntry& entry) { return entry.inHall; });
  newLine(board);
}

void showRoomInfo(Board& board) {
  newLine(board);
  putText(board, roomInfoText(board));
  newLine(board);
  newLine(board);
  printText(board, "Windowed in Halls ");
  printHallsHolding(board, [](const HallRoomEntry& entry) { return entry.window; });
  newLine(board);
  newLine(board);
  listHallsOfRoom(board);
}

}  // namespace varx
