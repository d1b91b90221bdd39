/*
 * Turns what the line knows about a call into the session's screen size and into a short
 * description. takeCallWindow applies the size and notes the line's change count; followCallWindow
 * compares that count and takes the window again only when it has moved.
 */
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
  // One row goes to the More prompt, so 40 rows give 39 lines. The upper limit of 255 keeps both
  // sizes within the 8-bit session fields.
  if (facts.rows >= kLeastRows && facts.rows <= kMostSize) window.lines = facts.rows - 1;
  return window;
}

void takeCallWindow(Board& board) {
  // A look at the line takes in what the client has told meanwhile.
  board.devices.line.received();
  CallFacts facts = board.devices.line.callFacts();
  // The count comes from the same facts as the size, so a later change still shows as a
  // difference.
  board.devices.modem.windowChangesTaken = facts.windowChanges;
  board.devices.modem.windowTaken = true;
  if (board.caller.flags.loggedIn || !board.caller.flags.onLine) return;
  CallWindow window = callWindow(facts);
  if (window.width != 0) board.caller.session.screenWidth = static_cast<std::uint8_t>(window.width);
  if (window.lines != 0) board.caller.session.screenLines = static_cast<std::uint8_t>(window.lines);
}

void followCallWindow(Board& board) {
  if (board.caller.flags.loggedIn || !board.caller.flags.onLine) return;
  // goOnLine clears windowTaken, so a new call's window is taken even if its count happens to
  // equal the stored one.
  if (board.devices.modem.windowTaken &&
      board.devices.line.callFacts().windowChanges == board.devices.modem.windowChangesTaken)
    return;
  takeCallWindow(board);
}

std::string describeCall(const CallFacts& facts) {
  std::string text = callKindName(facts.kind);
  if (facts.kind == CallKind::kSerial) return text;
  text += ", ";
  text += charsetName(facts.charset);
  if (facts.columns > 0 && facts.rows > 0) {
    // Two positive numbers of ten digits, the separators and the closing zero fill exactly 24
    // bytes.
    char size[24];
    std::snprintf(size, sizeof size, ", %dx%d", facts.columns, facts.rows);
    text += size;
  }
  return text;
}

}  // namespace varx
