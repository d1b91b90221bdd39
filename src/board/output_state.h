// State of the output layer, kept in the board for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

namespace varx {

class Board;

// The console writer: the scrolling region and the ANSI interpreter that
// consumes escape sequences on their way to the screen.
struct ConsoleWriterState {
  // Last row of the scrolling region; the rows below it belong to the status
  // area (the help box moves it up).
  int regionBottom = 23;
  // A backspace at column 0 goes to the line above unless this was a newline.
  std::uint8_t lastChar = '\n';
  bool ansiOpen = false;
  bool ansiBracket = false;  // "[" seen after ESC
  // Parameter text of the open sequence; longer parameters are cut.
  std::array<char, 32> ansiText{};
  std::size_t ansiLength = 0;
};

struct OutputLayerState {
  // The key input above the output layer, for the pauses and the More
  // prompt of paging; filled in at start-up.
  std::uint8_t (*readKey)(Board& board) = nullptr;
  // Routing.
  bool modemOutput = false;
  bool consoleOutput = true;
  bool printerOn = false;
  bool consoleScreen = true;  // F4: when clear the console shows nothing
  std::FILE* printerFile = nullptr;

  int column = 1;
  std::uint8_t lastChar = ' ';
  int pageLines = 0;
  std::uint8_t consoleAttr = 7;

  // Alt-B: alternating case, and which case comes next.
  bool alternatingCase = false;
  bool alternateUpper = true;

  // A music or effect string collected from the in-band sound codes.
  static constexpr std::size_t kCaptureSize = 300;
  std::array<std::uint8_t, kCaptureSize> capture{};
  std::size_t captureLength = 0;
  bool capturing = false;
  bool captureMusic = false;  // music (M) or effect (S)
  bool soundEffects = true;   // sound effects enabled (a setting of the speaker)

  // Debug mode (Alt-D): colour codes are shown on the console too.
  bool debugMode = false;
  bool consoleBell = true;  // F7

  // What the caller asked for at the More prompt while a message was shown:
  // 0 none, 1 kill, 2 move, 3 reverse, 4 save a copy.
  std::uint8_t dotoMessage = 0;
  // The author of the message being shown is the current user (K at the
  // More prompt is then allowed under #KILL).
  bool messageIsOwn = false;

  ConsoleWriterState consoleWriter;
};

}  // namespace varx
