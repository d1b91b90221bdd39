/*
 * Decides visibility in two steps: currentReader gathers the user's rights and group memberships,
 * then indexVisible tests entries against them. The reader is a snapshot and must be made again
 * when the login, the rights or the memberships change.
 */
#include "board/room_visibility.h"

#include <bit>

#include "board/board.h"
#include "board/room_access.h"

namespace varx {

namespace {

// The groups' names are hashed here, for a group-only entry, rather than
// for every reader: a read works a reader out after each message.
bool isMemberByHash(const Board& board, const MessageReader& reader, std::uint16_t groupHash) {
  // Each turn clears the lowest set bit, so only the user's own groups are hashed: bits 2 and 4
  // set visit slots 2 and 4.
  for (std::uint64_t groups = reader.groups; groups != 0; groups &= groups - 1) {
    const GroupRecord& group = board.store.groupTable[std::countr_zero(groups)];
    if (nameHash(group.name.view()) == groupHash) return true;
  }
  return false;
}

// A held entry passes when the reader may see it in the state it is in.
bool heldPasses(const MsgTabEntry& entry, const MessageReader& reader) {
  bool author = entry.authorHash == reader.nameHash;
  // The copy of a released message is what everybody but its author sees.
  if (entry.copy) return !author;
  // Of a held message already released, the author sees the original in place of the copy.
  if (entry.released) return author;
  return author || reader.aide || reader.sysop;
}

bool mailVisible(const MsgTabEntry& entry, const MessageReader& reader) {
  static const std::uint16_t kSysopHash = nameHash("Sysop");
  static const std::uint16_t kAideHash = nameHash("Aide");
  // An author hash counts only with origin 0; the same name with another origin is not taken for
  // this user.
  if (entry.authorHash == reader.nameHash && entry.originHash == 0) return true;
  if (entry.toHash == reader.nameHash && !entry.netMail) return true;
  // Zero means no forwarding and must not match a reader whose own hash is 0.
  if (entry.forwardHash == reader.nameHash && entry.forwardHash != 0) return true;
  if (reader.sysop && entry.toHash == kSysopHash) return true;
  return reader.aide && entry.toHash == kAideHash;
}

bool danglingCopy(const MsgTabEntry& entry, std::size_t slot) {
  // Compared rather than subtracted, because slot - copyDistance would wrap below zero. At slot 2,
  // distance 2 reaches slot 0 and distance 3 dangles.
  return entry.copy && entry.copyDistance > slot;
}

bool openToAll(const MsgTabEntry& entry) {
  return entry.toHash == 0 && !entry.held && !entry.groupOnly;
}

}  // namespace

MessageReader currentReader(const Board& board, std::uint16_t onlyGroup) {
  MessageReader reader;
  reader.loggedIn = board.caller.flags.loggedIn != 0;
  reader.aide = board.caller.session.aide;
  reader.sysop = board.caller.session.sysop;
  reader.nameHash = nameHash(board.caller.logBuf.name.view());
  reader.onlyGroup = onlyGroup;
  for (int g = 0; g < kMaxGroups; ++g) {
    bool member = isMemberOf(board.store.groupTable[g], board.caller.logBuf.groupGen[g]);
    // Widened before the shift, since slots 32 to 63 would not fit an int.
    reader.groups |= std::uint64_t{member} << g;
  }
  return reader;
}

bool indexVisible(const Board& board, const MessageReader& reader, std::size_t slot) {
  if (slot >= board.messages.msgTab.entries.size()) return false;
  const MsgTabEntry& entry = board.messages.msgTab.entries[slot];
  // Goes first because openToAll does not look at the copy fields.
  if (danglingCopy(entry, slot)) return false;
  if (openToAll(entry)) return true;
  if (!reader.loggedIn) return false;
  // Passing here is not enough: held mail and held group messages must still pass their own test
  // below.
  if (entry.held && !heldPasses(entry, reader)) return false;
  if (entry.mail) return mailVisible(entry, reader);
  if (entry.groupOnly) {
    // For a group-only entry toHash holds the group's name hash. The restriction to one group
    // leaves other kinds of entry alone.
    if (reader.onlyGroup != 0 && entry.toHash != reader.onlyGroup) return false;
    return isMemberByHash(board, reader, entry.toHash);
  }
  return true;
}

// Must agree with the first tests of indexVisible: true here means visible to every reader.
bool indexOpenToAll(const Board& board, std::size_t slot) {
  if (slot >= board.messages.msgTab.entries.size()) return false;
  const MsgTabEntry& entry = board.messages.msgTab.entries[slot];
  return !danglingCopy(entry, slot) && openToAll(entry);
}

}  // namespace varx
