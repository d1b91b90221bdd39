/*
 * Keeps a stack of text windows on a character screen, with borders, shadows, opening and closing
 * effects, and dialogs for changing a window's look. openWindow() saves the cells a window will
 * cover, plays the effect and pushes the window; closing puts the saved cells back. Those cells
 * include whatever window lies beneath, so windows must be closed from the top down, and the
 * drawing calls work on the top one. Drawing changes the screen's cells, which show at the next
 * refresh, as in getKey() and pause(). Changes of look and place go back to the caller's settings
 * through the pointer a window keeps.
 */
#include "tools/trevask/windows.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/signals.h"

namespace varx::trevask {

namespace {

struct BorderChars {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
  // Where a horizontal rule across the window meets the left and right side.
  std::uint8_t joinLeft, joinRight;
};
// The row number is the borderType stored in the settings. frameCell() uses it as an index without
// a check, so it must have passed clampSettings().
constexpr BorderChars kBorders[kBorderTypes] = {
    {' ', ' ', ' ', ' ', ' ', ' ', 196, 196},  // none: blanks in the border's colours
    {218, 191, 192, 217, 196, 179, 195, 180},  // single
    {201, 187, 200, 188, 205, 186, 199, 182},  // double
    {213, 184, 212, 190, 205, 179, 195, 180},  // double across, single down
    {214, 183, 211, 189, 196, 186, 199, 182},  // single across, double down
};
constexpr std::uint8_t kRuleChar = 196;
constexpr std::uint8_t kShadowAttr = 7;
// Returned by getKey() once the console is gone. Its character is Esc, which the key loops here
// take as the order to leave, so they end instead of spinning.
constexpr PcKey kGoneKey{27, 1};

// Pauses of the effects, in milliseconds.
constexpr int kExplodeStepMs = 12;
// The cells are split into about this many chunks with a pause after each, which keeps large
// windows from taking longer: 61 by 18 cells make 1098, so chunks of 36 and 30 pauses of 8 ms.
constexpr int kShatterSteps = 30;
constexpr int kShatterStepMs = 8;
constexpr int kCurtainStepMs = 4;
constexpr int kPieceRows = 2;
constexpr int kPieceColumns = 4;
constexpr int kPiecesPerStep = 4;
constexpr int kPieceStepMs = 8;

// The background has three bits and the foreground four, so bit 7 stays clear. Foreground 14 on
// background 1 gives 0x1E.
std::uint8_t attrOf(int background, int foreground) {
  return static_cast<std::uint8_t>((background & 7) << 4 | (foreground & 15));
}

std::uint8_t borderAttr(const WindowSettings& look) {
  return attrOf(look.background, look.borderColour);
}

// Where `text` of `length` starts when centred in a border of `width`.
int centred(int width, std::size_t length) {
  return std::max(1, (width + 1 - static_cast<int>(length)) / 2);
}

// The border cell at (row, column) of a window, or a blank for the inside.
Cell frameCell(const Window& w, int row, int column) {
  // height and width are the numbers of the last row and column, so a window covers one cell more
  // each way. In the explode effect a box can shrink to a single column or row; the right edge
  // then wins over the left and the top over the bottom.
  const BorderChars& b = kBorders[w.look.borderType];
  bool top = row == 0, bottom = row == w.height;
  bool leftEdge = column == 0, rightEdge = column == w.width;
  if (!top && !bottom && !leftEdge && !rightEdge)
    return Cell{' ', attrOf(w.look.background, w.look.textColour)};
  std::uint8_t ch = b.vertical;
  if (top || bottom) {
    ch = b.horizontal;
    if (leftEdge) ch = top ? b.topLeft : b.bottomLeft;
    if (rightEdge) ch = top ? b.topRight : b.bottomRight;
  } else if (std::find(w.rules.begin(), w.rules.end(), row) != w.rules.end()) {
    ch = leftEdge ? b.joinLeft : b.joinRight;
  }
  return Cell{ch, borderAttr(w.look)};
}

// Puts `text` centred into row `row` of a window image.
void centreInto(std::vector<Cell>& image, const Window& w, int row, std::string_view text) {
  if (text.empty()) return;
  text = text.substr(0, static_cast<std::size_t>(std::max(0, w.width - 1)));
  int at = centred(w.width, text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    image[row * (w.width + 1) + at + static_cast<int>(i)] =
        Cell{static_cast<std::uint8_t>(text[i]), borderAttr(w.look)};
}

// A freshly opened window: its border, title and footer, blank inside.
std::vector<Cell> frameImage(const Window& w) {
  // Row by row, width + 1 cells each; grab() uses the same layout, so paint() accepts either. The
  // line inside a rule row is not part of the image and is drawn by paintBorder().
  std::vector<Cell> image;
  image.reserve(static_cast<std::size_t>((w.height + 1) * (w.width + 1)));
  for (int row = 0; row <= w.height; ++row)
    for (int column = 0; column <= w.width; ++column) image.push_back(frameCell(w, row, column));
  centreInto(image, w, 0, w.title);
  if (w.height > 0) centreInto(image, w, w.height, w.footer);
  return image;
}

bool onBorder(const Window& w, int row, int column) {
  return row == 0 || row == w.height || column == 0 || column == w.width;
}

}  // namespace

// Colours, border type and place move to the nearest limit, but an appearance or shadow out of
// range falls back to kQuick or kNoShadow. Appearances up to 9 pass even if no effect handles
// them; such a window is then drawn at once.
WindowSettings clampSettings(WindowSettings s) {
  s.textColour = std::clamp(s.textColour, 0, 15);
  s.background = std::clamp(s.background, 0, 7);
  s.borderColour = std::clamp(s.borderColour, 0, 15);
  s.borderType = std::clamp(s.borderType, 0, kBorderTypes - 1);
  s.top = std::clamp(s.top, 0, 22);
  s.left = std::clamp(s.left, 0, 77);
  if (s.appearance < 0 || s.appearance > 9) s.appearance = kQuick;
  if (s.shadow < 0 || s.shadow >= kShadows) s.shadow = kNoShadow;
  return s;
}

Desk::Desk(Console& console, Clock& clock, std::uint32_t seed)
    : console_(console), clock_(clock), random_(seed) {
  looks = DialogLooks{&own_.error, &own_.help,    &own_.changeHelp,
                      &own_.types, &own_.shadows, &own_.calendar};
}

void Desk::openWindow(WindowSettings& settings, int width, int height, std::string_view title) {
  Window w;
  w.look = clampSettings(settings);
  // The window writes later moves and colour changes to this address, so the caller's settings
  // must live until the window is closed.
  w.keep = &settings;
  w.width = std::clamp(width, 1, Screen::kColumns - 1);
  w.height = std::clamp(height, 1, Screen::kRows - 1);
  // A window that would stick out is pulled back up or left. The caller's settings keep the place
  // asked for until the window is moved.
  w.top = std::min(w.look.top, Screen::kRows - 1 - w.height);
  w.left = std::min(w.look.left, Screen::kColumns - 1 - w.width);
  w.title = title;
  // The cells must be saved before the effect draws over them, and the curtain effect reads them
  // as well. The strip for the shadow is saved along with them.
  saveUnder(w);
  openEffect(w, frameImage(w));
  drawShadow(w);
  windows_.push_back(std::move(w));
}

void Desk::closeWindow() {
  if (!windows_.empty()) closeWindow(windows_.back().look.appearance);
}

void Desk::closeWindow(int effect) {
  if (windows_.empty()) return;
  closeEffect(windows_.back(), effect);
  windows_.pop_back();
  hideCursor();
}

void Desk::closeAll() {
  // From the top down: a window's saved cells show the windows beneath it, and another order would
  // bring closed windows back.
  while (!windows_.empty()) {
    restoreUnder(windows_.back());
    windows_.pop_back();
  }
  hideCursor();
  console_.refresh();
}

void Desk::saveUnder(Window& w) {
  // One row and one column more than the window itself covers, for the shadow, unless the screen
  // ends there.
  w.underRows = std::min(w.height + 2, Screen::kRows - w.top);
  w.underColumns = std::min(w.width + 2, Screen::kColumns - w.left);
  w.under.clear();
  for (int row = 0; row < w.underRows; ++row)
    for (int column = 0; column < w.underColumns; ++column)
      w.under.push_back(screen().at(w.top + row, w.left + column));
}

void Desk::restoreUnder(const Window& w) {
  for (int row = 0; row < w.underRows; ++row)
    for (int column = 0; column < w.underColumns; ++column)
      screen().at(w.top + row, w.left + column) = w.under[row * w.underColumns + column];
}

std::vector<Cell> Desk::grab(const Window& w) const {
  std::vector<Cell> image;
  for (int row = 0; row <= w.height; ++row)
    for (int column = 0; column <= w.width; ++column)
      image.push_back(console_.screen().at(w.top + row, w.left + column));
  return image;
}

void Desk::paint(const Window& w, const std::vector<Cell>& image) {
  for (int row = 0; row <= w.height; ++row)
    for (int column = 0; column <= w.width; ++column)
      screen().at(w.top + row, w.left + column) = image[row * (w.width + 1) + column];
}

void Desk::paintBorder(Window& w) {
  std::vector<Cell> image = frameImage(w);
  for (int row = 0; row <= w.height; ++row)
    for (int column = 0; column <= w.width; ++column)
      if (onBorder(w, row, column))
        screen().at(w.top + row, w.left + column) = image[row * (w.width + 1) + column];
  for (int row : w.rules)
    for (int column = 1; column < w.width; ++column)
      screen().at(w.top + row, w.left + column) = Cell{kRuleChar, borderAttr(w.look)};
}

// The shadow falls one column right and one row down; a shadow that would
// leave the screen is left out altogether.
void Desk::drawShadow(const Window& w) {
  if (w.look.shadow == kNoShadow) return;
  if (w.right() + 1 > Screen::kColumns - 1 || w.bottom() + 1 > 23) return;
  auto darken = [&](int row, int column) {
    Cell& cell = screen().at(row, column);
    cell.attr = kShadowAttr;
    if (w.look.shadow == kHardShadow) cell.ch = ' ';
  };
  // The column at the right includes the corner, so the row below stops at the window's right
  // edge. A hard shadow blanks the characters; otherwise they stay readable and just change
  // colour.
  for (int row = w.top + 1; row <= w.bottom() + 1; ++row) darken(row, w.right() + 1);
  for (int column = w.left + 1; column <= w.right(); ++column) darken(w.bottom() + 1, column);
}

void Desk::clearShadow(const Window& w) {
  for (int row = 0; row < w.underRows; ++row)
    for (int column = 0; column < w.underColumns; ++column)
      if (row > w.height || column > w.width)
        screen().at(w.top + row, w.left + column) = w.under[row * w.underColumns + column];
}

// One frame of the explode effect: a box of the window's border around
// `fraction` of its size, grown from the centre.
void Desk::explodeStep(const Window& w, double fraction) {
  // With height 17 and fraction 0.5 the middle is 8.5, so the box runs from row 4 (4.25 rounded)
  // to row 13 (12.75 rounded).
  double middleRow = w.height / 2.0, middleColumn = w.width / 2.0;
  int top = static_cast<int>(std::lround(middleRow - middleRow * fraction));
  int bottom = static_cast<int>(std::lround(middleRow + middleRow * fraction));
  int left = static_cast<int>(std::lround(middleColumn - middleColumn * fraction));
  int right = static_cast<int>(std::lround(middleColumn + middleColumn * fraction));
  Window box = w;
  box.rules.clear();
  box.width = right - left;
  box.height = bottom - top;
  for (int row = 0; row <= box.height; ++row)
    for (int column = 0; column <= box.width; ++column)
      screen().at(w.top + top + row, w.left + left + column) = frameCell(box, row, column);
}

void Desk::openEffect(const Window& w, const std::vector<Cell>& image) {
  int rows = w.height + 1, columns = w.width + 1;
  switch (w.look.appearance) {
    case kExplode: {
      // 18 rows make 9 steps, so 8 growing boxes are shown and the final paint() stands for the
      // ninth. Each box covers the one before it, so nothing has to be restored in between.
      int steps = std::max(1, rows / 2);
      for (int step = 1; step < steps; ++step) {
        explodeStep(w, static_cast<double>(step) / steps);
        pause(kExplodeStepMs);
      }
      break;
    }
    case kShatter: {
      std::vector<int> order(image.size());
      std::iota(order.begin(), order.end(), 0);
      std::shuffle(order.begin(), order.end(), random_);
      std::size_t chunk = std::max<std::size_t>(1, order.size() / kShatterSteps);
      for (std::size_t i = 0; i < order.size(); ++i) {
        int cell = order[i];
        screen().at(w.top + cell / columns, w.left + cell % columns) = image[cell];
        if ((i + 1) % chunk == 0) pause(kShatterStepMs);
      }
      break;
    }
    case kCurtain:
      // Column by column from the left edge, pushing the old screen aside.
      for (int shown = 1; shown < columns; ++shown) {
        // The window slides in with its right side first: of 61 columns, step 1 shows image column
        // 60 at the left edge and the saved screen moved right by one. The saved rows are
        // underColumns long, not columns, because of the shadow strip.
        for (int row = 0; row < rows; ++row)
          for (int column = 0; column < columns; ++column)
            screen().at(w.top + row, w.left + column) =
                column < shown ? image[row * columns + columns - shown + column]
                               : w.under[row * w.underColumns + column - shown];
        pause(kCurtainStepMs);
      }
      break;
    default:
      break;
  }
  // Completes the effects, and is the whole opening for appearances without one, such as kPieces.
  paint(w, image);
}

void Desk::closeEffect(const Window& w, int effect) {
  int rows = w.height + 1, columns = w.width + 1;
  std::vector<Cell> content = grab(w);
  clearShadow(w);
  auto restoreCell = [&](int row, int column) {
    screen().at(w.top + row, w.left + column) = w.under[row * w.underColumns + column];
  };
  switch (effect) {
    case kExplode: {
      int steps = std::max(1, rows / 2);
      for (int step = steps - 1; step > 0; --step) {
        // The boxes shrink here, so the larger one before must be wiped first.
        restoreUnder(w);
        explodeStep(w, static_cast<double>(step) / steps);
        pause(kExplodeStepMs);
      }
      break;
    }
    case kShatter: {
      std::vector<int> order(content.size());
      std::iota(order.begin(), order.end(), 0);
      std::shuffle(order.begin(), order.end(), random_);
      std::size_t chunk = std::max<std::size_t>(1, order.size() / kShatterSteps);
      for (std::size_t i = 0; i < order.size(); ++i) {
        restoreCell(order[i] / columns, order[i] % columns);
        if ((i + 1) % chunk == 0) pause(kShatterStepMs);
      }
      break;
    }
    case kCurtain:
      for (int shown = columns - 1; shown > 0; --shown) {
        for (int row = 0; row < rows; ++row)
          for (int column = 0; column < columns; ++column)
            screen().at(w.top + row, w.left + column) =
                column < shown ? content[row * columns + columns - shown + column]
                               : w.under[row * w.underColumns + column - shown];
        pause(kCurtainStepMs);
      }
      break;
    case kPieces: {
      // The window breaks into small blocks that vanish in random order.
      std::vector<std::pair<int, int>> pieces;
      for (int row = 0; row < rows; row += kPieceRows)
        for (int column = 0; column < columns; column += kPieceColumns)
          pieces.emplace_back(row, column);
      std::shuffle(pieces.begin(), pieces.end(), random_);
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        auto [top, left] = pieces[i];
        // Blocks at the lower and right edges are cut off: 61 columns give 16 blocks across, the
        // last one a single column wide.
        for (int row = top; row < std::min(rows, top + kPieceRows); ++row)
          for (int column = left; column < std::min(columns, left + kPieceColumns); ++column)
            restoreCell(row, column);
        if ((i + 1) % kPiecesPerStep == 0) pause(kPieceStepMs);
      }
      break;
    }
    default:
      break;
  }
  restoreUnder(w);
}

// Rows and columns count from the window's corner, so 0 is the border. A negative colour asks for
// the window's own text colour.
void Desk::windowText(int row, int column, std::string_view text, int colour) {
  if (windows_.empty()) return;
  const WindowSettings& look = windows_.back().look;
  windowTextAttr(row, column, text, colour < 0 ? textAttr() : attrOf(look.background, colour));
}

void Desk::windowTextAttr(int row, int column, std::string_view text, std::uint8_t attr) {
  if (windows_.empty()) return;
  const Window& w = windows_.back();
  if (row < 0 || row > w.height) return;
  // Text stays off the side borders; the border rows may carry text.
  bool borderRow = row == 0 || row == w.height;
  int first = borderRow ? 0 : 1, last = borderRow ? w.width : w.width - 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int at = column + static_cast<int>(i);
    // Clips character by character, so text may start left of the window and the part inside still
    // shows.
    if (at < first || at > last) continue;
    screen().at(w.top + row, w.left + at) = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

void Desk::windowClear(int row, int column, int count) {
  windowText(row, column, std::string(static_cast<std::size_t>(std::max(0, count)), ' '));
}

void Desk::windowRule(int row) {
  if (windows_.empty()) return;
  Window& w = windows_.back();
  if (row <= 0 || row >= w.height) return;
  // Remembered so that later border repaints draw the rule again; the test keeps a repeated call
  // from storing it twice.
  if (std::find(w.rules.begin(), w.rules.end(), row) == w.rules.end()) w.rules.push_back(row);
  paintBorder(w);
}

void Desk::setTitle(std::string_view title) {
  if (windows_.empty()) return;
  windows_.back().title = title;
  paintBorder(windows_.back());
}

void Desk::setFooter(std::string_view footer) {
  if (windows_.empty()) return;
  windows_.back().footer = footer;
  paintBorder(windows_.back());
}

std::uint8_t Desk::textAttr() const {
  if (windows_.empty()) return 7;
  const WindowSettings& look = windows_.back().look;
  return attrOf(look.background, look.textColour);
}

std::uint8_t Desk::markAttr() const {
  if (windows_.empty()) return 0x70;
  const WindowSettings& look = windows_.back().look;
  // Swaps text and background. The background holds three bits, so 14 on 1 becomes 1 on 6. If the
  // new background would equal the old one, as with 9 on 1 (9 & 7 = 1), 0x70 or 0x07 is used so
  // that the mark still stands out.
  int background = look.textColour & 7;
  if (background == look.background) return look.background == 7 ? 0x07 : 0x70;
  return attrOf(background, look.background);
}

void Desk::showCursor(int row, int column) {
  if (windows_.empty()) return;
  const Window& w = windows_.back();
  screen().cursorRow = std::clamp(w.top + row, 0, Screen::kRows - 1);
  screen().cursorColumn = std::clamp(w.left + column, 0, Screen::kColumns - 1);
  screen().cursorVisible = true;
}

void Desk::hideCursor() {
  screen().cursorVisible = false;
}

PcKey Desk::getKey() {
  // gone_ is not reset here, so once the console is lost or a stop was requested, further calls
  // return kGoneKey at once.
  while (!gone_) {
    if (stopRequested()) {
      gone_ = true;
      break;
    }
    console_.refresh();
    if (console_.keyWaiting()) {
      PcKey key = console_.readKey();
      if (key.ascii != 0 || key.scan != 0) return key;
      continue;
    }
    int fd = console_.pollFd();
    if (fd < 0) {
      gone_ = true;
      break;
    }
    pollfd ready{fd, POLLIN, 0};
    // The limit on the wait lets the loop come round to stopRequested() without a key press.
    clock_.wait(std::span(&ready, 1), 1000);
  }
  return kGoneKey;
}

void Desk::pause(int ms) {
  console_.refresh();
  clock_.sleep(ms);
}

bool Desk::moveCurrent(int rows, int columns) {
  if (windows_.empty()) return false;
  Window& w = windows_.back();
  if (w.top + rows < 0 || w.bottom() + rows > Screen::kRows - 1 || w.left + columns < 0 ||
      w.right() + columns > Screen::kColumns - 1)
    return false;
  std::vector<Cell> content = grab(w);
  // The old place must be restored before the new one is saved, or the window would save parts of
  // itself and leave them behind on closing.
  restoreUnder(w);
  w.top += rows;
  w.left += columns;
  w.look.top = w.top;
  w.look.left = w.left;
  if (w.keep != nullptr) {
    w.keep->top = w.top;
    w.keep->left = w.left;
  }
  saveUnder(w);
  paint(w, content);
  drawShadow(w);
  if (screen().cursorVisible) {
    screen().cursorRow += rows;
    screen().cursorColumn += columns;
  }
  return true;
}

void Desk::moveWindow() {
  for (;;) {
    PcKey key = getKey();
    if (key.ascii == 27 || key.ascii == '\r' || key.ascii == '\n') return;
    if (key.ascii != 0) continue;
    switch (key.scan) {
      case scan::kUp:
        moveCurrent(-1, 0);
        break;
      case scan::kDown:
        moveCurrent(1, 0);
        break;
      case scan::kLeft:
        moveCurrent(0, -1);
        break;
      case scan::kRight:
        moveCurrent(0, 1);
        break;
      default:
        break;
    }
  }
}

// Cells of the old colours take the new ones; marked cells keep their own.
void Desk::recolour(Window& w, const WindowSettings& before) {
  for (int row = 1; row < w.height; ++row)
    for (int column = 1; column < w.width; ++column) {
      Cell& cell = screen().at(w.top + row, w.left + column);
      int foreground = cell.attr & 15, background = (cell.attr >> 4) & 7;
      // The two halves are compared separately. With text 14 on 1 and a new background 2, 0x1E
      // becomes 0x2E, while a marked cell 0x61 stays.
      if (background == before.background) background = w.look.background;
      if (foreground == before.textColour) foreground = w.look.textColour;
      cell.attr = attrOf(background, foreground);
    }
}

// `before` holds the colours still on the screen, by which recolour() finds the cells to change.
// The kept place is left alone because openWindow() may have put the window elsewhere than asked
// for.
void Desk::redrawFrame(Window& w, const WindowSettings& before) {
  recolour(w, before);
  paintBorder(w);
  if (w.keep != nullptr) {
    WindowSettings kept = w.look;
    kept.top = w.keep->top;
    kept.left = w.keep->left;
    *w.keep = kept;
  }
}

void Desk::changeWindow() {
  if (windows_.empty()) return;
  // An index, because the dialogs below open windows of their own while they run, and a reference
  // into windows_ need not survive that.
  std::size_t target = windows_.size() - 1;
  for (;;) {
    PcKey key = getKey();
    if (key.ascii == 27) return;
    if (key.ascii != 0) continue;
    Window& w = windows_[target];
    WindowSettings before = w.look;
    switch (key.scan) {
      case scan::kF1:
        w.look.borderType = (w.look.borderType + 1) % kBorderTypes;
        break;
      case scan::kF1 + 1:
        w.look.borderColour = (w.look.borderColour + 1) % 16;
        break;
      case scan::kF1 + 2:
        w.look.textColour = (w.look.textColour + 1) % 16;
        break;
      case scan::kF1 + 3:
        w.look.background = (w.look.background + 1) % 8;
        break;
      case scan::kF1 + 4:
        changeAppearance();
        break;
      case scan::kF1 + 5:
        changeShadow();
        break;
      default:
        if (scan::letterOfAlt(key.scan) == 'Z') changeHelp();
        continue;
    }
    Window& changed = windows_[target];
    // F1 to F4 change the border or colours and need a redraw here; F5 and F6 store their choice
    // themselves.
    if (key.scan <= scan::kF1 + 3) redrawFrame(changed, before);
  }
}

void Desk::changeAppearance() {
  static const std::vector<std::string> kTypes = {" Quick",   " Explode", " Shatter",
                                                  " Curtain", " Pieces",  " Examples"};
  std::size_t target = windows_.size() - 1;
  int chosen = std::min(windows_[target].look.appearance, static_cast<int>(kAppearances) - 1);
  for (;;) {
    chosen = pickList(*this, *looks.types, kTypes, " Types ", chosen);
    // The Examples entry sits one past the last appearance; after the show it is passed back as
    // the starting choice.
    if (chosen != kAppearances) break;
    showExamples(false);
  }
  if (chosen < 0) return;
  Window& w = windows_[target];
  w.look.appearance = chosen;
  if (w.keep != nullptr) w.keep->appearance = chosen;
}

void Desk::changeShadow() {
  static const std::vector<std::string> kKinds = {" No Shadow", " Opaque Shadow", " Hard Shadow",
                                                  " Examples"};
  std::size_t target = windows_.size() - 1;
  int chosen = windows_[target].look.shadow;
  for (;;) {
    chosen = pickList(*this, *looks.shadows, kKinds, " Shadows ", chosen);
    if (chosen != kShadows) break;
    showExamples(true);
  }
  if (chosen < 0) return;
  Window& w = windows_[target];
  // The old shadow must go first: the new one darkens the cells as it finds them, and characters
  // blanked by a hard shadow have to come from the saved cells.
  clearShadow(w);
  w.look.shadow = chosen;
  if (w.keep != nullptr) w.keep->shadow = chosen;
  drawShadow(w);
}

void Desk::showExamples(bool shadows) {
  static const char* const kAppearanceNames[] = {"a quick", "an exploding", "a shatter",
                                                 "a curtain", "a pieces"};
  static const char* const kShadowNames[] = {"no", "an opaque", "a solid"};
  WindowSettings example = windows_.back().look;
  example.top = 2;
  example.left = 5;
  int count = shadows ? static_cast<int>(kShadows) : static_cast<int>(kAppearances);
  for (int i = 0; i < count; ++i) {
    std::string text = "This is an example of ";
    if (shadows) {
      example.appearance = kQuick;
      example.shadow = i;
      text += kShadowNames[i] + std::string(" shadow");
    } else {
      example.appearance = i;
      example.shadow = kNoShadow;
      text += kAppearanceNames[i] + std::string(" window");
    }
    // openWindow() keeps a pointer to this copy, which lives until closeWindow() below.
    WindowSettings look = example;
    openWindow(look, 60, 17);
    windowText(8, centred(60, text.size()), text);
    pause(2000);
    // Closes with the example's own appearance, so a pieces window shows its effect at this point.
    closeWindow();
  }
}

void Desk::changeHelp() {
  static constexpr std::string_view kLines[] = {
      " F1     Border Type",       " F2     Border Color",
      " F3     Foreground Color",  " F4     Background color",
      " F5     Appearance Type",   " F6     Shadow",
      " Alt-Z  Help Screen",       "",
      " Press any key to continue"};
  // Row 0 and the last row are border, so 9 lines need a height of 10.
  openWindow(*looks.changeHelp, 36, static_cast<int>(std::size(kLines)) + 1,
             " Window Change Help Screen ");
  for (std::size_t i = 0; i < std::size(kLines); ++i)
    windowText(static_cast<int>(i) + 1, 2, kLines[i]);
  getKey();
  closeWindow();
}

}  // namespace varx::trevask
