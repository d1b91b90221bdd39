// Dialing against a modem played on the fake line: what the modem is told,
// which of its answers end the dialing, and that a CONNECT line alone does
// not: only carrier does.
#include "exchange/exchange_fixture.h"

namespace varx::test {
namespace {

struct DialCase {
  const char* what;
  const char* modemSays;  // after the dial command
  bool carrier;           // raised after that
  bool consoleKey;
  bool connects;
  const char* shown;
};

void PrintTo(const DialCase& c, std::ostream* os) {
  *os << c.what;
}

class Dial : public ExchangeTest, public ::testing::WithParamInterface<DialCase> {};

TEST_P(Dial, EndsAsTheModemAnswers) {
  const DialCase& c = GetParam();
  s.script().expect("ATDT5551234\r").then([&](Scenario& sc) {
    sc.line().type(c.modemSays);
    if (c.carrier) sc.line().dcd = true;
    if (c.consoleKey) sc.consoleKeys().type("x");
  });
  inBoard(
      [&](Board& b) {
        s.line().open();
        ASSERT_TRUE(readNodeSection(b, "Harbor"));
        std::int64_t start = b.devices.clock.millis();
        EXPECT_EQ(dialNode(b), c.connects);
        std::string shown = console();
        EXPECT_TRUE(has(shown, c.shown)) << shown;
        // #DIAL_TIMEOUT is 5 seconds.
        EXPECT_LE(b.devices.clock.millis() - start, 8000);
        std::string modem = s.callerSaw();
        EXPECT_TRUE(has(modem, std::string(b.settings.config.dialInit.view()) + "\rATDT5551234\r"))
            << modem;
      },
      false);
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, Dial,
    ::testing::Values(
        DialCase{"busy", "ATDT5551234\r\r\nBUSY\r\n", false, false, false, "failed: BUSY"},
        DialCase{"no carrier", "\r\nno carrier\r\n", false, false, false, "failed: NO CARRIER"},
        DialCase{"no dial tone", "\r\nNO DIALTONE\r\n", false, false, false, "failed: NO DIALTONE"},
        DialCase{"a CONNECT line alone", "\r\nCONNECT 2400\r\n", false, false, false, "timeout"},
        DialCase{"carrier", "\r\nCONNECT 2400\r\n", true, false, true, "success"},
        DialCase{"a response cut at 30 characters", "\r\n0123456789012345678901234567BUSY\r\n",
                 false, false, false, "timeout"},
        DialCase{"the sysop presses a key", "", false, true, false, "aborted"}));

}  // namespace
}  // namespace varx::test
