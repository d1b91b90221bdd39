/*
 * Takes a caller from typed initials and password to a logged-in session, and back to the state
 * where nobody is logged in. accountLogin checks the password through checkLogin, loginByName
 * skips that check, and both end in enterAccount, which prepares the record, shows the greeting
 * and news, and counts the call. logout reports, hangs up if asked, saves the account and then
 * resets the session. The shared state is board.caller.logBuf, the current account, and logTab,
 * whose entry 0 is that account once moveToTop has run. Order matters throughout, because later
 * steps read what earlier ones put there.
 */
#include "users/login.h"

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/room_counts.h"
#include "clock/accounting.h"
#include "clock/format_time.h"
#include "device/modem.h"
#include "device/trap.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/editor.h"
#include "messages/message_ops.h"
#include "platform/caller_policy.h"
#include "platform/files.h"
#include "rooms/navigation.h"
#include "store/config_reader.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_files.h"

namespace varx {

namespace {

// Longest initials or password splitLogin keeps, in characters; the rest is cut off without
// notice.
constexpr std::size_t kLoginField = 30;

const char* plural(long n, const char* one, const char* many) {
  return n == 1 ? one : many;
}

// Every mark ages by one call; a mark above the newest message means the
// message file was rebuilt since, and all marks start again.
void ageVisitMarks(Board& board) {
  LogRecord& log = board.caller.logBuf;
  std::uint32_t newest = board.settings.config.newestMessage;
  std::uint32_t oldest = board.settings.config.oldestMessage;
  bool destroyed = false;
  // Slot 0 is left out of the test; the slots from 1 up are compared with the newest message
  // number.
  for (int i = 1; i < kMaxVisits; ++i) destroyed |= log.visit[i] > newest;
  if (destroyed) {
    for (int i = 1; i < kMaxVisits; ++i) log.visit[i] = oldest;
    log.visit[0] = newest;
    newLine(board);
    printText(board, "Message base destroyed since last call!");
    newLine(board);
    printText(board, "All message pointers reset.");
    newLine(board);
    return;
  }
  // Runs from the high end down so that each mark is copied before it is overwritten. With newest
  // at 60, marks 50, 40, 30 become 60, 50, 40, and the last slot is set to the oldest message.
  for (int i = kMaxVisits - 2; i >= 1; --i) log.visit[i + 1] = log.visit[i];
  log.visit[1] = log.visit[0];
  log.visit[kMaxVisits - 1] = oldest;
  log.visit[0] = newest;
  // The marks have moved up one slot, so each room's index moves with them and still names the
  // same visit. It stops growing at 14.
  for (LogRoomEntry& entry : log.rooms)
    if (entry.visitIndex < 14) ++entry.visitIndex;
}

// A group entry that does not hold the group's gen now can never come to
// match the group's next incarnation.
void settleGroupEntries(Board& board) {
  for (int g = 0; g < kMaxGroups; ++g) {
    std::uint8_t gen = board.store.groupTable[g].gen;
    // Entries that match the current gen are left alone, so a membership that holds now survives
    // this step.
    if (board.caller.logBuf.groupGen[g] != gen) board.caller.logBuf.groupGen[g] = previousGen(gen);
  }
}

// logBuf as it is while nobody is logged in: no name, no group, the public
// rooms known and nothing new. It is never written.
void resetLogBuf(Board& board) {
  LogRecord& log = board.caller.logBuf;
  log = LogRecord{};
  for (int g = 0; g < kMaxGroups; ++g) log.groupGen[g] = previousGen(board.store.groupTable[g].gen);
  resetRoomEntries(board);
  // With every mark at the newest message, no existing message lies above a mark.
  log.visit.fill(board.settings.config.newestMessage);
  log.termType = "TTY";
}

std::string printerPath(Board& board) {
  std::string_view setting = board.settings.config.printer.view();
  // A setting that does not map as a DOS path is used as it stands. A relative result is placed
  // under the home directory, and a file that does not exist yet keeps the built path, so that
  // fopen can create it.
  std::string path = mapDosPath(setting, board.settings.drives).value_or(std::string(setting));
  if (path.empty() || path[0] != '/') path = joinPath(homeDirectory(board), path);
  return findExisting(path).value_or(path);
}

void startCapture(Board& board) {
  OutputLayerState& out = board.io.output;
  if (out.printerOn || board.settings.config.printer.empty()) return;
  // Append mode keeps earlier captures. If the file cannot be opened, printerOn stays false and
  // the login goes on without a capture.
  out.printerFile = std::fopen(printerPath(board).c_str(), "a");
  out.printerOn = out.printerFile != nullptr;
}

void stopCapture(IoState& io) {
  OutputLayerState& out = io.output;
  if (!out.printerOn) return;
  // The flag goes down before the file is closed, so it never stands for a closed file.
  out.printerOn = false;
  if (out.printerFile != nullptr) std::fclose(out.printerFile);
  out.printerFile = nullptr;
}

// The start of every login: nothing while the call is ending.
bool beginLogin(Board& board) {
  if (board.caller.flags.carrierLost || board.caller.flags.exitRequest) return false;
  clearLineCounts(board);
  // The message counts and balance of the previous login must not run on into this one's logout
  // report.
  board.caller.loginState.stats = LoginStats{};
  return true;
}

// The login of the account at logTab `position`, already in logBuf.
// `typed` is the password the caller gave, empty for a login by name.
void enterAccount(Board& board, int position, std::string_view typed) {
  LogRecord& log = board.caller.logBuf;
  board.caller.flags.loggedIn = 1;
  // An aborted message kept for Enter Old-message ends with the session.
  discardAbortedText(board);
  // An older record (the password as typed, or its hash beside the plain
  // nameHash) gets the hash and the salted lookup value from now on; should
  // hashing fail, the next login tries again.
  if (!typed.empty() && passwordForm(log) != kPasswordKeyed)
    setPassword(log, typed, board.caller.loginState.boardSalt);
  // From here the session follows the account's stored settings instead of those for a caller who
  // is not logged in.
  copySessionFromLog(board);
  // Taken before the accounting steps below; logoutReport and trapCallTotals subtract the final
  // balance from it to get the cost of the call.
  board.caller.loginState.stats.balanceAtLogin = log.balance;
  settleGroupEntries(board);
  refreshRoomEntries(board);
  // Must come before welcomeBack, which reads the previous visit's mark from slot 1, where this
  // puts it.
  ageVisitMarks(board);
  // Comes after setPassword, since the table entry's lookup values are rebuilt from logBuf. It
  // also records the old position for welcomeBack.
  moveToTop(board, position);
  if (log.node)
    trap(board, kTrapNetwork, "NetLogin %s", log.name.c_str());
  else
    trap(board, kTrapLogin, "Login %s", log.name.c_str());
  // A refusal has logged the caller out and hung up already.
  if (board.settings.config.accounting && !log.noAccounting && !accountingLogin(board)) return;
  if (log.unverified && !board.caller.flags.localSession) {
    showBlurb(board, "verified");
    endCall(board);
    return;
  }
  if (board.settings.config.loginStats && !log.node) welcomeBack(board);
  if (!log.node) showBlurb(board, "bulletin");
  enterDefaultHall(board);
  // A node gets no news and does not pass through finishLogin, so its login does not raise
  // callCount. Its login time has to be set here instead.
  if (log.node) {
    board.caller.loginState.stats.loginTime = board.devices.clock.now();
    return;
  }
  showLoginNews(board);
  finishLogin(board);
}

void logoutReport(Board& board) {
  const LoginStats& stats = board.caller.loginState.stats;
  newLine(board);
  // finishLogin has already counted this call, so there is no 1 to add as there is in welcomeBack.
  printText(board, " You were caller %lu",
            static_cast<unsigned long>(board.settings.config.callCount));
  newLine(board);
  printText(board, " You were logged in for: ");
  showElapsed(board, stats.loginTime);
  newLine(board);
  printText(board, " You entered %d messages", stats.messagesEntered);
  newLine(board);
  printText(board, " and read %d.", stats.messagesRead);
  if (!board.settings.config.accounting || board.caller.logBuf.noAccounting) return;
  const char* credit = board.settings.config.creditName.c_str();
  // A balance of 100 at login and 97.5 now gives 2.5 used. The figure would be negative if the
  // balance had grown during the call.
  float used = stats.balanceAtLogin - board.caller.logBuf.balance;
  newLine(board);
  printText(board, " %.1f %s%s used this call", used, credit, used == 1 ? "" : "s");
  float balance = board.caller.logBuf.balance;
  newLine(board);
  printText(board, " Your balance is %.0f %s%s", balance, credit, balance == 1 ? "" : "s");
}

void showLogoutBlurb(Board& board) {
  std::uint8_t lines = board.caller.session.screenLines;
  // With the line count at 0 the blurb runs without page pauses. Only the session value is changed
  // and then restored; the account's own setting is untouched.
  board.caller.session.screenLines = 0;
  showBlurb(board, "logout");
  board.caller.session.screenLines = lines;
}

void hangUpAfterLogout(Board& board) {
  // In shell mode ending the call means ending the program's run, so this case comes first,
  // whether the session is local or not.
  if (board.settings.commandLine.shellMode) {
    board.caller.flags.exitRequest = 1;
  } else if (!board.caller.flags.localSession) {
    cycleDtr(board);
    carrierWatch(board);
  } else {
    board.caller.flags.localSession = 0;
    // A local session has no line of its own to drop. If a carrier is present the modem is left
    // alone, so that connection is not cut.
    if (!board.devices.line.carrier()) modemReset(board);
  }
}

// The logged-in user's record at logout: the call is over.
void closeAccount(Board& board, bool connected) {
  LogRecord& log = board.caller.logBuf;
  // The current room counts as read only if the caller was still there at the end. After a dropped
  // line its entry keeps the older visit index, so messages may still show as new there.
  if (connected) {
    LogRoomEntry& entry = log.rooms[board.place.thisRoom];
    entry.gen = board.place.roomBuf.gen;
    entry.visitIndex = 0;
    entry.mailWaiting = false;
  }
  log.callNumber = board.settings.config.callCount;
  // The time stored is when the login finished, not when the caller left; welcomeBack shows it as
  // the last call.
  log.lastCall = static_cast<std::int32_t>(board.caller.loginState.stats.loginTime);
  // Slot 0 is moved to slot 1 at the next login and becomes the mark from which new messages are
  // counted.
  log.visit[0] = board.settings.config.newestMessage;
  // Entry 0 is this account, because moveToTop put it there at login.
  if (!board.store.logTab.empty()) board.store.logTab[0].callNumber = log.callNumber;
  putLogBuf(board);
  board.caller.flags.loggedIn = 0;
  if (log.node)
    trap(board, kTrapNetwork, "NetLogout %s", log.name.c_str());
  else
    trap(board, kTrapLogin, "Logout %s", log.name.c_str());
  // An aborted message kept for Enter Old-message ends with the session.
  discardAbortedText(board);
}

// `node` and `balance` are passed in because logBuf has been reset by the time logout calls this.
void trapCallTotals(Board& board, bool node, float balance) {
  const LoginStats& stats = board.caller.loginState.stats;
  TrapCategory category = node ? kTrapNetwork : kTrapAccount;
  trap(board, category, "  ----- %4d messages entered", stats.messagesEntered);
  trap(board, category, "  ----- %4d messages read", stats.messagesRead);
  if (node) {
    trap(board, kTrapNetwork, "  ----- %4d messages expired", stats.messagesExpired);
    trap(board, kTrapNetwork, "  ----- %4d messages duplicate", stats.messagesDuplicate);
  }
  // The cast drops the fraction, so a cost of 2.9 is logged as 2.
  trap(board, kTrapAccount, "Cost was %ld", static_cast<long>(stats.balanceAtLogin - balance));
}

}  // namespace

void setNobodyLoggedIn(Board& board) {
  const ConfigRecord& config = board.settings.config;
  SessionSettings& s = board.caller.session;
  s.screenWidth = config.width;
  s.nulls = config.nulls;
  s.upperCase = config.upperCase;
  s.linefeeds = config.linefeeds;
  s.tabs = config.tabs;
  s.problemUser = config.user[kUserProblemUser] != 0;
  s.oldToo = s.roomDescriptions = true;
  s.expert = s.aide = s.sysop = s.unlisted = false;
  s.screenLines = 0;
  s.ansi = false;
  s.haveSound = false;
  // The caller's window size is theirs again once nobody is logged in.
  board.devices.modem.windowTaken = false;
  // While an account is logged in, logBuf is its live record and must not be wiped. logout
  // therefore runs closeAccount, which clears the flag, before coming here.
  if (board.caller.flags.loggedIn) return;
  resetLogBuf(board);
  countMessages(board);
}

void setNewCallerPaging(Board& board) {
  board.caller.session.screenLines = 23;
}

namespace {

// A failed login goes to the trap log with the caller's address (never the
// password), and counts against that address at the line.
void noteFailedLogin(Board& board) {
  // A failure at the console, or with no caller on the line, has no address to count against and
  // is only logged.
  if (board.caller.flags.localSession || !board.caller.flags.onLine) {
    trap(board, kTrapLogin, "Login failed at the console");
    return;
  }
  board.devices.line.noteFailedLogin();
  std::string address = hostOfPeer(board.devices.line.callFacts().peer);
  trap(board, kTrapLogin, "Login failed from %s", address.empty() ? "the line" : address.c_str());
}

// The first logTab position whose lookup value is `hash`, or -1.
int firstWithHash(const RecordStore& store, std::uint16_t hash) {
  for (std::size_t i = 0; i < store.logTab.size(); ++i)
    if (store.logTab[i].passwordHash == hash) return static_cast<int>(i);
  return -1;
}

// The account a login may mean: the first entry with the salted lookup
// value, or else (an account not converted yet) the first with the plain
// nameHash; only when its initials hash matches.
int candidateFor(const Board& board, std::string_view initials, std::uint16_t keyed,
                 std::uint16_t plain) {
  std::uint16_t initialsHash = nameHash(initials);
  for (std::uint16_t hash : {keyed, plain}) {
    // A hash of 0 is never looked up, so entries holding 0 cannot be matched through it.
    int position = hash == 0 ? -1 : firstWithHash(board.store, hash);
    // When the salted value finds an entry whose initials differ, the loop still goes on to try
    // the plain one.
    if (position >= 0 && board.store.logTab[position].initialsHash == initialsHash) return position;
  }
  return -1;
}

}  // namespace

bool passwordHashTaken(const Board& board, std::string_view password) {
  std::uint16_t keyed = lookupHash(password, board.caller.loginState.boardSalt);
  // Both forms are searched because the table may hold salted values for converted accounts and
  // plain ones for the others.
  return firstWithHash(board.store, keyed) >= 0 ||
         firstWithHash(board.store, nameHash(password)) >= 0;
}

// Every failed login costs the same, whatever matched: the lookup value and
// one full check, also where no account's hash was to be checked.
int checkLogin(Board& board, std::string_view initials, std::string_view password) {
  if (password.size() < 2) return -1;
  std::uint16_t keyed = lookupHash(password, board.caller.loginState.boardSalt);
  int position = candidateFor(board, initials, keyed, nameHash(password));
  if (position < 0) {
    spendCheckTime(password);
    return -1;
  }
  const LogTabEntry& entry = board.store.logTab[position];
  // The record is read into logScratch, so logBuf stays as it was unless both the password and the
  // initials prove right.
  getLog(board, board.caller.logScratch, entry.slot);
  const LogRecord& account = board.caller.logScratch;
  bool passwordGood = checkPassword(account, password);
  if (passwordForm(account) == kPasswordPlain) spendCheckTime(password);
  // The table held only a 16-bit hash of the initials, which different initials can share, so the
  // text itself is compared here.
  if (!passwordGood || !sameIgnoringCase(account.initials.view(), initials)) return -1;
  board.caller.logBuf = account;
  board.caller.thisLog = entry.slot;
  return position;
}

LoginText splitLogin(std::string_view text) {
  std::size_t semicolon = text.find(';');
  // Without a semicolon the whole text becomes the initials and the password is empty. Only the
  // first semicolon splits: "ab;c;d" gives "ab" and "c;d" before normalising.
  std::string_view initials = text.substr(0, semicolon);
  std::string_view password = semicolon == std::string_view::npos ? "" : text.substr(semicolon + 1);
  LoginText split{std::string(initials.substr(0, kLoginField)),
                  std::string(password.substr(0, kLoginField))};
  normalize(split.initials);
  normalize(split.password);
  return split;
}

void showLogin(Board& board, std::string_view name, std::string_view initials,
               std::string_view password) {
  auto secret = [&board](std::string_view text) {
    // Echo mode 1: only the side the user sits at.
    EchoMode echo = board.caller.session.echoMode;
    // The mode is changed only around the secret text and put back at once, so the labels and the
    // name print in the caller's usual mode.
    board.caller.session.echoMode = EchoMode::kTypingSide;
    printText(board, "%.*s", static_cast<int>(text.size()), text.data());
    board.caller.session.echoMode = echo;
  };
  printText(board, "\n nm: %.*s", static_cast<int>(name.size()), name.data());
  printText(board, "\n in: ");
  secret(initials);
  printText(board, "\n pw: ");
  secret(password);
  newLine(board);
}

bool accountLogin(Board& board, std::string_view initials, std::string_view password) {
  // True here means the call is ending, which keeps the caller from being treated as a new user.
  if (!beginLogin(board)) return true;
  int position = checkLogin(board, initials, password);
  if (position >= 0 && !password.empty()) {
    enterAccount(board, position, password);
    return true;
  }
  // An empty password is no attempt at an account, so it returns false without being logged or
  // counted.
  if (!password.empty()) noteFailedLogin(board);
  return false;
}

void loginByName(Board& board, std::string_view name) {
  if (board.caller.flags.loggedIn || !beginLogin(board)) return;
  int position = findUserPosition(board, name);
  if (position < 0) return;
  getLog(board, board.caller.logBuf, board.store.logTab[position].slot);
  // The empty password tells enterAccount that there is nothing to hash, so the stored password
  // stays in the form it has.
  enterAccount(board, position, "");
}

void showLoginNews(Board& board) {
  countMessages(board);
  showMessages(board, ReadOptions{});
  // Experts get only the rooms with news; others see all the rooms they know.
  knownRooms(board, board.caller.session.expert ? kKnownNew : kKnownAll, false, false);
}

void finishLogin(Board& board) {
  // Set after the news has been shown, so the time reported at logout leaves that part out.
  board.caller.loginState.stats.loginTime = board.devices.clock.now();
  // Raised only now, which is why welcomeBack adds 1 to announce the number. The record is saved
  // straight afterwards.
  ++board.settings.config.callCount;
  putLogBuf(board);
  if (board.caller.logBuf.trapToFile) startCapture(board);
}

void welcomeBack(Board& board) {
  const LogRecord& log = board.caller.logBuf;
  const ConfigRecord& config = board.settings.config;
  if (!board.caller.session.expert) printText(board, " \n \n <J>ump <N>ext <P>ause <S>top");
  newLine(board);
  printText(board, "Welcome back, ");
  if (config.surnames && !log.title.empty()) printText(board, "[%s] ", log.title.c_str());
  printText(board, "%s", log.name.c_str());
  if (config.surnames && !log.surname.empty()) printText(board, " [%s]", log.surname.c_str());
  printText(board, "!");
  newLine(board);
  // closeAccount stored the count at the last logout. If it has not moved, no other call has been
  // counted since.
  if (config.callCount == log.callNumber) {
    printText(board, "You were just here.");
  } else {
    std::string last = formatTime(board, 79, config.vDateStamp.view(), log.lastCall);
    printText(board, "You last called on: %s", last.c_str());
    newLine(board);
    printText(board, "You are caller %lu", static_cast<unsigned long>(config.callCount + 1));
    newLine(board);
    // This account's old place in logTab: each account that logged in since has moved above it.
    // With a stored count of 120 and 125 now, 5 calls were made and this is caller 126.
    int people = board.caller.loginState.calledSince;
    long calls = static_cast<long>(config.callCount - log.callNumber);
    printText(board, "%d %s made ", people, plural(people, "person has", "people have"));
    printText(board, "%ld %s and left", calls, plural(calls, "call", "calls"));
    newLine(board);
    // Slot 1 is the newest message at the previous visit: 560 now against 548 then gives 12 new
    // messages.
    long fresh = static_cast<long>(config.newestMessage - log.visit[1]);
    printText(board, "%ld new %s since you were last here.", fresh,
              plural(fresh, "Message", "Messages"));
  }
  if (config.accounting && !log.noAccounting) {
    newLine(board);
    if (accountingUnlimited(board))
      printText(board, "You have unlimited time.");
    else
      printText(board, "You have %.1f %s%sleft today.", log.balance, config.creditName.c_str(),
                log.balance == 1 ? " " : "s ");
  }
  newLine(board);
}

void moveToTop(Board& board, int position) {
  if (position < 0 || position >= static_cast<int>(board.store.logTab.size())) return;
  LogTabEntry entry = board.store.logTab[position];
  // Shifts the entries above down by one, from the bottom up so none is lost. For A B C and
  // position 2 the result is C A B, with C kept in `entry` meanwhile.
  for (int i = position; i > 0; --i) board.store.logTab[i] = board.store.logTab[i - 1];
  const LogRecord& log = board.caller.logBuf;
  // The lookup values are taken afresh from logBuf, so a password converted during this login is
  // found by its new value next time.
  entry.passwordHash = passwordNameHash(log);
  entry.initialsHash = nameHash(log.initials.view());
  entry.nameHash = nameHash(log.name.view());
  entry.callNumber = log.callNumber;
  entry.permanent = log.permanent;
  board.store.logTab[0] = entry;
  board.caller.loginState.calledSince = position;
}

void endCall(Board& board) {
  modemReset(board);
  // Only marks the call as over; the account stays logged in, and its record unsaved, until logout
  // runs.
  board.caller.flags.carrierLost = 1;
  if (board.settings.commandLine.shellMode) board.caller.flags.exitRequest = 1;
}

void logout(Board& board, bool hangUp, int level) {
  SessionFlags& flags = board.caller.flags;
  board.devices.sysopConsole.callerWantsChat = false;
  // Decided once at the start, because hanging up below changes the carrier and the flags it is
  // built from.
  bool connected = !flags.exitRequest && (board.devices.line.carrier() || flags.localSession);
  if (hangUp || !connected) board.caller.loginState.loginEnabled = false;
  // Charged before the balance is copied and the report shown, so both include this call's time.
  if (flags.loggedIn && board.settings.config.accounting && !board.caller.logBuf.noAccounting)
    chargeCallingTime(board);
  // These copies outlive logBuf, which setNobodyLoggedIn clears before the totals are logged.
  float balance = board.caller.logBuf.balance;
  bool node = board.caller.logBuf.node;

  // Level 2 gives the report and the blurb, level 1 the blurb alone, level 0 neither. A caller who
  // is gone gets neither at any level.
  if (connected && level == 2) logoutReport(board);
  if (connected && level != 0) showLogoutBlurb(board);
  if (flags.loggedIn) {
    std::string now = formatTime(board, 79, board.settings.config.vDateStamp.view(), 0);
    printText(board, " %s logged out %s\n ", board.caller.logBuf.name.c_str(), now.c_str());
    board.place.nav.thisHall = kRootHallSlot;
  }
  if (hangUp) hangUpAfterLogout(board);
  // Must read trapToFile before logBuf is reset, or an open capture would run on after this
  // account's logout.
  if (board.caller.logBuf.trapToFile) stopCapture(board.io);
  if (connected)
    flags.carrierLost = 0;
  else
    trap(board, kTrapCarrier, "Carrier dropped");
  // The record has to be written while logBuf still holds the account.
  if (flags.loggedIn) closeAccount(board, connected);

  board.caller.session.ansi = board.caller.session.ibmGraphics = false;
  setNobodyLoggedIn(board);
  // After the reset of logBuf, which would wipe the unlogged balance.
  if (board.settings.config.accounting) accountingLogout(board);
  getRoom(board, kLobbySlot);
  // Jump back belongs to the call: the next caller has no room to go back to.
  board.place.nav.previousRoom = board.place.nav.savedRoom = -1;
  trapCallTotals(board, node, balance);
}

bool accountingLogin(Board& board) {
  accountingGroups(board);
  accountingDaily(board);
  // The check comes last, so that it judges the account after the group and daily steps have run.
  if (accountingCheck(board)) return true;
  logout(board, true, 0);
  return false;
}

void accountingPrompt(Board& board) {
  // Level 0 gives no report or blurb, and the hang-up ends the call as it does for a refusal at
  // login.
  if (!accountingAtPrompt(board)) logout(board, true, 0);
}

}  // namespace varx
