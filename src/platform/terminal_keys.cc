#include "platform/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <string_view>

#include "platform/cp437.h"

namespace varx {

namespace {
constexpr std::uint8_t kEsc = 0x1B;

// Modifier bits as xterm numbers them (its parameter minus one); Meta counts
// as Alt.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

// The keys that come as sequences, and the scan codes an enhanced PC keyboard
// gives for each of them plain, with Shift, with Ctrl and with Alt.
enum Named {
  kF1,
  kF12 = kF1 + 11,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kInsert,
  kDelete,
  kNamedCount
};
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr ScanCodes kScanCodes[kNamedCount] = {
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Insert
    {0x53, 0x53, 0x93, 0xA3},  // Delete
};
constexpr std::uint8_t kScanShiftTab = 0x0F;
constexpr std::uint8_t kScanCtrlAt = 0x03;

// VT220 key numbers of "ESC [ n ~": 1-6 the editing keys, 7 and 8 rxvt's Home
// and End, 11-24 F1-F12, and 25-34 (F13-F20), which the Linux console and rxvt
// send for Shift-F3..Shift-F10.
struct VtKey {
  int number;
  int key;
  int modifiers;
};
constexpr VtKey kVtKeys[] = {
    {1, kHome, 0},         {2, kInsert, 0},       {3, kDelete, 0},       {4, kEnd, 0},
    {5, kPgUp, 0},         {6, kPgDn, 0},         {7, kHome, 0},         {8, kEnd, 0},
    {11, kF1, 0},          {12, kF1 + 1, 0},      {13, kF1 + 2, 0},      {14, kF1 + 3, 0},
    {15, kF1 + 4, 0},      {17, kF1 + 5, 0},      {18, kF1 + 6, 0},      {19, kF1 + 7, 0},
    {20, kF1 + 8, 0},      {21, kF1 + 9, 0},      {23, kF1 + 10, 0},     {24, kF12, 0},
    {25, kF1 + 2, kShift}, {26, kF1 + 3, kShift}, {28, kF1 + 4, kShift}, {29, kF1 + 5, kShift},
    {31, kF1 + 6, kShift}, {32, kF1 + 7, kShift}, {33, kF1 + 8, kShift}, {34, kF1 + 9, kShift}};

const VtKey* vtKey(int number) {
  for (const VtKey& key : kVtKeys)
    if (key.number == number) return &key;
  return nullptr;
}

// Final letters shared by "ESC [" and "ESC O" forms of the cursor keys and F1-F4.
int cursorOrPfKey(std::uint8_t final) {
  constexpr std::string_view kFinals = "ABCDHFPQRS";
  constexpr int kKeys[] = {kUp, kDown, kRight, kLeft, kHome, kEnd, kF1, kF1 + 1, kF1 + 2, kF1 + 3};
  std::size_t at = kFinals.find(static_cast<char>(final));
  return at == std::string_view::npos ? -1 : kKeys[at];
}

// xterm's modifier parameter: 1 + a bit set of Shift, Alt, Ctrl and Meta.
int modifiersOf(int parameter) {
  return parameter >= 2 && parameter <= 16 ? parameter - 1 : 0;
}

bool isLetter(std::uint8_t byte) {
  return std::isalpha(byte) != 0 && byte < 0x80;
}
}  // namespace

void TerminalKeyDecoder::feed(std::uint8_t byte, std::int64_t nowMs) {
  advance(nowMs);
  lastByteMs_ = nowMs;
  switch (state_) {
    case State::kGround:
      return ground(byte);
    case State::kEscape:
      return escape(byte);
    case State::kCsi:
      return csi(byte);
    case State::kSs3:
      return ss3(byte);
    case State::kUtf8:
      return utf8(byte);
    case State::kLinuxF:
      if (byte >= 'A' && byte <= 'E') {
        state_ = State::kGround;
        return emitNamed(kF1 + (byte - 'A'), 0);
      }
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;
        return;
      }
      return abandon(byte);
    case State::kSkip:
      if (byte >= 0x20 && byte <= 0x3F) return;
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;
        return;
      }
      return abandon(byte);
  }
}

void TerminalKeyDecoder::advance(std::int64_t nowMs) {
  if (state_ == State::kGround || nowMs - lastByteMs_ < kEscapeTimeoutMs) return;
  // Only a bare ESC, or ESC and one more key, can have been typed by hand;
  // anything longer that stopped half-way is a broken sequence and is dropped.
  State open = state_;
  state_ = State::kGround;
  if (open == State::kEscape) {
    emitEscapes();
  } else if (open == State::kSs3 && paramLength_ == 0) {
    if (doubleEscape_) emit({kEsc, 0});
    emit({0, scan::altLetter('O')});
  } else if (open == State::kCsi && paramLength_ == 0) {
    emitEscapes();
    emit({'[', 0});
  }
}

int TerminalKeyDecoder::msUntilTimeout(std::int64_t nowMs) const {
  if (state_ == State::kGround) return -1;
  std::int64_t left = lastByteMs_ + kEscapeTimeoutMs - nowMs;
  return left < 0 ? 0 : static_cast<int>(left);
}

PcKey TerminalKeyDecoder::readKey() {
  if (keys_.empty()) return {};
  PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalKeyDecoder::ground(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
    doubleEscape_ = false;
  } else if (byte == 0) {
    emit({0, kScanCtrlAt});
  } else if (byte < 0x80) {
    emit({byte, 0});
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    // The lead byte of a UTF-8 character; the smallest code point of each
    // length rules out over-long forms.
    continuationBytes_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    minimumCodePoint_ = continuationBytes_ == 3 ? 0x10000 : continuationBytes_ == 2 ? 0x800 : 0x80;
    codePoint_ = byte & (0x3F >> continuationBytes_);
    state_ = State::kUtf8;
  }
  // Other bytes above 0x7F cannot start a character and are dropped.
}

void TerminalKeyDecoder::escape(std::uint8_t byte) {
  paramLength_ = 0;
  if (byte == kEsc) {
    if (doubleEscape_) emit({kEsc, 0});
    doubleEscape_ = true;
  } else if (byte == '[') {
    state_ = State::kCsi;
  } else if (byte == 'O') {
    state_ = State::kSs3;
  } else if (isLetter(byte)) {
    state_ = State::kGround;
    if (doubleEscape_) emit({kEsc, 0});
    emit({0, scan::altLetter(static_cast<char>(byte))});
  } else {
    // Alt with a key the PC has no Alt code for: the Esc key, then the key.
    state_ = State::kGround;
    emitEscapes();
    ground(byte);
  }
}

void TerminalKeyDecoder::csi(std::uint8_t byte) {
  if (byte == '[' && paramLength_ == 0) {
    state_ = State::kLinuxF;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    finishCsi(byte);
  } else if (byte == '$' && paramLength_ > 0) {
    // rxvt ends shifted keys with '$' ("ESC [ 17 $").
    state_ = State::kGround;
    finishCsi(byte);
  } else if (byte >= 0x20 && byte <= 0x3F) {
    if (paramLength_ == kMaxParams) {
      state_ = State::kSkip;
      return;
    }
    params_[paramLength_++] = static_cast<char>(byte);
  } else {
    abandon(byte);
  }
}

void TerminalKeyDecoder::ss3(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (paramLength_ == kMaxParams) {
      state_ = State::kSkip;
      return;
    }
    params_[paramLength_++] = static_cast<char>(byte);
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    finishSs3(byte);
  } else {
    abandon(byte);
  }
}

void TerminalKeyDecoder::utf8(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) return abandon(byte);
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuationBytes_ > 0) return;
  state_ = State::kGround;
  if (codePoint_ < minimumCodePoint_ || codePoint_ > 0x10FFFF) return;
  // Characters the PC cannot show are dropped.
  if (std::uint8_t ch = unicodeToCp437(codePoint_); ch != 0) emit({ch, 0});
}

void TerminalKeyDecoder::finishCsi(std::uint8_t final) {
  std::string_view text(params_.data(), paramLength_);
  // Private parameters and intermediates belong to reports and mouse events,
  // never to keys.
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != ';') return;
  int numbers[2] = {0, 0};
  int count = 0;
  for (char c : text) {
    if (c == ';') {
      if (++count == 2) break;
    } else if (numbers[count] < 1000) {
      numbers[count] = numbers[count] * 10 + (c - '0');
    }
  }
  int modifiers = count >= 1 ? modifiersOf(numbers[1]) : 0;

  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@': {
      const VtKey* key = vtKey(numbers[0]);
      if (key == nullptr) return;
      // rxvt marks modifiers by the final byte instead of a parameter.
      if (final == '$') modifiers |= kShift;
      if (final == '^') modifiers |= kCtrl;
      if (final == '@') modifiers |= kCtrl | kShift;
      return emitNamed(key->key, modifiers | key->modifiers);
    }
    case 'Z':
      return emit({0, kScanShiftTab});
    default:
      if (int key = cursorOrPfKey(final); key >= 0) emitNamed(key, modifiers);
  }
}

void TerminalKeyDecoder::finishSs3(std::uint8_t final) {
  // Old xterms put the modifier between "ESC O" and the letter.
  int modifiers = 0;
  for (std::size_t i = 0; i < paramLength_; ++i)
    if (modifiers < 100) modifiers = modifiers * 10 + (params_[i] - '0');
  modifiers = modifiersOf(modifiers);

  if (int key = cursorOrPfKey(final); key >= 0) return emitNamed(key, modifiers);
  // The numeric keypad in application mode: Enter, '=' and "*+,-./0-9".
  if (final == 'M') return emit({'\r', 0});
  if (final == 'X') return emit({'=', 0});
  if (final >= 'j' && final <= 'y') emit({static_cast<std::uint8_t>(final - 0x40), 0});
}

void TerminalKeyDecoder::abandon(std::uint8_t byte) {
  state_ = State::kGround;
  ground(byte);
}

void TerminalKeyDecoder::emitEscapes() {
  emit({kEsc, 0});
  if (doubleEscape_) emit({kEsc, 0});
}

void TerminalKeyDecoder::emitNamed(int named, int modifiers) {
  if (doubleEscape_) modifiers |= kAlt;
  const ScanCodes& codes = kScanCodes[named];
  // The BIOS looks at Alt first, then Ctrl, then Shift.
  std::uint8_t code = (modifiers & (kAlt | kMeta)) ? codes.alt
                      : (modifiers & kCtrl)        ? codes.ctrl
                      : (modifiers & kShift)       ? codes.shift
                                                   : codes.plain;
  emit({0, code});
}

namespace {
std::int64_t monotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TerminalRead readTerminalKeys(int fd, TerminalKeyDecoder& decoder, int limit) {
  for (int taken = 0; taken < limit;) {
    std::int64_t now = monotonicMs();
    decoder.advance(now);
    if (decoder.keyWaiting()) return TerminalRead::kOpen;
    int open = decoder.msUntilTimeout(now);
    pollfd ready{fd, POLLIN, 0};
    int count = ::poll(&ready, 1, open < 0 ? 0 : open);
    if (count < 0) return TerminalRead::kOpen;  // a signal: let the board look at it
    if (count == 0) {
      if (open < 0) return TerminalRead::kOpen;
      continue;  // the sequence timed out; the next pass settles it
    }
    if (!(ready.revents & POLLIN)) return TerminalRead::kGone;
    std::uint8_t bytes[256];
    ssize_t got = ::read(fd, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return TerminalRead::kOpen;
    if (got <= 0) return TerminalRead::kGone;
    now = monotonicMs();
    for (ssize_t i = 0; i < got; ++i) decoder.feed(bytes[i], now);
    taken += static_cast<int>(got);
  }
  return TerminalRead::kOpen;
}

}  // namespace varx
