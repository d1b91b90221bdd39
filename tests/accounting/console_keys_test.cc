// The console's accounting keys: PgUp and PgDn move the balance of a user
// subject to accounting by one step, Home and End switch the accounting for
// the user.
#include <gtest/gtest.h>

#include "accounting/accounting_fixture.h"
#include "support/console_fixture.h"

namespace varx::test {
namespace {

struct KeyCase {
  const char* what;
  std::uint8_t key;
  float balance;
  float expected;
  bool accounting = true;
  bool loggedIn = true;
  bool exempt = false;
};

using BalanceKeys = ConsoleTest;

TEST_F(BalanceKeys, StepTheBalanceWithinItsLimits) {
  const KeyCase cases[] = {
      {"PgUp adds a step", scan::kPgUp, 3, 13},
      {"up to #MAXBALANCE itself", scan::kPgUp, 15, 25},
      {"never past it", scan::kPgUp, 16, 16},
      {"PgDn takes a step", scan::kPgDn, 13, 3},
      {"never down to 0", scan::kPgDn, 10, 10},
      {"just above it", scan::kPgDn, 10.5f, 0.5f},
      {"an exempt user's balance stays", scan::kPgUp, 3, 3, true, true, true},
      {"nobody logged in", scan::kPgUp, 3, 3, true, false},
      {"accounting off", scan::kPgUp, 3, 3, false},
  };
  onBoard([&](Board& b) {
    b.settings.config.maxBalance = 25;
    for (const KeyCase& c : cases) {
      b.settings.config.accounting = c.accounting;
      b.caller.flags.loggedIn = c.loggedIn;
      b.caller.logBuf.noAccounting = c.exempt;
      b.caller.logBuf.balance = c.balance;
      press(b, c.key);
      EXPECT_FLOAT_EQ(b.caller.logBuf.balance, c.expected) << c.what;
    }
  });
}

// A user made subject to accounting again is charged from that moment, by
// the rules of the user's groups, not for the time spent exempt.
TEST_F(BalanceKeys, HomeChargesFromNowByTheGroupRules) {
  onBoard([&](Board& b) {
    b.settings.config.accounting = true;
    b.settings.accounts.fill(AccountRecord{});
    b.settings.accounts[0] = rules(7, 100);
    loginAtConsole(b, kAlice);
    ASSERT_TRUE(b.caller.flags.loggedIn);
    press(b, scan::kEnd);
    EXPECT_TRUE(b.caller.logBuf.noAccounting);
    b.caller.accounting.chargeTime = 0;
    b.caller.accounting.rules = AccountingRules{};
    b.caller.logBuf.balance = 20;
    s->clock().advance(60 * kMinute);
    press(b, scan::kHome);
    EXPECT_FALSE(b.caller.logBuf.noAccounting);
    EXPECT_EQ(b.caller.accounting.chargeTime, b.devices.clock.now());
    EXPECT_FLOAT_EQ(b.caller.accounting.rules.dayIncrement, 7);
    s->clock().advance(3 * kMinute);
    accountingPrompt(b);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 17);
  });
}

}  // namespace
}  // namespace varx::test
