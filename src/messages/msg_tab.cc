/*
 * Keeps the in-memory index of messages: fills a slot from a message header, converts slots to and
 * from their 21-byte stored form, and shifts the table when its base moves. The slot of a message
 * is its number minus msgTabBase, so dropSlots and raiseSlots must move the entries and the base
 * together, or every number would find another message's entry. Copies refer to their original by
 * distance, which stays right through such shifts.
 */
#include "messages/msg_tab.h"

#include <strings.h>

#include <algorithm>

#include "io/output.h"
#include "main/board.h"
#include "messages/message_base.h"
#include "messages/message_links.h"
#include "store/record_files.h"
#include "store/records.h"

namespace varx {

namespace {

// Writes the low byte first whatever the host's byte order: 0x1234 is stored as 34 12. get16 reads
// it back the same way.
void put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}
void put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint16_t get16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}
std::uint32_t get32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// While the rooms are rebuilt from the messages, a message names its room:
// a room that is not in use under that name is brought back.
void repairRoomFromMessage(Board& board, const MessageBuffer& message) {
  if (message.isCopy() || message.room >= kMaxRooms || message.roomName.empty()) return;
  // Loads the room into board.roomBuf, replacing the room that was there.
  getRoom(board, message.room);
  RoomRecord& room = board.roomBuf;
  if (room.flags.inUse && room.name == message.roomName.view()) return;
  // Slots up to kDumpSlot get only their name back; their flags stay as stored. Higher ones are
  // reopened as plain public rooms.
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

MsgTabEntry emptySlot() {
  MsgTabEntry entry;
  // A default entry has location 0 and would not count as deleted, so the mark must be set
  // explicitly.
  entry.location = MsgTabEntry::kDeleted;
  return entry;
}

}  // namespace

std::uint8_t MsgTabEntry::attribute() const {
  return static_cast<std::uint8_t>((received ? kAttrReceived : 0) | (replied ? kAttrReplied : 0) |
                                   (released ? kAttrReleased : 0));
}

void MsgTabEntry::setAttribute(std::uint8_t attribute) {
  received = (attribute & kAttrReceived) != 0;
  replied = (attribute & kAttrReplied) != 0;
  released = (attribute & kAttrReleased) != 0;
}

void MsgTabEntry::encode(std::span<std::uint8_t, kSize> out) const {
  std::uint8_t* b = out.data();
  // These positions differ from the attribute bits: released is 0x04 in an attribute but 0x10
  // here. A received, released mail entry gives 0x01 + 0x02 + 0x10 = 0x13.
  b[0] =
      static_cast<std::uint8_t>((mail ? 0x01 : 0) | (received ? 0x02 : 0) | (replied ? 0x04 : 0) |
                                (held ? 0x08 : 0) | (released ? 0x10 : 0) | (groupOnly ? 0x20 : 0));
  b[1] = static_cast<std::uint8_t>((copy ? 0x01 : 0) | (netMail ? 0x02 : 0));
  put32(b + 2, location);
  put16(b + 6, copyDistance);
  b[8] = room;
  put16(b + 9, toHash);
  put16(b + 11, authorHash);
  put16(b + 13, forwardHash);
  put32(b + 15, sourceId);
  put16(b + 19, originHash);
}

// Mirrors encode offset by offset, so a change to either must be made in both. The last field
// starts at 19 and takes two bytes, which fills the 21.
MsgTabEntry MsgTabEntry::decode(std::span<const std::uint8_t, kSize> in) {
  const std::uint8_t* b = in.data();
  MsgTabEntry e;
  e.mail = b[0] & 0x01;
  e.received = b[0] & 0x02;
  e.replied = b[0] & 0x04;
  e.held = b[0] & 0x08;
  e.released = b[0] & 0x10;
  e.groupOnly = b[0] & 0x20;
  e.copy = b[1] & 0x01;
  e.netMail = b[1] & 0x02;
  e.location = get32(b + 2);
  e.copyDistance = get16(b + 6);
  e.room = b[8];
  e.toHash = get16(b + 9);
  e.authorHash = get16(b + 11);
  e.forwardHash = get16(b + 13);
  e.sourceId = get32(b + 15);
  e.originHash = get16(b + 19);
  return e;
}

long slotOfNumber(Board& board, std::uint32_t number) {
  // Must precede the subtraction, which is unsigned and would wrap for a smaller number.
  if (number < board.config.msgTabBase) {
    if (board.output.debugMode) consolePrint(board, "Can't find attribute");
    return -1;
  }
  return static_cast<long>(number - board.config.msgTabBase);
}

long lastSlot(const Board& board) {
  const ConfigRecord& config = board.config;
  // Catches the empty table before the unsigned subtraction. With base 100 and newestMessage 109
  // the result is 9, or the table's last slot if that is lower.
  if (config.newestMessage < config.msgTabBase) return -1;
  long last = static_cast<long>(config.newestMessage - config.msgTabBase);
  return std::min(last, static_cast<long>(board.msgTab.size()) - 1);
}

bool isIndexed(const Board& board, std::uint32_t number) {
  return number >= board.config.msgTabBase &&
         static_cast<long>(number - board.config.msgTabBase) <= lastSlot(board);
}

void indexMessage(Board& board, std::uint32_t number, const MessageBuffer& message) {
  if (number < board.config.msgTabBase) return;
  std::uint32_t slot = number - board.config.msgTabBase;
  if (slot >= board.msgTab.size()) return;
  if (board.msgFile.repairRooms) repairRoomFromMessage(board, message);

  // Starts from a fresh entry, so nothing of the slot's former message remains.
  MsgTabEntry entry;
  entry.room = message.room;
  entry.location = message.location;
  entry.setAttribute(message.attribute);
  entry.mail = !message.recipient.empty();
  entry.held = !message.hold.empty();
  entry.groupOnly = !message.group.empty() && !entry.mail;
  entry.copy = message.isCopy();
  entry.netMail = !message.destNode.empty() &&
                  ::strcasecmp(message.destNode.c_str(), board.config.nodeName.c_str()) != 0;
  // The recipient takes precedence over the group, and for net mail the node's hash then replaces
  // either.
  if (entry.mail)
    entry.toHash = nameHash(message.recipient.view());
  else if (!message.group.empty())
    entry.toHash = nameHash(message.group.view());
  if (entry.netMail) entry.toHash = nameHash(message.destNode.view());
  entry.authorHash = nameHash(message.author.view());
  if (entry.mail) entry.forwardHash = nameHash(message.forward.view());
  entry.sourceId = messageNumber(message.sourceId.view());
  entry.originHash = nameHash(message.originNode.view());
  if (entry.copy) {
    // A copy of a later (or of the same) message is damage: it then counts
    // as a copy whose original has left the table.
    std::uint32_t original = messageNumber(message.copyOf.view());
    // Message 120 copying 100 gets distance 20. Anything too far for 16 bits is capped at 0xFFFF.
    std::uint32_t distance = original < number ? number - original : 0xFFFF;
    entry.copyDistance = static_cast<std::uint16_t>(std::min<std::uint32_t>(distance, 0xFFFF));
  }
  board.msgTab.entries[slot] = entry;
}

void copyAttributes(Board& board, std::size_t slot) {
  MsgTabEntry& copy = board.msgTab.entries[slot];
  // A distance beyond the slot points below the table: slot 5 with distance 8 has no original
  // here, so the entry stays as it is. Otherwise the original's slot must be filled before this
  // call.
  if (!copy.copy || copy.copyDistance > slot) return;
  const MsgTabEntry& original = board.msgTab.entries[slot - copy.copyDistance];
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
  std::vector<MsgTabEntry>& entries = board.msgTab.entries;
  long last = lastSlot(board);
  std::size_t used = last < 0 ? 0 : static_cast<std::size_t>(last) + 1;
  std::size_t dropped = std::min<std::size_t>(count, used);
  // Counts are lowered before the entries move, because countMessageSlot is given a slot and needs
  // the old entry still in it.
  for (std::size_t s = 0; s < dropped; ++s) {
    if (adjustCounts && !entries[s].deleted()) countMessageSlot(board, s, -1);
  }
  std::move(entries.begin() + dropped, entries.end(), entries.begin());
  std::fill(entries.end() - dropped, entries.end(), emptySlot());
  // Dropping 15 with 10 in use leaves no valid entry, so the whole table is cleared, while the
  // base still rises by the full 15.
  if (dropped < count) std::fill(entries.begin(), entries.end(), emptySlot());
  board.config.msgTabBase += count;
}

void raiseSlots(Board& board, std::uint32_t count) {
  if (count == 0) return;
  std::vector<MsgTabEntry>& entries = board.msgTab.entries;
  std::size_t shift = std::min<std::size_t>(count, entries.size());
  // Copies from the top down because the ranges overlap. With 5 slots and a count of 2, slots 0 to
  // 2 move to 2 to 4 and the old 3 and 4 fall off; lowering the base by 2 keeps each remaining
  // number on its entry.
  std::move_backward(entries.begin(), entries.end() - shift, entries.end());
  std::fill(entries.begin(), entries.begin() + shift, emptySlot());
  board.config.msgTabBase -= count;
}

}  // namespace varx
