// Time accounting: every caller has a balance of minutes (or of whatever
// #CREDIT_NAME calls the unit) that the group rules of grpdata.vrx fill each
// day and that calling time and file transfers use up. The rules also limit
// calls to allowed weekdays and hours and make some hours free.
//
// Everything here acts only while #ACCOUNTING is on; the callers check the
// switch and the user's no-accounting flag as their steps say.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>

#include "board/accounting_state.h"

namespace varx {

class Board;

// What PgUp and PgDn at the console add to or take from a balance.
inline constexpr float kAccountingStep = 10.0f;
// Below this a remote caller is warned before every command.
inline constexpr float kLowBalance = 5.0f;

// A caller who is not logged in (the welcome, logout, after a network
// exchange): #UNLOGGEDBALANCE, the rules of group slot 0, and the line
// counters start again.
void accountingUnlogged(Board& board);
// The rules of the logged-in user's groups: the best priority gives the
// days and hours, and among its groups the most generous values win.
void accountingGroups(Board& board);
// The credit for the days since the last one, capped at the maximum.
void accountingDaily(Board& board);
// The free-time flag, then the refusal of a remote caller whose group may
// not call now or who has no time left: the "nologin" blurb, and the caller
// counts as not logged in. False when refused: the login then hangs up
// (accountingLogin, users/login.h).
bool accountingCheck(Board& board);
// A new account starts with #NEWBAL.
void accountingNewUser(Board& board);
// Before every command: free time beginning or ending, the calling time
// since the last command charged, the low-balance warning, and the
// "goodbye" blurb to a caller whose time is up. False when the call is to
// end (accountingPrompt, users/login.h, hangs up).
bool accountingAtPrompt(Board& board);

// The step of a logout: the unlogged state returns.
void accountingLogout(Board& board);
// Charges the calling time since the last command, unless free time is in
// force: run at logout, so that the end of the call is paid for too.
void chargeCallingTime(Board& board);
// Free time is in force: the caller has no limit now.
bool accountingUnlimited(const Board& board);
// Calling time counts from now (after a chat, which is not charged).
void restartChargeClock(Board& board);

// After a transfer that ran from `start` to `end`: the minutes times the
// upload or download multiplier are added to the balance (a negative
// multiplier charges), the caller is told, and the transfer's time is not
// charged again as calling time.
void transferCharge(Board& board, std::time_t start, std::time_t end, bool upload);
// What the file transfers call: transferCharge when accounting is on, the
// caller is not exempt and free time is not in force.
void chargeTransfer(Board& board, std::time_t start, std::time_t end, bool upload);

// The console's PgUp (up) and PgDn: one accounting step for a logged-in
// user subject to accounting, never above #MAXBALANCE nor down to 0.
void stepBalance(Board& board, bool up);
// The console's End (exempt) and Home: the logged-in user's no-accounting
// flag. A user made subject again is charged from now, by the group rules.
void setNoAccounting(Board& board, bool exempt);

}  // namespace varx
