// The PC's text screen and keyboard. The Screen is the board's video memory:
// 80 x 25 cells of a CP437 character and a PC attribute, and a cursor. A
// Console backend shows that screen somewhere (or nowhere) and delivers keys
// the way the BIOS did: an ASCII code and a scan code.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace varx {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // The cells of one row lie together (a row's cells may be walked by
  // pointer); rows need not follow each other in memory.
  Cell& at(int row, int column) { return cells_[rowAt_[row] * kColumns + column]; }
  const Cell& at(int row, int column) const { return cells_[rowAt_[row] * kColumns + column]; }

  void clear(std::uint8_t attr);
  // Moves rows top+1..bottom up by one and blanks row `bottom`.
  void scrollUp(int top, int bottom, std::uint8_t attr);
  // The characters of one row, trailing blanks removed (for tests and logs).
  std::string rowText(int row) const;
  // Every row joined with newlines, trailing blank rows removed.
  std::string text() const;

  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = true;

 private:
  static constexpr std::array<std::uint8_t, kRows> inOrder() {
    std::array<std::uint8_t, kRows> rows{};
    for (int row = 0; row < kRows; ++row) rows[row] = static_cast<std::uint8_t>(row);
    return rows;
  }

  std::array<Cell, kColumns * kRows> cells_{};
  // Where each row's cells are: a scroll moves these, not the cells.
  std::array<std::uint8_t, kRows> rowAt_ = inOrder();
};

// A key as the BIOS keyboard service returns it: `ascii` is 0 for extended
// keys, which are told apart by `scan`.
struct PcKey {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;
  bool operator==(const PcKey&) const = default;
};

// Scan codes of the extended keys the board uses.
namespace scan {
inline constexpr std::uint8_t kF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kShiftF1 = 0x54;  // Shift-F1..F10 are 0x54..0x5D
inline constexpr std::uint8_t kCtrlF1 = 0x5E;   // Ctrl-F1..F10 are 0x5E..0x67
inline constexpr std::uint8_t kAltF1 = 0x68;    // Alt-F1..F10 are 0x68..0x71
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
// Scan code of Alt plus a letter, as the PC keyboard reports it; 0 when
// `letter` is not a letter.
std::uint8_t altLetter(char letter);
// The letter of an Alt-letter scan code, or 0.
char letterOfAlt(std::uint8_t scanCode);
}  // namespace scan

class Console {
 public:
  virtual ~Console() = default;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  virtual bool keyWaiting() = 0;
  // The next key, or {0, 0} when none is waiting.
  virtual PcKey readKey() = 0;
  // Shows what changed on the screen since the last refresh.
  virtual void refresh() = 0;
  // The descriptor to poll for keys, or -1.
  virtual int pollFd() const { return -1; }
  // Gives the terminal back (before an outside program runs) and takes it
  // again afterwards.
  virtual void suspend() {}
  virtual void resume() {}

 private:
  Screen screen_;
};

// No terminal at all: the board runs as a service, or under test. Keys are
// pushed in by whoever drives it.
class HeadlessConsole final : public Console {
 public:
  bool keyWaiting() override { return !keys_.empty(); }
  PcKey readKey() override;
  void refresh() override {}

  void pushKey(PcKey key) { keys_.push_back(key); }
  void type(std::string_view text);

 private:
  std::deque<PcKey> keys_;
};

// The terminal on standard input and output, or nullptr when standard input
// is not a terminal.
std::unique_ptr<Console> makeTerminalConsole();

}  // namespace varx
