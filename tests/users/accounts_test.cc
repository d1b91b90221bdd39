// The account commands: new initials and password, forwarding, killing an
// account and the user list.
#include <gtest/gtest.h>

#include "support/accounts_fixture.h"
#include "users/account_commands.h"

namespace varx::test {
namespace {

using Accounts = AccountsTest;

// Logs `who` in without the welcome noise, as -u does.
void loggedInAs(Board& b, const char* who) {
  loginByName(b, who);
  ASSERT_TRUE(b.caller.flags.loggedIn);
}

TEST_F(Accounts, PoorPasswordsAreRefusedAndTheOwnPasswordInAnyCaseIsNot) {
  ASSERT_EQ(nameHash("aaac"), nameHash("aacb"));
  // "aaac" opens Alice's account first; "b" is too short; Bob's own
  // password, in capitals, is taken although its hash is in logTab.
  std::string saw = onBoard({{"Alice", "AB", "aaac"}, {"Bob", "CD", "hunter2"}}, [this](Board& b) {
    loggedInAs(b, "Bob");
    // Y agrees to the change and "cd" gives the initials; each refusal then asks for the password
    // alone, not for the initials again.
    answer({"Y", "cd\n", "aaac\n", "b\n", "HUNTER2\n"});
    changePassword(b);
  });
  std::size_t first = saw.find("\n Poor password");
  ASSERT_NE(first, std::string::npos) << saw;
  // Each search starts one past the last match, so together the three prove exactly two refusals:
  // one for "aaac" and one for "b". A third would mean that HUNTER2 was refused as well.
  std::size_t second = saw.find("\n Poor password", first + 1);
  ASSERT_NE(second, std::string::npos) << saw;
  EXPECT_EQ(saw.find("\n Poor password", second + 1), std::string::npos) << saw;
  EXPECT_TRUE(has(s.home().read("trap.log"), "Password changed"));
  // The password was retyped as HUNTER2 but opens the account as hunter2, so case does not count.
  // The expected numbers are places in logTab: Bob, the latest caller, comes first and Alice
  // second.
  s.run([](Board& b) {
    EXPECT_EQ(checkLogin(b, "CD", "hunter2"), 0);
    EXPECT_EQ(checkLogin(b, "AB", "aaac"), 1);
  });
}

TEST_F(Accounts, NewInitialsAndPasswordOnOneLineReplaceTheLogin) {
  onBoard({{"Alice", "AB", "secret"}}, [this](Board& b) {
    loggedInAs(b, "Alice");
    // The semicolon parts the initials from the password, and the blanks around them are dropped:
    // the initials come out as exactly "zz".
    answer({"Y", " zz ; swordfish\n"});
    changePassword(b);
    EXPECT_EQ(b.caller.logBuf.initials.view(), "zz");
  });
  s.run([](Board& b) {
    EXPECT_EQ(checkLogin(b, "ZZ", "SWORDFISH"), 0);
    // The old pair must find no account at all, which checkLogin reports as -1.
    EXPECT_EQ(checkLogin(b, "AB", "secret"), -1);
  });
}

TEST_F(Accounts, CallerWhoLeavesWhileChangingKeepsTheOldLogin) {
  onBoard({{"Alice", "AB", "secret"}}, [this](Board& b) {
    loggedInAs(b, "Alice");
    // The initials are complete but "half" has no newline, so the call ends when the first of the
    // two values is in and the second is not.
    answer({"Y", "new\n", "half"});
    changePassword(b);  // the keys run out: the caller is timed out
  });
  s.run([](Board& b) { EXPECT_EQ(checkLogin(b, "AB", "secret"), 0); });
}

TEST_F(Accounts, RemoteCallersSecretsNeverReachTheConsole) {
  std::string console;
  std::string saw = onBoard({{"Alice", "AB", "secret"}}, [&](Board& b) {
    loggedInAs(b, "Alice");
    answer({"Y", "qq;swordfish\n"});
    b.caller.flags.consoleMode = 0;
    changePassword(b);
    console = s.consoleText();
  });
  EXPECT_TRUE(has(saw, " pw: swordfish")) << saw;
  EXPECT_TRUE(has(saw, " in: qq")) << saw;
  // Shows that the dialogue did reach the console; without this the two checks that follow would
  // pass on an empty text.
  EXPECT_TRUE(has(console, " pw:")) << console;
  EXPECT_FALSE(has(console, "swordfish")) << console;
  EXPECT_FALSE(has(console, "qq")) << console;
  // A stored password is never shown, not even to its owner: a mask stands
  // in for it before the change.
  EXPECT_FALSE(has(saw, "secret")) << saw;
  EXPECT_TRUE(has(saw, " in: AB \n pw: (hidden)\n")) << saw;
}

TEST_F(Accounts, ForwardingAddress) {
  std::string saw =
      onBoard({{"Alice", "AB", "secret"}, {"Bob", "CD", "hunter2"}}, [this](Board& b) {
        loggedInAs(b, "Alice");
        // One answer for each of the three calls: an unknown name leaves the forwarding as it was,
        // "bob" sets it, and an empty line clears it.
        answer({"zed\n", "bob\n", "\n"});
        setForwarding(b);
        EXPECT_TRUE(b.caller.logBuf.forwardTo.empty());
        setForwarding(b);
        // The account's own spelling is kept, not the typed one. It is also read back from the log
        // at once, since the change is saved without waiting for the logout.
        EXPECT_EQ(b.caller.logBuf.forwardTo.view(), "Bob");
        EXPECT_EQ(storedAccount(b, b.caller.thisLog).forwardTo.view(), "Bob");
        setForwarding(b);
        EXPECT_TRUE(storedAccount(b, b.caller.thisLog).forwardTo.empty());
      });
  EXPECT_TRUE(has(saw, "No 'zed' known.")) << saw;
  EXPECT_TRUE(has(saw, " Private mail now routed to Bob")) << saw;
  EXPECT_TRUE(has(saw, " Private mail now routed to you")) << saw;
}

TEST_F(Accounts, KillingAnAccountFreesItsEntryAndLeavesNoSecret) {
  std::string saw = onBoard({{"Bob", "CD", "hunter2"}, {"Sysop", "SY", "topsecret", true, true}},
                            [this](Board& b) {
                              loggedInAs(b, "Sysop");
                              // The first two calls end at the name; only the third finds an
                              // account that may be killed and so takes the Y as well.
                              answer({"sysop\n", "nobody\n", "bob\n", "Y"});
                              killAccount(b);
                              killAccount(b);
                              // Read before the kill, to be compared after it: the entry loses its
                              // hashes but keeps its slot number, because addAccount looks for an
                              // entry with a zero nameHash and writes the new account into that
                              // slot.
                              int slot = b.store.logTab[1].slot;
                              killAccount(b);
                              EXPECT_EQ(b.store.logTab[1].nameHash, 0);
                              EXPECT_EQ(b.store.logTab[1].passwordHash, 0);
                              EXPECT_EQ(b.store.logTab[1].slot, slot);
                              LogRecord stored = storedAccount(b, slot);
                              EXPECT_FALSE(stored.inUse);
                              EXPECT_TRUE(stored.name.empty());
                              EXPECT_TRUE(stored.password.empty());
                              EXPECT_EQ(passwordNameHash(stored), 0);
                              EXPECT_EQ(findUserPosition(b, "Bob"), -1);
                            });
  EXPECT_TRUE(has(saw, "Cannot kill your own account, log out first.")) << saw;
  EXPECT_TRUE(has(saw, "No 'nobody' known.")) << saw;
  EXPECT_TRUE(has(saw, "'Bob' terminated.")) << saw;
  EXPECT_TRUE(has(s.home().read("trap.log"), "User Bob terminated"));
}

TEST_F(Accounts, UserListShowsTheCallerFirstAndOthersUnlistedOnlyToAides) {
  std::vector<NewAccount> accounts{
      {"Carol", "EF", "carolpw", false, false, true},
      {"Bob", "CD", "hunter2"},
      {"Dave", "GH", "davepw", true},
      {"Alice", "AB", "secret", false, false, true},
  };
  std::string asAlice;
  std::string asDave = onBoard(accounts, [&](Board& b) {
    loggedInAs(b, "Alice");
    s.line().takeSent();
    listUsers(b, false, false, false);
    asAlice = rendered(s.line().takeSent());
    logout(b, false, 0);
    loggedInAs(b, "Dave");
    s.line().takeSent();
    listUsers(b, false, false, false);
  });
  // Alice is unlisted but sees herself first; Carol stays hidden from her.
  EXPECT_LT(asAlice.find(" Alice"), asAlice.find(" Bob")) << asAlice;
  EXPECT_TRUE(has(asAlice, " Dave")) << asAlice;
  EXPECT_FALSE(has(asAlice, "Carol")) << asAlice;
  // An aide sees every account, with the flag column.
  EXPECT_LT(asDave.find(" Dave"), asDave.find(" Alice")) << asDave;
  EXPECT_TRUE(has(asDave, "Carol")) << asDave;
  // The name fills 30 columns: 4 letters and 26 blanks for Dave, 5 and 25 for Alice. In the flag
  // column after it, A stands second and U fifth.
  EXPECT_TRUE(has(asDave, " Dave" + std::string(26, ' ') + " A ")) << asDave;
  EXPECT_TRUE(has(asDave, " Alice" + std::string(25, ' ') + "    U ")) << asDave;
}

TEST_F(Accounts, UserListOfOneUserOrAPattern) {
  std::vector<NewAccount> accounts{
      {"Bob", "CD", "hunter2"}, {"Bobby", "IJ", "bobbypw"}, {"Alice", "AB", "secret"}};
  std::vector<std::string> lists;
  onBoard(accounts, [&](Board& b) {
    loggedInAs(b, "Alice");
    answer({"bob\n", "b*\n", "zed\n"});
    for (int i = 0; i < 3; ++i) {
      s.line().takeSent();
      // The second flag makes listUsers ask whom to list, so each pass uses up one answer.
      listUsers(b, false, true, false);
      lists.push_back(rendered(s.line().takeSent()));
    }
  });
  // Fatal, because the indexing below would run past the end if a pass were missing.
  ASSERT_EQ(lists.size(), 3u);
  // The blank after the name tells Bob from Bobby: "bob" must match a whole name in any case,
  // while "b*" takes both.
  EXPECT_TRUE(has(lists[0], " Bob ")) << lists[0];
  EXPECT_FALSE(has(lists[0], "Bobby")) << lists[0];
  EXPECT_FALSE(has(lists[0], "Alice")) << lists[0];
  EXPECT_TRUE(has(lists[1], " Bob ")) << lists[1];
  EXPECT_TRUE(has(lists[1], " Bobby")) << lists[1];
  EXPECT_FALSE(has(lists[1], "Alice")) << lists[1];
  EXPECT_TRUE(has(lists[2], "No such user!")) << lists[2];
}

}  // namespace
}  // namespace varx::test
