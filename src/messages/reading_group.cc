/*
 * Asks for a group by name and turns the answer into a slot of groupTable, or a negative code when
 * there is no group to read.
 */
#include "messages/reading_group.h"

#include <string>

#include "board/board.h"
#include "board/group_lookup.h"
#include "board/room_access.h"
#include "io/input.h"
#include "io/output.h"

namespace varx {

namespace {
constexpr int kGroupNameLength = 30;
}  // namespace

int askReadingGroup(Board& board) {
  std::string name = askString(board, "group", kGroupNameLength, Echo::kNormal);
  if (name.empty()) return -1;
  int group = findVisibleGroup(board, name);
  if (group < 0) {
    printText(board, "\n No such group!");
    newLine(board);
    return -2;
  }
  const GroupRecord& record = board.store.groupTable[group];
  const SessionSettings& session = board.caller.session;
  if (!isGroupMember(board, group) && !session.sysop && !session.aide) return -2;
  // Looks at the sysop flag in logBuf, not the session's, so session rights alone do not open a
  // locked group.
  if (record.lockedFromAides && !board.caller.logBuf.sysop) return -2;
  printText(board, "\n Reading group %s only.\n ", record.name.c_str());
  return group;
}

}  // namespace varx
