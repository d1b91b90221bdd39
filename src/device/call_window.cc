#include "device/call_window.h"

#include <cstdio>

#include "board/board.h"

namespace varx {

namespace {

constexpr int kLeastWidth = 20;
constexpr int kMostSize = 255;
// Fewer lines than this are no screen to page.
constexpr int kLeastRows = 5;

}  // namespace

CallWindow callWindow(const CallFacts& facts) {
  CallWindow window;
  if (facts.columns >= kLeastWidth && facts.columns <= kMostSize) window.width = facts.columns;
  if (facts.rows >= kLeastRows && facts.rows <= kMostSize) window.lines = facts.rows - 1;
  return window;
}

void takeCallWindow(Board& board) {
  // A look at the line takes in what the client has told meanwhile.
  board.line.received();
  CallFacts facts = board.line.callFacts();
  board.modem.windowChangesTaken = facts.windowChanges;
  board.modem.windowTaken = true;
  if (board.flags.loggedIn || !board.flags.onLine) return;
  CallWindow window = callWindow(facts);
  if (window.width != 0) board.session.screenWidth = static_cast<std::uint8_t>(window.width);
  if (window.lines != 0) board.session.screenLines = static_cast<std::uint8_t>(window.lines);
}

void followCallWindow(Board& board) {
  if (board.flags.loggedIn || !board.flags.onLine) return;
  if (board.modem.windowTaken &&
      board.line.callFacts().windowChanges == board.modem.windowChangesTaken)
    return;
  takeCallWindow(board);
}

std::string describeCall(const CallFacts& facts) {
  std::string text = callKindName(facts.kind);
  if (facts.kind == CallKind::kSerial) return text;
  text += ", ";
  text += charsetName(facts.charset);
  if (facts.columns > 0 && facts.rows > 0) {
    char size[24];
    std::snprintf(size, sizeof size, ", %dx%d", facts.columns, facts.rows);
    text += size;
  }
  return text;
}

}  // namespace varx
