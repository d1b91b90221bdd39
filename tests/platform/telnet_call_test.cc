// What the board's bytes become on a telnet call's wire.
#include "platform/telnet_call.h"

#include <gtest/gtest.h>

#include <string>

namespace varx::test {
namespace {

using namespace std::string_literals;

struct WireCase {
  bool binary;
  std::string bytes;
  std::string wire;
};

// Telnet's command byte 0xff is doubled in both modes. Text mode alone adds a NUL after a CR with
// no LF behind it, even where the CR ends the send: a, CR, b, CR goes out as six bytes.
TEST(TelnetCall, BytesGoToTheWireEscapedAsTelnetWants) {
  const WireCase cases[] = {
      {true, "plain text\r\n", "plain text\r\n"},
      {true, "\xff", "\xff\xff"},
      {true,
       "a\xff\xff"
       "b\r",
       "a\xff\xff\xff\xff"
       "b\r"},
      {false, "plain text\r\n", "plain text\r\n"},
      {false, "a\rb\r", "a\r\0b\r\0"s},
      {false, "\xff\r\n\xe9", "\xff\xff\r\n\xe9"},
  };
  for (const WireCase& c : cases) {
    // A fresh call for each case, so wire holds just that case's bytes.
    TelnetCall call(-1, true, true, CharsetChoice::kCp437);
    call.sendBinary = c.binary;
    call.send(c.bytes);
    EXPECT_EQ(call.wire, c.wire) << (c.binary ? "binary: " : "text: ") << c.bytes;
  }
}

}  // namespace
}  // namespace varx::test
