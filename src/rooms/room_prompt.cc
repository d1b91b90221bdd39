#include "rooms/room_prompt.h"

#include "board/board.h"
#include "board/room_access.h"
#include "io/output.h"
#include "store/fatal.h"

namespace varx {

namespace {
constexpr char kPlainMarks[] = "]:)>>";
constexpr char kGraphicMarks[] = "\xB9\xB3) \xAF";
}  // namespace

char roomMark(const Board& board, RoomMark mark) {
  bool graphic = board.session.ibmGraphics && board.config.ibmRoom;
  return (graphic ? kGraphicMarks : kPlainMarks)[mark];
}

std::string roomLabel(Board& board, int room) {
  const RoomTabEntry& entry = board.roomTab[room];
  const RoomFlags& f = entry.flags;
  std::string label = entry.name.str();
  if (f.directory) label += roomMark(board, kMarkDirectory);
  if (f.groupOnly) label += roomMark(board, kMarkGroupOnly);
  if (!f.publicRoom)
    label += roomMark(board, kMarkHidden);
  else if (!f.groupOnly && !f.directory)
    label += roomMark(board, kMarkPlain);
  if (isWindow(board, room)) label += roomMark(board, kMarkWindow);
  board.nav.shownHidden |= !f.publicRoom;
  board.nav.shownGroupOnly |= f.groupOnly;
  board.nav.shownDirectory |= f.directory;
  return label;
}

void roomPrompt(Board& board) {
  // Whatever the caller typed ahead belongs to the output that came before.
  // With nobody on line the bytes are the modem's result codes, which the
  // input layer needs to see a call come in.
  if (board.flags.onLine)
    while (board.line.received()) board.line.get();
  board.flags.outputState = kOutputUninterruptible;
  board.session.echoMode = EchoMode::kBothSides;
  board.flags.consoleMode = board.flags.localSession;
  board.output.consoleAttr = board.config.attr;
  newLine(board);
  setColour(board, '2');
  printText(board, "%s", roomLabel(board, board.thisRoom).c_str());
  setColour(board, '0');
  printText(board, " ");
  if (board.roomBuf.name.view() != board.roomTab[board.thisRoom].name.view())
    fatalError(board, "Dependent variables mismatch!");
  board.flags.outputState = kOutputNormal;
}

}  // namespace varx
