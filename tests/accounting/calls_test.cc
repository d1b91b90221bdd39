// Accounting through a call: the refusal at login, the charge before every
// command and at logout, free hours, and transfers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "accounting/accounting_fixture.h"
#include "io/output.h"

namespace varx::test {
namespace {

const char* const kNologin = "Sorry: your account may not call at this hour";
const char* const kGoodbye = "Your time for today is used up";

struct LoginCase {
  const char* what;
  int firstHour, lastHour;
  bool weekdaysOnly;
  float balance;
  std::time_t when;
  bool local;
  bool refused;
};

void PrintTo(const LoginCase& c, std::ostream* os) {
  *os << c.what;
}

class LoginRefusal : public AccountingTest, public ::testing::WithParamInterface<LoginCase> {};

// A refused caller is hung up with the "nologin" blurb; the account is left
// as it was, so the credit not taken today is there at the next call.
TEST_P(LoginRefusal, FollowsTheGroupsDaysHoursAndBalance) {
  const LoginCase& c = GetParam();
  bool loggedIn = false;
  LogRecord stored;
  int drops = 0;
  std::string saw = onBoard({kAlice}, [&](Board& b) {
    AccountRecord r = rules(30, 100, c.firstHour, c.lastHour);
    if (c.weekdaysOnly) r.days = {0, 1, 1, 1, 1, 1, 0};
    r.dayIncrement = 0;
    nullRules(b, r);
    setAccount(b, aliceSlot(b), c.balance, c.when - 3600);
    at(c.when);
    if (c.local) {
      s.line().dcd = false;
      b.caller.flags.onLine = 0;
      b.caller.flags.localSession = b.caller.flags.consoleMode = 1;
    }
    drops = s.line().dtrDrops;
    login(b, "AB;secret");
    loggedIn = b.caller.flags.loggedIn;
    drops = s.line().dtrDrops - drops;
    stored = storedAccount(b, aliceSlot(b));
  });
  EXPECT_EQ(loggedIn, !c.refused) << c.what;
  if (!c.refused) return;
  EXPECT_TRUE(has(saw, kNologin)) << c.what << "\n" << saw;
  EXPECT_FALSE(has(saw, "Welcome back")) << c.what;
  EXPECT_GE(drops, 1) << c.what;
  EXPECT_FLOAT_EQ(stored.balance, c.balance) << c.what;
  EXPECT_EQ(stored.lastCall, c.when - 3600) << c.what;
  EXPECT_FALSE(has(s.home().read("trap.log"), "Logout Alice")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoginRefusal,
    ::testing::Values(
        LoginCase{"an hour the group may not call", 9, 17, false, 50, thursday(18), false, true},
        LoginCase{"the last hour it may", 9, 17, false, 50, thursday(17, 59), false, false},
        LoginCase{"a day it may not call", 0, 23, true, 50, utc(2026, 3, 8, 10), false, true},
        LoginCase{"a weekday it may", 0, 23, true, 50, utc(2026, 3, 9, 10), false, false},
        LoginCase{"no time left", 0, 23, false, 0, thursday(12), false, true},
        LoginCase{"a debt", 0, 23, false, -3, thursday(12), false, true},
        LoginCase{"the console is never refused", 9, 17, false, 0, thursday(18), true, false}));

using Calls = AccountingTest;

// The whole call as the caller sees it, from the login prompt on.
TEST_F(Calls, ALoginAtAnHourTheGroupMayNotCallIsHungUp) {
  caller({kAlice},
         [this](Board& b) {
           nullRules(b, rules(30, 100, 9, 17));
           setAccount(b, aliceSlot(b), 50, thursday(17));
           at(thursday(18));
         })
      .send("ab;secret\r")
      .expect(kNologin)
      .pause(2000)
      .then([](Scenario& sc) {
        EXPECT_FALSE(sc.board().caller.flags.loggedIn);
        EXPECT_FALSE(sc.line().dcd);
        EXPECT_GE(sc.line().dtrDrops, 1);
      });
  std::string saw = run();
  EXPECT_FALSE(has(saw, "Welcome back")) << saw;
}

// The time since the last command is paid for at logout, and the report
// and the trap log say what the call cost.
TEST_F(Calls, LogoutChargesTheRestOfTheCall) {
  std::string saw = onBoard({kAlice}, [&](Board& b) {
    nullRules(b, rules(0, 1000));
    setAccount(b, aliceSlot(b), 60, thursday(9));
    at(thursday(10));
    login(b, "AB;secret");
    ASSERT_TRUE(b.caller.flags.loggedIn);
    sent();
    pass(30 * kMinute);
    logout(b, false, 2);
    EXPECT_FLOAT_EQ(storedAccount(b, aliceSlot(b)).balance, 30);
    EXPECT_EQ(storedAccount(b, aliceSlot(b)).lastCall, thursday(10));
  });
  EXPECT_TRUE(has(saw, "\n 30.0 minutes used this call\n Your balance is 30 minutes")) << saw;
  EXPECT_TRUE(has(s.home().read("trap.log"), "Cost was 30"));
}

TEST_F(Calls, LogoutInAFreeHourChargesNothing) {
  std::string saw = onBoard({kAlice}, [&](Board& b) {
    nullRules(b, withSpecial(rules(0, 1000), {10}));
    setAccount(b, aliceSlot(b), 60, thursday(9));
    at(thursday(10));
    login(b, "AB;secret");
    pass(30 * kMinute);
    logout(b, false, 2);
    EXPECT_FLOAT_EQ(storedAccount(b, aliceSlot(b)).balance, 60);
  });
  EXPECT_TRUE(has(saw, " 0.0 minutes used this call")) << saw;
}

// Below five minutes a remote caller is warned before every command; at 0
// the caller is said goodbye to and hung up.
TEST_F(Calls, ThePromptWarnsAndEndsTheCallWhenTimeIsUp) {
  onBoard({kAlice}, [&](Board& b) {
    nullRules(b, rules(0, 1000));
    setAccount(b, aliceSlot(b), 6, thursday(9));
    at(thursday(10));
    login(b, "AB;secret");
    sent();
    pass(1 * kMinute);
    accountingPrompt(b);
    EXPECT_EQ(sent(), "");
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 5);
    pass(1 * kMinute);
    accountingPrompt(b);
    EXPECT_EQ(sent(), "\n Only 4 minutes left today!\n");
    pass(kMinute / 2);
    accountingPrompt(b);
    EXPECT_EQ(sent(), "\n Only 4 minutes left today!\n");  // 3.5, rounded
    pass(4 * kMinute + kMinute / 2);
    accountingPrompt(b);
    std::string saw = sent();
    EXPECT_TRUE(has(saw, "\n Only -1 minutes left today!\n")) << saw;
    EXPECT_TRUE(has(saw, kGoodbye)) << saw;
    EXPECT_FALSE(b.caller.flags.loggedIn);
    EXPECT_FALSE(s.line().dcd);
    EXPECT_FLOAT_EQ(storedAccount(b, aliceSlot(b)).balance, -1);
  });
}

// The same through the command loop: the time spent on a command is
// charged at the next prompt.
TEST_F(Calls, ACallerWhoseTimeRunsOutIsSaidGoodbye) {
  s.expectSeconds = 900;
  caller({kAlice},
         [this](Board& b) {
           nullRules(b, rules(0, 1000));
           setAccount(b, aliceSlot(b), 6, thursday(9));
           at(thursday(10));
         })
      .logIn("ab;secret")
      .pause(7 * kMinute)
      .send("K")
      .expect(" Only -1 minutes left today!")
      .expect(kGoodbye)
      .expect("Alice logged out")
      .pause(20000)  // the hang-up and the modem's set-up
      .then([](Scenario& sc) {
        EXPECT_FALSE(sc.board().caller.flags.loggedIn);
        EXPECT_FALSE(sc.line().dcd);
        Board& b = sc.board();
        EXPECT_LT(storedAccount(b, aliceSlot(b)).balance, 0);
      });
  run();
}

TEST_F(Calls, AnHourTheGroupMayNotCallEndsTheCallAtTheNextCommand) {
  onBoard({kAlice}, [&](Board& b) {
    nullRules(b, rules(0, 1000, 9, 17));
    setAccount(b, aliceSlot(b), 60, thursday(9));
    at(thursday(17, 50));
    login(b, "AB;secret");
    sent();
    pass(15 * kMinute);
    accountingPrompt(b);
    std::string saw = sent();
    EXPECT_FALSE(has(saw, "Only")) << saw;
    EXPECT_TRUE(has(saw, kGoodbye)) << saw;
    EXPECT_FALSE(b.caller.flags.loggedIn);
    EXPECT_FLOAT_EQ(storedAccount(b, aliceSlot(b)).balance, 45);
  });
}

// The sysop at the console is charged but never warned nor cut off.
TEST_F(Calls, TheConsoleIsChargedButNeverCutOff) {
  onBoard({kAlice}, [&](Board& b) {
    nullRules(b, rules(0, 1000));
    setAccount(b, aliceSlot(b), 2, thursday(9));
    at(thursday(10));
    s.line().dcd = false;
    b.caller.flags.onLine = 0;
    b.caller.flags.localSession = b.caller.flags.consoleMode = 1;
    login(b, "AB;secret");
    pass(5 * kMinute);
    accountingPrompt(b);
    EXPECT_TRUE(b.caller.flags.loggedIn);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, -3);
    EXPECT_FALSE(has(s.consoleText(), "Only"));
  });
}

// Free time starts and ends as the prompt notices the hour; its minutes are
// not charged.
TEST_F(Calls, FreeHoursAreNotCharged) {
  onBoard({kAlice}, [&](Board& b) {
    nullRules(b, withSpecial(rules(0, 1000), {3}));
    setAccount(b, aliceSlot(b), 60, thursday(1));
    at(thursday(2, 50));
    login(b, "AB;secret");
    EXPECT_FALSE(accountingUnlimited(b));
    sent();
    pass(15 * kMinute);  // 03:05
    accountingPrompt(b);
    EXPECT_EQ(sent(), "\nFree time is now beginning, you have no time limit.\n");
    EXPECT_TRUE(accountingUnlimited(b));
    pass(45 * kMinute);  // 03:50
    accountingPrompt(b);
    EXPECT_EQ(sent(), "");
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 60);
    pass(20 * kMinute);  // 04:10
    accountingPrompt(b);
    EXPECT_EQ(sent(), "\nFree time is over. You have 60 minutes left today.\n");
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 60);
    pass(10 * kMinute);  // 04:20
    accountingPrompt(b);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 50);
  });
}

// A login in a free hour has no limit from the start, as the welcome says.
TEST_F(Calls, ALoginInAFreeHourHasUnlimitedTime) {
  setConfig("#LOGINSTATS", "1");
  std::string saw = onBoard({kAlice}, [&](Board& b) {
    nullRules(b, withSpecial(rules(0, 1000), {3}));
    setAccount(b, aliceSlot(b), 60, thursday(1));
    at(thursday(3, 10));
    login(b, "AB;secret");
    EXPECT_TRUE(accountingUnlimited(b));
  });
  EXPECT_TRUE(has(saw, "You have unlimited time.")) << saw;
}

// The sample's grpdata.vrx: an hour of credit a day up to two, free hours
// in the night. The second call is dated before the first: the clock went
// back, and a day is credited.
TEST_F(Calls, TheSampleBoardsRulesAreInForce) {
  std::string saw = onBoard({kAlice}, [&](Board& b) {
    ASSERT_TRUE(b.settings.accounts[0].active);
    setAccount(b, aliceSlot(b), 20, thursday(10) - 86400 / 2);
    at(thursday(10));
    login(b, "AB;secret");
    ASSERT_TRUE(b.caller.flags.loggedIn);
    EXPECT_FALSE(accountingUnlimited(b));
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 50);
    logout(b, false, 0);
    at(thursday(3));
    login(b, "AB;secret");
    EXPECT_TRUE(accountingUnlimited(b));
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 110);
  });
  EXPECT_TRUE(has(saw, "[Date correction made.]")) << saw;
}

// After a logout the caller who stays on line runs on the unlogged balance
// again, not on nothing.
TEST_F(Calls, AfterLogoutTheUnloggedBalanceHolds) {
  onBoard({kAlice}, [&](Board& b) {
    nullRules(b, rules(0, 1000));
    setAccount(b, aliceSlot(b), 60, thursday(9));
    at(thursday(10));
    login(b, "AB;secret");
    logout(b, false, 0);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 10);
    int drops = s.line().dtrDrops;
    pass(kMinute);
    accountingPrompt(b);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 9);
    EXPECT_EQ(s.line().dtrDrops, drops);
    EXPECT_TRUE(s.line().dcd);
  });
}

struct TransferCase {
  bool upload;
  int seconds;
  float multiplier;
  float balance;  // from 50
  const char* text;
};

TEST_F(Calls, TransfersAreChargedOrCreditedByTheMultipliers) {
  const TransferCase cases[] = {
      {false, 180, -1, 47, " Your transfer took 3.00 minutes. You have been charged 3.00 minutes."},
      {true, 180, 1, 53, " Your transfer took 3.00 minutes. You have been credited 6.00 minutes."},
      {false, 60, -1, 49, " Your transfer took 1.00 minute. You have been charged 1.00 minute."},
      {true, 30, 1, 50.5f, " Your transfer took 0.50 minutes. You have been credited 1.00 minute."},
      {false, 120, 0.5f, 51,
       " Your transfer took 2.00 minutes. You have been credited 3.00 minutes."},
      {false, 120, 0, 50, " Your transfer took 2.00 minutes. You have been credited 2.00 minutes."},
  };
  onBoard({}, [&](Board& b) {
    at(thursday(12));
    sent();
    for (const TransferCase& c : cases) {
      b.caller.logBuf.balance = 50;
      b.caller.accounting.rules.downloadMultiplier = c.upload ? -9 : c.multiplier;
      b.caller.accounting.rules.uploadMultiplier = c.upload ? c.multiplier : 9;
      b.caller.accounting.chargeTime = 0;
      std::time_t end = thursday(12);
      transferCharge(b, end - c.seconds, end, c.upload);
      newLine(b);
      EXPECT_EQ(sent(), std::string(c.text) + "\n");
      EXPECT_FLOAT_EQ(b.caller.logBuf.balance, c.balance) << c.text;
      EXPECT_EQ(b.caller.accounting.chargeTime, thursday(12)) << c.text;
    }
  });
}

// What the file transfers call: nothing for an exempt caller, in free time
// or with accounting off.
TEST_F(Calls, ChargeTransferOnlyWhereAccountingApplies) {
  onBoard({}, [&](Board& b) {
    at(thursday(12));
    sent();
    auto charged = [&] {
      b.caller.logBuf.balance = 50;
      chargeTransfer(b, thursday(12) - 120, thursday(12), false);
      sent();
      return b.caller.logBuf.balance != 50;
    };
    b.caller.accounting.rules.downloadMultiplier = -1;
    EXPECT_TRUE(charged());
    b.caller.accounting.freeTime = true;
    EXPECT_FALSE(charged());
    b.caller.accounting.freeTime = false;
    b.caller.logBuf.noAccounting = true;
    EXPECT_FALSE(charged());
    b.caller.logBuf.noAccounting = false;
    b.settings.config.accounting = false;
    EXPECT_FALSE(charged());
  });
}

}  // namespace
}  // namespace varx::test
