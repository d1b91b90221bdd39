// A terminal emulator in memory (libvterm) that the console's output is fed
// to, so tests can ask what a real terminal would show in each cell.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace varx::test {

// Bytes given to feed() run through libvterm, which keeps the cell grid; cell(), rowText() and
// cursor() read that grid afresh on every call. Cursor visibility and the alternate screen are
// different: libvterm reports them through onTermProp, and the object keeps the last value.
// libvterm holds pointers to this object and its callback table, so it must not be copied.
class VtermOracle {
 public:
  struct CellView {
    char32_t ch;
    int fg;  // palette index 0-15, or -1 for the terminal's default colour
    int bg;
    bool blink;
  };

  explicit VtermOracle(int rows = 25, int columns = 80)
      : vt_(vterm_new(rows, columns)), columns_(columns) {
    // Without this the bytes of a multi-byte character would land in separate cells.
    vterm_set_utf8(vt_, 1);
    // The screen belongs to vt_ and goes with it, so the destructor frees only vt_.
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = onTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    // Needed before any input: without a second buffer libvterm does not carry out the switch to
    // the alternate screen.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~VtermOracle() { vterm_free(vt_); }
  VtermOracle(const VtermOracle&) = delete;
  VtermOracle& operator=(const VtermOracle&) = delete;

  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  CellView cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    // A cell never written to has 0 as its character and is shown as a blank, so tests cannot tell
    // it from a written space.
    return {cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]), paletteIndex(cell.fg),
            paletteIndex(cell.bg), cell.attrs.blink != 0};
  }

  // The row as UTF-8, trailing blanks removed.
  std::string rowText(int row) const {
    std::string out;
    int end = columns_;
    while (end > 0 && cell(row, end - 1).ch == U' ') --end;
    for (int column = 0; column < end; ++column) appendUtf8(out, cell(row, column).ch);
    return out;
  }

  VTermPos cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  bool cursorVisible() const { return cursorVisible_; }
  bool altScreen() const { return altScreen_; }

 private:
  static int paletteIndex(const VTermColor& colour) {
    // Defaults are tested first because such a colour also carries an indexed or RGB type. A
    // direct RGB colour gives -2, which matches no palette index.
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
  }
  static int onTermProp(VTermProp prop, VTermValue* value, void* self) {
    auto* oracle = static_cast<VtermOracle*>(self);
    if (prop == VTERM_PROP_CURSORVISIBLE) oracle->cursorVisible_ = value->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) oracle->altScreen_ = value->boolean;
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  int columns_;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
};

}  // namespace varx::test
