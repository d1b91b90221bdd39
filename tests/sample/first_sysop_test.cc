// The first sysop of a new board, made the way the README tells the person
// who installs it: at the console of a fresh copy of the sample, register
// under the #SYSOP name, then give that account the sysop's rights in the
// sysop menu's account editor.
#include <gtest/gtest.h>

#include "board/board.h"
#include "store/password_hash.h"
#include "store/record_files.h"
#include "support/scenario.h"
#include "users/login.h"

namespace varx::test {
namespace {

TEST(FirstSysop, RegistersAtTheConsoleAndTakesTheRightsInTheAccountEditor) {
  Scenario sc;
  LogRecord made;
  sc.script()
      .registerAtConsole("so;sysoppw", "Sysop")
      .pause(2000)
      .editAccountAtConsole("Sysop")
      .console("S")
      .expectConsole("Sysop Yes")
      .console("A")
      .expectConsole("Aide Yes")
      .console("Q")
      .expectConsole("Save changes")
      .console("Y")
      .expectConsole("Privileged function:")
      .console("A")
      .pause(1000)
      .then([&](Scenario& x) {
        Board& b = x.board();
        int position = findUserPosition(b, "Sysop");
        ASSERT_GE(position, 0);
        getLog(b, made, b.store.logTab[position].slot);
      });
  sc.start();
  ASSERT_TRUE(sc.ok()) << sc.failure() << sc.consoleText();
  EXPECT_EQ(made.name.str(), "Sysop");
  EXPECT_TRUE(made.sysop);
  EXPECT_TRUE(made.aide);
  EXPECT_TRUE(checkPassword(made, "sysoppw"));
}

}  // namespace
}  // namespace varx::test
