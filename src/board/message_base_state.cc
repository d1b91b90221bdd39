#include "board/message_base_state.h"

#include <cstring>
#include <type_traits>

namespace varx {

void MessageBuffer::clearHeader() {
  static_assert(std::is_trivially_copyable_v<MessageHeader>);
  // One clear of every byte: the index walk clears a header for every
  // message of the ring.
  std::memset(static_cast<void*>(static_cast<MessageHeader*>(this)), 0, sizeof(MessageHeader));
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
