/*
 * Sweeps messages into Dump> and does the small chores that follow a change to a room. The room
 * sweep is the general sweep with a test on the slot number, and it picks messages from the
 * in-memory index while setRoomAndAttribute makes each change. Hall entries are cleared in memory
 * only, so a caller of takeOutOfHalls follows it with putHall.
 */
#include "rooms/room_admin.h"

#include "board/board.h"
#include "board/message_slots.h"
#include "messages/aide_spool.h"
#include "messages/message_base.h"
#include "rooms/navigation.h"
#include "store/record_files.h"

namespace varx {

int moveMessagesToDump(Board& board, const std::function<bool(const MsgTabEntry&)>& wanted) {
  int moved = 0;
  long last = lastSlot(board);
  for (long s = 0; s <= last && s < static_cast<long>(board.messages.msgTab.size()); ++s) {
    const MsgTabEntry& entry = board.messages.msgTab.entries[s];
    // Messages already in Dump> are passed over before `wanted` is asked, so they do not add to
    // the count.
    if (entry.deleted() || entry.room == kDumpSlot || !wanted(entry)) continue;
    // Position s counts from msgTabBase: with a base of 1000, position 5 is passed as 1005.
    setRoomAndAttribute(board, board.settings.config.msgTabBase + static_cast<std::uint32_t>(s),
                        kDumpSlot, 255);
    // A slot whose bytes in msg.dat no longer hold its message is left as
    // it was, and is not counted.
    if (board.messages.msgTab.entries[s].room == kDumpSlot) ++moved;
  }
  return moved;
}

int moveRoomMessagesToDump(Board& board, int slot) {
  return moveMessagesToDump(board, [slot](const MsgTabEntry& e) { return e.room == slot; });
}

void returnToRoom(Board& board, std::string_view name) {
  int room = findRoom(board, name);
  getRoom(board, room >= 0 ? room : kLobbySlot);
}

void takeOutOfHalls(Board& board, int slot) {
  for (HallRecord& hall : board.store.hallTable) hall.rooms[slot] = HallRoomEntry{};
}

void aideNotice(Board& board, const std::string& text) {
  aideMessage(board, "%s", text.c_str());
  postAideMessage(board);
}

const char* userName(const Board& board) {
  return board.caller.logBuf.name.c_str();
}

}  // namespace varx
