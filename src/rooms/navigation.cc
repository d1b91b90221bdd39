/*
 * Moves the caller from room to room and keeps the user's record of what has been read in each.
 * Goto and stepping first deal with the room being left while it is still current, then pick a
 * slot, load it with getRoom and report with roomStatus. Leaving a room as read clears its new
 * count in nav.roomCounts and its visit index in logBuf.rooms, and jumpBack can restore both from
 * the copy saved in nav. refreshRoomEntries treats a room as known when the gen in the user's
 * entry equals the room's.
 */
#include "rooms/navigation.h"

#include <string>

#include "board/board.h"
#include "help/help_files.h"
#include "io/output.h"
#include "platform/files.h"
#include "store/config_reader.h"
#include "store/file_dir.h"
#include "store/record_files.h"

namespace varx {

namespace {

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithText(std::string_view name, std::string_view text) {
  return name.size() >= text.size() && sameIgnoringCase(name.substr(0, text.size()), text);
}

bool containsText(std::string_view name, std::string_view text) {
  if (text.size() > name.size()) return false;
  // Tries each start that leaves space for the whole text: in "Old Lobby" the text "lob" could
  // start at 0 to 6 and is found at 4.
  for (std::size_t at = 0; at + text.size() <= name.size(); ++at) {
    std::size_t i = 0;
    while (i < text.size() && lowerAscii(name[at + i]) == lowerAscii(text[i])) ++i;
    if (i == text.size()) return true;
  }
  return false;
}

// The slot `step` places after `room` in the ring of room slots.
int roomAfter(int room, int step) {
  return ((room + step) % kMaxRooms + kMaxRooms) % kMaxRooms;
}

// The two passes of the partial-name search, over the rooms after the
// current one and ending with it.
template <typename Allowed>
int searchByText(const Board& board, std::string_view text, Allowed allowed) {
  // The whole ring is searched for a matching beginning before an inner match counts, so a far
  // room that begins with the text wins over a near one that only contains it.
  for (bool prefix : {true, false}) {
    for (int i = 1; i <= kMaxRooms; ++i) {
      int room = roomAfter(board.place.thisRoom, i);
      const RoomTabEntry& entry = board.store.roomTab[room];
      if (!entry.flags.inUse || !knowsRoom(board, room) || !allowed(room)) continue;
      std::string_view name = entry.name.view();
      if (prefix ? startsWithText(name, text) : containsText(name, text)) return room;
    }
  }
  return -1;
}

// The first room after the current one, going round to just before it,
// that `wanted` accepts; -1 when none.
template <typename Wanted>
int firstInGotoOrder(const PlaceState& place, Wanted wanted) {
  // Stops one short of a full turn, so the current room is not offered and callers deal with it
  // themselves.
  for (int i = 1; i < kMaxRooms; ++i) {
    int room = roomAfter(place.thisRoom, i);
    if (wanted(room)) return room;
  }
  return -1;
}

const char* plural(int n, const char* one, const char* many) {
  return n == 1 ? one : many;
}

// Marks the current room read, saving what Jump back puts back; with
// `keepNew` (Bypass) the room keeps its new messages and nothing is saved.
void markLeft(Board& board, bool keepNew) {
  LogRoomEntry& entry = board.caller.logBuf.rooms[board.place.thisRoom];
  RoomCount& count = board.place.nav.roomCounts[board.place.thisRoom];
  // Done for Bypass too, so the room stays known. It reads roomBuf, which must still hold the room
  // being left.
  entry.gen = board.place.roomBuf.gen;
  if (keepNew) return;
  board.place.nav.savedRoom = board.place.thisRoom;
  board.place.nav.savedVisitIndex = entry.visitIndex;
  board.place.nav.savedNewCount = count.fresh;
  // Zero also keeps showRoomDescription from showing the description file when the caller comes
  // back.
  entry.visitIndex = 0;
  entry.mailWaiting = false;
  count.fresh = 0;
}

// The room Goto picks when no name is given.
int nextRoomWithNews(Board& board) {
  const LogRecord& log = board.caller.logBuf;
  // An excluded room is passed over unless mail waits in it.
  auto openForGoto = [&](int room) {
    return !log.rooms[room].excluded || log.rooms[room].mailWaiting;
  };
  int room = firstInGotoOrder(board.place, [&](int r) {
    return roomAccessible(board, r) && board.place.nav.roomCounts[r].fresh != 0 && openForGoto(r) &&
           knowsRoom(board, r);
  });
  if (board.settings.config.subHubs == 0) return room >= 0 ? room : kLobbySlot;
  // With no unread room to offer, a window room is chosen, since stepHall can move to another hall
  // from there.
  if (room < 0 && board.place.nav.thisHall != kMaintenanceHallSlot)
    room = firstInGotoOrder(board.place, [&](int r) {
      return roomAccessible(board, r) && isWindow(board, r) && openForGoto(r) &&
             knowsRoom(board, r);
    });
  if (room >= 0) return room;
  // This test is stricter than the one before, so it can find a room only when that pass was
  // skipped, in the hall kMaintenanceHallSlot.
  room = firstInGotoOrder(board.place, [&](int r) {
    return isWindow(board, r) && roomAccessible(board, r) && !log.rooms[r].excluded &&
           knowsRoom(board, r);
  });
  if (room >= 0) return room;
  // The searches above leave out the current room, so it gets its own test before the lobby is
  // considered.
  if (isWindow(board, board.place.thisRoom)) return board.place.thisRoom;
  if (inThisHall(board, kLobbySlot)) return kLobbySlot;
  room = firstInGotoOrder(board.place, [&](int r) {
    return roomAccessible(board, r) && !log.rooms[r].excluded && knowsRoom(board, r);
  });
  return room >= 0 ? room : board.place.thisRoom;
}

int gotoNamedRoom(Board& board, std::string_view name) {
  int room = findRoom(board, name);
  // An exact name the caller may not enter is dropped, and the partial search along this hall gets
  // its turn.
  if (!roomAccessible(board, room)) room = -1;
  if (room < 0) room = findRoomInHall(board, name);
  if (room < 0) {
    // findRoomAnywhere skips rooms the caller does not know, so the wording does not give away
    // that such a room exists.
    const char* format = findRoomAnywhere(board, name) >= 0 ? " No '%.*s' room on this hall\n "
                                                            : " No '%.*s' room\n ";
    printText(board, format, static_cast<int>(name.size()), name.data());
    roomStatus(board);
    return 0;
  }
  getRoom(board, room);
  LogRoomEntry& entry = board.caller.logBuf.rooms[room];
  // Entering by name is how a hidden room becomes known.
  if (entry.gen != board.place.roomBuf.gen) {
    entry.gen = board.place.roomBuf.gen;
    // Set before roomStatus runs, because an index of 0 would hold back the description file.
    entry.visitIndex = 15;
  }
  roomStatus(board);
  return room;
}

void showDescriptionFile(Board& board) {
  const RoomRecord& room = board.place.roomBuf;
  auto dir = helpDirectory(board, board.settings.config.roomPath.view());
  if (!dir) return;
  std::string name = room.descFile.str();
  if (!checkFileName(name)) return;
  if (!findExisting(joinPath(*dir, name))) {
    printText(board, "No room description %s\n \n ", name.c_str());
    return;
  }
  if (!board.caller.session.expert) printText(board, "\n <J>ump <N>ext <P>ause <S>top\n");
  typeLines(board, *dir, name);
  board.caller.flags.outputState = kOutputNormal;
  printText(board, "\n ");
}

}  // namespace

// Tests neither access nor knowsRoom, so a hidden room can be found by its full name; callers must
// check access.
int findRoom(const Board& board, std::string_view name) {
  for (int room = 0; room < kMaxRooms; ++room) {
    const RoomTabEntry& entry = board.store.roomTab[room];
    if (entry.flags.inUse && sameIgnoringCase(entry.name.view(), name)) return room;
  }
  return -1;
}

int findRoomInHall(const Board& board, std::string_view text) {
  return searchByText(board, text, [&](int room) {
    return inThisHall(board, room) && roomAccessible(board, room);
  });
}

int findRoomAnywhere(const Board& board, std::string_view text) {
  return searchByText(board, text, [&](int room) { return roomAccessibleAnywhere(board, room); });
}

void refreshRoomEntries(Board& board) {
  for (int room = 0; room < kMaxRooms; ++room) {
    LogRoomEntry& entry = board.caller.logBuf.rooms[room];
    const RoomTabEntry& tab = board.store.roomTab[room];
    bool known = entry.gen == tab.gen;
    // Marks made under another gen are not carried over to the room that now has this slot.
    if (!known) entry.excluded = entry.mailWaiting = false;
    if (tab.flags.publicRoom) {
      if (known) continue;
      entry.gen = tab.gen;
      entry.visitIndex = 1;
    } else {
      // A known private room is kept, except kAideSlot for a caller who is not an aide: that entry
      // is set back to the previous gen.
      if (known && (board.caller.session.aide || room != kAideSlot)) continue;
      entry.gen = previousGen(tab.gen);
      entry.visitIndex = 15;
    }
  }
}

void resetRoomEntries(Board& board) {
  for (int room = 0; room < kMaxRooms; ++room) {
    LogRoomEntry& entry = board.caller.logBuf.rooms[room];
    const RoomTabEntry& tab = board.store.roomTab[room];
    entry = LogRoomEntry{};
    // Public rooms start out known; the others get the previous gen, so that they do not match
    // until the caller enters them by name.
    entry.gen = tab.flags.publicRoom ? tab.gen : previousGen(tab.gen);
    entry.visitIndex = 15;
  }
}

// Must run before getRoom, since markLeft works on the current slot and on roomBuf. Bypass holds
// for one departure and is then cleared.
void leaveRoom(Board& board) {
  board.place.nav.previousRoom = board.place.thisRoom;
  markLeft(board, board.caller.command.bypass);
  board.caller.command.bypass = false;
}

int gotoRoom(Board& board, std::string_view name) {
  leaveRoom(board);
  if (!name.empty()) return gotoNamedRoom(board, name);
  int room = nextRoomWithNews(board);
  getRoom(board, room);
  printText(board, "%s ", board.place.roomBuf.name.c_str());
  // stepHall works on the current room, so it has to come after getRoom. It changes the hall while
  // the room stays.
  if (isWindow(board, room) && board.caller.logBuf.autoNextHall) {
    printText(board, "AutoSkip to ");
    stepHall(board, true);
    newLine(board);
  }
  newLine(board);
  printText(board, " ");
  roomStatus(board);
  return room;
}

void stepRoom(Board& board, bool forward) {
  board.place.nav.previousRoom = board.place.thisRoom;
  if (board.caller.flags.loggedIn) markLeft(board, false);
  int room = board.place.thisRoom;
  // Ends at the latest back at the current room, which is then loaded and shown again. A sysop may
  // step into rooms not yet known, but not into inaccessible ones.
  do {
    room = roomAfter(room, forward ? 1 : -1);
  } while (room != board.place.thisRoom &&
           !(roomAccessible(board, room) && (knowsRoom(board, room) || board.caller.logBuf.sysop)));
  printText(board, "%s\n ", board.store.roomTab[room].name.c_str());
  getRoom(board, room);
  roomStatus(board);
}

void jumpBack(Board& board) {
  int room = board.place.nav.previousRoom;
  if (!roomAccessible(board, room) || room == board.place.thisRoom) return;
  printText(board, "%s\n ", board.store.roomTab[room].name.c_str());
  getRoom(board, room);
  // The saved values may belong to another room: after leaving A normally and then B by Bypass,
  // previousRoom is B but savedRoom is still A, so nothing is restored. If 4 new messages were
  // saved for this room, roomStatus below reports 4 again.
  if (board.place.nav.savedRoom == room) {
    board.caller.logBuf.rooms[room].visitIndex = board.place.nav.savedVisitIndex;
    board.place.nav.roomCounts[room].fresh = board.place.nav.savedNewCount;
  }
  roomStatus(board);
}

void roomStatus(Board& board) {
  if (board.settings.config.roomTell) showRoomDescription(board);
  const RoomCount& count = board.place.nav.roomCounts[board.place.thisRoom];
  bool loggedIn = board.caller.flags.loggedIn != 0;
  if (loggedIn && board.caller.session.aide) printText(board, "%d total ", count.total);
  if (board.caller.session.aide) newLine(board);
  printText(board, board.caller.session.aide ? " %d %s " : "%d %s ", count.messages,
            plural(count.messages, "message", "messages"));
  if (!loggedIn) return;
  if (count.fresh != 0) {
    newLine(board);
    printText(board, " %d new ", count.fresh);
  }
  if (board.caller.logBuf.rooms[board.place.thisRoom].mailWaiting) {
    newLine(board);
    printText(board, " You have mail here. ");
  }
}

void showRoomDescription(Board& board) {
  board.caller.flags.outputState = kOutputNormal;
  if (!board.caller.session.roomDescriptions) return;
  const RoomRecord& room = board.place.roomBuf;
  if (!room.infoLine.empty()) {
    printText(board, "%s", room.infoLine.c_str());
    newLine(board);
    printText(board, " ");
  }
  // markLeft sets the index to 0, so a room already left as read shows its info line but not its
  // file.
  if (room.descFile.empty() || board.caller.logBuf.rooms[board.place.thisRoom].visitIndex == 0)
    return;
  showDescriptionFile(board);
}

int roomMessageCount(Board& board, int slot) {
  // A slot outside the table gives 0 instead of reading past its ends.
  return slot >= 0 && slot < kMaxRooms ? board.place.nav.roomCounts[slot].messages : 0;
}

}  // namespace varx
