/*
 * Turns a typed group name into a slot of groupTable and keeps membership as a generation number.
 * The lookups build on one another: exact name, then prefix, then the test for hidden groups. An
 * account belongs to a group while its groupGen entry equals the slot's gen, so entries holding
 * the old value stop matching once that gen changes.
 */
#include "board/group_lookup.h"

#include "board/board.h"
#include "board/room_access.h"
#include "platform/text.h"

namespace varx {

int findGroup(const Board& board, std::string_view name) {
  for (int g = 0; g < kMaxGroups; ++g) {
    const GroupRecord& group = board.store.groupTable[g];
    if (group.inUse && sameIgnoringCase(group.name.view(), name)) return g;
  }
  return -1;
}

int findGroupPrefix(const Board& board, std::string_view prefix) {
  for (int g = 0; g < kMaxGroups; ++g) {
    const GroupRecord& group = board.store.groupTable[g];
    std::string_view name = group.name.view();
    if (!group.inUse || name.size() < prefix.size()) continue;
    if (!sameIgnoringCase(name.substr(0, prefix.size()), prefix)) continue;
    // A match the user may not pick is passed over, so a later group with the same prefix can
    // still be found.
    if (board.caller.session.aide || isGroupMember(board, g)) return g;
  }
  return -1;
}

int findGroupOrPrefix(const Board& board, std::string_view text) {
  // An empty prefix would match the first group open to the user.
  if (text.empty()) return -1;
  int group = findGroup(board, text);
  return group >= 0 ? group : findGroupPrefix(board, text);
}

int findVisibleGroup(const Board& board, std::string_view text) {
  int group = findGroupOrPrefix(board, text);
  if (group >= 0 && board.store.groupTable[group].hidden && !isGroupMember(board, group)) return -1;
  return group;
}

bool isMember(const Board& board, const LogRecord& account, int group) {
  if (group < 0 || group >= kMaxGroups) return false;
  const GroupRecord& record = board.store.groupTable[group];
  return record.inUse && account.groupGen[group] == record.gen;
}

void joinGroup(const Board& board, LogRecord& account, int group) {
  // `group` indexes both tables directly, so a -1 from a lookup must be caught before this call.
  account.groupGen[group] = board.store.groupTable[group].gen;
}

void leaveGroup(const Board& board, LogRecord& account, int group) {
  account.groupGen[group] = previousGen(board.store.groupTable[group].gen);
}

bool isOwnAccount(const Board& board, int slot) {
  return board.caller.flags.loggedIn && slot == board.caller.thisLog;
}

}  // namespace varx
