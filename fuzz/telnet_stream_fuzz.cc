// Feeds a caller's bytes to an answering telnet call, cut into reads where
// the first two bytes say: option negotiation, NAWS and CHARSET
// subnegotiations and data, split anywhere. Nothing may crash, and the
// board's own options stay offered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/telnet_call.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t step = data[0] % 64 + 1;
  varx::CharsetChoice choice =
      data[1] % 2 == 0 ? varx::CharsetChoice::kAuto : varx::CharsetChoice::kCp437;
  std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  varx::TelnetCall call(-1, true, true, choice);
  call.begin();
  for (std::size_t at = 0; at < input.size(); at += step) {
    std::string_view piece = input.substr(at, step);
    call.takeWire(piece.data(), piece.size());
    call.send("\r\nA line from the board\xff\r\n");
    call.data.clear();
  }
  const varx::CallFacts& facts = call.facts;
  if (facts.columns < 0 || facts.columns > 65535 || facts.rows < 0 || facts.rows > 65535)
    std::abort();
  if (choice == varx::CharsetChoice::kCp437 && facts.charset != varx::Charset::kCp437) std::abort();
  return 0;
}
