/*
 * Keeps the index of the message ring, where a message's slot is its number less msgTabBase. A
 * header is boiled down to flags, hashes and numbers in one entry. A copy points back at its
 * original by distance, over which copyAttributes fetches the original's values. dropSlots and
 * raiseSlots shift entries and msgTabBase together, so a message keeps its number while its slot
 * changes.
 */
#include "messages/msg_tab.h"

#include <strings.h>

#include <algorithm>

#include "board/board.h"
#include "board/byte_codec.h"
#include "board/records.h"
#include "board/room_counts.h"
#include "io/output.h"
#include "store/record_files.h"

namespace varx {

namespace {

// While the rooms are rebuilt from the messages, a message names its room:
// a room that is not in use under that name is brought back.
void repairRoomFromMessage(Board& board, const MessageBuffer& message) {
  if (message.isCopy() || message.room >= kMaxRooms || message.roomName.empty()) return;
  getRoom(board, message.room);
  RoomRecord& room = board.place.roomBuf;
  if (room.flags.inUse && room.name == message.roomName.view()) return;
  // Rooms up to kDumpSlot get only their name back; their flags and description stay as stored.
  if (message.room > kDumpSlot) {
    room.flags.inUse = true;
    room.flags.publicRoom = true;
    room.flags.permanent = false;
    room.flags.directory = false;
    room.flags.groupOnly = false;
    room.descFile = "";
  }
  room.name = message.roomName.view();
  putRoom(board, message.room);
}

// A hash of a value; the empty value hashes to 0.
std::uint16_t valueHash(std::string_view value) {
  return value.empty() ? 0 : nameHash(value);
}

// The slot of message `number`, or -1 when it has none.
long indexSlot(const Board& board, std::uint32_t number) {
  // Tested before the unsigned subtraction: with a base of 100, number 99 would wrap to a huge
  // slot.
  if (number < board.settings.config.msgTabBase) return -1;
  std::uint32_t slot = number - board.settings.config.msgTabBase;
  return slot < board.messages.msgTab.size() ? static_cast<long>(slot) : -1;
}

MsgTabEntry emptySlot() {
  MsgTabEntry entry;
  entry.location = MsgTabEntry::kDeleted;
  return entry;
}

}  // namespace

void indexEntry(const Board& board, std::uint32_t number, const IndexedHeader& header,
                MsgTabEntry& entry) {
  // Filled where it is kept: an entry put together elsewhere and copied
  // would be read back before its small writes have settled.
  entry = MsgTabEntry{};
  entry.room = header.room;
  entry.location = header.location;
  entry.setAttribute(header.attribute);
  entry.mail = !header.recipient.empty();
  entry.held = !header.hold.empty();
  // Mail wins over a group: a header with both counts as mail only.
  entry.groupOnly = !header.group.empty() && !entry.mail;
  entry.copy = !header.copyOf.empty();
  // Mail for this board's own node, in whatever letter case, is not net mail. FixedString supplies
  // the terminated string that strcasecmp needs.
  entry.netMail =
      !header.destNode.empty() && ::strcasecmp(FixedString<31>(header.destNode).c_str(),
                                               board.settings.config.nodeName.c_str()) != 0;
  if (entry.mail)
    entry.toHash = valueHash(header.recipient);
  else if (!header.group.empty())
    entry.toHash = valueHash(header.group);
  // Comes after the recipient and group hashes because for net mail the node's hash replaces them.
  if (entry.netMail) entry.toHash = valueHash(header.destNode);
  entry.authorHash = valueHash(header.author);
  if (entry.mail) entry.forwardHash = valueHash(header.forward);
  entry.sourceId = messageNumber(header.sourceId);
  entry.originHash = valueHash(header.originNode);
  if (entry.copy) {
    // A copy of a later (or of the same) message is damage: it then counts
    // as a copy whose original has left the table.
    std::uint32_t original = messageNumber(header.copyOf);
    // Message 100 copying 95 gets distance 5; copying 100 or 105 gets 0xFFFF, where plain
    // subtraction would give 0 or wrap.
    std::uint32_t distance = original < number ? number - original : 0xFFFF;
    entry.copyDistance = static_cast<std::uint16_t>(std::min<std::uint32_t>(distance, 0xFFFF));
  }
}

long slotOfNumber(Board& board, std::uint32_t number) {
  if (number < board.settings.config.msgTabBase) {
    if (board.io.output.debugMode) consolePrint(board, "Can't find attribute");
    return -1;
  }
  return static_cast<long>(number - board.settings.config.msgTabBase);
}

void indexMessage(Board& board, std::uint32_t number, const MessageBuffer& message) {
  long slot = indexSlot(board, number);
  if (slot < 0) return;
  // The slot test comes first, so a message outside the table never repairs a room.
  if (board.messages.msgFile.repairRooms) repairRoomFromMessage(board, message);
  IndexedHeader header{message.location,          message.room,
                       message.attribute,         message.author.view(),
                       message.copyOf.view(),     message.forward.view(),
                       message.group.view(),      message.sourceId.view(),
                       message.originNode.view(), message.recipient.view(),
                       message.destNode.view(),   message.hold.view()};
  indexEntry(board, number, header, board.messages.msgTab.entries[static_cast<std::size_t>(slot)]);
}

void setEntry(Board& board, std::uint32_t number, const MsgTabEntry& entry) {
  long slot = indexSlot(board, number);
  if (slot >= 0) board.messages.msgTab.entries[static_cast<std::size_t>(slot)] = entry;
}

void copyAttributes(Board& board, std::size_t slot) {
  MsgTabEntry& copy = board.messages.msgTab.entries[slot];
  // Slot 8 with distance 3 reads slot 5; slot 2 with distance 3 would fall below the table, so
  // that copy keeps its own values.
  if (!copy.copy || copy.copyDistance > slot) return;
  const MsgTabEntry& original = board.messages.msgTab.entries[slot - copy.copyDistance];
  // Room, location and attribute stay the copy's own. An original that is itself a copy passes on
  // what its entry holds now, so it must be completed first.
  copy.toHash = original.toHash;
  copy.authorHash = original.authorHash;
  copy.forwardHash = original.forwardHash;
  copy.originHash = original.originHash;
  copy.sourceId = original.sourceId;
  copy.mail = original.mail;
  copy.groupOnly = original.groupOnly;
  copy.held = original.held;
}

void dropSlots(Board& board, std::uint32_t count, bool adjustCounts) {
  if (count == 0) return;
  std::vector<MsgTabEntry>& entries = board.messages.msgTab.entries;
  long last = lastSlot(board);
  std::size_t used = last < 0 ? 0 : static_cast<std::size_t>(last) + 1;
  std::size_t dropped = std::min<std::size_t>(count, used);
  // Counts are lowered before the move, while each slot number still means the message being
  // dropped.
  for (std::size_t s = 0; s < dropped; ++s) {
    if (adjustCounts && !entries[s].deleted()) adjustRoomCounts(board, s, -1);
  }
  std::move(entries.begin() + dropped, entries.end(), entries.begin());
  std::fill(entries.end() - dropped, entries.end(), emptySlot());
  // With 3 slots used and a count of 5, dropped is 3 and the whole table is emptied, yet the base
  // rises by 5.
  if (dropped < count) std::fill(entries.begin(), entries.end(), emptySlot());
  board.settings.config.msgTabBase += count;
}

void raiseSlots(Board& board, std::uint32_t count) {
  if (count == 0) return;
  std::vector<MsgTabEntry>& entries = board.messages.msgTab.entries;
  std::size_t shift = std::min<std::size_t>(count, entries.size());
  // Moved from the top down because the ranges overlap. With 10 slots and a count of 3, slot 0
  // goes to 3 and the last three entries fall off; a base of 100 becomes 97, so message 100 is
  // found at slot 3.
  std::move_backward(entries.begin(), entries.end() - shift, entries.end());
  std::fill(entries.begin(), entries.begin() + shift, emptySlot());
  board.settings.config.msgTabBase -= count;
}

}  // namespace varx
