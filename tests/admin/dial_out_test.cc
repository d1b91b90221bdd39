// The sysop's dial-out terminal: what its control keys do besides talking
// to the modem.
#include "admin/dial_out.h"

#include <gtest/gtest.h>

#include "device/sysop_console.h"
#include "support/door_fixture.h"

namespace varx::test {
namespace {

constexpr std::uint8_t kCtrlE = 5;
constexpr std::uint8_t kCtrlQ = 17;

using DialOut = DoorTest;

// Ctrl-E starts the shell for the sysop flag or on an open console; a
// locked console without it gets nothing. The terminal goes on afterwards.
TEST_F(DialOut, CtrlEStartsTheShellWhereTheConsoleAllowsIt) {
  struct Case {
    const char* label;
    bool locked;
    bool sysop;
    bool shell;
  } cases[] = {
      {"open console", false, false, true},
      {"locked, sysop flag", true, true, true},
      {"locked", true, false, false},
  };
  inBoard([&](Board& b) {
    b.settings.config.f6Password = "secret";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      programs->requests.clear();
      b.devices.sysopConsole.locked = c.locked;
      b.caller.session.sysop = c.sysop;
      std::size_t mark = sent().size();
      s.consoleKeys().pushKey({kCtrlE, 0});
      s.consoleKeys().pushKey({'x', 0});
      s.consoleKeys().pushKey({kCtrlQ, 0});
      dialOut(b);
      EXPECT_EQ(programs->requests.size(), c.shell ? 1u : 0u);
      std::string typed = sent().substr(mark);
      EXPECT_NE(typed.find('x'), std::string::npos) << typed;
      EXPECT_EQ(typed.find('\x05'), std::string::npos) << typed;
    }
  });
}

}  // namespace
}  // namespace varx::test
