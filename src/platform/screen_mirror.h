// Draws what an outside program sends on the console screen.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace varx {

// Draws what a program sends on the console screen, as the PC's ANSI driver
// did: control codes, cursor movement, erasing and colours. Bytes are CP437.
class ScreenMirror {
 public:
  explicit ScreenMirror(Screen& screen) : screen_(screen) {}
  void feed(std::uint8_t byte);
  std::uint8_t attribute() const { return attr_; }

 private:
  enum class State { kGround, kEscape, kCsi, kCharset };
  static constexpr int kMaxParams = 8;

  void ground(std::uint8_t byte);
  void csi(std::uint8_t byte);
  void finishCsi(std::uint8_t final);
  void draw(std::uint8_t ch);
  void lineFeed();
  void eraseScreen(int mode);
  void eraseLine(int mode);
  void setGraphics();
  int param(int index, int otherwise) const;

  Screen& screen_;
  State state_ = State::kGround;
  std::uint8_t attr_ = 7;
  int params_[kMaxParams] = {};
  int paramCount_ = 0;
  bool privateMode_ = false;
  int savedRow_ = 0;
  int savedColumn_ = 0;
  bool pendingWrap_ = false;
};

}  // namespace varx
