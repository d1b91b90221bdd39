/*
 * Looks groups up by name in the group table, giving an index or -1. The exact name is tried over
 * the whole table first, so "Art" finds that group even when "Artists" stands earlier.
 */
#include "halls/groups.h"

#include "main/board.h"
#include "rooms/access.h"
#include "store/config_reader.h"

namespace varx {

int findGroup(const Board& board, std::string_view name) {
  for (int g = 0; g < kMaxGroups; ++g) {
    const GroupRecord& group = board.groupTable[g];
    if (group.inUse && sameIgnoringCase(group.name.view(), name)) return g;
  }
  return -1;
}

int findGroupPrefix(const Board& board, std::string_view prefix) {
  for (int g = 0; g < kMaxGroups; ++g) {
    const GroupRecord& group = board.groupTable[g];
    std::string_view name = group.name.view();
    if (!group.inUse || name.size() < prefix.size()) continue;
    if (!sameIgnoringCase(name.substr(0, prefix.size()), prefix)) continue;
    // A match the user does not belong to is passed over and the scan goes on.
    if (board.session.aide || isGroupMember(board, g)) return g;
  }
  return -1;
}

int findGroupOrPrefix(const Board& board, std::string_view text) {
  if (text.empty()) return -1;
  int group = findGroup(board, text);
  return group >= 0 ? group : findGroupPrefix(board, text);
}

}  // namespace varx
