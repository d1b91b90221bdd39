// Killing a room, and freeing the empty ones.
#include <array>
#include <string>

#include "board/board.h"
#include "board/message_slots.h"
#include "board/room_access.h"
#include "device/trap.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/message_base.h"
#include "rooms/room_admin.h"
#include "rooms/room_edit.h"
#include "store/record_files.h"

namespace varx {

namespace {

// Lobby>, Mail>, Aide) and Dump> always stay.
bool isFixedRoom(int slot) {
  // Relies on the four fixed rooms having consecutive slots.
  return slot >= kLobbySlot && slot <= kDumpSlot;
}

// Which room slots have at least one indexed message.
std::array<bool, kMaxRooms> roomsWithMessages(const Board& board) {
  std::array<bool, kMaxRooms> held{};
  long last = lastSlot(board);
  for (long s = 0; s <= last && s < static_cast<long>(board.messages.msgTab.size()); ++s) {
    const MsgTabEntry& entry = board.messages.msgTab.entries[s];
    // The room number is checked before it is used as an index, as an entry may name a slot beyond
    // the table.
    if (!entry.deleted() && entry.room < kMaxRooms) held[entry.room] = true;
  }
  return held;
}

// Adds as much of `text` as fits, keeping the buffer to kTextArea - 1 characters. If kTextArea
// were 1000 and 990 were used, 9 characters of a longer name would go in. The min keeps the
// unsigned subtraction from wrapping when the text is already at or over the limit; the space left
// is then 0.
void appendToMessageText(MessageState& messages, std::string_view text) {
  std::string& out = messages.msgBuf.text;
  std::size_t room =
      MessageBuffer::kTextArea - 1 - std::min(out.size(), MessageBuffer::kTextArea - 1);
  out.append(text.substr(0, room));
}

}  // namespace

void killRoom(Board& board) {
  int slot = board.place.thisRoom;
  if (isFixedRoom(slot)) {
    newLine(board);
    const auto& t = board.store.roomTab;
    printText(board, " Cannot kill %s>, %s>, %s), or %s>", t[kLobbySlot].name.c_str(),
              t[kMailSlot].name.c_str(), t[kAideSlot].name.c_str(), t[kDumpSlot].name.c_str());
    return;
  }
  if (isWindow(board, slot)) printText(board, "\n\aWarning! Room is windowed!\n");
  if (askYesNo(board, "Confirm", 0) != kYes) return;

  moveRoomMessagesToDump(board, slot);
  takeOutOfHalls(board, slot);
  // takeOutOfHalls changes memory only, so the hall table is written here.
  putHall(board);

  char text[128];
  std::snprintf(text, sizeof text, "%s> killed by %s", board.place.roomBuf.name.c_str(),
                userName(board));
  trap(board, kTrapAide, "%s", text);
  aideNotice(board, text);

  // The gen stays: the next room made in this slot raises it.
  board.place.roomBuf.flags.inUse = false;
  putRoom(board, slot);
  noteRoom(board, slot);
  // The current room is no longer in use, so the user is put in Lobby>.
  getRoom(board, kLobbySlot);
}

// Loads each room it frees into roomBuf, so the caller must enter or install a room afterwards, as
// zapEmptyRooms and createRoom do.
void purgeEmptyRooms(Board& board) {
  // One scan serves the whole loop, since freeing a room here moves no messages.
  std::array<bool, kMaxRooms> held = roomsWithMessages(board);
  for (int slot = 0; slot < kMaxRooms; ++slot) {
    const RoomFlags& tab = board.store.roomTab[slot].flags;
    if (isFixedRoom(slot) || !tab.inUse || tab.permanent || held[slot]) continue;
    getRoom(board, slot);
    RoomFlags& f = board.place.roomBuf.flags;
    // The whole first flag byte goes, with moderation and upload-only.
    bool application = f.application, anonymous = f.anonymous;
    // This also clears inUse, which is what frees the slot.
    f = RoomFlags{};
    f.application = application;
    f.anonymous = anonymous;
    putRoom(board, slot);
    appendToMessageText(board.messages, board.place.roomBuf.name.view());
    appendToMessageText(board.messages, "> ");
    noteRoom(board, slot);
  }
}

void zapEmptyRooms(Board& board) {
  if (askYesNo(board, "Confirm", 0) != kYes) return;
  char heading[128];
  std::snprintf(heading, sizeof heading,
                "The following empty rooms deleted by %s: ", userName(board));
  // The heading goes in first because the purge appends its names to this same text.
  board.messages.msgBuf.text = heading;
  trap(board, kTrapAide, "%s", heading);
  // Kept by name, as the current room may itself be purged; returnToRoom then falls back to
  // Lobby>.
  std::string current = board.place.roomBuf.name.str();
  purgeEmptyRooms(board);
  returnToRoom(board, current);
  // Copied so that posting the notice does not depend on the working buffer it came from.
  std::string report = board.messages.msgBuf.text;
  aideNotice(board, report);
}

}  // namespace varx
