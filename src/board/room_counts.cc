/*
 * Keeps three numbers per room: all messages, those the user may read, and the new ones among
 * these. The full recount and the single adjustment share addEntry, so adding and removing an
 * entry cancel out as long as the entry, the user's rights and the visit mark stay the same in
 * between.
 */
#include "board/room_counts.h"

#include <array>
#include <cstdint>

#include "board/board.h"
#include "board/message_slots.h"
#include "board/room_visibility.h"

namespace varx {

namespace {

// The mark above which the messages of `room` are new for the user.
std::uint32_t newMark(const CallerState& caller, int room) {
  // The modulo keeps the index inside the 16 marks.
  return caller.logBuf.visit[caller.logBuf.rooms[room].visitIndex % kMaxVisits];
}

void bump(std::uint16_t& count, int delta) {
  // The count wraps: 0 with delta -1 becomes 65535, so take away only what was counted.
  count = static_cast<std::uint16_t>(count + delta);
}

// Adds the entry at `slot` to `count`, with `mark` the room's visit mark.
void addEntry(Board& board, const MessageReader& reader, std::size_t slot, std::uint32_t mark,
              int delta, RoomCount& count) {
  const MsgTabEntry& entry = board.messages.msgTab.entries[slot];
  // At slot 3 a copy distance of 5 points before the table, so the copy is not counted.
  if (!(entry.copy && entry.copyDistance > slot)) bump(count.total, delta);
  if (!indexVisible(board, reader, slot)) return;
  bump(count.messages, delta);
  // Base 1000 and slot 20 make message 1020: new for mark 1019, not for 1020.
  if (board.settings.config.msgTabBase + slot > mark) bump(count.fresh, delta);
}

}  // namespace

void countMessages(Board& board) {
  std::array<RoomCount, kMaxRooms>& counts = board.place.nav.roomCounts;
  counts.fill(RoomCount{});
  std::array<std::uint32_t, kMaxRooms> marks;
  for (int room = 0; room < kMaxRooms; ++room) marks[room] = newMark(board.caller, room);
  MessageReader reader = currentReader(board);
  long last = lastSlot(board);
  for (long slot = 0; slot <= last; ++slot) {
    const MsgTabEntry& entry = board.messages.msgTab.entries[slot];
    // Must come before the room number indexes the marks and counts.
    if (entry.deleted() || entry.room >= kMaxRooms) continue;
    addEntry(board, reader, slot, marks[entry.room], 1, counts[entry.room]);
  }
}

void adjustRoomCounts(Board& board, std::size_t slot, int delta) {
  if (slot >= board.messages.msgTab.entries.size()) return;
  const MsgTabEntry& entry = board.messages.msgTab.entries[slot];
  // A deleted entry changes nothing, so take a message away before marking it deleted.
  if (entry.deleted() || entry.room >= kMaxRooms) return;
  addEntry(board, currentReader(board), slot, newMark(board.caller, entry.room), delta,
           board.place.nav.roomCounts[entry.room]);
}

void addWrittenMessage(Board& board, int room, bool readable) {
  if (room < 0 || room >= kMaxRooms) return;
  RoomCount& count = board.place.nav.roomCounts[room];
  bump(count.total, 1);
  if (!readable) return;
  bump(count.messages, 1);
  bump(count.fresh, 1);
}

}  // namespace varx
