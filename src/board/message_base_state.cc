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

}  // namespace varx
