// The line-field editor of the window library.
#include <algorithm>
#include <string>

#include "tools/trevask/windows.h"

namespace varx::trevask {

namespace {

// Scan codes of the Ctrl-combinations the editor knows.
constexpr std::uint8_t kCtrlLeft = 0x73;
constexpr std::uint8_t kCtrlRight = 0x74;
constexpr std::uint8_t kCtrlEnd = 0x75;
constexpr std::uint8_t kCtrlHome = 0x77;

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kCtrlX = 24;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kDel = 127;

// Where a field's text starts and how many columns of it show.
struct Span {
  int origin;
  int width;
};

// Columns count from the current window's left edge, and the width is cut where that window ends.
// A 40-column field at column 20 with a 10-character prompt starts at 30, so a window 60 wide
// shows 30 columns of it. The floor of 1 keeps the scrolling sums in editField valid even when the
// prompt fills the window.
Span spanOf(Desk& desk, const Field& field) {
  int origin = field.column + static_cast<int>(field.prompt.size());
  int width = field.width > 0 ? field.width : field.length;
  if (const Window* w = desk.current()) width = std::min(width, w->width - origin);
  return {origin, std::max(width, 1)};
}

void drawText(Desk& desk, const Field& field, const Span& span, std::string_view text,
              std::size_t offset, std::uint8_t attr) {
  // An offset past the end yields an empty text, since substr would throw there.
  std::string shown(offset < text.size() ? text.substr(offset) : std::string_view());
  // Cuts a long text and pads a short one, so blanks cover what a longer text left on the screen.
  shown.resize(static_cast<std::size_t>(span.width), ' ');
  desk.windowTextAttr(field.row, span.origin, shown, attr);
}

bool isBlank(char c) {
  return c == ' ';
}

// Skips blanks first and then the word before them, so in "ab cd" position 5 goes to 3 and
// position 3 goes to 0.
std::size_t wordBack(const std::string& text, std::size_t pos) {
  while (pos > 0 && isBlank(text[pos - 1])) --pos;
  while (pos > 0 && !isBlank(text[pos - 1])) --pos;
  return pos;
}

// Leaves the current word, then the blanks after it: in "ab cd" position 0 goes to 3. Without
// another word it stops at the end of the text.
std::size_t wordForward(const std::string& text, std::size_t pos) {
  while (pos < text.size() && !isBlank(text[pos])) ++pos;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos;
}

// What an extended key does to the text; a FieldResult when it ends the edit,
// otherwise -1.
int extendedKey(Desk& desk, const Field& field, std::uint8_t scanCode, std::string& text,
                std::size_t& pos, bool& insert) {
  switch (scanCode) {
    case scan::kUp:
      return kFieldUp;
    case scan::kDown:
      return kFieldDown;
    case scan::kPgUp:
      return kFieldPageUp;
    case scan::kPgDn:
      return kFieldPageDown;
    case scan::kLeft:
      if (pos > 0) --pos;
      return -1;
    case scan::kRight:
      if (pos < text.size()) ++pos;
      return -1;
    case scan::kHome:
      pos = 0;
      return -1;
    case scan::kEnd:
      pos = text.size();
      return -1;
    case kCtrlLeft:
      pos = wordBack(text, pos);
      return -1;
    case kCtrlRight:
      pos = wordForward(text, pos);
      return -1;
    case kCtrlHome:
      text.erase(0, pos);
      pos = 0;
      return -1;
    case kCtrlEnd:
      // Needs pos within the text, as erase throws beyond it; editField clamps pos before each
      // key.
      text.erase(pos);
      return -1;
    case scan::kInsert:
      insert = !insert;
      return -1;
    case scan::kDelete:
      if (pos < text.size()) text.erase(pos, 1);
      return -1;
    default:
      break;
  }
  // Codes not matched above are tried as Alt letters. Help and calendar end in -1, so editing goes
  // on and the next pass of editField redraws the field.
  switch (scan::letterOfAlt(scanCode)) {
    case 'M':
      return kFieldMove;
    case 'N':
      return kFieldAltN;
    case 'C':
      return kFieldChange;
    case 'H':
      helpWindow(desk, kKeyHelp);
      break;
    case 'F':
      if (!field.help.empty()) helpWindow(desk, field.help);
      break;
    case 'D':
      calendar(desk);
      break;
    default:
      break;
  }
  return -1;
}

// Overtyping replaces a character and needs no length check, as the text does not grow. At the end
// of the text it falls through to the insertion branch, where a full field drops the character.
void typeChar(const Field& field, std::string& text, std::size_t& pos, bool insert, char c,
              std::size_t length) {
  if (field.digitsOnly && (c < '0' || c > '9')) return;
  if (!insert && pos < text.size()) {
    text[pos++] = c;
  } else if (text.size() < length) {
    text.insert(pos++, 1, c);
  }
}

}  // namespace

void showField(Desk& desk, const Field& field, std::string_view text) {
  desk.windowText(field.row, field.column, field.prompt);
  drawText(desk, field, spanOf(desk, field), text, 0, desk.textAttr());
}

// Edits `text` in place, so changes made before Escape or a movement key stay in it when the
// result is returned.
int editField(Desk& desk, const Field& field, std::string& text) {
  // A negative length would turn into a huge limit when converted to size_t.
  const std::size_t length = static_cast<std::size_t>(std::max(field.length, 0));
  std::size_t pos = text.size();
  std::size_t offset = 0;
  bool insert = true;
  desk.windowText(field.row, field.column, field.prompt);
  for (;;) {
    Span span = spanOf(desk, field);
    std::size_t width = static_cast<std::size_t>(span.width);
    pos = std::min(pos, text.size());
    if (pos < offset) offset = pos;
    // Scrolls just far enough to show the cursor in the last column: with width 10 and offset 0,
    // position 10 gives offset 1.
    if (pos >= offset + width) offset = pos - width + 1;
    drawText(desk, field, span, text, offset, desk.markAttr());
    desk.showCursor(field.row, span.origin + static_cast<int>(pos - offset));

    PcKey key = desk.getKey();
    int result = -1;
    // 0xE0 is also a printable code, so it counts as an extended prefix only with a scan code
    // beside it.
    bool extended = key.ascii == 0 || (key.ascii == 0xE0 && key.scan != 0);
    if (extended) {
      result = extendedKey(desk, field, key.scan, text, pos, insert);
    } else if (key.ascii == '\r' || key.ascii == '\n') {
      result = kFieldEnter;
    } else if (key.ascii == kCtrlX) {
      text.clear();
      result = kFieldCancel;
    } else if (key.ascii == kEscape) {
      result = kFieldEscape;
    } else if (key.ascii == kBackspace || key.ascii == kDel) {
      if (pos > 0) text.erase(--pos, 1);
    } else if (key.ascii >= 32) {
      typeChar(field, text, pos, insert, static_cast<char>(key.ascii), length);
    }
    if (result >= 0) {
      desk.hideCursor();
      // Redraws from the first character in the normal colours, undoing any scrolling.
      showField(desk, field, text);
      return result;
    }
  }
}

}  // namespace varx::trevask
