#include "platform/screen_mirror.h"

#include <algorithm>

namespace varx {

int ScreenMirror::param(int index, int otherwise) const {
  return index < paramCount_ && params_[index] > 0 ? params_[index] : otherwise;
}

void ScreenMirror::feed(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      ground(byte);
      break;
    case State::kEscape:
      state_ = State::kGround;
      switch (byte) {
        case '[':
          state_ = State::kCsi;
          paramCount_ = 0;
          privateMode_ = false;
          std::fill(std::begin(params_), std::end(params_), 0);
          break;
        case '(':
        case ')':
          state_ = State::kCharset;
          break;
        case '7':
          savedRow_ = screen_.cursorRow, savedColumn_ = screen_.cursorColumn;
          break;
        case '8':
          screen_.cursorRow = savedRow_, screen_.cursorColumn = savedColumn_;
          break;
        case 'D':
          lineFeed();
          break;
        case 'E':
          screen_.cursorColumn = 0;
          lineFeed();
          break;
        case 'M':
          if (screen_.cursorRow > 0) --screen_.cursorRow;
          break;
        case 'c':
          attr_ = 7;
          eraseScreen(2);
          screen_.cursorRow = screen_.cursorColumn = 0;
          break;
        default:
          break;
      }
      break;
    case State::kCsi:
      csi(byte);
      break;
    case State::kCharset:
      state_ = State::kGround;
      break;
  }
}

void ScreenMirror::ground(std::uint8_t byte) {
  switch (byte) {
    case 27:
      state_ = State::kEscape;
      return;
    case '\r':
      screen_.cursorColumn = 0;
      pendingWrap_ = false;
      return;
    case '\n':
    case 11:
      pendingWrap_ = false;
      lineFeed();
      return;
    case 12:
      eraseScreen(2);
      screen_.cursorRow = screen_.cursorColumn = 0;
      return;
    case 8:
      pendingWrap_ = false;
      if (screen_.cursorColumn > 0) --screen_.cursorColumn;
      return;
    case '\t':
      screen_.cursorColumn = std::min(Screen::kColumns - 1, (screen_.cursorColumn / 8 + 1) * 8);
      return;
    default:
      if (byte >= 32 && byte != 127) draw(byte);
  }
}

void ScreenMirror::draw(std::uint8_t ch) {
  if (pendingWrap_) {
    pendingWrap_ = false;
    screen_.cursorColumn = 0;
    lineFeed();
  }
  screen_.at(screen_.cursorRow, screen_.cursorColumn) = Cell{ch, attr_};
  if (screen_.cursorColumn == Screen::kColumns - 1)
    pendingWrap_ = true;
  else
    ++screen_.cursorColumn;
}

void ScreenMirror::lineFeed() {
  if (screen_.cursorRow < Screen::kRows - 1) {
    ++screen_.cursorRow;
    return;
  }
  screen_.scrollUp(0, Screen::kRows - 1, attr_);
}

void ScreenMirror::csi(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (paramCount_ == 0) paramCount_ = 1;
    int& value = params_[paramCount_ - 1];
    value = std::min(value * 10 + (byte - '0'), 9999);
  } else if (byte == ';') {
    if (paramCount_ == 0) paramCount_ = 1;
    if (paramCount_ < kMaxParams) ++paramCount_;
  } else if (byte == '?' || byte == '>' || byte == '=') {
    privateMode_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    if (!privateMode_) finishCsi(byte);
  } else if (byte < 0x20) {
    ground(byte);
  }
}

void ScreenMirror::finishCsi(std::uint8_t final) {
  int& row = screen_.cursorRow;
  int& column = screen_.cursorColumn;
  int n = param(0, 1);
  pendingWrap_ = false;
  switch (final) {
    case 'A':
      row = std::max(0, row - n);
      break;
    case 'B':
      row = std::min(Screen::kRows - 1, row + n);
      break;
    case 'C':
      column = std::min(Screen::kColumns - 1, column + n);
      break;
    case 'D':
      column = std::max(0, column - n);
      break;
    case 'E':
      row = std::min(Screen::kRows - 1, row + n), column = 0;
      break;
    case 'F':
      row = std::max(0, row - n), column = 0;
      break;
    case 'G':
      column = std::min(Screen::kColumns, n) - 1;
      break;
    case 'd':
      row = std::min(Screen::kRows, n) - 1;
      break;
    case 'H':
    case 'f':
      row = std::min(Screen::kRows, param(0, 1)) - 1;
      column = std::min(Screen::kColumns, param(1, 1)) - 1;
      break;
    case 'J':
      eraseScreen(paramCount_ > 0 ? params_[0] : 0);
      // ANSI.SYS homes the cursor on a full erase.
      if (paramCount_ > 0 && params_[0] == 2) row = column = 0;
      break;
    case 'K':
      eraseLine(paramCount_ > 0 ? params_[0] : 0);
      break;
    case 'P':
    case 'X':
    case '@': {
      Cell blank{' ', attr_};
      int count = std::min(n, Screen::kColumns - column);
      for (int i = 0; i < count; ++i) {
        if (final == 'X') {
          screen_.at(row, column + i) = blank;
        } else if (final == 'P') {
          for (int c = column; c < Screen::kColumns - 1; ++c)
            screen_.at(row, c) = screen_.at(row, c + 1);
          screen_.at(row, Screen::kColumns - 1) = blank;
        } else {
          for (int c = Screen::kColumns - 1; c > column; --c)
            screen_.at(row, c) = screen_.at(row, c - 1);
          screen_.at(row, column) = blank;
        }
      }
      break;
    }
    case 'm':
      setGraphics();
      break;
    case 's':
      savedRow_ = row, savedColumn_ = column;
      break;
    case 'u':
      row = savedRow_, column = savedColumn_;
      break;
    default:
      break;
  }
}

void ScreenMirror::eraseScreen(int mode) {
  Cell blank{' ', attr_};
  int from = 0;
  int to = Screen::kRows * Screen::kColumns;
  int here = screen_.cursorRow * Screen::kColumns + screen_.cursorColumn;
  if (mode == 0) from = here;
  if (mode == 1) to = here + 1;
  for (int i = from; i < to; ++i) screen_.at(i / Screen::kColumns, i % Screen::kColumns) = blank;
}

void ScreenMirror::eraseLine(int mode) {
  Cell blank{' ', attr_};
  int from = mode == 0 ? screen_.cursorColumn : 0;
  int to = mode == 1 ? screen_.cursorColumn + 1 : Screen::kColumns;
  for (int column = from; column < to; ++column) screen_.at(screen_.cursorRow, column) = blank;
}

void ScreenMirror::setGraphics() {
  // ANSI colour numbers are the PC's with the red and blue bits swapped.
  auto pc = [](int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); };
  int count = std::max(paramCount_, 1);
  for (int i = 0; i < count; ++i) {
    int p = params_[i];
    if (p == 0) {
      attr_ = 7;
    } else if (p == 1) {
      attr_ |= 0x08;
    } else if (p == 2 || p == 22) {
      attr_ &= ~0x08;
    } else if (p == 5) {
      attr_ |= 0x80;
    } else if (p == 25) {
      attr_ &= ~0x80;
    } else if (p == 7) {
      attr_ =
          static_cast<std::uint8_t>((attr_ & 0x88) | ((attr_ & 0x07) << 4) | ((attr_ >> 4) & 0x07));
    } else if (p >= 30 && p <= 37) {
      attr_ = static_cast<std::uint8_t>((attr_ & 0xF8) | pc(p - 30));
    } else if (p == 39) {
      attr_ = static_cast<std::uint8_t>((attr_ & 0xF8) | 7);
    } else if (p >= 40 && p <= 47) {
      attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | (pc(p - 40) << 4));
    } else if (p == 49) {
      attr_ &= 0x8F;
    } else if (p >= 90 && p <= 97) {
      attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | 0x08 | pc(p - 90));
    } else if (p >= 100 && p <= 107) {
      attr_ = static_cast<std::uint8_t>((attr_ & 0x0F) | 0x80 | (pc(p - 100) << 4));
    }
  }
}

}  // namespace varx
