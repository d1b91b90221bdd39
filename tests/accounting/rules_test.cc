// The rules in force come from the user's groups; the daily credit fills the
// balance up to the maximum.
#include <gtest/gtest.h>

#include <vector>

#include "accounting/accounting_fixture.h"
#include "device/modem.h"
#include "main/commands.h"

namespace varx::test {
namespace {

struct Group {
  int slot;
  bool member;
  bool active;
  float priority, dayIncrement, maximum, download, upload;
};

struct GroupsCase {
  const char* what;
  std::vector<Group> groups;
  float dayIncrement, maximum, download, upload;
  int flagsFrom;  // the slot whose days and hours are in force
};

// Each group's days, hours and special hours are its own, so the ones in
// force show which group gave them.
AccountRecord recordOf(const Group& g) {
  AccountRecord r;
  r.active = g.active;
  r.days.fill(0);
  r.days[g.slot % 7] = 1;
  r.hours.fill(0);
  r.hours[g.slot] = 1;
  r.specialHours[g.slot + 10] = 1;
  r.priority = g.priority;
  r.dayIncrement = g.dayIncrement;
  r.maximumBalance = g.maximum;
  r.downloadMultiplier = g.download;
  r.uploadMultiplier = g.upload;
  return r;
}

using Rules = AccountingTest;

TEST_F(Rules, TheUsersGroupsGiveTheRules) {
  const GroupsCase cases[] = {
      {"no active group: the reset values, slot 0's hours", {}, 0, 0, -1, 1, 0},
      {"one group", {{2, true, true, 0, 30, 60, -2, 0.5f}}, 30, 60, -2, 0.5f, 2},
      {"equal priorities: the most generous of each, the last one's hours",
       {{2, true, true, 0, 30, 60, -2, 0.5f}, {3, true, true, 0, 10, 100, -1, 2}},
       30,
       100,
       -1,
       2,
       3},
      {"a higher priority starts again",
       {{2, true, true, 0, 30, 200, -0.5f, 3}, {3, true, true, 5, 10, 50, -2, 1}},
       10,
       50,
       -2,
       1,
       3},
      {"a lower priority after it plays no part",
       {{2, true, true, 5, 10, 50, -2, 1}, {3, true, true, 0, 30, 200, -0.5f, 3}},
       10,
       50,
       -2,
       1,
       2},
      {"a group the user is not in plays no part",
       {{2, true, true, 0, 10, 50, -2, 1}, {3, false, true, 9, 30, 200, -0.5f, 3}},
       10,
       50,
       -2,
       1,
       2},
      {"a group grpdata.vrx does not name plays no part",
       {{2, true, false, 9, 30, 200, -0.5f, 3}, {4, true, true, 0, 10, 50, -2, 1}},
       10,
       50,
       -2,
       1,
       4},
      {"a negative priority on its own still counts",
       {{2, true, true, -1, 10, 50, -2, 1}},
       10,
       50,
       -2,
       1,
       2},
  };
  onBoard({}, [&](Board& b) {
    for (const GroupsCase& c : cases) {
      b.settings.accounts.fill(AccountRecord{});
      for (int g = 0; g < 8; ++g) {
        b.store.groupTable[g].inUse = true;
        b.caller.logBuf.groupGen[g] = previousGen(b.store.groupTable[g].gen);
      }
      for (const Group& g : c.groups) {
        b.settings.accounts[g.slot] = recordOf(g);
        if (g.member) b.caller.logBuf.groupGen[g.slot] = b.store.groupTable[g.slot].gen;
      }
      accountingGroups(b);
      const AccountingRules& r = b.caller.accounting.rules;
      const AccountRecord& from = b.settings.accounts[c.flagsFrom];
      EXPECT_FLOAT_EQ(r.dayIncrement, c.dayIncrement) << c.what;
      EXPECT_FLOAT_EQ(r.maximumBalance, c.maximum) << c.what;
      EXPECT_FLOAT_EQ(r.downloadMultiplier, c.download) << c.what;
      EXPECT_FLOAT_EQ(r.uploadMultiplier, c.upload) << c.what;
      EXPECT_EQ(r.days, from.days) << c.what;
      EXPECT_EQ(r.hours, from.hours) << c.what;
      EXPECT_EQ(r.specialHours, from.specialHours) << c.what;
    }
  });
}

struct DailyCase {
  double daysBack;
  float balance, dayIncrement, maximum;
  float expected;
};

TEST_F(Rules, TheDailyCreditFillsUpToTheMaximum) {
  const DailyCase cases[] = {
      {2, 10, 30, 60, 60},     // old balance + 60, capped at 60
      {0.5, 10, 30, 100, 25},  // a fraction of a day
      {0, 10, 30, 100, 10},    // nothing yet
      {3, 150, 10, 100, 100},  // above the maximum already: brought down
      {1, -5, 20, 100, 15},    // a debt is paid off first
      {-1, 10, 30, 100, 40},   // the clock ran back: one day, see below
  };
  onBoard({}, [&](Board& b) {
    const std::time_t now = thursday(12);
    at(now);
    sent();  // the modem's set-up
    for (const DailyCase& c : cases) {
      std::time_t last = now - static_cast<std::time_t>(c.daysBack * 86400);
      b.caller.logBuf.lastCall = static_cast<std::int32_t>(last);
      b.caller.logBuf.balance = c.balance;
      b.caller.accounting.rules.dayIncrement = c.dayIncrement;
      b.caller.accounting.rules.maximumBalance = c.maximum;
      b.caller.accounting.chargeTime = 0;
      accountingDaily(b);
      std::string saw = sent();
      EXPECT_FLOAT_EQ(b.caller.logBuf.balance, c.expected) << c.daysBack;
      EXPECT_FLOAT_EQ(b.caller.loginState.stats.balanceAtLogin, c.expected) << c.daysBack;
      EXPECT_EQ(b.caller.accounting.chargeTime, now) << c.daysBack;
      if (c.daysBack < 0) {
        EXPECT_EQ(saw, "[Date correction made.]\n");
        EXPECT_EQ(b.caller.logBuf.lastCall, now);
      } else {
        EXPECT_EQ(saw, "") << c.daysBack;
        EXPECT_EQ(b.caller.logBuf.lastCall, last) << c.daysBack;
      }
    }
  });
}

// The balance of a caller who is not logged in, and the rules of slot 0,
// from the welcome on; the line counters start again with it.
TEST_F(Rules, TheWelcomeStartsTheUnloggedCaller) {
  onBoard({}, [&](Board& b) {
    at(thursday(12));
    nullRules(b, withSpecial(rules(5, 100, 8, 20), {7}));
    b.settings.accounts[0].downloadMultiplier = -2;
    b.caller.logBuf.balance = 99;
    setCharactersReceived(b, 40);
    showWelcome(b);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, b.settings.config.unloggedBalance);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 10);  // the sample's #UNLOGGEDBALANCE
    EXPECT_EQ(charactersReceived(b), 0);
    EXPECT_EQ(b.caller.logBuf.lastCall, thursday(12));
    EXPECT_EQ(b.caller.accounting.chargeTime, thursday(12));
    const AccountingRules& r = b.caller.accounting.rules;
    EXPECT_EQ(r.hours, b.settings.accounts[0].hours);
    EXPECT_EQ(r.specialHours, b.settings.accounts[0].specialHours);
    EXPECT_FLOAT_EQ(r.dayIncrement, 5);
    EXPECT_FLOAT_EQ(r.maximumBalance, 100);
    EXPECT_FLOAT_EQ(r.downloadMultiplier, -2);
  });
}

TEST_F(Rules, ANewAccountStartsWithTheNewBalance) {
  onBoard({}, [&](Board& b) {
    at(thursday(12));
    b.caller.logBuf.balance = 3;
    accountingNewUser(b);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 60);  // the sample's #NEWBAL
    EXPECT_EQ(b.caller.logBuf.lastCall, thursday(12));
    EXPECT_EQ(b.caller.accounting.chargeTime, thursday(12));
  });
}

}  // namespace
}  // namespace varx::test
