#include "net/net_messages.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <string_view>

#include "board/board.h"
#include "board/records.h"
#include "messages/aide_spool.h"
#include "messages/message_base.h"

namespace varx {

namespace {

constexpr std::size_t kChunk = 4096;
// A path is extended only while it stays shorter than this.
constexpr std::size_t kPathLimit = 127;
constexpr std::size_t kRequestName = 31;

// The header fields a network message carries, in the order they are
// written. C, F and L never cross: a copy, a forward or a linked file means
// something only on the board that made it.
constexpr std::string_view kNetFieldOrder = "ADGIOoQPpRSNnTXZzq";

}  // namespace

// ------------------------------------------------------------- reading

NetReader::NetReader(std::span<const std::uint8_t> bytes) : memory_(bytes) {}

bool NetReader::open(const std::string& path) {
  fromFile_ = true;
  chunk_.clear();
  next_ = 0;
  fileOffset_ = 0;
  pushed_ = -1;
  return file_.openRead(path);
}

int NetReader::get() {
  if (pushed_ >= 0) {
    int c = pushed_;
    pushed_ = -1;
    return c;
  }
  if (!fromFile_) return next_ < memory_.size() ? memory_[next_++] : -1;
  if (next_ >= chunk_.size()) {
    if (!file_.isOpen()) return -1;
    chunk_.resize(kChunk);
    long got = file_.readSome(fileOffset_, chunk_);
    if (got <= 0) {
      chunk_.clear();
      file_.close();
      return -1;
    }
    chunk_.resize(static_cast<std::size_t>(got));
    fileOffset_ += got;
    next_ = 0;
  }
  return chunk_[next_++];
}

namespace {

// How reading one value ended.
enum class ValueEnd { kValue, kStart, kEnd };

// Reads a NUL-terminated value, keeping at most `limit` characters through
// `keep`. Carriage returns are dropped. A value longer than its limit is cut
// where the limit is reached: the rest is read as what follows. A 0xFF is
// the start of another message (it is found nowhere else) and is given
// back, so that a damaged message cannot swallow the one after it.
template <class Keep>
ValueEnd readValue(NetReader& in, std::size_t limit, Keep keep) {
  std::size_t kept = 0;
  for (;;) {
    int c = in.get();
    if (c < 0) return ValueEnd::kEnd;
    if (c == 0) return ValueEnd::kValue;
    if (c == kStartByte) {
      in.unget(c);
      return ValueEnd::kStart;
    }
    if (c == '\r') continue;
    if (kept == limit) {
      in.unget(c);
      return ValueEnd::kValue;
    }
    keep(static_cast<char>(c));
    ++kept;
  }
}

ValueEnd readField(NetReader& in, std::span<char> field) {
  std::fill(field.begin(), field.end(), '\0');
  std::size_t at = 0;
  return readValue(in, field.size() - 1, [&](char c) { field[at++] = c; });
}

ValueEnd skipValue(NetReader& in) {
  return readValue(in, std::numeric_limits<std::size_t>::max(), [](char) {});
}

std::span<char> netField(MessageBuffer& m, int letter) {
  if (letter <= 0 || letter > 127 ||
      kNetFieldOrder.find(static_cast<char>(letter)) == std::string_view::npos)
    return {};
  return headerField(m, static_cast<char>(letter));
}

// Skips to the byte after the next start byte; false at the end.
bool skipToStart(NetReader& in) {
  for (int c = in.get(); c >= 0; c = in.get())
    if (c == kStartByte) return true;
  return false;
}

// One message after its start byte. kValue: complete; kStart: broken off
// by the start of another; kEnd: the file ended first.
ValueEnd readBody(Board& board, NetReader& in, MessageBuffer& m) {
  int attribute = in.get();
  if (attribute < 0) return ValueEnd::kEnd;
  if (attribute == kStartByte) {
    in.unget(attribute);
    return ValueEnd::kStart;
  }
  m.attribute = static_cast<std::uint8_t>(attribute);
  if (ValueEnd end = readField(in, m.number.raw()); end != ValueEnd::kValue) return end;
  std::size_t textLimit =
      std::min<std::size_t>(board.settings.config.maxText, MessageBuffer::kTextArea - 1);
  for (;;) {
    int letter = in.get();
    if (letter < 0) return ValueEnd::kEnd;
    if (letter == kStartByte) {
      in.unget(letter);
      return ValueEnd::kStart;
    }
    if (letter == 'M') {
      // The text ends the message however it ends; what is left of it is
      // skipped on the way to the next start byte.
      readValue(in, textLimit, [&](char c) { m.text += c; });
      return ValueEnd::kValue;
    }
    std::span<char> field = netField(m, letter);
    ValueEnd end = field.empty() ? skipValue(in) : readField(in, field);
    if (end != ValueEnd::kValue) return end;
  }
}

// What the partner did not say is what it is: the origin and the path.
void fillFromPartner(const OutsideState& outside, MessageBuffer& m) {
  const NodeSettings& partner = outside.net.node;
  if (m.originNode.empty()) m.originNode = partner.name.view();
  if (m.originRegion.empty()) m.originRegion = partner.region.view();
  if (m.sourceId.empty()) m.sourceId = m.number.view();
  if (m.path.empty()) m.path = partner.name.view();
}

}  // namespace

bool readNetMessage(Board& board, NetReader& in) {
  MessageBuffer& m = board.messages.msgBuf;
  m.clear();
  if (!skipToStart(in)) return false;
  for (;;) {
    ValueEnd end = readBody(board, in, m);
    if (end == ValueEnd::kValue) break;
    m.clear();
    if (end == ValueEnd::kEnd || !skipToStart(in)) return false;
  }
  fillFromPartner(board.outside, m);
  return true;
}

// ------------------------------------------------------------- writing

namespace {

// A value as written: neither a NUL nor a start byte may be inside it.
void putValue(std::string& out, std::string_view value) {
  for (char c : value)
    if (c != '\0' && static_cast<std::uint8_t>(c) != kStartByte) out += c;
  out += '\0';
}

void extendPath(Board& board, MessageBuffer& m) {
  std::string_view node = board.settings.config.nodeName.view();
  if (m.path.empty()) {
    m.path = node;
    return;
  }
  if (m.path.size() + 1 + node.size() >= kPathLimit) {
    aideMessage(board, " \nPath overflow in message #%s\n", m.number.c_str());
    board.outside.net.exchangeError = true;
    return;
  }
  m.path = m.path.str() + "!" + std::string(node);
}

// What a message must carry before it leaves this node.
void stampOutgoing(Board& board, MessageBuffer& m) {
  if (m.date.empty()) m.date = std::to_string(static_cast<long>(board.devices.clock.now()));
  if (m.originNode.empty()) {
    m.originNode = board.settings.config.nodeName.view();
    m.originRegion = board.settings.config.nodeRegion.view();
  }
  extendPath(board, m);
  if (m.sourceId.empty()) m.sourceId = m.number.view();
}

std::string encode(const MessageBuffer& m) {
  std::string out;
  out += static_cast<char>(kStartByte);
  out += static_cast<char>(m.attribute);
  putValue(out, m.number.view());
  for (char letter : kNetFieldOrder) {
    std::string_view value = headerValue(m, letter);
    if (value.empty()) continue;
    out += letter;
    putValue(out, value);
  }
  out += 'M';
  putValue(out, m.text);
  return out;
}

}  // namespace

bool writeNetMessage(Board& board, RecordFile& file) {
  MessageBuffer& m = board.messages.msgBuf;
  stampOutgoing(board, m);
  std::string bytes = encode(m);
  std::int64_t end = file.size();
  if (end < 0) return false;
  if (file.writeAt(end,
                   std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())))
    return true;
  // A message cut short by a full disk is taken back: the file stays whole
  // for the partner that reads it.
  int error = errno;
  bool cutBack = ::ftruncate(file.fd(), end) == 0;
  static_cast<void>(cutBack);
  errno = error;
  return false;
}

bool openNetFile(RecordFile& file, const std::string& path) {
  return file.openUpdate(path) || file.create(path);
}

// ------------------------------------------------------------- room request

bool writeRoomRequest(const std::string& path, const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& name : names)
    if (!name.empty()) putValue(bytes, name);
  bytes += '\0';
  return writeWholeFile(path, bytes);
}

std::optional<std::vector<std::string>> readRoomRequest(const std::string& path) {
  NetReader in;
  if (!in.open(path)) return std::nullopt;
  std::vector<std::string> names;
  while (names.size() < static_cast<std::size_t>(kMaxRooms)) {
    std::string name;
    bool ended = false;
    for (int c = in.get(); c >= 0; c = in.get()) {
      if (c == 0) {
        ended = true;
        break;
      }
      if (name.size() < kRequestName) name += static_cast<char>(c);
    }
    // An empty name ends the list; so does a name the file broke off.
    if (!ended || name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace varx
