// The sysop's two message operations beside the room tools: Mass delete
// and Read by message number.
#include <cstdio>
#include <string>

#include "board/board.h"
#include "device/trap.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/message_display.h"
#include "messages/msg_tab.h"
#include "rooms/room_admin.h"
#include "rooms/room_edit.h"

namespace varx {

void deleteAllFrom(Board& board) {
  std::string name = askString(board, "who", 30, Echo::kNormal);
  if (name.empty()) return;
  char question[64];
  std::snprintf(question, sizeof question, "Delete all messages from %s", name.c_str());
  if (askYesNo(board, question, 0) != kYes) return;
  // Matched by the hash alone: the name need not be an account.
  std::uint16_t author = nameHash(name);
  int killed = moveMessagesToDump(
      board, [author](const MsgTabEntry& entry) { return entry.authorHash == author; });
  printText(board, "%d messages killed", killed);
  newLine(board);
  if (killed != 0) trap(board, kTrapSysop, "All messages from %s deleted", name.c_str());
}

void readByNumber(Board& board) {
  newLine(board);
  long first = board.settings.config.msgTabBase;
  long last = board.settings.config.newestMessage;
  long number = askNumber(board, "message number to read", first, last, first);
  ShownMessage shown{};
  if (number >= first && number <= last)
    shown = showMessageNumber(board, static_cast<std::uint32_t>(number), DisplayOptions{});
  if (!shown.shown) printText(board, "Message not viewable.");
  newLine(board);
}

}  // namespace varx
