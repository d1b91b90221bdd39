// Turns the bytes a terminal sends for its keys into PC keys. Terminals send
// function and cursor keys as escape sequences (xterm, VT220, rxvt and Linux
// console forms), Alt plus a key as ESC followed by that key, and typed text
// as UTF-8. A lone ESC is told from the start of a sequence only by time: when
// nothing follows within kEscapeTimeoutMs it was the Esc key.
//
// The decoder never reads the time itself: it is told when each byte came
// and how late it is now, so it can be driven byte by byte in tests.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "platform/console.h"

namespace varx {

class TerminalKeyDecoder {
 public:
  static constexpr int kEscapeTimeoutMs = 40;

  // One byte from the terminal, arrived at `nowMs` (any monotonic clock).
  void feed(std::uint8_t byte, std::int64_t nowMs);
  // Time has passed: a sequence left open for kEscapeTimeoutMs is settled.
  void advance(std::int64_t nowMs);
  // How long to wait for the rest of an open sequence, or -1 when none is open.
  int msUntilTimeout(std::int64_t nowMs) const;

  bool keyWaiting() const { return !keys_.empty(); }
  // The next decoded key, or {0, 0}.
  PcKey readKey();

 private:
  enum class State { kGround, kEscape, kCsi, kLinuxF, kSs3, kSkip, kUtf8 };
  static constexpr std::size_t kMaxParams = 16;

  void ground(std::uint8_t byte);
  void escape(std::uint8_t byte);
  void csi(std::uint8_t byte);
  void ss3(std::uint8_t byte);
  void utf8(std::uint8_t byte);
  void finishCsi(std::uint8_t final);
  void finishSs3(std::uint8_t final);
  // Ends the open sequence unrecognised and decodes `byte` afresh.
  void abandon(std::uint8_t byte);
  void emitEscapes();
  void emit(PcKey key) { keys_.push_back(key); }
  void emitNamed(int named, int modifiers);

  State state_ = State::kGround;
  bool doubleEscape_ = false;  // ESC ESC: the terminal's way of adding Alt
  std::array<char, kMaxParams> params_{};
  std::size_t paramLength_ = 0;
  char32_t codePoint_ = 0;
  int continuationBytes_ = 0;
  char32_t minimumCodePoint_ = 0;
  std::int64_t lastByteMs_ = 0;
  std::deque<PcKey> keys_;
};

// What reading a terminal into a decoder found.
enum class TerminalRead { kOpen, kGone };

// Feeds what the terminal on `fd` has sent into `decoder` without blocking,
// except that the rest of an open escape sequence is waited for up to the
// decoder's time-out. At most `limit` bytes are taken in one call; the rest
// waits for the next. kGone when the terminal hung up.
TerminalRead readTerminalKeys(int fd, TerminalKeyDecoder& decoder, int limit = 4096);

}  // namespace varx
