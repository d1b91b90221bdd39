// Groups as objects: the sysop creates, renames and deletes them; aides list
// them and their users, rooms and halls.
#include "halls/group_admin.h"

#include <string>

#include "board/board.h"
#include "board/group_lookup.h"
#include "board/room_access.h"
#include "device/trap.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "store/record_files.h"
#include "users/login.h"

namespace varx {

namespace {

// Group records live in the slots of board.store.groupTable, and the slot number is what rooms,
// halls and memberships refer to. A slot is used again after its group is deleted, so each new
// group there gets a new gen, and a room counts as the group's only while slot and gen both match.
// Creating, renaming and deleting change the table in memory and reach putGroup only after a yes
// to the confirmation. The listing command shows either a table of the groups or the users, rooms
// and halls of one group, stopping wherever the caller interrupts the output.
constexpr int kNameLength = 30;
// The description field holds 79 characters and its terminator.
constexpr int kDescriptionLength = 79;

// The search starts at 1, so slot 0 is never handed out; -1 means that every other slot is in use.
int lowestFreeGroup(const RecordStore& store) {
  for (int g = 1; g < kMaxGroups; ++g)
    if (!store.groupTable[g].inUse) return g;
  return -1;
}

bool askFlag(Board& board, const char* question, bool current) {
  // Only kYes counts as true: any other result gives false, even where `current` is true.
  return askYesNo(board, question, current ? 1 : 0) == kYes;
}

bool confirmed(Board& board) {
  return askYesNo(board, "Confirm", 0) == kYes;
}

// A room still bound to the group's current incarnation.
bool groupHasRooms(const RecordStore& store, int group) {
  const GroupRecord& record = store.groupTable[group];
  for (const RoomTabEntry& room : store.roomTab)
    if (room.flags.inUse && room.flags.groupOnly && room.groupNumber == group &&
        room.groupGen == record.gen)
      return true;
  return false;
}

// Unlike a room, a hall is matched by slot number alone, without a gen. A hall left behind would
// pass to the slot's next group, which is why killGroup refuses while one exists.
bool ownsHall(const HallRecord& hall, int group) {
  return hall.inUse && hall.groupOnly && hall.owner == group;
}

bool groupHasHalls(const RecordStore& store, int group) {
  for (const HallRecord& hall : store.hallTable)
    if (ownsHall(hall, group)) return true;
  return false;
}

// The caller stopped or skipped the output.
bool partStopped(const CallerState& caller) {
  std::uint8_t state = caller.flags.outputState;
  return state == kOutputStop || state == kOutputNext || caller.flags.carrierLost;
}

// After one part of a list: false when the caller stopped the whole list; a
// skip ends only the part.
bool nextPart(CallerState& caller) {
  if (caller.flags.outputState == kOutputStop || caller.flags.carrierLost) return false;
  // Without this reset partStopped would still see the skip and end the next part before its first
  // line.
  if (caller.flags.outputState == kOutputNext) caller.flags.outputState = kOutputNormal;
  return true;
}

void listHeading(Board& board, const char* heading) {
  printColour(board, '3', "%s", heading);
}

void listAllGroups(Board& board) {
  for (int g = 0; g < kMaxGroups && !partStopped(board.caller); ++g) {
    const GroupRecord& group = board.store.groupTable[g];
    // Locked groups are left out for anyone but a sysop session, even at the console; hidden ones
    // are shown at the console and to their own members.
    if (!group.inUse || (group.lockedFromAides && !board.caller.session.sysop)) continue;
    if (group.hidden && !atConsole(board) && !isGroupMember(board, g)) continue;
    // The name is padded to 30 columns so that the three flag letters line up; a group that is
    // default and hidden but not locked shows "D H".
    printText(board, " %-*s ", kNameLength, group.name.c_str());
    printText(board, "%c%c%c", group.defaultGroup ? 'D' : ' ', group.lockedFromAides ? 'L' : ' ',
              group.hidden ? 'H' : ' ');
    printText(board, " %s", group.description.c_str());
    newLine(board);
  }
}

void listMembers(Board& board, int group) {
  // Each account is read into the shared logScratch, so whatever it held before the listing is
  // lost.
  LogRecord& account = board.caller.logScratch;
  for (const LogTabEntry& entry : board.store.logTab) {
    if (partStopped(board.caller)) break;
    // An entry with either hash zero is passed over before its account is read.
    if (entry.passwordHash == 0 || entry.nameHash == 0) continue;
    getLog(board, account, entry.slot);
    if (!isMember(board, account, group)) continue;
    newLine(board);
    printText(board, " %s", account.name.c_str());
  }
}

void listGroupRooms(Board& board, int group) {
  const GroupRecord& record = board.store.groupTable[group];
  for (const RoomTabEntry& room : board.store.roomTab) {
    if (partStopped(board.caller)) break;
    if (room.flags.inUse && room.flags.groupOnly && room.groupNumber == group &&
        room.groupGen == record.gen) {
      newLine(board);
      printText(board, " %s", room.name.c_str());
    }
  }
}

void listGroupHalls(Board& board, int group) {
  for (const HallRecord& hall : board.store.hallTable) {
    if (partStopped(board.caller)) break;
    if (ownsHall(hall, group)) {
      newLine(board);
      printText(board, " %s", hall.name.c_str());
    }
  }
}

void listOneGroup(Board& board, std::string_view text) {
  int group = findVisibleGroup(board, text);
  if (group < 0) {
    printText(board, "\n No such group.");
    return;
  }
  // This test comes before the first heading, so a locked group gives away neither users, rooms
  // nor halls.
  if (board.store.groupTable[group].lockedFromAides && !board.caller.logBuf.sysop &&
      !atConsole(board)) {
    printText(board, "\n Group is locked.");
    return;
  }
  newLine(board);
  listHeading(board, " Users:");
  listMembers(board, group);
  if (!nextPart(board.caller)) return;
  newLine(board);
  newLine(board);
  listHeading(board, " Rooms:");
  listGroupRooms(board, group);
  if (!nextPart(board.caller)) return;
  newLine(board);
  newLine(board);
  listHeading(board, " Hallways:");
  listGroupHalls(board, group);
  newLine(board);
}

}  // namespace

void newGroup(Board& board) {
  std::string name = askString(board, "group", kNameLength, Echo::kNormal);
  if (name.empty() || findGroup(board, name) >= 0) {
    printText(board, "\n We already have a '%s' group.", name.c_str());
    return;
  }
  int slot = lowestFreeGroup(board.store);
  if (slot < 0) {
    printText(board, "\n Group table full.");
    return;
  }
  // This refers to the live table entry, so the answers below change the group in memory before
  // anything is confirmed.
  GroupRecord& group = board.store.groupTable[slot];
  group.description =
      askLine(board, "group description", kDescriptionLength, false, Echo::kNormal, nullptr);
  group.lockedFromAides = askFlag(board, "Lock group from aides", false);
  group.hidden = askFlag(board, "Hide group", false);
  group.defaultGroup = askFlag(board, "Default group", false);
  group.name = name;
  group.inUse = true;
  // Members of the slot's former group do not belong to this one.
  group.gen = nextGen(group.gen);
  if (!confirmed(board)) {
    // The slot already carries the new name and inUse, so a refusal has to go through getGroup
    // rather than simply return.
    getGroup(board);
    return;
  }
  putGroup(board);
  trap(board, kTrapSysop, "Group %s created", name.c_str());
  // Whoever creates the group joins it at once, in the account held in logBuf. This comes after
  // the new gen is set, so the membership is made against the new group and not the slot's former
  // one.
  joinGroup(board, board.caller.logBuf, slot);
  // Nobody logged in at the console has no account to write.
  if (board.caller.flags.loggedIn) putLogBuf(board);
  if (askYesNo(board, "Add users to new group", 0) == kYes) {
    groupAllUsers(board, name, MembershipMode::kAdd);
    postAideMessage(board);
  }
}

void renameGroup(Board& board) {
  std::string name = askString(board, "group name", kNameLength, Echo::kNormal);
  int slot = name.empty() ? -1 : findGroup(board, name);
  // A hidden group is answered as if it did not exist, unless the caller is a member or at the
  // console.
  if (slot >= 0 && board.store.groupTable[slot].hidden && !isGroupMember(board, slot) &&
      !atConsole(board))
    slot = -1;
  if (slot < 0) {
    printText(board, "\n No such group.");
    return;
  }
  std::string newName = askString(board, "new group name", kNameLength, Echo::kNormal);
  // An empty new name passes and keeps the old one, so the description and flags can be changed
  // alone. Typing the group's present name again is refused, since findGroup finds the group
  // itself.
  if (!newName.empty() && findGroup(board, newName) >= 0) {
    printText(board, "\n A '%s' group already exists.", newName.c_str());
    return;
  }
  GroupRecord& group = board.store.groupTable[slot];
  group.description =
      askLine(board, "group description", kDescriptionLength, false, Echo::kNormal, nullptr);
  // The flags wait in locals until the confirmation, but the description has already gone into the
  // table; that is why a refusal calls getGroup.
  bool locked = askFlag(board, "Lock group from aides", group.lockedFromAides);
  bool hidden = askFlag(board, "Make group hidden", group.hidden);
  bool isDefault = askFlag(board, "Make group default for new users", group.defaultGroup);
  if (!confirmed(board)) {
    getGroup(board);
    return;
  }
  group.lockedFromAides = locked;
  group.hidden = hidden;
  group.defaultGroup = isDefault;
  if (!newName.empty()) group.name = newName;
  trap(board, kTrapSysop, "Group %s renamed %s", name.c_str(), newName.c_str());
  putGroup(board);
}

void killGroup(Board& board) {
  std::string name = askString(board, "group", kNameLength, Echo::kNormal);
  // An empty name becomes -1 and ends at "No such group".
  int slot = name.empty() ? -1 : findGroup(board, name);
  if (slot == kNullGroupSlot || slot == kReservedGroupSlot) {
    printText(board, "\n Cannot delete Null or Reserved_2 groups.");
    return;
  }
  if (slot < 0) {
    printText(board, "\n No such group.");
    return;
  }
  // Rooms and halls must be released or moved first, as nothing here unbinds them.
  if (groupHasRooms(board.store, slot)) {
    printText(board, "\n Group still has rooms.");
    return;
  }
  if (groupHasHalls(board.store, slot)) {
    printText(board, "\n Group still has hallways.");
    return;
  }
  if (!confirmed(board)) return;
  // The gen stays: the slot's next group raises it, which ends every old
  // membership.
  GroupRecord& group = board.store.groupTable[slot];
  // Only inUse is cleared. The name stays in the record, so the trap line below can still print
  // it.
  group.inUse = false;
  putGroup(board);
  trap(board, kTrapSysop, "Group %s deleted", group.name.c_str());
}

void listGroup(Board& board) {
  std::string text = askString(board, "", kNameLength, Echo::kNormal);
  if (text.empty())
    listAllGroups(board);
  else
    listOneGroup(board, text);
}

}  // namespace varx
