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

// The hash and the number of a field, read up to its terminator.
template <std::size_t N>
std::uint16_t fieldHash(const FixedString<N>& field) {
  return field.empty() ? 0 : nameHash(std::string_view(field.raw().data(), N));
}
template <std::size_t N>
std::uint32_t fieldNumber(const FixedString<N>& field) {
  return messageNumber(std::string_view(field.raw().data(), N));
}

MsgTabEntry emptySlot() {
  MsgTabEntry entry;
  entry.location = MsgTabEntry::kDeleted;
  return entry;
}

}  // namespace

long slotOfNumber(Board& board, std::uint32_t number) {
  if (number < board.settings.config.msgTabBase) {
    if (board.io.output.debugMode) consolePrint(board, "Can't find attribute");
    return -1;
  }
  return static_cast<long>(number - board.settings.config.msgTabBase);
}

void indexMessage(Board& board, std::uint32_t number, const MessageBuffer& message) {
  if (number < board.settings.config.msgTabBase) return;
  std::uint32_t slot = number - board.settings.config.msgTabBase;
  if (slot >= board.messages.msgTab.size()) return;
  if (board.messages.msgFile.repairRooms) repairRoomFromMessage(board, message);

  MsgTabEntry entry;
  entry.room = message.room;
  entry.location = message.location;
  entry.setAttribute(message.attribute);
  entry.mail = !message.recipient.empty();
  entry.held = !message.hold.empty();
  entry.groupOnly = !message.group.empty() && !entry.mail;
  entry.copy = message.isCopy();
  entry.netMail =
      !message.destNode.empty() &&
      ::strcasecmp(message.destNode.c_str(), board.settings.config.nodeName.c_str()) != 0;
  if (entry.mail)
    entry.toHash = fieldHash(message.recipient);
  else if (!message.group.empty())
    entry.toHash = fieldHash(message.group);
  if (entry.netMail) entry.toHash = fieldHash(message.destNode);
  entry.authorHash = fieldHash(message.author);
  if (entry.mail) entry.forwardHash = fieldHash(message.forward);
  entry.sourceId = fieldNumber(message.sourceId);
  entry.originHash = fieldHash(message.originNode);
  if (entry.copy) {
    // A copy of a later (or of the same) message is damage: it then counts
    // as a copy whose original has left the table.
    std::uint32_t original = fieldNumber(message.copyOf);
    std::uint32_t distance = original < number ? number - original : 0xFFFF;
    entry.copyDistance = static_cast<std::uint16_t>(std::min<std::uint32_t>(distance, 0xFFFF));
  }
  board.messages.msgTab.entries[slot] = entry;
}

void copyAttributes(Board& board, std::size_t slot) {
  MsgTabEntry& copy = board.messages.msgTab.entries[slot];
  if (!copy.copy || copy.copyDistance > slot) return;
  const MsgTabEntry& original = board.messages.msgTab.entries[slot - copy.copyDistance];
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
  for (std::size_t s = 0; s < dropped; ++s) {
    if (adjustCounts && !entries[s].deleted()) adjustRoomCounts(board, s, -1);
  }
  std::move(entries.begin() + dropped, entries.end(), entries.begin());
  std::fill(entries.end() - dropped, entries.end(), emptySlot());
  if (dropped < count) std::fill(entries.begin(), entries.end(), emptySlot());
  board.settings.config.msgTabBase += count;
}

void raiseSlots(Board& board, std::uint32_t count) {
  if (count == 0) return;
  std::vector<MsgTabEntry>& entries = board.messages.msgTab.entries;
  std::size_t shift = std::min<std::size_t>(count, entries.size());
  std::move_backward(entries.begin(), entries.end() - shift, entries.end());
  std::fill(entries.begin(), entries.begin() + shift, emptySlot());
  board.settings.config.msgTabBase -= count;
}

}  // namespace varx
