// The menus and the chat in a caller's session: the console's requests
// served at the room prompt, and the caller's chat request.
#include <gtest/gtest.h>

#include "support/accounts_fixture.h"

namespace varx::test {
namespace {

const NewAccount kAlice{"Alice", "AB", "secret"};

using Session = AccountsTest;

// The console asks for the sysop menu (F6) while an ordinary user is on
// line: the console has the session and the caller's keys are not the
// menu's; Abort gives the line back with the caller's own rights.
TEST_F(Session, SysopMenuAtTheConsolesRequestTakesTheConsoleAndAbortGivesTheLineBack) {
  caller({kAlice})
      .logIn("ab;secret")
      .then([](Scenario& sc) { sc.board().caller.flags.sysopMenuRequest = 1; })
      .expectConsole("Privileged function:")
      .then([](Scenario& sc) {
        const Board& b = sc.board();
        EXPECT_EQ(b.caller.flags.consoleMode, 1);
        EXPECT_EQ(b.caller.flags.localSession, 1);
        EXPECT_TRUE(b.caller.session.sysop);
      })
      .send("Z")
      .pause(500)
      .console("L")
      .expect("Login enabled")
      .console("A")
      .expect("Abort")
      .expect("Lobby>")
      .then([](Scenario& sc) {
        const Board& b = sc.board();
        EXPECT_EQ(b.caller.flags.consoleMode, 0);
        EXPECT_EQ(b.caller.flags.localSession, 0);
        EXPECT_FALSE(b.caller.session.sysop);
        EXPECT_TRUE(b.caller.loginState.loginEnabled);
      })
      .send(".S")
      .expect("'?' for menu, 'H' for help.");
  std::string saw = run();
  EXPECT_FALSE(has(saw, "Zap empty rooms")) << "the caller's key reached the menu";
  EXPECT_FALSE(has(saw, "Sysop Menu"));
}

TEST_F(Session, ChatRequestOfANoChatUserShowsNochatAndIsTrapped) {
  setConfig("#TRAP", "ALL");
  caller({kAlice})
      .logIn("ab;secret")
      .then([](Scenario& sc) { sc.board().caller.logBuf.noChat = true; })
      .send("C")
      .expect("The sysop cannot chat now.")
      .expect("Lobby>");
  std::string saw = run();
  EXPECT_TRUE(has(saw, "Lobby> Chat ")) << saw;
  EXPECT_FALSE(has(saw, "Ringing"));
  EXPECT_TRUE(s.speaker().tones.empty());
  EXPECT_TRUE(has(s.home().read("trap.log"), "Chat request"));
}

TEST_F(Session, ConsoleChatAtTheRoomPromptEndsBackAtThePrompt) {
  caller({kAlice})
      .logIn("ab;secret")
      .then([](Scenario& sc) { sc.board().caller.flags.chatRequest = 1; })
      .expect("You are in chat with the sysop")
      .console("Hello Alice")
      .expect("Hello Alice")
      .send("Hi\x1a")
      .expectConsole("Hello AliceHi")
      .expect("Lobby>")
      .then([](Scenario& sc) { EXPECT_EQ(sc.board().caller.flags.chatRequest, 0); });
  run();
}

}  // namespace
}  // namespace varx::test
