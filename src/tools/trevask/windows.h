// Overlapping text windows on the PC's 80 x 25 screen: borders, shadows,
// opening and closing effects, a line-field editor, pick lists, pop-up help
// and a calendar. Windows form a stack on a Desk; the newest is the current
// one, and closing it puts back what it covered.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"

namespace varx::trevask {

// How a window looks and where it stands, as trevask.cfg keeps it.
struct WindowSettings {
  int textColour = 7;    // 0 to 15
  int background = 0;    // 0 to 7
  int borderColour = 7;  // 0 to 15
  int borderType = 1;    // 0 none, 1 single, 2 double, 3 and 4 mixed
  int top = 0;           // 0 to 22
  int left = 0;          // 0 to 77
  int appearance = 0;    // kQuick ... kPieces
  int shadow = 0;        // kNoShadow, kOpaqueShadow, kHardShadow
  bool operator==(const WindowSettings&) const = default;
};

inline constexpr int kBorderTypes = 5;
enum Appearance { kQuick = 0, kExplode, kShatter, kCurtain, kPieces, kAppearances };
enum Shadow { kNoShadow = 0, kOpaqueShadow, kHardShadow, kShadows };

// Settings brought into their ranges; appearances above 9 and shadows above 2
// count as 0, and appearances 5 to 9 open like kQuick.
WindowSettings clampSettings(WindowSettings settings);

struct Window {
  WindowSettings look;
  // Where changes made with the window keys are kept, so that the next
  // window opened from the same settings looks the same; may be null.
  WindowSettings* keep = nullptr;
  // Width and height count from the first to the last column and row, so a
  // window of width 79 spans all 80 columns.
  int top = 0, left = 0, width = 0, height = 0;
  std::string title;
  std::string footer;
  // Rows crossed by a horizontal rule joined to the border.
  std::vector<int> rules;
  // The screen under the window and its shadow column and row.
  std::vector<Cell> under;
  int underRows = 0, underColumns = 0;

  int bottom() const { return top + height; }
  int right() const { return left + width; }
};

class Desk;

// The windows the library opens on its own behalf; each points to settings
// the program may keep elsewhere (Trevask keeps them in trevask.cfg).
struct DialogLooks {
  WindowSettings* error = nullptr;
  WindowSettings* help = nullptr;
  WindowSettings* changeHelp = nullptr;
  WindowSettings* types = nullptr;
  WindowSettings* shadows = nullptr;
  WindowSettings* calendar = nullptr;
};

class Desk {
 public:
  // `seed` drives the random order of the shatter and pieces effects.
  Desk(Console& console, Clock& clock, std::uint32_t seed = 1);
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  Screen& screen() { return console_.screen(); }
  Clock& clock() { return clock_; }

  // Opens a window of the given size at the settings' position with their
  // look and effect, and makes it current. A window that would not fit is
  // moved up or left, then cut to the screen.
  void openWindow(WindowSettings& settings, int width, int height, std::string_view title = {});
  // Restores what the current window covered, with its closing effect.
  void closeWindow();
  void closeWindow(int effect);
  // Closes every window at once.
  void closeAll();
  Window* current() { return windows_.empty() ? nullptr : &windows_.back(); }
  int windowCount() const { return static_cast<int>(windows_.size()); }

  // Writes inside the current window, relative to its top-left corner and
  // cut at its border (on the border rows, at its corners); colour -1 is the
  // window's text colour.
  void windowText(int row, int column, std::string_view text, int colour = -1);
  void windowTextAttr(int row, int column, std::string_view text, std::uint8_t attr);
  // Blanks columns [column, column + count) of a row of the current window.
  void windowClear(int row, int column, int count);
  // A horizontal line across the current window, joined to its border.
  void windowRule(int row);
  void setTitle(std::string_view title);
  // Text centred in the bottom border.
  void setFooter(std::string_view footer);
  std::uint8_t textAttr() const;
  // The attribute of a field being edited or a chosen item: the window's
  // colours swapped.
  std::uint8_t markAttr() const;

  // The cursor, relative to the current window, or hidden.
  void showCursor(int row, int column);
  void hideCursor();

  // Shows the screen and waits for the next key. When no key can come any
  // more (the terminal is gone, or a test has run out of keys) it returns
  // ESC and inputGone() says so: every dialog ends on ESC.
  PcKey getKey();
  bool inputGone() const { return gone_; }
  // Shows the screen and waits, for effects and examples.
  void pause(int ms);

  // Window keys on the current window: moves it with the arrow keys until
  // ESC; changes its border, colours, appearance and shadow.
  void moveWindow();
  void changeWindow();
  // Moves the current window by rows and columns; false when it would leave
  // the screen.
  bool moveCurrent(int rows, int columns);

  DialogLooks looks;

 private:
  void openEffect(const Window& window, const std::vector<Cell>& image);
  void closeEffect(const Window& window, int effect);
  void explodeStep(const Window& window, double fraction);
  void paintBorder(Window& window);
  void drawShadow(const Window& window);
  void clearShadow(const Window& window);
  void saveUnder(Window& window);
  void restoreUnder(const Window& window);
  std::vector<Cell> grab(const Window& window) const;
  void paint(const Window& window, const std::vector<Cell>& image);
  void recolour(Window& window, const WindowSettings& before);
  void redrawFrame(Window& window, const WindowSettings& before);
  void changeAppearance();
  void changeShadow();
  void showExamples(bool shadows);
  void changeHelp();

  Console& console_;
  Clock& clock_;
  std::mt19937 random_;
  std::vector<Window> windows_;
  bool gone_ = false;
  struct OwnLooks {
    WindowSettings error{14, 0, 12, 1, 0, 0, 0, 0};
    WindowSettings help{14, 0, 12, 1, 0, 0, 0, 0};
    WindowSettings changeHelp{0, 2, 0, 1, 5, 15, 0, 0};
    WindowSettings types{0, 2, 0, 1, 5, 30, 0, 1};
    WindowSettings shadows{0, 5, 0, 1, 4, 12, 0, 1};
    WindowSettings calendar{0, 2, 0, 1, 5, 20, 0, 1};
  } own_;
};

// Result codes of editField.
enum FieldResult {
  kFieldEnter = 0,
  kFieldCancel = 1,  // Ctrl-X: input cancelled, field emptied
  kFieldEscape = 2,
  kFieldUp = 3,
  kFieldDown = 4,
  kFieldMove = 5,  // Alt-M: the caller moves the window
  kFieldAltN = 6,
  kFieldChange = 7,  // Alt-C: the caller changes the window
  kFieldPageUp = 8,
  kFieldPageDown = 9,
};

struct Field {
  int row = 0;
  int column = 0;           // where the prompt starts; the text follows it
  int width = 0;            // columns shown; 0 for `length`, cut at the window's edge
  std::string_view prompt;  // shown before the text
  int length = 0;           // most characters the text may hold
  std::string_view help;    // shown by Alt-F
  bool digitsOnly = false;  // a number: other characters are not taken
};

inline constexpr std::string_view kKeyHelp =
    "Use the arrow keys to move around.  Cntrl arrows move forward and back a word. Home and End "
    "move to beginning and end of line.  Cntrl Home deletes to to beginning of line.  Cntrl End "
    "deletes to end of line.  The Ins key toggles the insert mode. The del key deletes the "
    "character under the cursor. Cntrl X cancels input. ESC gets out. ";

// Edits `text` in the current window; returns a FieldResult. `text` holds
// what was typed whatever the result (empty after Ctrl-X); the field is
// redrawn in the window's colours before it returns.
int editField(Desk& desk, const Field& field, std::string& text);
// Draws a field's text as editField leaves it.
void showField(Desk& desk, const Field& field, std::string_view text);

// A window of `items`, one a line, with `title` in its top border; returns the
// index chosen with Enter, or -1 for ESC.
int pickList(Desk& desk, WindowSettings& settings, const std::vector<std::string>& items,
             std::string_view title, int current);
// Shows `text` in a small window until a key is pressed.
void errorWindow(Desk& desk, std::string_view text);
// Shows `text` titled "<< Help >>" at row 15 until Return (or ESC).
void helpWindow(Desk& desk, std::string_view text);
// The month of today, with PgUp and PgDn (or Left and Right) for the months
// around it, until ESC or Return.
void calendar(Desk& desk);

// Splits text into lines of at most `width` characters at blanks.
std::vector<std::string> wrapText(std::string_view text, int width);

}  // namespace varx::trevask
