// Logging in and out, by a caller on the fake line and through the calls
// the commands make.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/accounts_fixture.h"

namespace varx::test {
namespace {

// Drives login and logout in two ways. caller() queues a script of bytes to send and texts to wait
// for, and run() then plays it and returns what the caller saw; onBoard() instead hands a test the
// board, so that it can call checkLogin, login and logout directly and look at the account
// records. Both work on the fixture's scenario `s`, whose home keeps trap.log for checks after the
// call. The tests of older password forms alter a copy of Alice.
const NewAccount kAlice{"Alice", "AB", "secret"};
const NewAccount kBob{"Bob", "CD", "hunter2"};

using Login = AccountsTest;

TEST_F(Login, InitialsAndPasswordInAnyLetterCaseLogInAtOnce) {
  caller({kAlice})
      .send("ab;SECRET\r")
      .expect("Welcome back, Alice!")
      .expect("Lobby>")
      .then([](Scenario& sc) {
        EXPECT_TRUE(sc.board().caller.flags.loggedIn);
        EXPECT_EQ(sc.board().store.logTab[0].nameHash, nameHash("Alice"));
      });
  std::string saw = run();
  // The next test waits for this word as the prompt, so its absence shows that the text after the
  // semicolon was taken as the password and no question followed.
  EXPECT_FALSE(has(saw, "password")) << "the login line held the password";
  EXPECT_TRUE(has(s.home().read("trap.log"), "Login Alice"));
}

TEST_F(Login, PasswordAskedApartWhenTheLineHasNoSemicolon) {
  caller({kAlice})
      .send("aB\r")
      .expect("password")
      .send("Secret\r")
      .expect("Welcome back, Alice!")
      .expect("Lobby>");
  run();
}

// The first semicolon divides the line, so "a;b;c" gives "a" and "b;c", and without one the
// password is empty. In both parts tabs become blanks, runs of blanks shrink to one, the ends are
// trimmed, and 30 of 40 characters are kept. The bytes 0x07 and 0x1b vanish, while 0x7f and 0xff
// stay.
TEST(SplitLogin, EachPartIsCutAndNormalised) {
  struct Case {
    std::string line, initials, password;
  } cases[] = {
      {"ab;secret", "ab", "secret"},
      {"  a\tb ; se  cret ", "a b", "se cret"},
      {"a;b;c", "a", "b;c"},
      {"\x07"
       "ab\x1b;\xff"
       "pw\x7f",
       "ab",
       "\xff"
       "pw\x7f"},
      {std::string(40, 'i') + ";" + std::string(40, 'p'), std::string(30, 'i'),
       std::string(30, 'p')},
      {"ab", "ab", ""},
  };
  for (const Case& c : cases) {
    LoginText split = splitLogin(c.line);
    EXPECT_EQ(split.initials, c.initials) << c.line;
    EXPECT_EQ(split.password, c.password) << c.line;
  }
}

TEST_F(Login, OneCharacterPasswordNeverLogsIn) {
  onBoard({{"Carol", "EF", "x", false, false, false, false, true}, kAlice}, [](Board& b) {
    // checkLogin gives a position in logTab, or -1 for a refusal. Carol's initials and password
    // both match her account and are refused still; Alice, added last and so at position 0, gets
    // in.
    EXPECT_EQ(checkLogin(b, "EF", "x"), -1);
    login(b, "EF;x");
    EXPECT_FALSE(b.caller.flags.loggedIn);
    EXPECT_EQ(checkLogin(b, "ab", "secret"), 0);
  });
}

TEST_F(Login, OnlyTheNearerOfTwoEqualPasswordHashesCanLogIn) {
  // The rest proves nothing unless the two passwords really collide, so the test stops here if
  // they do not.
  ASSERT_EQ(nameHash("aaac"), nameHash("aacb"));
  // Bob is added last, so he is nearer to the top of logTab. Their records
  // are of the form that looks passwords up by their plain nameHash, whose
  // collisions can be written down.
  NewAccount alice{"Alice", "AB", "aaac"}, bob{"Bob", "CD", "aacb"};
  alice.unsaltedLookup = bob.unsaltedLookup = true;
  onBoard({alice, bob}, [](Board& b) {
    // Alice's own initials and password fail: the search stops at Bob's entry, which has the same
    // hash, and his initials are CD.
    EXPECT_EQ(checkLogin(b, "AB", "aaac"), -1);
    EXPECT_EQ(checkLogin(b, "CD", "aacb"), 0);
    EXPECT_EQ(b.caller.logBuf.name.view(), "Bob");
    // Right password, wrong initials: no later account is tried.
    EXPECT_EQ(checkLogin(b, "AB", "aacb"), -1);
  });
}

// An account of a board from before the salted lookup values logs in by its
// plain nameHash, beside an account made since, and is converted then.
TEST_F(Login, UnsaltedLookupValueIsReplacedAtTheNextLogin) {
  NewAccount old = kAlice;
  old.unsaltedLookup = true;
  onBoard({old, kBob}, [](Board& b) {
    int position = findUserPosition(b, "Alice");
    ASSERT_GE(position, 0);
    // The slot is kept and not the position: Bob, added last, stands before Alice now, and her
    // login moves her to position 0, while her record stays in its slot.
    int slot = b.store.logTab[position].slot;
    LogRecord before = storedAccount(b, slot);
    ASSERT_EQ(passwordForm(before), kPasswordArgon2id);
    ASSERT_EQ(b.store.logTab[position].passwordHash, nameHash("secret"));
    EXPECT_GE(checkLogin(b, "cd", "HUNTER2"), 0);
    EXPECT_EQ(checkLogin(b, "ab", "secrets"), -1);

    login(b, "AB", "SECRET");
    ASSERT_TRUE(b.caller.flags.loggedIn);
    logout(b, false, 0);
    LogRecord after = storedAccount(b, slot);
    std::uint16_t lookup = lookupHash("secret", b.caller.loginState.boardSalt);
    EXPECT_EQ(passwordForm(after), kPasswordKeyed);
    EXPECT_EQ(passwordNameHash(after), lookup);
    EXPECT_EQ(b.store.logTab[0].passwordHash, lookup);
    EXPECT_NE(after.password.str(), before.password.str());  // a fresh salt
    EXPECT_EQ(checkLogin(b, "ab", "Secret"), 0);
    EXPECT_GE(checkLogin(b, "cd", "hunter2"), 0);
  });
}

TEST_F(Login, OldPlainPasswordIsHashedAtTheNextLogin) {
  NewAccount old = kAlice;
  old.plainPassword = true;
  onBoard({old}, [](Board& b) {
    int slot = b.store.logTab[0].slot;
    ASSERT_EQ(passwordForm(storedAccount(b, slot)), kPasswordPlain);
    login(b, "AB", "SECRET");
    ASSERT_TRUE(b.caller.flags.loggedIn);
    logout(b, false, 0);
    LogRecord stored = storedAccount(b, slot);
    EXPECT_EQ(passwordForm(stored), kPasswordKeyed);
    // The password's letters must not occur anywhere in the stored text, which asks more than that
    // the text has changed.
    EXPECT_EQ(stored.password.str().find("secret"), std::string::npos);
    std::uint16_t lookup = lookupHash("secret", b.caller.loginState.boardSalt);
    EXPECT_EQ(passwordNameHash(stored), lookup);
    EXPECT_EQ(b.store.logTab[0].passwordHash, lookup);
    EXPECT_EQ(checkLogin(b, "ab", "Secret"), 0);
  });
}

TEST_F(Login, SecondCallRightAfterTheFirstWasJustHere) {
  // The second connect waits for the modem string and a pause, so that the new call does not start
  // while the board is still ending the first.
  caller({kAlice})
      .logIn("ab;secret")
      .send("T")
      .send("Y")
      .expect("Alice logged out")
      .expect("ATE0V0Q0S0=1&C1&D2")  // the modem is set up again
      .pause(5000)
      .connect()
      .send("10\r")
      .expect("initials")
      .send("ab;secret\r")
      .expect("You were just here.")
      .expect("Lobby>");
  run();
}

TEST_F(Login, WelcomeBackCountsTheCallsSinceTheLast) {
  // Between Alice's two calls lies one call by one person, Bob, which gives the "1 person has made
  // 1 call" line.
  caller({kAlice, kBob})
      .logIn("ab;secret")
      .send("TY")
      .expect("Alice logged out")
      .expect("ATE0V0Q0S0=1&C1&D2")  // the modem is set up again
      .pause(5000)
      .connect()
      .send("10\r")
      .expect("initials")
      .logIn("cd;hunter2")
      .send("TY")
      .expect("Bob logged out")
      .expect("ATE0V0Q0S0=1&C1&D2")  // the modem is set up again
      .pause(5000)
      .connect()
      .send("10\r")
      .expect("initials")
      .send("ab;secret\r")
      .expect("You last called on: ")
      .expect("1 person has made 1 call and left")
      .expect("Lobby>");
  std::string saw = run();
  EXPECT_TRUE(has(saw, "You are caller ")) << saw;
  EXPECT_TRUE(has(saw, "new Messages since you were last here.")) << saw;
}

TEST_F(Login, LostCarrierLeavesTheRoomUnreadAndIsTrapped) {
  int chat = 5;
  caller({kAlice},
         [chat](Board& b) {
           // roomBuf holds the current room. It is filled with the new room and stored under slot
           // 5, and the lobby is loaded again at the end, so that the call does not begin with
           // Chat's record in the buffer.
           b.place.roomBuf = RoomRecord{};
           b.place.roomBuf.name = "Chat";
           // Hidden, so that only the prompt shows its name.
           b.place.roomBuf.flags.inUse = true;
           putRoom(b, chat);
           noteRoom(b, chat);
           b.store.hallTable[kRootHallSlot].rooms[chat].inHall = true;
           getRoom(b, kLobbySlot);
         })
      .logIn("ab;secret")
      .send(".G")
      .send("chat\r")
      .expect("Chat)")
      .dropCarrier()
      .pause(2000);
  run();
  EXPECT_TRUE(has(s.home().read("trap.log"), "Carrier dropped"));
  s.run([chat](Board& b) {
    LogRecord stored = storedAccount(b, b.store.logTab[0].slot);
    // Index 0 stands for the present visit. Going from the lobby to Chat set the lobby's index to
    // 0, while the drop inside Chat left that room's index at an earlier visit.
    EXPECT_NE(stored.rooms[chat].visitIndex, 0);        // not marked read
    EXPECT_EQ(stored.rooms[kLobbySlot].visitIndex, 0);  // left normally
  });
}

TEST_F(Login, VerboseLogoutReportsTheCallAndTrapsItsTotals) {
  caller({kAlice})
      .logIn("ab;secret")
      .send(".TVQ")
      .expect(" You were caller ")
      .expect(" You were logged in for: ")
      .expect(" You entered 0 messages")
      .expect(" and read 0.")
      .expect("Alice logged out");
  run();
  std::string trapLog = s.home().read("trap.log");
  EXPECT_TRUE(has(trapLog, "Logout Alice")) << trapLog;
  EXPECT_TRUE(has(trapLog, "  -----    0 messages entered")) << trapLog;
  EXPECT_TRUE(has(trapLog, "Cost was 0")) << trapLog;
}

TEST_F(Login, AutomaticLoginsFromTheCommandLine) {
  // The account is made in an earlier run of the board in this home.
  s.run([](Board& b) { addAccount(b, kAlice); });
  for (bool byName : {false, true}) {
    // Each pass has its own board on a copy of the prepared home, so the first login cannot change
    // what the second one meets.
    Scenario sc;
    std::filesystem::copy(s.home().path(), sc.home().path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    if (byName)
      sc.board().settings.commandLine.autoLoginName = " alice ";
    else
      sc.board().settings.commandLine.autoLogin = "ab; secret";
    // Starts false and is set by a step that waits for the prompt, so a login that does not happen
    // fails below.
    bool loggedIn = false;
    sc.script().expectConsole("Lobby>").then([&loggedIn](Scenario& x) {
      loggedIn = x.board().caller.flags.loggedIn && x.board().caller.logBuf.name.view() == "Alice";
    });
    sc.start();
    EXPECT_TRUE(sc.ok()) << sc.failure();
    EXPECT_TRUE(loggedIn) << (byName ? "-u" : "-l");
  }
}

}  // namespace
}  // namespace varx::test
