// Registration on an open board: the dialogue, the account it builds, the
// log slot it takes, and what bad answers and lost carriers leave behind.
#include <gtest/gtest.h>

#include "support/accounts_fixture.h"
#include "support/numbered.h"
#include "users/new_user.h"

namespace varx::test {
namespace {

// Runs newUserPolicy against scripted answers and then inspects the board. registers() queues the
// answers, and in one onBoard session lets `before` shape the tables, registers with the initials
// "nb", and lets `after` check the result while the board is still up. Answers left over fail the
// test, since they mean that the dialogue took another path than the script expected. Tests of
// failed registrations use accountsInLog() and trap.log to show that nothing was left behind.
// Where the route to the registration matters, a test plays a whole call or console session
// instead.
class NewUser : public AccountsTest {
 protected:
  // The caller registers from the login "nb;newpass" and answers the
  // questions in `answers`; what the caller saw.
  std::string registers(std::initializer_list<std::string> answers,
                        std::vector<NewAccount> accounts = {},
                        const std::function<void(Board&)>& before = nullptr,
                        const std::function<void(Board&)>& after = nullptr,
                        std::string loginPassword = "newpass") {
    // These go behind whatever the test has already queued with answer and keysAt, so a test can
    // script the configuration dialogue first and pass the remaining answers here.
    answer(answers);
    std::string out = onBoard(accounts, [&](Board& b) {
      if (before) before(b);
      newUserPolicy(b, "nb", loginPassword);
      if (after) after(b);
    });
    // A plain EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_TRUE(allAnswered()) << out;
    return out;
  }

  int accountsInLog() {
    int n = 0;
    // A free entry has a nameHash of 0.
    for (const LogTabEntry& e : s.board().store.logTab) n += e.nameHash != 0;
    return n;
  }
};

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(NewUser, RefusedNamesAndPoorPasswordsAreAskedAgain) {
  bool loggedIn = false;
  // "Y" enters as a new user and the first "\n" accepts the settings. The second "\n" is the blank
  // name, and three taken names follow before "Newbie" passes. The login password "x" is then
  // refused as poor, so the password is asked for; "secret" belongs to Alice and is refused as
  // well, and "goodpw" is taken.
  std::string out = registers(
      {"Y", "\n", "\n", "SYSOP\n", "aide\n", "alice\n", "Newbie\n", "secret\n", "goodpw\n", "Y"},
      {{"Alice", "al", "secret"}}, nullptr,
      [&](Board& b) {
        loggedIn = b.caller.flags.loggedIn;
        EXPECT_GE(checkLogin(b, "NB", "GoodPW"), 0);
        EXPECT_EQ(b.caller.logBuf.name.str(), "Newbie");
      },
      "x");
  EXPECT_TRUE(has(out, "Blank names are not allowed")) << out;
  EXPECT_TRUE(has(out, "We already have a SYSOP, try again")) << out;
  EXPECT_TRUE(has(out, "We already have a aide, try again")) << out;
  EXPECT_TRUE(has(out, "We already have a alice, try again")) << out;
  // The one-character login password, then Alice's.
  EXPECT_EQ(count(out, "Poor password"), 2u) << out;
  EXPECT_TRUE(loggedIn) << out;
}

// Mail to "Sysop" reaches the #SYSOP account: a caller may not take its
// name before the sysop has registered it at the console.
TEST_F(NewUser, TheSysopsNameIsRefusedToCallers) {
  // No account exists here, so the refusal comes from the configured sysop name alone, and it
  // ignores letter case: "joe board" is refused for "Joe Board".
  std::string out = registers({"Y", "\n", "joe board\n", "Joe Walker\n", "Y"}, {},
                              [](Board& b) { b.settings.config.sysop = "Joe Board"; });
  EXPECT_TRUE(has(out, "We already have a joe board, try again")) << out;
}

// The sample's #SYSOP is "Sysop" itself, a name every caller is refused.
TEST(SysopsName, IsTakenAtTheConsole) {
  for (const char* sysop : {"Joe Board", "Sysop"}) {
    Scenario sc;
    sc.home().setKeyword("#SYSOP", sysop);
    // Filled by the last step, after the registration; if that step is not reached the string
    // stays empty and cannot equal the sysop's name.
    std::string console;
    sc.script()
        .expectConsole("Lobby>")
        .console("L")
        .expectConsole("initials")
        .console("jb;sysopspw\r")
        .expectConsole("Enter as new user")
        .console("Y")
        .expectConsole("Is this OK")
        .console("Y")
        .expectConsole("your 'nym")
        .console(std::string(sysop) + "\r")
        .expectConsole("OK? (Y/N/A)")
        .console("Y")
        .pause(2000)
        .then([&](Scenario& x) { console = x.board().caller.logBuf.name.str(); });
    sc.start();
    ASSERT_TRUE(sc.ok()) << sysop << ": " << sc.failure() << sc.consoleText();
    EXPECT_EQ(console, sysop);
  }
}

// A new account pages as the welcome set it, whether the caller registers
// at the first login of the call or after logging out of another account.
class NewUserPaging : public AccountsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NewUserPaging, IsTheWelcomesHoweverRegistrationIsReached) {
  bool afterLogout = GetParam();
  // A reference to the fixture's script, so the steps for Ann below go in front of the
  // registration that both routes share.
  Script& call = caller({{"Ann", "AN", "annpass"}});
  // Ann's ".TS" logs her out but keeps the line, as the second "Lobby>" shows. The newcomer then
  // registers in the same call, where settings left over from Ann could leak into the new account.
  if (afterLogout)
    call.send("an;annpass\r")
        .expect("No unseen msgs in:")
        .expect("Lobby>")
        .send(".TS")
        .expect("Ann logged out")
        .expect("Lobby>")
        .send("L")
        .expect("initials");
  call.send("nb;newpass\r")
      .expect("Enter as new user")
      .send("Y")
      .expect("Is this OK")
      .send("Y")
      .expect("your 'nym")
      .send("Newbie\r")
      .expect("(Y/N/A)[A]:")
      .send("Y")
      .expect("Lobby>");
  std::string saw = run();
  EXPECT_TRUE(has(saw, "Height of <S>creen... 23")) << saw;
  LogRecord newbie;
  // The stored record is read in a second run of the board. A failing ASSERT in a lambda leaves
  // just the lambda, and the check of screenLines below then works on a default record.
  s.run([&](Board& b) { ASSERT_GE(findUser(b, "Newbie", newbie), 0); });
  EXPECT_EQ(newbie.screenLines, 23);
}

INSTANTIATE_TEST_SUITE_P(Routes, NewUserPaging, ::testing::Bool());

// The first balance (#NEWBAL) is not a charge: with accounting off the
// first call costs nothing.
TEST_F(NewUser, TheFirstCallCostsNothingWithAccountingOff) {
  registers({"Y", "\n", "Newbie\n", "Y"}, {}, nullptr, [](Board& b) {
    ASSERT_TRUE(b.caller.flags.loggedIn);
    // The test is about accounting being off, so it stops if the default configuration has it on.
    ASSERT_FALSE(b.settings.config.accounting);
    logout(b, false, 0);
  });
  std::string trapLog = s.home().read("trap.log");
  EXPECT_TRUE(has(trapLog, "Logout Newbie")) << trapLog;
  // The line end belongs to the match: without it a cost such as "05" or "0.5" would pass too.
  EXPECT_TRUE(has(trapLog, "Cost was 0\n")) << trapLog;
}

TEST_F(NewUser, EnterAtOkCreatesNothing) {
  // Starts true, so that the check below fails if the callback that reads the flag does not run.
  bool loggedIn = true;
  // The last "\n" takes the default at "OK? (Y/N/A)[A]", which is Abort.
  std::string out = registers({"Y", "\n", "Newbie\n", "\n"}, {}, nullptr,
                              [&](Board& b) { loggedIn = b.caller.flags.loggedIn; });
  EXPECT_TRUE(has(out, "OK? (Y/N/A)[A]: Abort")) << out;
  EXPECT_FALSE(loggedIn);
  EXPECT_EQ(accountsInLog(), 0);
  EXPECT_FALSE(has(s.home().read("trap.log"), "New user"));
}

TEST_F(NewUser, NoAtOkAsksNameInitialsAndPasswordAgain) {
  // The first pass asks for the name alone, as initials and password came with the login. In the
  // second, "sc;secondpw" at the initials prompt answers both questions. In the third, "th" has no
  // semicolon, so the password is asked for apart. That makes three name prompts, two for initials
  // and one for a password.
  std::string out = registers({"Y", "\n", "First\n", "N", "Second\n", "sc;secondpw\n", "N",
                               "Third\n", "th\n", "thirdpw\n", "Y"},
                              {}, nullptr, [](Board& b) {
                                // Names turned down at OK must leave no entry; the account is made
                                // after the final "Y".
                                EXPECT_EQ(findUserPosition(b, "First"), -1);
                                EXPECT_EQ(findUserPosition(b, "Second"), -1);
                                EXPECT_EQ(checkLogin(b, "th", "thirdpw"), 0);
                                EXPECT_EQ(b.caller.logBuf.name.str(), "Third");
                              });
  EXPECT_EQ(count(out, "your 'nym"), 3u) << out;
  // The first pass took the login's initials and password.
  EXPECT_EQ(count(out, "enter your initials"), 2u) << out;
  EXPECT_EQ(count(out, "enter password"), 1u) << out;
  EXPECT_EQ(count(out, "Poor password"), 0u) << out;
  EXPECT_TRUE(has(out, "nm: Third \n in: th \n pw: thirdpw\n")) << out;
  EXPECT_EQ(accountsInLog(), 1);
}

// The dialogue's settings stay with the account; sound and auto-next hall
// do not, and nothing comes from anywhere but the dialogue, #USER, the
// public rooms and the default groups.
TEST_F(NewUser, TheAccountKeepsTheDialogueSettingsAndNothingElse) {
  setConfig("#USER", "PERMANENT NO_MAIL");
  std::uint32_t calls = 0;
  // Paging comes last, off and on again for a number of lines.
  answer({"Y", "N"});
  // keysAt types its keys at the "Change: " prompt, and the answer queued next goes to the
  // question that the last key opens: "W" asks for the width, the second "S" for the number of
  // lines. The calls must therefore stay in this order.
  keysAt("Change: ", "W");
  answer({"40\n"});
  keysAt("Change: ", "ADIEHSS");
  answer({"30\n"});
  keysAt("Change: ", "Q");
  std::string out = registers(
      {"Newbie\n", "Y"}, {},
      [&](Board& b) {
        calls = b.settings.config.callCount;
        // A room's gen in the account equals the one in roomTab when the caller knows the room,
        // and is one behind when not. The hidden room 5 with gen 7 must give 6, and the public
        // room 6 with gen 9 must give 9.
        b.store.roomTab[5].flags.inUse = true;  // a hidden room
        b.store.roomTab[5].gen = 7;
        b.store.roomTab[6].flags.inUse = b.store.roomTab[6].flags.publicRoom = true;
        b.store.roomTab[6].gen = 9;
        // Groups 1, 3 and 4 get the gens 11, 13 and 14, and 1 and 3 are default groups. Membership
        // is an equal gen, so joining 3 gives 13, while staying out of 4 gives 14 - 1 = 13 and out
        // of 1 gives 11 - 1 = 10.
        for (int g : {1, 3, 4}) {
          b.store.groupTable[g].inUse = true;
          b.store.groupTable[g].gen = static_cast<std::uint8_t>(10 + g);
          b.store.groupTable[g].defaultGroup = g != 4;
        }
      },
      [&](Board& b) {
        ASSERT_TRUE(b.caller.flags.loggedIn);
        EXPECT_EQ(b.store.logTab[0].nameHash, nameHash("Newbie"));
        EXPECT_TRUE(b.store.logTab[0].permanent);
        LogRecord a = storedAccount(b, b.store.logTab[0].slot);
        EXPECT_EQ(a.name.str(), "Newbie");
        EXPECT_EQ(a.initials.str(), "nb");
        EXPECT_TRUE(checkPassword(a, "NEWPASS"));
        EXPECT_NE(a.password.str(), "newpass");
        EXPECT_TRUE(a.inUse);
        EXPECT_EQ(a.width, 40);
        EXPECT_EQ(a.screenLines, 30);
        EXPECT_EQ(a.termType.str(), "ANSI-BBS");
        EXPECT_TRUE(a.unlisted && a.expert && a.roomDescriptions);
        EXPECT_FALSE(a.autoNextHall || a.haveSound);
        EXPECT_TRUE(a.permanent && a.noMail);
        EXPECT_FALSE(a.problemUser || a.noAccounting || a.netUser);
        EXPECT_FALSE(a.aide || a.sysop || a.node || a.unverified);
        EXPECT_EQ(a.balance, b.settings.config.newBal);
        // Both values are compared with the count taken before the registration, so a call counted
        // twice would show up here.
        EXPECT_EQ(a.callNumber, calls + 1);
        EXPECT_EQ(b.settings.config.callCount, calls + 1);
        // Visit 0 is the present one and starts at the newest message; the others start at the
        // oldest. The rooms' visitIndex of 15 below refers to an earlier visit and not to this
        // one, so rooms do not start out as read.
        EXPECT_EQ(a.visit[0], b.settings.config.newestMessage);
        for (int i = 1; i < kMaxVisits; ++i)
          EXPECT_EQ(a.visit[i], b.settings.config.oldestMessage) << i;
        EXPECT_EQ(a.rooms[5].gen, 6);
        EXPECT_EQ(a.rooms[6].gen, 9);
        EXPECT_EQ(a.rooms[0].gen, b.store.roomTab[0].gen);
        for (const LogRoomEntry& r : a.rooms) EXPECT_EQ(r.visitIndex, 15);
        EXPECT_EQ(a.groupGen[0], b.store.groupTable[0].gen);
        EXPECT_EQ(a.groupGen[1], 10);  // Reserved_2 is never joined by default
        EXPECT_EQ(a.groupGen[3], 13);
        EXPECT_EQ(a.groupGen[4], 13);
      });
  EXPECT_TRUE(has(out, "Screen Width")) << out;
  EXPECT_TRUE(has(s.home().read("trap.log"), "New user Newbie"));
}

TEST_F(NewUser, EveryPermanentSlotEndsTheRegistrationAfterTheDialogue) {
  std::string out = registers(
      {"Y", "\n", "Newbie\n", "Y"}, {},
      [](Board& b) {
        // The entries are still empty; the permanent flag alone keeps a slot from being given out.
        for (LogTabEntry& e : b.store.logTab) e.permanent = true;
      },
      [](Board& b) { EXPECT_FALSE(b.caller.flags.loggedIn); });
  // The second search starts at the confirmed OK, which proves the order: the caller goes through
  // the whole dialogue before being told that no slot is free.
  std::size_t ok = out.find("OK? (Y/N/A)[A]: Yes");
  ASSERT_NE(ok, std::string::npos) << out;
  EXPECT_NE(out.find("\n All log slots taken.", ok), std::string::npos) << out;
  EXPECT_EQ(accountsInLog(), 0);
  EXPECT_FALSE(has(s.home().read("trap.log"), "New user"));
}

// With every slot taken the least recent caller's slot is reused, and of
// that account nothing reaches the new one.
TEST_F(NewUser, AFullLogGivesTheLeastRecentCallersSlotWithNothingOfIt) {
  setConfig("#MAXLOGTAB", "3");
  int oldSlot = -1;
  registers(
      {"Y", "\n", "Newbie\n", "Y"},
      {{"Oldest", "ol", "oldpass"}, {"Middle", "mi", "midpass"}, {"Newest", "ne", "newestpw"}},
      [&](Board& b) {
        // Accounts are added at the top, so with three entries the first one added sits at index
        // 2, the end from which a slot is reused.
        ASSERT_EQ(b.store.logTab[2].nameHash, nameHash("Oldest"));
        oldSlot = b.store.logTab[2].slot;
        b.store.roomTab[5].flags.inUse = true;
        b.store.roomTab[5].gen = 7;
        b.store.groupTable[3].inUse = true;
        b.store.groupTable[3].gen = 4;
        // The record is loaded into the scratch buffer, given values that differ from those of a
        // fresh account, and written back to its slot. A field that registration fails to reset
        // then shows up in the checks afterwards.
        LogRecord& old = b.caller.logScratch;
        getLog(b, old, oldSlot);
        old.title = "Dr";
        old.surname = "Who";
        old.forwardTo = "Middle";
        old.defaultHall = nameHash("Maintenance");
        old.locked = old.aide = old.sysop = old.moderator = old.dungeoned = true;
        old.noChat = old.trapToFile = old.offlineReader = old.autoNextHall = true;
        old.haveSound = old.expert = old.unlisted = old.unverified = true;
        old.balance = 99;
        for (LogRoomEntry& r : old.rooms) r.excluded = r.mailWaiting = true, r.visitIndex = 3;
        // Equal to the room's gen, so the old account knew room 5. The newcomer must get 7 - 1 =
        // 6, and for group 3 likewise 4 - 1 = 3.
        old.rooms[5].gen = 7;  // knew the hidden room
        old.groupGen[3] = 4;   // a member of group 3
        old.visit.fill(12345);
        putLog(b, old, oldSlot);
      },
      [&](Board& b) {
        ASSERT_TRUE(b.caller.flags.loggedIn);
        EXPECT_EQ(b.store.logTab[0].slot, oldSlot);
        EXPECT_EQ(b.store.logTab[0].nameHash, nameHash("Newbie"));
        EXPECT_EQ(findUserPosition(b, "Oldest"), -1);
        EXPECT_EQ(checkLogin(b, "ol", "oldpass"), -1);
        // The new entry goes in at the top with the old slot number, which moves Newest from 0 to
        // 1 and Middle from 1 to 2.
        EXPECT_EQ(findUserPosition(b, "Middle"), 2);
        EXPECT_EQ(findUserPosition(b, "Newest"), 1);
        LogRecord a = storedAccount(b, oldSlot);
        EXPECT_EQ(a.name.str(), "Newbie");
        EXPECT_TRUE(a.title.empty() && a.surname.empty() && a.forwardTo.empty());
        EXPECT_EQ(a.defaultHall, 0);
        EXPECT_FALSE(a.locked || a.aide || a.sysop || a.moderator || a.dungeoned);
        EXPECT_FALSE(a.noChat || a.trapToFile || a.offlineReader || a.autoNextHall);
        EXPECT_FALSE(a.haveSound || a.expert || a.unlisted || a.unverified);
        EXPECT_EQ(a.balance, b.settings.config.newBal);
        for (const LogRoomEntry& r : a.rooms) {
          EXPECT_FALSE(r.excluded || r.mailWaiting);
          EXPECT_EQ(r.visitIndex, 15);
        }
        EXPECT_EQ(a.rooms[5].gen, 6);
        EXPECT_EQ(a.groupGen[3], 3);
        EXPECT_EQ(a.visit[1], b.settings.config.oldestMessage);
      });
}

// Answers are cut to their fields; a control byte ends an answer, blanks
// are tidied, and colour codes never reach a name, so "Sysop" cannot come
// back in colour.
TEST_F(NewUser, BadAnswersAreNormalisedAndCutToTheirFields) {
  // The bytes 0x07 and 0xff end the answer, but 0x82 is kept as a character. A colour code is the
  // byte 0x01 with the character after it, and both are removed, which leaves "RedName". Of the 40
  // characters in the long name the first 30 are stored. Some literals are split because a hex
  // escape would otherwise swallow a following letter such as "b" or "F".
  struct Case {
    std::string typed, stored;
  } cases[] = {
      {"\tTab\t\tbed  Name \t", "Tab bed Name"},
      {"Cut\x07here", "Cut"},
      {"Two\xff"
       "Five",
       "Two"},
      {"\x01"
       "bRed\x01"
       "0Name",
       "RedName"},
      {"abcdefghij0123456789ABCDEFGHIJklmnopqrst", "abcdefghij0123456789ABCDEFGHIJ"},
      {"Ren\x82", "Ren\x82"},
  };
  // Each caller turns ANSI on in the dialogue, so colour codes can be typed.
  auto ansiOn = [this] {
    answer({"Y", "N"});
    keysAt("Change: ", "EQ");
  };
  // The answers for all callers are queued before the board starts, so the registrations below
  // must run in the same order as the cases.
  for (const Case& c : cases) {
    ansiOn();
    answer({c.typed + "\n", "Y"});
  }
  ansiOn();
  // Without its colour code the first name is "Sysop" and is refused. The first "N" leads to a
  // line with a colour code, tabs and blanks around its semicolon, which becomes "x y" and "pass
  // word". The second leads to 40 letters for the initials, cut to 30, and a password that ends at
  // 0xff, leaving "long".
  answer(
      {"\x01"
       "1Sysop\n",
       "Later\n", "N", "Later\n", "  x\x01\ty ; pass\tword \n", "N", "Later\n",
       std::string(40, 'i') + "\n", "long\xffrest\n", "Y"});
  std::string out = onBoard({}, [&](Board& b) {
    int n = 0;
    for (const Case& c : cases) {
      // The number keeps the passwords apart: one that another account already has would be
      // refused as poor and bring up a question that the script does not answer.
      newUserPolicy(b, numbered("u", n), numbered("password", n));
      ++n;
      EXPECT_TRUE(b.caller.flags.loggedIn) << c.stored;
      EXPECT_EQ(b.caller.logBuf.name.str(), c.stored);
      // Ends this caller's session, so that the next registration starts with nobody logged in.
      logout(b, false, 0);
    }
    newUserPolicy(b, "lt", "laterpw");
    ASSERT_TRUE(b.caller.flags.loggedIn);
    EXPECT_EQ(b.caller.logBuf.name.str(), "Later");
    EXPECT_EQ(b.caller.logBuf.initials.str(), std::string(30, 'i'));
    EXPECT_TRUE(checkPassword(b.caller.logBuf, "long"));
  });
  EXPECT_TRUE(allAnswered()) << out;
  EXPECT_TRUE(has(out, "We already have a Sysop, try again")) << out;
  EXPECT_TRUE(has(out, "in: x y \n pw: pass word\n")) << out;
}

// Wherever the caller hangs up in the dialogue, no account is left.
struct Drop {
  // Becomes part of the test's name, for which gtest wants letters and digits without blanks.
  const char* where;
  std::vector<std::string> answers;
  const char* prompt;
  // A good password from the login is taken without a question; a row that wants the password
  // prompt in the first pass sets a poor one here.
  const char* loginPassword = "newpass";
  // Typed at the configuration dialogue's "Change: " after the answers.
  const char* keys = "";
};

class NewUserDrop : public NewUser, public ::testing::WithParamInterface<Drop> {};

TEST_P(NewUserDrop, LeavesNoAccount) {
  const Drop& d = GetParam();
  for (const std::string& a : d.answers) answer({a});
  keysAt("Change: ", d.keys);
  hangUpAt(d.prompt);
  bool loggedIn = true;
  std::string out = onBoard({}, [&](Board& b) {
    newUserPolicy(b, "nb", d.loginPassword);
    loggedIn = b.caller.flags.loggedIn;
    // Shows that the hang-up really took place. Without it a dialogue that ended early for another
    // reason would pass as well.
    EXPECT_TRUE(b.caller.flags.carrierLost);
  });
  // With the answers used up, the dialogue is known to have come as far as the row intends.
  EXPECT_TRUE(allAnswered()) << out;
  EXPECT_FALSE(loggedIn);
  EXPECT_EQ(accountsInLog(), 0);
  EXPECT_FALSE(has(s.home().read("trap.log"), "New user"));
}

// The "Later" rows answer "N" at OK first, because the first pass takes initials and password from
// the login and does not ask for them. The ScreenWidth row repeats the default password just to
// reach the field behind it, `keys`.
INSTANTIATE_TEST_SUITE_P(
    DropPoints, NewUserDrop,
    ::testing::Values(
        Drop{"IsThisOk", {"Y"}, "(Y/N)[Y]: "}, Drop{"ChangeKey", {"Y", "N"}, "Change: "},
        Drop{"ScreenWidth", {"Y", "N"}, "Screen width [80]: ", "newpass", "W"},
        Drop{"Nym", {"Y", "\n"}, "your 'nym: "},
        Drop{"PasswordAfterAPoorOne", {"Y", "\n", "Newbie\n"}, "password: ", "x"},
        Drop{"LaterInitials", {"Y", "\n", "Newbie\n", "N", "Other\n"}, "your initials: "},
        Drop{"LaterPassword", {"Y", "\n", "Newbie\n", "N", "Other\n", "ot\n"}, "password: "},
        Drop{"Ok", {"Y", "\n", "Newbie\n"}, "(Y/N/A)[A]: "}),
    [](const ::testing::TestParamInfo<Drop>& info) { return std::string(info.param.where); });

// Sixteen keys past the end of an answer hang up a remote caller.
TEST_F(NewUser, AnOverlongNameHangsUpWithoutAnAccount) {
  bool lost = false;
  // A name holds 30 characters, so 50 are 20 too many and pass the limit of sixteen. The name of
  // 40 in the test of bad answers is 10 too long and is merely cut.
  registers({"Y", "\n", std::string(50, 'x') + "\n"}, {}, nullptr,
            [&](Board& b) { lost = b.caller.flags.carrierLost && !b.caller.flags.loggedIn; });
  EXPECT_TRUE(lost);
  EXPECT_EQ(accountsInLog(), 0);
}

}  // namespace
}  // namespace varx::test
