// Feeds the caller's bytes to the UTF-8 decoder in two reads, split where
// the first byte says, and checks that what reaches the board is no longer
// than what was typed and that the board's own text makes the round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/call_charset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t cut = data[0] % (input.size() + 1);
  varx::Utf8Decoder decoder;
  std::string board;
  decoder.decode(input.substr(0, cut), board);
  decoder.decode(input.substr(cut), board);
  if (board.size() > input.size()) std::abort();

  // Printable CP437 text (no controls) goes out as UTF-8 and comes back.
  std::string text;
  for (char c : input)
    if (static_cast<std::uint8_t>(c) >= 0x80 || (c >= 0x20 && c < 0x7F)) text += c;
  std::string wire, back;
  varx::appendCp437AsUtf8(text, wire);
  varx::Utf8Decoder again;
  again.decode(wire, back);
  if (back != text) std::abort();
  return 0;
}
