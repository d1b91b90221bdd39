/*
 * Fills, spends and enforces a caller's time balance. The balance sits in the caller's log record;
 * the rules, the free-time flag and the charge clock sit in the caller's accounting state. The
 * rules are loaded first, from slot 0 or from the user's groups, because the daily credit, the
 * hour checks and the transfer charge read them. Calling time is the span from chargeTime to now,
 * and charging it moves chargeTime on, so that no span is paid for twice. In free time the prompt
 * skips both the charge and the limits.
 */
#include "clock/accounting.h"

#include <cmath>

#include "board/board.h"
#include "board/room_access.h"
#include "clock/date_time.h"
#include "device/modem.h"
#include "help/help_files.h"
#include "io/output.h"

namespace varx {

namespace {

constexpr double kSecondsPerMinute = 60.0;
constexpr double kSecondsPerDay = 86400.0;

// "s" after the credit name, unless the whole part of the amount is 1.
const char* wholePlural(float amount) {
  return std::trunc(amount) == 1.0f ? "" : "s";
}

const char* creditName(const Board& board) {
  return board.settings.config.creditName.c_str();
}

// Copies the calendar tables alone; credits and multipliers are left to the callers, since
// accountingGroups merges those from several records but takes the calendar from one.
void takeRules(AccountingRules& rules, const AccountRecord& record) {
  rules.days = record.days;
  rules.hours = record.hours;
  rules.specialHours = record.specialHours;
}

// The table is indexed by hour alone, so a special hour is free whatever the weekday.
bool specialHourNow(Board& board) {
  return board.caller.accounting.rules.specialHours[currentHour(board)] != 0;
}

bool mayCallNow(Board& board) {
  const AccountingRules& rules = board.caller.accounting.rules;
  return rules.days[currentWeekday(board)] != 0 && rules.hours[currentHour(board)] != 0;
}

// A caller on the line from outside; the sysop at the console is never
// refused nor cut off.
bool remoteCaller(Board& board) {
  return board.devices.line.carrier() && !board.caller.flags.localSession;
}

bool subjectToAccounting(const Board& board) {
  return board.settings.config.accounting && board.caller.flags.loggedIn &&
         !board.caller.logBuf.noAccounting;
}

// Free time beginning or ending, noticed at the command prompt.
void noticeFreeTime(Board& board) {
  AccountingState& state = board.caller.accounting;
  bool special = specialHourNow(board);
  if (special && !state.freeTime) {
    state.freeTime = true;
    newLine(board);
    if (board.caller.flags.loggedIn) {
      printText(board, "Free time is now beginning, you have no time limit.");
      newLine(board);
    }
  } else if (state.freeTime && !special) {
    newLine(board);
    if (board.caller.flags.loggedIn) {
      float balance = board.caller.logBuf.balance;
      printText(board, "Free time is over. You have %.0f %s%s left today.", balance,
                creditName(board), wholePlural(balance));
      newLine(board);
    }
    state.freeTime = false;
    // Counting restarts here, or the charge that follows at the same prompt would bill the free
    // span. A caller whose free time is found to be over at 19:03 is billed from 19:03.
    state.chargeTime = board.devices.clock.now();
  }
}

// The minutes since the charge time come off the balance.
void chargeSinceChargeTime(Board& board) {
  AccountingState& state = board.caller.accounting;
  std::time_t now = board.devices.clock.now();
  double minutes = static_cast<double>(now - state.chargeTime) / kSecondsPerMinute;
  // A clock set back makes the span negative; it is then neither charged nor credited, and
  // counting goes on from the new time. Part minutes count: 90 seconds take 1.5.
  if (minutes > 0) board.caller.logBuf.balance -= static_cast<float>(minutes);
  state.chargeTime = now;
}

// A remote caller low on time is warned; one whose time is up, or whose
// group may not call now, is said goodbye to. False for that one.
bool enforceLimits(Board& board) {
  float balance = board.caller.logBuf.balance;
  if (balance < kLowBalance) {
    newLine(board);
    printText(board, " Only %.0f %s%s left today!", balance, creditName(board),
              wholePlural(balance));
    newLine(board);
  }
  // Tested after the warning, so a caller at 0 or below gets both texts, while one with 3 left in
  // an allowed hour is just warned.
  if (mayCallNow(board) && balance > 0) return true;
  showBlurb(board, "goodbye");
  return false;
}

}  // namespace

// Overwrites the balance and last call in the log buffer, so a user's own figures must be stored
// before this runs.
void accountingUnlogged(Board& board) {
  AccountingState& state = board.caller.accounting;
  const AccountRecord& slot0 = board.settings.accounts[0];
  std::time_t now = board.devices.clock.now();
  board.caller.logBuf.balance = board.settings.config.unloggedBalance;
  clearLineCounts(board);
  state.chargeTime = now;
  board.caller.logBuf.lastCall = static_cast<std::int32_t>(now);
  state.rules = AccountingRules{};
  takeRules(state.rules, slot0);
  state.rules.dayIncrement = slot0.dayIncrement;
  state.rules.maximumBalance = slot0.maximumBalance;
  state.rules.downloadMultiplier = slot0.downloadMultiplier;
  state.rules.uploadMultiplier = slot0.uploadMultiplier;
}

// Works slot by slot. With member groups of priority 1, 3, 2 and 3 in slot order, the first sets
// the values, the second replaces them, the third is skipped and the fourth can only raise them.
void accountingGroups(Board& board) {
  AccountingRules& rules = board.caller.accounting.rules;
  rules = AccountingRules{};
  int best = -1;
  float bestPriority = 0;
  bool first = true;
  for (int g = 0; g < static_cast<int>(kAccountSlots); ++g) {
    const AccountRecord& record = board.settings.accounts[g];
    if (!record.active || !isGroupMember(board, g)) continue;
    // The first active group sets the bar; a higher priority starts the
    // comparisons again, an equal one joins them.
    if (best >= 0 && record.priority < bestPriority) continue;
    if (best < 0 || record.priority > bestPriority) {
      bestPriority = record.priority;
      first = true;
    }
    // An equal priority moves this too, so the last of the best groups supplies the days and
    // hours.
    best = g;
    // Greater is better for the caller with charges as well: -0.5 beats -1 and costs half as much.
    if (first || record.downloadMultiplier > rules.downloadMultiplier)
      rules.downloadMultiplier = record.downloadMultiplier;
    if (first || record.uploadMultiplier > rules.uploadMultiplier)
      rules.uploadMultiplier = record.uploadMultiplier;
    if (first || record.dayIncrement > rules.dayIncrement) rules.dayIncrement = record.dayIncrement;
    if (first || record.maximumBalance > rules.maximumBalance)
      rules.maximumBalance = record.maximumBalance;
    first = false;
  }
  // With no active group, only the calendar comes from slot 0; credits and multipliers keep the
  // defaults of AccountingRules.
  takeRules(rules, board.settings.accounts[best >= 0 ? best : 0]);
}

// Part days count: 36 hours at an increment of 60 add 90. On the normal path lastCall is not moved
// on, so a second run before it is stamped would credit the same days again.
void accountingDaily(Board& board) {
  LogRecord& log = board.caller.logBuf;
  AccountingState& state = board.caller.accounting;
  std::time_t now = board.devices.clock.now();
  double days = static_cast<double>(now - log.lastCall) / kSecondsPerDay;
  // The last call lies ahead of the board's clock. One day is credited, and lastCall is brought
  // back to now so that the next credit does not meet the same future date.
  if (days < 0) {
    printText(board, "[Date correction made.]");
    newLine(board);
    days = 1;
    log.lastCall = static_cast<std::int32_t>(now);
  }
  log.balance += static_cast<float>(state.rules.dayIncrement * days);
  if (log.balance > state.rules.maximumBalance) log.balance = state.rules.maximumBalance;
  board.caller.loginState.stats.balanceAtLogin = log.balance;
  state.chargeTime = now;
}

// Sets the flag silently, so a login during free time brings no announcement at the first prompt.
// Free time does not lift the refusal: days, hours and balance still count here.
bool accountingCheck(Board& board) {
  board.caller.accounting.freeTime = specialHourNow(board);
  if (!remoteCaller(board)) return true;
  if (mayCallNow(board) && board.caller.logBuf.balance > 0) return true;
  showBlurb(board, "nologin");
  // Not logged out as a user: the refused call leaves the account as it was.
  board.caller.flags.loggedIn = 0;
  return false;
}

void accountingNewUser(Board& board) {
  std::time_t now = board.devices.clock.now();
  board.caller.logBuf.balance = board.settings.config.newBal;
  // The daily credit of a later login counts from this stamp.
  board.caller.logBuf.lastCall = static_cast<std::int32_t>(now);
  board.caller.accounting.chargeTime = now;
}

// The order matters: noticing free time first refreshes the flag and the charge clock, and
// charging before the limits lets them judge the current balance. A local caller is charged but
// not cut off.
bool accountingAtPrompt(Board& board) {
  noticeFreeTime(board);
  if (board.caller.accounting.freeTime) return true;
  chargeSinceChargeTime(board);
  return !remoteCaller(board) || enforceLimits(board);
}

void accountingLogout(Board& board) {
  accountingUnlogged(board);
}

void chargeCallingTime(Board& board) {
  // The flag is only as fresh as the last prompt or login check, so the hour is looked up too: if
  // free time has begun since, the closing span is free as well.
  if (board.caller.accounting.freeTime || specialHourNow(board)) return;
  chargeSinceChargeTime(board);
}

bool accountingUnlimited(const Board& board) {
  return board.caller.accounting.freeTime;
}

void restartChargeClock(Board& board) {
  board.caller.accounting.chargeTime = board.devices.clock.now();
}

// Four minutes at -0.5 take 2 off the balance and show 2 charged; at 1 they add 4 but show 8,
// counting the 4 minutes of calling time that go unbilled.
void transferCharge(Board& board, std::time_t start, std::time_t end, bool upload) {
  const AccountingRules& rules = board.caller.accounting.rules;
  float minutes = static_cast<float>(static_cast<double>(end - start) / kSecondsPerMinute);
  float amount = minutes * (upload ? rules.uploadMultiplier : rules.downloadMultiplier);
  board.caller.logBuf.balance += amount;
  bool charged = amount < 0;
  // A credit also gives back the transfer's own time, which is not charged.
  float shown = charged ? -amount : amount + minutes;
  printText(board, " Your transfer took %.2f %s. You have been %s %.2f %s%s.", minutes,
            minutes == 1 ? "minute" : "minutes", charged ? "charged" : "credited", shown,
            creditName(board), shown == 1 ? "" : "s");
  restartChargeClock(board);
}

void chargeTransfer(Board& board, std::time_t start, std::time_t end, bool upload) {
  if (!board.settings.config.accounting || board.caller.logBuf.noAccounting ||
      board.caller.accounting.freeTime)
    return;
  transferCharge(board, start, end, upload);
}

// A step that would pass a limit is dropped whole, not shortened: 12 goes down to 2, but 10 stays
// at 10.
void stepBalance(Board& board, bool up) {
  if (!subjectToAccounting(board)) return;
  float& balance = board.caller.logBuf.balance;
  if (up && balance + kAccountingStep <= board.settings.config.maxBalance)
    balance += kAccountingStep;
  else if (!up && balance - kAccountingStep > 0)
    balance -= kAccountingStep;
}

void setNoAccounting(Board& board, bool exempt) {
  if (!board.settings.config.accounting || !board.caller.flags.loggedIn) return;
  LogRecord& log = board.caller.logBuf;
  // Only a change from exempt to subject restarts the clock; otherwise Home on a user already
  // subject would wipe out the time since the last charge.
  bool wasExempt = log.noAccounting;
  log.noAccounting = exempt;
  // The time spent exempt is not charged afterwards.
  if (wasExempt && !exempt) {
    accountingGroups(board);
    board.caller.accounting.freeTime = specialHourNow(board);
    restartChargeClock(board);
  }
}

}  // namespace varx
