// The caller's window size and the session: a caller not logged in gets
// it, registration offers it, a logged-in caller keeps the account's own.
#include "device/call_window.h"

#include <gtest/gtest.h>

#include "support/accounts_fixture.h"

namespace varx::test {
namespace {

// Stands for the first size a terminal reports. A resize replaces the whole facts, so the tests
// raise windowChanges above the 1 set here to mark it as a new one.
CallFacts window(int columns, int rows) {
  CallFacts facts;
  facts.columns = columns;
  facts.rows = rows;
  facts.windowChanges = 1;
  return facts;
}

TEST(CallWindow, SizesOutOfReasonAreIgnored) {
  struct Case {
    int columns, rows, width, lines;
  };
  // Width and height are judged apart, and 0 stands for a size not taken. Columns count from 20 to
  // 255: 19 gives 0. Of the rows one is kept back, so 40 give 39 lines; 5 is the fewest that pass
  // (4 lines), and 4 gives 0.
  const Case cases[] = {
      {100, 40, 100, 39},   {0, 0, 0, 0},     {19, 24, 0, 23}, {20, 4, 20, 0},
      {255, 255, 255, 254}, {256, 300, 0, 0}, {80, 5, 80, 4},
  };
  for (const Case& c : cases) {
    CallWindow got = callWindow(window(c.columns, c.rows));
    EXPECT_EQ(got.width, c.width) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.lines, c.lines) << c.columns << "x" << c.rows;
  }
}

TEST(CallWindow, TheWindowIsTheSessionsUntilTheLogin) {
  Scenario s;
  int widthBefore = 0, linesBefore = 0, widthAfter = 0, changedBefore = 0;
  s.script()
      .expectConsole("Lobby>")
      .then([](Scenario& s) {
        addAccount(s.board(), {"Bob", "BO", "bobpw"});
        // Set before the connect, so that the session has the window when the initials are asked
        // for.
        s.line().facts = window(100, 40);
      })
      .connect()
      .expect("initials")
      .then([&](Scenario& s) {
        widthBefore = s.board().caller.session.screenWidth;
        linesBefore = s.board().caller.session.screenLines;
        // A resize before the login is followed.
        s.line().facts = window(120, 50);
        s.line().facts.windowChanges = 2;
      })
      .pause(100)
      .then([&](Scenario& s) { changedBefore = s.board().caller.session.screenWidth; })
      .send("bo;bobpw\r")
      .expect("Lobby>")
      .then([](Scenario& s) {
        s.line().facts = window(132, 60);
        s.line().facts.windowChanges = 3;
      })
      .pause(100)
      .then([&](Scenario& s) { widthAfter = s.board().caller.session.screenWidth; });
  s.start();
  EXPECT_TRUE(s.ok()) << s.failure() << "\n" << s.callerSaw();
  EXPECT_EQ(widthBefore, 100);
  EXPECT_EQ(linesBefore, 39);
  EXPECT_EQ(changedBefore, 120);
  // addAccount gives Bob a width of 80; 120 would mean that the window outlived the login, 132
  // that the later resize was followed.
  EXPECT_EQ(widthAfter, 80);  // the account's
}

// Registration's configuration dialogue offers the window, and the new
// account keeps what was offered.
TEST(CallWindow, RegistrationOffersTheWindow) {
  Scenario s;
  s.script()
      .expectConsole("Lobby>")
      .then([](Scenario& s) { s.line().facts = window(100, 40); })
      .connect()
      .expect("initials")
      .send("nb;newpass\r")
      .expect("Enter as new user")
      .send("Y")
      .expect("Is this OK")
      .send("Y")
      .expect("your 'nym")
      .send("Newbie\r")
      .expect("(Y/N/A)[A]:")
      .send("Y")
      .expect("Lobby>");
  s.start();
  EXPECT_TRUE(s.ok()) << s.failure() << "\n" << s.callerSaw();
  // The dialogue shows 100 and 39, the window less one row, and the Y at "Is this OK" takes both
  // unchanged.
  EXPECT_NE(s.callerSaw().find("Screen <W>idth....... 100"), std::string::npos) << s.callerSaw();
  EXPECT_NE(s.callerSaw().find("Height of <S>creen... 39"), std::string::npos);
  LogRecord newbie;
  // Looked up in the log after the call, so these are the saved values and not the session's.
  s.run([&](Board& b) { ASSERT_GE(findUser(b, "Newbie", newbie), 0); });
  EXPECT_EQ(newbie.width, 100);
  EXPECT_EQ(newbie.screenLines, 39);
}

}  // namespace
}  // namespace varx::test
