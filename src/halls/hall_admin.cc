/*
 * Edits halls directly in the hall table in memory and then writes it with putHall. Creating and
 * renaming change the record before the user confirms, so a refusal calls getHall to read the
 * stored table back over the edits. The room, window and kill commands act on the hall that
 * thisHall names, which forceAccess can move. changeRoomInHall is the step shared by the single
 * change and the walk over every room, and both of those write the table afterwards.
 */
#include "halls/hall_admin.h"

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/group_lookup.h"
#include "device/trap.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "rooms/hallways.h"
#include "rooms/navigation.h"
#include "rooms/room_admin.h"
#include "store/record_files.h"

namespace varx {

namespace {

constexpr int kNameLength = 30;
// 8.3 and its terminator.
constexpr int kFileNameLength = 12;

bool confirmed(Board& board) {
  return askYesNo(board, "Confirm", 0) == kYes;
}

// A reference into the live table, so whatever is set through it counts at once, before putHall.
HallRecord& currentHall(Board& board) {
  return board.store.hallTable[board.place.nav.thisHall];
}

int lowestFreeHall(const RecordStore& store) {
  // Starts at 1, so slot 0 is never given out. With slots 1, 2 and 4 in use the result is 3.
  for (int h = 1; h < kMaxHalls; ++h)
    if (!store.hallTable[h].inUse) return h;
  return -1;
}

bool hallHasRooms(const HallRecord& hall) {
  for (const HallRoomEntry& entry : hall.rooms)
    if (entry.inHall) return true;
  return false;
}

// The owner asked for a hall by exact group name; an empty answer makes the
// hall open. False (the hall table read back) for a group that is not
// there.
bool askHallGroup(Board& board, HallRecord& hall, const char* question) {
  std::string name = askString(board, question, kNameLength, Echo::kNormal);
  if (name.empty()) {
    // `owner` keeps its old number; it has a meaning only while groupOnly is set, which renameHall
    // tests before it shows the group.
    hall.groupOnly = false;
    return true;
  }
  int group = findGroup(board, name);
  if (group < 0) {
    printText(board, "\n No such group.");
    // This drops every unsaved edit in the table, such as the name newHall has just set, so the
    // callers simply return on false.
    getHall(board);
    return false;
  }
  hall.groupOnly = true;
  hall.owner = static_cast<std::uint8_t>(group);
  return true;
}

void askHallDescription(Board& board, HallRecord& hall) {
  if (askYesNo(board, "Description", hall.hasDescription ? 1 : 0) != kYes) {
    // Only the flag is cleared. The file name stays in the record and is passed along the next
    // time the question is answered yes.
    hall.hasDescription = false;
    return;
  }
  hall.descFile = askLine(board, "Description Filename", kFileNameLength, false, Echo::kNormal,
                          hall.descFile.c_str());
  hall.hasDescription = !hall.descFile.empty();
}

}  // namespace

HallChange changeRoomInHall(Board& board, int room, int questionKind, bool global) {
  HallRoomEntry& entry = currentHall(board).rooms[room];
  const char* roomName = board.store.roomTab[room].name.c_str();
  const char* hallName = currentHall(board).name.c_str();
  // Kept from before the change, because entry.inHall is flipped below while the texts still
  // depend on the old state.
  bool leaving = entry.inHall;
  int answer = askYesNo(board, leaving ? "Exclude from hall" : "Add to hall", questionKind);
  if (answer == kNo) return HallChange::kKept;
  if (answer != kYes) return HallChange::kAbort;
  entry.inHall = !leaving;
  char text[128];
  if (leaving)
    std::snprintf(text, sizeof text, "Room %s excluded from hall %s by %s", roomName, hallName,
                  userName(board));
  else
    std::snprintf(text, sizeof text, "Room %s added to hall %s by %s", roomName, hallName,
                  userName(board));
  trap(board, kTrapAide, "%s", text);
  // The spooled lines give only the room; globalHallFunc adds the user and the hall once, in its
  // closing line.
  if (!global)
    aideNotice(board, text);
  else if (leaving)
    aideMessage(board, " Excluded %s\n", roomName);
  else
    aideMessage(board, " Added    %s\n", roomName);
  return HallChange::kChanged;
}

void hallRoomChange(Board& board) {
  std::string name = askString(board, "room name", kNameLength, Echo::kNormal);
  int room = name.empty() ? -1 : findRoom(board, name);
  if (room < 0) {
    printText(board, "\n No %s room", name.c_str());
    return;
  }
  changeRoomInHall(board, room, 0, false);
  // changeRoomInHall leaves the table unwritten, so it is written here, whatever the answer was.
  putHall(board);
}

void globalHallFunc(Board& board) {
  bool changed = false;
  for (int room = 0; room < kMaxRooms; ++room) {
    if (!board.store.roomTab[room].flags.inUse) continue;
    printText(board, " %s", board.store.roomTab[room].name.c_str());
    // Kind 3 lets the user end the walk. Rooms changed before that stay changed and are written by
    // the putHall at the end.
    HallChange change = changeRoomInHall(board, room, 3, true);
    if (change == HallChange::kAbort) break;
    changed = changed || change == HallChange::kChanged;
  }
  // Without a change nothing was spooled, so there is no closing line and no post.
  if (changed) {
    aideMessage(board, "\n By %s, in hall %s\n", userName(board), currentHall(board).name.c_str());
    postAideMessage(board);
  }
  putHall(board);
}

void toggleWindow(Board& board) {
  HallRoomEntry& entry = currentHall(board).rooms[board.place.thisRoom];
  // The window flag is separate from inHall: toggling it neither adds the room to the hall nor
  // takes it out.
  bool closing = entry.window;
  if (askYesNo(board, closing ? "Unwindow" : "Window", 0) == kYes) {
    entry.window = !closing;
    const char* hallName = currentHall(board).name.c_str();
    const char* roomName = board.place.roomBuf.name.c_str();
    char text[128];
    if (closing)
      std::snprintf(text, sizeof text, "Hall %s made invisible from room %s> by %s", hallName,
                    roomName, userName(board));
    else
      std::snprintf(text, sizeof text, "Hall %s made visible from room %s> by %s", hallName,
                    roomName, userName(board));
    trap(board, kTrapAide, "%s", text);
    aideNotice(board, text);
  }
  putHall(board);
}

void forceAccess(Board& board) {
  std::string name = askString(board, "hallway", kNameLength, Echo::kNormal);
  int hall = name.empty() ? -1 : findHallNamed(board, name);
  if (hall < 0) {
    printText(board, "\n No such hall.");
    return;
  }
  // Only the hall number moves; the current room stays the same and the hall table is not touched.
  board.place.nav.thisHall = hall;
  trap(board, kTrapSysop, "Access forced to hallway %s", board.store.hallTable[hall].name.c_str());
}

void killHall(Board& board) {
  int slot = board.place.nav.thisHall;
  // The test goes by slot, so these two halls stay protected under any name.
  if (slot == kRootHallSlot || slot == kMaintenanceHallSlot) {
    printText(board, "\n Can not kill Root or Maintenance hallways, Dummy!");
    return;
  }
  HallRecord& hall = board.store.hallTable[slot];
  bool hasRooms = hallHasRooms(hall);
  if (hasRooms) printText(board, "\n Hall still has rooms.");
  if (!confirmed(board)) return;
  // Entries of rooms in the hall are reset whole, window included. Entries that are only windows
  // remain until newHall clears the slot for reuse.
  if (hasRooms)
    for (HallRoomEntry& entry : hall.rooms)
      if (entry.inHall) entry = HallRoomEntry{};
  // The name is left in the record, and the trap line below still prints it.
  hall.inUse = false;
  hall.groupOnly = false;
  putHall(board);
  // The user stays in the emptied slot until Force access or a hall move.
  trap(board, kTrapSysop, "Hallway %s deleted", hall.name.c_str());
}

void listAllHalls(Board& board) {
  newLine(board);
  newLine(board);
  for (const HallRecord& hall : board.store.hallTable)
    if (hall.inUse) printText(board, " %s:", hall.name.c_str());
  newLine(board);
}

void newHall(Board& board) {
  std::string name = askString(board, "hall", kNameLength, Echo::kNormal);
  if (name.empty() || findHallNamed(board, name) >= 0) {
    printText(board, "\n We already have a %s hall.", name.c_str());
    return;
  }
  int slot = lowestFreeHall(board.store);
  if (slot < 0) {
    printText(board, "\n Hall table full.");
    return;
  }
  HallRecord& hall = board.store.hallTable[slot];
  // A reused slot keeps nothing of its former hall: no rooms, windows or
  // description.
  hall = HallRecord{};
  hall.name = name;
  hall.inUse = true;
  // On false the table has already been read back, so the half-made hall is gone and there is
  // nothing to undo.
  if (!askHallGroup(board, hall, "group for hall")) return;
  // The new hall is reachable at once from the room it was made in.
  currentHall(board).rooms[board.place.thisRoom].window = true;
  // The room joins the new hall without leaving the current one, and is a window in both.
  hall.rooms[board.place.thisRoom].inHall = true;
  hall.rooms[board.place.thisRoom].window = true;
  if (!confirmed(board)) {
    // Reading the table back undoes the window set in the current hall as well as the new record.
    getHall(board);
    return;
  }
  putHall(board);
  trap(board, kTrapSysop, "Hall %s created", name.c_str());
}

void renameHall(Board& board) {
  std::string name = askString(board, "hall", kNameLength, Echo::kNormal);
  int slot = name.empty() ? -1 : findHallNamed(board, name);
  if (slot < 0) {
    printText(board, "\n No hall %s", name.c_str());
    return;
  }
  std::string newName = askString(board, "new name for hall", kNameLength, Echo::kNormal);
  // An empty new name is let through and keeps the old one, so the description or group can be
  // changed alone.
  if (!newName.empty() && findHallNamed(board, newName) >= 0) {
    printText(board, "\n A %s hall already exists", newName.c_str());
    return;
  }
  HallRecord& hall = board.store.hallTable[slot];
  // The remainder keeps the index inside groupTable whatever number the record holds.
  if (hall.groupOnly)
    printText(board, "\n Owned by group %s\n ",
              board.store.groupTable[hall.owner % kMaxGroups].name.c_str());
  askHallDescription(board, hall);
  // Declining leaves the group as it was. A group that is not found ends the whole command, and
  // the description edits above are lost with the table read back.
  if (askYesNo(board, "Change group", 0) == kYes &&
      !askHallGroup(board, hall, "new group for hall"))
    return;
  if (!newName.empty()) hall.name = newName;
  if (!confirmed(board)) {
    getHall(board);
    return;
  }
  putHall(board);
  trap(board, kTrapSysop, "Hall %s renamed %s", name.c_str(), newName.c_str());
}

}  // namespace varx
