/*
 * Lets a caller change terminal and reading settings one key at a time. configDialogue hands over
 * to dialogueKeys, which loops: it shows the menu when due, may ask whether the settings are fine,
 * reads a key without echo and passes it to handleKey, which alters the setting at once and prints
 * its new value. The settings live in board.caller.session; a few are also, or only, kept in
 * board.caller.logBuf. Nothing here writes the account record, so that is left to whoever runs the
 * dialogue.
 */
#include "users/config_dialogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "board/board.h"
#include "device/call_window.h"
#include "io/input.h"
#include "io/output.h"

namespace varx {

namespace {

// Line feed. handleKey takes a carriage return as well, so either code for Enter brings up the
// menu.
constexpr std::uint8_t kEnter = 10;

const char* onOff(bool on) {
  return on ? "On" : "Off";
}
const char* yesNo(bool yes) {
  return yes ? "Yes" : "No";
}

// The line break comes before the text, so the cursor stays at the end of the row. `format` must
// hold exactly one %s.
void menuLine(Board& board, const char* format, const char* value) {
  newLine(board);
  printHighlight(board, format, value);
}

void showMenu(Board& board) {
  const SessionSettings& s = board.caller.session;
  const LogRecord& log = board.caller.logBuf;
  newLine(board);
  char number[8];
  // The one buffer serves the width, height and nulls rows in turn, so each row must be printed
  // before the next snprintf overwrites it.
  std::snprintf(number, sizeof number, "%d", s.screenWidth);
  menuLine(board, "Screen <W>idth....... %s", number);
  std::snprintf(number, sizeof number, "%d", s.screenLines);
  menuLine(board, "Height of <S>creen... %s", s.screenLines ? number : "Screen Pause Off");
  menuLine(board, "<U>ppercase only..... %s", onOff(s.upperCase));
  menuLine(board, "<L>inefeeds.......... %s", onOff(s.linefeeds));
  menuLine(board, "<T>abs............... %s", onOff(s.tabs));
  std::snprintf(number, sizeof number, "%d", s.nulls);
  menuLine(board, "<N>ulls.............. %s", s.nulls ? number : "Off");
  menuLine(board, "Terminal <E>mulation. %s", s.ansi ? "ANSI-BBS" : "Off");
  menuLine(board, "IBM <G>raphics....... %s", onOff(s.ibmGraphics));
  // `expert` and `unlisted` are stored as the opposite of what the menu offers, hence the
  // negations here and the inverted echo in handleKey.
  menuLine(board, "<H>elpful Hints...... %s", onOff(!s.expert));
  menuLine(board, "l<I>st in userlog.... %s", yesNo(!s.unlisted));
  menuLine(board, "Last <O>ld on New.... %s", onOff(s.oldToo));
  menuLine(board, "<R>oom descriptions.. %s", onOff(s.roomDescriptions));
  menuLine(board, "<A>uto-next hall..... %s", onOff(log.autoNextHall));
  menuLine(board, "have soun<D>......... %s", onOff(s.haveSound));
  newLine(board);
  newLine(board);
  printHighlight(board, "<Q> to save and quit.");
}

// Flips `flag` and echoes the value `shown` takes from it.
void toggle(Board& board, bool& flag, const char* echo, bool shownInverted, bool yesNoWords) {
  flag = !flag;
  // With `shownInverted` the echo is the opposite of the stored flag: H turning `expert` from
  // false to true prints "Helpful Hints Off".
  bool shown = shownInverted ? !flag : flag;
  printText(board, echo, yesNoWords ? yesNo(shown) : onOff(shown));
  newLine(board);
}

// Session and account record change together, so the two never differ after a change made here.
// Zero lines means no paging.
void setScreenLines(CallerState& caller, std::uint8_t lines) {
  caller.session.screenLines = lines;
  caller.logBuf.screenLines = lines;
}

void changePaging(Board& board) {
  // The key works as a switch: with paging on it goes off without a question, and only turning it
  // on asks for a height.
  if (board.caller.session.screenLines != 0) {
    printText(board, "Pause on full screen off");
    newLine(board);
    setScreenLines(board.caller, 0);
    return;
  }
  printText(board, "Pause on full screen");
  newLine(board);
  // The caller's window offers its own height.
  int offered = callWindow(board.devices.line.callFacts()).lines;
  // The default must lie within the range asked for: a window of 100 lines offers 80, one of 5
  // offers 10, and a reported height of 0 offers 21.
  long lines =
      askNumber(board, "Lines per screen", 10, 80, offered != 0 ? std::clamp(offered, 10, 80) : 21);
  setScreenLines(board.caller, static_cast<std::uint8_t>(lines));
}

void changeNulls(Board& board) {
  if (board.caller.session.nulls != 0) {
    printText(board, "Nulls off");
    newLine(board);
    board.caller.session.nulls = 0;
    return;
  }
  // Only reached when nulls were off. The upper limit of 255 is the largest value the cast to
  // eight bits keeps intact.
  printText(board, "Nulls");
  newLine(board);
  board.caller.session.nulls =
      static_cast<std::uint8_t>(askNumber(board, "number of Nulls", 0, 255, 5));
}

void changeWidth(Board& board) {
  printText(board, "Screen Width");
  newLine(board);
  long width = askNumber(board, "Screen width", 10, 255, board.caller.session.screenWidth);
  // Carrier lost during the question leaves a value below the range.
  if (width < 10) width = board.settings.config.width;
  board.caller.session.screenWidth = static_cast<std::uint8_t>(width);
}

// Handles one key; false for Q.
bool handleKey(Board& board, std::uint8_t key, bool& menuDue) {
  SessionSettings& s = board.caller.session;
  LogRecord& log = board.caller.logBuf;
  switch (key) {
    case kEnter:
    case '\r':
    case '?':
      printText(board, "Menu");
      newLine(board);
      menuDue = true;
      return true;
    case 'A': {
      // This setting exists only in the account record, so it passes through a local bool that
      // toggle can flip by reference.
      bool on = log.autoNextHall;
      toggle(board, on, "Auto-next hall %s", false, false);
      log.autoNextHall = on;
      return true;
    }
    case 'D':
      toggle(board, s.haveSound, "Have Sound %s", false, false);
      log.haveSound = s.haveSound;
      return true;
    case 'E':
      toggle(board, s.ansi, "Terminal Emulation %s", false, false);
      return true;
    case 'G':
      toggle(board, s.ibmGraphics, "IBM Character Graphics %s", false, false);
      return true;
    case 'H':
      toggle(board, s.expert, "Helpful Hints %s", true, false);
      return true;
    case 'I':
      toggle(board, s.unlisted, "List in userlog %s", true, true);
      return true;
    case 'L':
      toggle(board, s.linefeeds, "Linefeeds %s", false, false);
      return true;
    case 'N':
      changeNulls(board);
      return true;
    case 'O':
      toggle(board, s.oldToo, "Last Old on New %s", false, false);
      return true;
    case 'Q':
      printText(board, "Save changes");
      newLine(board);
      // Every change took effect when its key was handled, so Q only has to end the loop.
      return false;
    case 'R':
      toggle(board, s.roomDescriptions, "Room descriptions %s", false, false);
      return true;
    case 'S':
      changePaging(board);
      return true;
    case 'T':
      toggle(board, s.tabs, "Tabs %s", false, false);
      return true;
    case 'U':
      toggle(board, s.upperCase, "Uppercase only %s", false, false);
      return true;
    case 'W':
      changeWidth(board);
      return true;
    default:
      printText(board, "%c ? for help", key);
      newLine(board);
      return true;
  }
}

void dialogueKeys(Board& board, bool askFirst) {
  bool menuDue = true;
  bool handled = false;
  for (;;) {
    // The menu, the question and the echoes are sent whole: keys typed
    // meanwhile wait for "Change: ", and paging starts afresh after them.
    board.caller.flags.outputState = kOutputUninterruptible;
    if (menuDue) showMenu(board);
    // Set before the key is handled, so handleKey can still raise it for Enter or '?'. An expert
    // otherwise sees the menu only on the first pass.
    menuDue = !board.caller.session.expert;
    // Asked until a first key has been handled. Yes leaves with nothing changed; other answers go
    // on to the key prompt.
    if (askFirst && !handled && askYesNo(board, "Is this OK", 1) == kYes) return;
    if (!callerPresent(board)) return;
    newLine(board);
    printText(board, "Change: ");
    EchoMode echo = board.caller.session.echoMode;
    // The raw key must not appear, because handleKey prints a word in its place. The old mode is
    // put back before the carrier check, so no exit leaves echo off.
    board.caller.session.echoMode = EchoMode::kSilent;
    std::uint8_t key = waitKey(board);
    board.caller.session.echoMode = echo;
    if (!callerPresent(board)) return;
    handled = true;
    key = static_cast<std::uint8_t>(std::toupper(key));
    if (!handleKey(board, key, menuDue)) return;
  }
}

}  // namespace

void configDialogue(Board& board, bool askFirst) {
  dialogueKeys(board, askFirst);
  // Done here rather than in the loop, so that each way out of dialogueKeys restores normal
  // output.
  board.caller.flags.outputState = kOutputNormal;
}

}  // namespace varx
