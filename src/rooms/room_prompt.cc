/*
 * Builds a room's label from its roomTab entry and prints the current room's label as the command
 * prompt. Since the prompt is made by roomLabel, showing it also sets the legend flags in
 * board.place.nav.
 */
#include "rooms/room_prompt.h"

#include "board/board.h"
#include "board/room_access.h"
#include "io/output.h"
#include "store/fatal.h"

namespace varx {

namespace {
// Both strings are indexed by RoomMark, so each needs one character per enumerator, in the enum's
// order.
constexpr char kPlainMarks[] = "]:)>>";
constexpr char kGraphicMarks[] = "\xB9\xB3) \xAF";
}  // namespace

char roomMark(const Board& board, RoomMark mark) {
  bool graphic = board.caller.session.ibmGraphics && board.settings.config.ibmRoom;
  return (graphic ? kGraphicMarks : kPlainMarks)[mark];
}

std::string roomLabel(Board& board, int room) {
  const RoomTabEntry& entry = board.store.roomTab[room];
  const RoomFlags& f = entry.flags;
  std::string label = entry.name.str();
  if (f.directory) label += roomMark(board, kMarkDirectory);
  if (f.groupOnly) label += roomMark(board, kMarkGroupOnly);
  // Hidden rules out the plain mark: with the plain set a public group-only directory ends in
  // "]:", a hidden one in "]:)".
  if (!f.publicRoom)
    label += roomMark(board, kMarkHidden);
  else if (!f.groupOnly && !f.directory)
    label += roomMark(board, kMarkPlain);
  if (isWindow(board, room)) label += roomMark(board, kMarkWindow);
  // Or-ed in, so the flags gather over a whole list of labels; nothing here clears them.
  board.place.nav.shownHidden |= !f.publicRoom;
  board.place.nav.shownGroupOnly |= f.groupOnly;
  board.place.nav.shownDirectory |= f.directory;
  return label;
}

void roomPrompt(Board& board) {
  // Whatever the caller typed ahead belongs to the output that came before.
  // With nobody on line the bytes are the modem's result codes, which the
  // input layer needs to see a call come in.
  if (board.caller.flags.onLine)
    while (board.devices.line.received()) board.devices.line.get();
  board.caller.flags.outputState = kOutputUninterruptible;
  board.caller.session.echoMode = EchoMode::kBothSides;
  board.caller.flags.consoleMode = board.caller.flags.localSession;
  board.io.output.consoleAttr = board.settings.config.attr;
  newLine(board);
  setColour(board, '2');
  printText(board, "%s", roomLabel(board, board.place.thisRoom).c_str());
  setColour(board, '0');
  printText(board, " ");
  // roomBuf must hold the room that thisRoom points to; differing names mean the two went out of
  // step.
  if (board.place.roomBuf.name.view() != board.store.roomTab[board.place.thisRoom].name.view())
    fatalError(board, "Dependent variables mismatch!");
  board.caller.flags.outputState = kOutputNormal;
}

}  // namespace varx
