#include "board/message_base_state.h"

namespace varx {

void MessageBuffer::clearHeader() {
  location = 0;
  room = 0;
  attribute = 0;
  // Field by field, each clear of a size known here: the index walk clears
  // a header for every message of the ring.
  auto zero = [](auto&... fields) { (fields.raw().fill('\0'), ...); };
  static_assert(kFieldLetters.size() == 21, "every field of a letter is cleared below");
  zero(number, author, copyOf, date, title, surname, forward, group, roomName, sourceId, originNode,
       originRegion, fieldQ, path, linkedFile, recipient, replyTo, destNode, destRegion, fieldq,
       fieldp, hold);
}

void MessageBuffer::clear() {
  clearHeader();
  text.clear();
}

std::uint32_t messageNumber(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

}  // namespace varx
