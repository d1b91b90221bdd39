// A board from the sample home with #ACCOUNTING on, a fake clock set to a
// known day, and the accounting rules of each group set by the test.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <initializer_list>
#include <string>

#include "board/board.h"
#include "clock/accounting.h"
#include "support/accounts_fixture.h"

namespace varx::test {

// The fake clock's local time is UTC.
inline std::time_t utc(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return ::timegm(&tm);
}

// Thursday 5 March 2026, at the hour given.
inline std::time_t thursday(int hour, int minute = 0) {
  return utc(2026, 3, 5, hour, minute);
}

inline constexpr int kMinute = 60 * 1000;

// A group's rules: every day, the hours from `first` to `last`, no special
// hours, and the values given.
inline AccountRecord rules(float dayIncrement, float maximum, int first = 0, int last = 23) {
  AccountRecord r;
  r.active = true;
  r.hours.fill(0);
  for (int h = first; h <= last; ++h) r.hours[h] = 1;
  r.dayIncrement = dayIncrement;
  r.maximumBalance = maximum;
  return r;
}

inline AccountRecord withSpecial(AccountRecord r, std::initializer_list<int> hours) {
  for (int h : hours) r.specialHours[h] = 1;
  return r;
}

inline const NewAccount kAlice{"Alice", "AB", "secret"};

class AccountingTest : public AccountsTest {
 protected:
  AccountingTest() { setConfig("#ACCOUNTING", "1"); }

  // The account's balance and time of its last credit, as log.dat holds
  // them.
  static void setAccount(Board& b, int slot, float balance, std::time_t lastCall) {
    LogRecord record = storedAccount(b, slot);
    record.balance = balance;
    record.lastCall = static_cast<std::int32_t>(lastCall);
    putLog(b, record, slot);
  }
  // Alice's slot (she is the only account of these tests).
  static int aliceSlot(Board& b) { return b.store.logTab[0].slot; }

  // Every caller belongs to Null (slot 0): its rules are the ones in force.
  static void nullRules(Board& b, const AccountRecord& r) {
    b.settings.accounts.fill(AccountRecord{});
    b.settings.accounts[0] = r;
  }

  void at(std::time_t t) { s.clock().setNow(t); }
  void pass(int ms) { s.clock().advance(ms); }
};

}  // namespace varx::test
