// The called side of an exchange after the partner's node account has done
// its work: the board hangs up and the line goes idle; nothing the partner
// sent last is taken for the modem's word.
#include "exchange/exchange_fixture.h"

namespace varx::test {
namespace {

// The partner's last bytes arrive while its files cross and are never read:
// text that starts like a result code ("10" is CONNECT 2400).
TEST(CalledSide, TheLineGoesIdleAfterTheExchange) {
  for (const char* leftover : {"10\r", "1 file sent\r\n", "16\r5\r"}) {
    Scenario s;
    s.expectSeconds = 1 << 30;
    auto fake = std::make_unique<FakePrograms>();
    bool sent = false;
    fake->door = [&](const ProgramRequest&, ProgramLinks&, ProgramResult&) {
      if (sent) return;
      sent = true;
      s.line().type(leftover);
    };
    s.board().outside.doors.programs = std::move(fake);
    s.script()
        .expectConsole("Welcome to")
        .then([](Scenario& sc) { prepareVarx(sc.board(), sc.home()); })
        .connect(9600)
        .expect("initials")
        .send("hb;harbor-secret\r")
        .pause(20000);
    s.start();
    std::string trapLog = s.home().read("trap.log");
    std::size_t logout = trapLog.find("NetLogout Harbor");
    ASSERT_NE(logout, std::string::npos) << trapLog;
    EXPECT_EQ(trapLog.find("Carrier-Detect", logout), std::string::npos) << leftover << trapLog;
    EXPECT_FALSE(s.board().caller.flags.onLine) << leftover;
  }
}

}  // namespace
}  // namespace varx::test
