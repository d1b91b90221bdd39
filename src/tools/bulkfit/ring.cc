#include "tools/bulkfit/ring.h"

#include <unordered_set>

namespace varx::bulkfit {

namespace {

// Reads a message's bytes after its start byte, never past the next start
// byte, so a damaged message cannot swallow the ones after it.
class Cursor {
 public:
  Cursor(const Ring& ring, std::size_t from, std::size_t available)
      : ring_(ring), from_(from), available_(available) {}
  int get() { return used_ < available_ ? ring_.at(from_ + used_++) : -1; }
  // A NUL-terminated value; the first `keep` characters go to `out` when
  // given. False when the message ends first.
  bool value(std::string* out = nullptr, std::size_t keep = 0) {
    for (;;) {
      int c = get();
      if (c < 0) return false;
      if (c == 0) return true;
      if (out != nullptr && out->size() < keep) *out += static_cast<char>(c);
    }
  }
  std::size_t used() const { return used_; }

 private:
  const Ring& ring_;
  std::size_t from_;
  std::size_t available_;
  std::size_t used_ = 0;
};

bool isLetter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A message number as the board accepts it: decimal digits, not 0.
std::optional<std::uint32_t> messageNumber(const std::string& text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value == 0 || value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The header fields and the text, read as the board reads them. Returns the
// bytes used through the text's NUL; for a file-linked message whose rest
// cannot be followed, through the L field (the board reads no further);
// 0 when the board could not read the message.
std::size_t readBody(Cursor& in, MessageGlimpse* out, std::size_t textChars) {
  std::size_t linkedEnd = 0;
  for (;;) {
    int c = in.get();
    if (c < 0) return linkedEnd;
    if (c == 'M') {
      return in.value(out ? &out->text : nullptr, textChars) ? in.used() : linkedEnd;
    }
    std::string date;
    if (out != nullptr && isLetter(c)) out->letters += static_cast<char>(c);
    if (!in.value(c == 'D' ? &date : nullptr, 30)) return linkedEnd;
    if (c == 'D' && out != nullptr) {
      auto seconds = messageNumber(date);
      if (seconds) out->date = static_cast<std::time_t>(*seconds);
    }
    if (c == 'L') linkedEnd = in.used();
    // A byte that is no letter ends the header; the text follows.
    if (!isLetter(c))
      return in.value(out ? &out->text : nullptr, textChars) ? in.used() : linkedEnd;
  }
}

// The message whose start byte is at `start`, with `available` bytes before
// the next start byte.
std::optional<MessageSpan> readMessage(const Ring& ring, std::size_t start, std::size_t available) {
  Cursor in(ring, start + 1, available);
  std::string numberText;
  if (in.get() < 0 || in.get() < 0 || !in.value(&numberText, 11)) return std::nullopt;
  auto number = messageNumber(numberText);
  if (!number) return std::nullopt;
  std::size_t size = readBody(in, nullptr, 0);
  if (size == 0) return std::nullopt;
  MessageSpan span;
  span.number = *number;
  span.offset = static_cast<std::uint32_t>((start + 1) % ring.length());
  span.size = static_cast<std::uint32_t>(size);
  span.wraps = span.offset + size > ring.length();
  return span;
}

}  // namespace

void Ring::copy(std::size_t offset, std::size_t size, std::vector<std::uint8_t>& out) const {
  offset %= bytes_.size();
  while (size > 0) {
    std::size_t n = std::min(size, bytes_.size() - offset);
    out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes_.begin() + static_cast<std::ptrdiff_t>(offset + n));
    size -= n;
    offset = 0;
  }
}

RingContents walkRing(const Ring& ring, const std::function<bool(const MessageSpan&)>& seen) {
  RingContents out;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < ring.length(); ++i) {
    if (ring.at(i) == kStartByte) starts.push_back(i);
  }
  std::unordered_set<std::uint32_t> numbers;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    std::size_t next = i + 1 < starts.size() ? starts[i + 1] : starts[0] + ring.length();
    std::size_t available = next - starts[i] - 1;
    auto message = readMessage(ring, starts[i], available);
    if (!message) {
      ++out.damaged;
    } else if (!numbers.insert(message->number).second) {
      ++out.duplicates;
    } else {
      out.messages.push_back(*message);
      if (!seen(*message)) break;
    }
  }
  return out;
}

MessageGlimpse glimpse(const Ring& ring, const MessageSpan& message, std::size_t textChars) {
  MessageGlimpse out;
  Cursor in(ring, message.offset, message.size);
  if (in.get() < 0 || in.get() < 0 || !in.value()) return out;
  readBody(in, &out, textChars);
  return out;
}

}  // namespace varx::bulkfit
