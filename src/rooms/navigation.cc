#include "rooms/navigation.h"

#include <string>

#include "board/board.h"
#include "files/file_dir.h"
#include "help/help_files.h"
#include "io/output.h"
#include "main/commands.h"
#include "platform/files.h"
#include "store/config_reader.h"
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
  for (bool prefix : {true, false}) {
    for (int i = 1; i <= kMaxRooms; ++i) {
      int room = roomAfter(board.thisRoom, i);
      const RoomTabEntry& entry = board.roomTab[room];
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
int firstInGotoOrder(const Board& board, Wanted wanted) {
  for (int i = 1; i < kMaxRooms; ++i) {
    int room = roomAfter(board.thisRoom, i);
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
  LogRoomEntry& entry = board.logBuf.rooms[board.thisRoom];
  RoomCount& count = board.nav.roomCounts[board.thisRoom];
  entry.gen = board.roomBuf.gen;
  if (keepNew) return;
  board.nav.savedRoom = board.thisRoom;
  board.nav.savedVisitIndex = entry.visitIndex;
  board.nav.savedNewCount = count.fresh;
  entry.visitIndex = 0;
  entry.mailWaiting = false;
  count.fresh = 0;
}

// The room Goto picks when no name is given.
int nextRoomWithNews(Board& board) {
  const LogRecord& log = board.logBuf;
  auto openForGoto = [&](int room) {
    return !log.rooms[room].excluded || log.rooms[room].mailWaiting;
  };
  int room = firstInGotoOrder(board, [&](int r) {
    return roomAccessible(board, r) && board.nav.roomCounts[r].fresh != 0 && openForGoto(r) &&
           knowsRoom(board, r);
  });
  if (board.config.subHubs == 0) return room >= 0 ? room : kLobbySlot;
  if (room < 0 && board.nav.thisHall != kMaintenanceHallSlot)
    room = firstInGotoOrder(board, [&](int r) {
      return roomAccessible(board, r) && isWindow(board, r) && openForGoto(r) &&
             knowsRoom(board, r);
    });
  if (room >= 0) return room;
  room = firstInGotoOrder(board, [&](int r) {
    return isWindow(board, r) && roomAccessible(board, r) && !log.rooms[r].excluded &&
           knowsRoom(board, r);
  });
  if (room >= 0) return room;
  if (isWindow(board, board.thisRoom)) return board.thisRoom;
  if (inThisHall(board, kLobbySlot)) return kLobbySlot;
  room = firstInGotoOrder(board, [&](int r) {
    return roomAccessible(board, r) && !log.rooms[r].excluded && knowsRoom(board, r);
  });
  return room >= 0 ? room : board.thisRoom;
}

int gotoNamedRoom(Board& board, std::string_view name) {
  int room = findRoom(board, name);
  if (!roomAccessible(board, room)) room = -1;
  if (room < 0) room = findRoomInHall(board, name);
  if (room < 0) {
    const char* format = findRoomAnywhere(board, name) >= 0 ? " No '%.*s' room on this hall\n "
                                                            : " No '%.*s' room\n ";
    printText(board, format, static_cast<int>(name.size()), name.data());
    roomStatus(board);
    return 0;
  }
  getRoom(board, room);
  LogRoomEntry& entry = board.logBuf.rooms[room];
  // Entering by name is how a hidden room becomes known.
  if (entry.gen != board.roomBuf.gen) {
    entry.gen = board.roomBuf.gen;
    entry.visitIndex = 15;
  }
  roomStatus(board);
  return room;
}

void showDescriptionFile(Board& board) {
  const RoomRecord& room = board.roomBuf;
  auto dir = helpDirectory(board, board.config.roomPath.view());
  if (!dir) return;
  std::string name = room.descFile.str();
  if (!checkFileName(name)) return;
  if (!findExisting(joinPath(*dir, name))) {
    printText(board, "No room description %s\n \n ", name.c_str());
    return;
  }
  if (!board.session.expert) printText(board, "\n <J>ump <N>ext <P>ause <S>top\n");
  typeLines(board, *dir, name);
  board.flags.outputState = kOutputNormal;
  printText(board, "\n ");
}

}  // namespace

int findRoom(const Board& board, std::string_view name) {
  for (int room = 0; room < kMaxRooms; ++room) {
    const RoomTabEntry& entry = board.roomTab[room];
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
    LogRoomEntry& entry = board.logBuf.rooms[room];
    const RoomTabEntry& tab = board.roomTab[room];
    bool known = entry.gen == tab.gen;
    if (!known) entry.excluded = entry.mailWaiting = false;
    if (tab.flags.publicRoom) {
      if (known) continue;
      entry.gen = tab.gen;
      entry.visitIndex = 1;
    } else {
      if (known && (board.session.aide || room != kAideSlot)) continue;
      entry.gen = previousGen(tab.gen);
      entry.visitIndex = 15;
    }
  }
}

void resetRoomEntries(Board& board) {
  for (int room = 0; room < kMaxRooms; ++room) {
    LogRoomEntry& entry = board.logBuf.rooms[room];
    const RoomTabEntry& tab = board.roomTab[room];
    entry = LogRoomEntry{};
    entry.gen = tab.flags.publicRoom ? tab.gen : previousGen(tab.gen);
    entry.visitIndex = 15;
  }
}

void leaveRoom(Board& board) {
  board.nav.previousRoom = board.thisRoom;
  markLeft(board, board.command.bypass);
  board.command.bypass = false;
}

int gotoRoom(Board& board, std::string_view name) {
  leaveRoom(board);
  if (!name.empty()) return gotoNamedRoom(board, name);
  int room = nextRoomWithNews(board);
  getRoom(board, room);
  printText(board, "%s ", board.roomBuf.name.c_str());
  if (isWindow(board, room) && board.logBuf.autoNextHall) {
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
  board.nav.previousRoom = board.thisRoom;
  if (board.flags.loggedIn) markLeft(board, false);
  int room = board.thisRoom;
  do {
    room = roomAfter(room, forward ? 1 : -1);
  } while (room != board.thisRoom &&
           !(roomAccessible(board, room) && (knowsRoom(board, room) || board.logBuf.sysop)));
  printText(board, "%s\n ", board.roomTab[room].name.c_str());
  getRoom(board, room);
  roomStatus(board);
}

void jumpBack(Board& board) {
  int room = board.nav.previousRoom;
  if (!roomAccessible(board, room) || room == board.thisRoom) return;
  printText(board, "%s\n ", board.roomTab[room].name.c_str());
  getRoom(board, room);
  if (board.nav.savedRoom == room) {
    board.logBuf.rooms[room].visitIndex = board.nav.savedVisitIndex;
    board.nav.roomCounts[room].fresh = board.nav.savedNewCount;
  }
  roomStatus(board);
}

void roomStatus(Board& board) {
  if (board.config.roomTell) showRoomDescription(board);
  const RoomCount& count = board.nav.roomCounts[board.thisRoom];
  bool loggedIn = board.flags.loggedIn != 0;
  if (loggedIn && board.session.aide) printText(board, "%d total ", count.total);
  if (board.session.aide) newLine(board);
  printText(board, board.session.aide ? " %d %s " : "%d %s ", count.messages,
            plural(count.messages, "message", "messages"));
  if (!loggedIn) return;
  if (count.fresh != 0) {
    newLine(board);
    printText(board, " %d new ", count.fresh);
  }
  if (board.logBuf.rooms[board.thisRoom].mailWaiting) {
    newLine(board);
    printText(board, " You have mail here. ");
  }
}

void showRoomDescription(Board& board) {
  board.flags.outputState = kOutputNormal;
  if (!board.session.roomDescriptions) return;
  const RoomRecord& room = board.roomBuf;
  if (!room.infoLine.empty()) {
    printText(board, "%s", room.infoLine.c_str());
    newLine(board);
    printText(board, " ");
  }
  if (room.descFile.empty() || board.logBuf.rooms[board.thisRoom].visitIndex == 0) return;
  showDescriptionFile(board);
}

int roomMessageCount(Board& board, int slot) {
  return slot >= 0 && slot < kMaxRooms ? board.nav.roomCounts[slot].messages : 0;
}

}  // namespace varx
