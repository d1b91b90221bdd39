/*
 * Takes a caller from typed initials and password to an existing account or, when none matches,
 * through registration or a request for access. The login functions try the account first and hand
 * a miss to newUserPolicy, which picks the open or the closed path from the configured mode and
 * the kind of session. Both paths can run newUserDialogue, whose last step, createUser, fills
 * logBuf and sets the loggedIn flag; the dialogue returns nothing, so its callers learn of success
 * from that flag. startAccount has to follow createUser, because building the account resets the
 * whole log record.
 */
#include "users/new_user.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/room_counts.h"
#include "clock/accounting.h"
#include "clock/format_time.h"
#include "device/call_window.h"
#include "device/modem.h"
#include "device/trap.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "messages/editor.h"
#include "messages/message_ops.h"
#include "platform/text.h"
#include "rooms/known_rooms.h"
#include "store/data_files.h"
#include "store/fatal.h"
#include "store/password_hash.h"
#include "store/record_files.h"
#include "users/config_dialogue.h"
#include "users/login.h"
#include "users/user_names.h"

namespace varx {

namespace {

constexpr int kNameField = 30;
constexpr int kHiddenLoginField = 62;
// Ceiling for the editor's text size while an application is written; a smaller board limit still
// wins.
constexpr std::uint16_t kApplicationText = 2048;
constexpr int kWrapColumn = 74;

// Asks until a name is free and allowed. A blank answer is asked again, so an empty result means
// that the caller has gone, and callers test callerPresent before they use it.
std::string askName(Board& board) {
  for (;;) {
    // The codes go before the checks, so an answer made of nothing but codes counts as blank.
    std::string name = withoutColourCodes(askString(board, "your 'nym", kNameField, Echo::kNormal));
    if (!callerPresent(board)) return {};
    if (name.empty()) {
      printText(board, "Blank names are not allowed\n");
      continue;
    }
    if (findUserPosition(board, name) >= 0 || reservedName(board, name)) {
      printText(board, "We already have a %s, try again\n", name.c_str());
      continue;
    }
    return name;
  }
}

// One character is too short and two are enough, but the hash must also be free. The same test
// serves the password brought from the login and those typed at the prompt.
bool goodPassword(const Board& board, std::string_view password) {
  return password.size() >= 2 && !passwordHashTaken(board, password);
}

// The password of one pass: the one `offered` with it (the login's on the
// first pass), then the hidden prompt until one is good.
std::string askPassword(Board& board, std::string password, bool offered) {
  // With nothing offered, the first round skips the complaint and goes straight to the prompt.
  // After that each answer is judged: an offered "x" is called poor, then "xy" ends the loop if
  // its hash is free.
  while (!offered || !goodPassword(board, password)) {
    if (offered) printText(board, "\n Poor password\n ");
    if (!callerPresent(board)) return {};
    password = askString(board, "password", kNameField, Echo::kSecret);
    offered = true;
  }
  return password;
}

// The new account in logBuf: nothing of the slot's former account is kept.
void buildAccount(Board& board, std::string_view name, std::string_view initials,
                  std::string_view password) {
  const ConfigRecord& config = board.settings.config;
  LogRecord& log = board.caller.logBuf;
  // The reset must stay ahead of the assignments below, which it would otherwise wipe out.
  log = LogRecord{};
  log.name = std::string(name);
  log.initials = std::string(initials);
  if (!setPassword(log, password, board.caller.loginState.boardSalt)) fatalError(board, "low mem");
  log.termType = "TTY";
  log.inUse = true;
  log.problemUser = config.user[kUserProblemUser] != 0;
  log.permanent = config.user[kUserPermanent] != 0;
  log.noAccounting = config.user[kUserNoAccounting] != 0;
  log.netUser = config.user[kUserNetwork] != 0;
  log.noMail = config.user[kUserNoMail] != 0;
  // The dialogue may have switched sound on; new accounts start without it.
  board.caller.session.haveSound = false;
  // The session keeps its own copies of these flags, so they are brought into line with the new
  // record; aide and sysop rights left in the session must not pass to a new account.
  board.caller.session.problemUser = log.problemUser;
  board.caller.session.aide = board.caller.session.sysop = false;
  log.screenLines = board.caller.session.screenLines;

  // All visit marks start at the oldest message, then mark 0 is moved to the newest. The rooms
  // below point to mark 15, so their last visit reads as the oldest message.
  log.visit.fill(config.oldestMessage);
  log.visit[0] = config.newestMessage;
  for (int r = 0; r < kMaxRooms; ++r) {
    const RoomTabEntry& room = board.store.roomTab[r];
    LogRoomEntry& entry = log.rooms[r];
    entry.visitIndex = 15;
    // A public room gets its current generation. Any other room gets the one before, which does
    // not match, so the account does not start out admitted to it.
    entry.gen = room.flags.publicRoom ? room.gen : previousGen(room.gen);
  }
  // Membership means an equal generation, so all groups are first set to a mismatch and then the
  // null group and the default groups are matched. The second loop starts at 2, which leaves slot
  // 1 unmatched even if it is marked as a default group.
  for (int g = 0; g < kMaxGroups; ++g) log.groupGen[g] = previousGen(board.store.groupTable[g].gen);
  log.groupGen[kNullGroupSlot] = board.store.groupTable[kNullGroupSlot].gen;
  for (int g = 2; g < kMaxGroups; ++g) {
    const GroupRecord& group = board.store.groupTable[g];
    if (group.inUse && group.defaultGroup) log.groupGen[g] = group.gen;
  }
  // The board's count is not raised here. On the closed path runModeSteps raises it later: with a
  // count of 500 the account gets number 501, and the count then becomes 501.
  log.callNumber = config.callCount + 1;
  log.balance = 0;
  log.lastCall = static_cast<std::int32_t>(board.devices.clock.now());
}

// Moves to the home directory; false when it cannot be entered.
bool goHome(Board& board) {
  std::string home = homeDirectory(board);
  return changeDir(board, home);
}

// The application text, wrapped at blanks past column 74.
void writeWrapped(std::FILE* file, std::string_view text) {
  // The column counts what has been written on the current line, a tab as 8. Words are never
  // split: a ten-letter word starting at column 70 runs on to 80, and the blank after it becomes
  // the line break.
  int column = 0;
  for (char c : text) {
    if ((c == ' ' || c == '\t') && column >= kWrapColumn) {
      std::fputc('\n', file);
      column = 0;
      continue;
    }
    std::fputc(c, file);
    if (c == '\n')
      column = 0;
    else
      column += c == '\t' ? 8 : 1;
  }
}

// The #NEWUSERAPP program, run as an application with the door files
// around it; false when the application directory cannot be entered.
bool runApplicationProgram(Board& board) {
  std::string dir = board.settings.config.application.str();
  if (!changeDir(board, dir)) {
    printText(board, "  -- Can't find application directory.\n\n");
    goHome(board);
    return false;
  }
  // The command runs from the application directory entered above, and both exits go back to the
  // home directory.
  board.outside.doors.runCommandLine(board, board.settings.config.newUserApp.view());
  goHome(board);
  return true;
}

void goodBye(Board& board) {
  printText(board, "\n Thank you, Good-Bye.\n");
  endCall(board);
}

void privateMailToSysop(Board& board) {
  EntryOptions options;
  options.privateMail = true;
  makeMessage(board, options);
}

// Balance and last call of an account just registered. The login time is
// taken now as well, so that a call whose later steps are skipped still
// leaves a true last call at logout.
void startAccount(Board& board) {
  accountingNewUser(board);
  // The first balance is the one the call starts from, not a charge.
  board.caller.loginState.stats.balanceAtLogin = board.caller.logBuf.balance;
  board.caller.loginState.stats.loginTime = board.devices.clock.now();
}

// What a closed board offers a caller who asked for access.
struct ModeSteps {
  bool registration = false;
  // Read only together with registration: when it is false, the new account is marked unverified.
  bool verified = false;
  bool application = false;
  bool program = false;
  // Completes the login after the application, where logoutAfter ends it instead; no mode sets
  // both.
  bool loggedOnAfter = false;
  bool logoutAfter = false;
  bool mail = false;
  bool goodBye = false;
  // Excludes the other steps: closedBoard then shows the closing text and does not call
  // runModeSteps.
  bool closedBlurb = false;
};

// Turns the mode number into steps. Modes 11 to 15 repeat 4 to 8 with a good-bye added, and mode 1
// is the default mail step with a good-bye. So 6 registers, takes the form and logs out, and 13
// does the same and then ends the call.
ModeSteps stepsOf(int mode) {
  ModeSteps s;
  switch (mode) {
    case 1:
      s.mail = s.goodBye = true;
      break;
    case 2:
      s.registration = s.verified = s.application = s.loggedOnAfter = true;
      break;
    case 3:
      s.registration = s.verified = s.program = s.loggedOnAfter = true;
      break;
    case 4:
      s.application = true;
      break;
    case 5:
      s.program = true;
      break;
    case 6:
      s.registration = s.application = s.logoutAfter = true;
      break;
    case 7:
      s.registration = s.program = s.logoutAfter = true;
      break;
    case 8:
      s.closedBlurb = true;
      break;
    // No steps at all: the caller sees the "userinfo" text that closedBoard shows beforehand and
    // nothing more.
    case 9:
      break;
    case 11:
      s.application = s.goodBye = true;
      break;
    case 12:
      s.program = s.goodBye = true;
      break;
    case 13:
      s.registration = s.application = s.logoutAfter = s.goodBye = true;
      break;
    case 14:
      s.registration = s.program = s.logoutAfter = s.goodBye = true;
      break;
    case 15:
      s.closedBlurb = s.goodBye = true;
      break;
    default:
      s.mail = true;
      break;  // 10 and 16..31
  }
  return s;
}

// The steps of a closed board's mode after the caller asked for access;
// false when a missing application directory cut them short (no good-bye
// then either).
bool runModeSteps(Board& board, const ModeSteps& steps, std::string_view initials,
                  std::string_view password) {
  if (steps.registration) {
    newUserDialogue(board, initials, password);
    // A registration given up still counts as finished, so in modes 13 and 14 the caller gets the
    // good-bye.
    if (!board.caller.flags.loggedIn) return true;
    // Set after the dialogue, since buildAccount has just replaced the whole record.
    board.caller.logBuf.unverified = !steps.verified;
    startAccount(board);
    // On disk at once: an account waiting for verification must never be
    // found verified after a board stopped during the application.
    putLogBuf(board);
  }
  if (steps.application) userApplication(board);
  if (steps.program && !runApplicationProgram(board)) return false;
  if (steps.registration) {
    // Replaces the time taken by startAccount, so the minutes spent on the application fall before
    // the login time.
    board.caller.loginState.stats.loginTime = board.devices.clock.now();
    ++board.settings.config.callCount;
    putLogBuf(board);
  }
  if (steps.loggedOnAfter) {
    // A refused login has hung up already.
    if (board.settings.config.accounting && !board.caller.logBuf.noAccounting &&
        !accountingLogin(board))
      return true;
    countMessages(board);
    knownRooms(board, kKnownAll, false, false);
    // The last login step, without counting the call a second time. A new
    // account has no capture to start.
    board.caller.loginState.stats.loginTime = board.devices.clock.now();
    putLogBuf(board);
  }
  // This logout leaves the line up, so the good-bye of modes 13 and 14 can still reach the caller.
  if (steps.logoutAfter) logout(board, false, 0);
  if (steps.mail) privateMailToSysop(board);
  return true;
}

void closedBoard(Board& board, std::string_view initials, std::string_view password) {
  if (askYesNo(board, " No record: Request access", 0) != kYes || !callerPresent(board)) return;
  int mode = board.settings.config.privateMode;
  if (mode != 8 && mode != 15) showBlurb(board, "userinfo");
  ModeSteps steps = stepsOf(mode);
  // Stays true on the closing-text path, so mode 15 still says good-bye there.
  bool finished = true;
  if (steps.closedBlurb)
    showBlurb(board, "closesys");
  else
    finished = runModeSteps(board, steps, initials, password);
  if (steps.goodBye && finished && !board.caller.flags.carrierLost) goodBye(board);
}

void openBoard(Board& board, std::string_view initials, std::string_view password) {
  if (askYesNo(board, " No record: Enter as new user", 0) != kYes) {
    // A console user who declines gives up the local session: both flags are cleared before the
    // modem is reset. A remote caller just returns and stays on the line.
    if (board.caller.flags.localSession) {
      board.caller.flags.localSession = 0;
      board.caller.flags.consoleMode = 0;
      modemReset(board);
    }
    return;
  }
  newUserDialogue(board, initials, password);
  if (!board.caller.flags.loggedIn) return;
  startAccount(board);
  if (board.settings.config.accounting && !board.caller.logBuf.noAccounting &&
      !accountingLogin(board)) {
    endCall(board);
    return;
  }
  showLoginNews(board);
  finishLogin(board);
}

}  // namespace

// Text without a semicolon is ignored without a message, so it never reaches the new-user policy.
void login(Board& board, std::string_view initialsAndPassword) {
  if (initialsAndPassword.find(';') == std::string_view::npos) return;
  LoginText split = splitLogin(initialsAndPassword);
  login(board, split.initials, split.password);
}

void login(Board& board, std::string_view initials, std::string_view password) {
  if (!accountLogin(board, initials, password)) newUserPolicy(board, initials, password);
}

// The closed path needs three things at once: a mode other than 0, a remote caller, and
// loginEnabled not set. At the console, registration goes by the open path whatever the mode.
void newUserPolicy(Board& board, std::string_view initials, std::string_view password) {
  if (board.settings.config.privateMode != 0 && !board.caller.flags.localSession &&
      !board.caller.loginState.loginEnabled)
    closedBoard(board, initials, password);
  else
    openBoard(board, initials, password);
}

void newUserDialogue(Board& board, std::string_view initials, std::string_view password) {
  board.caller.session.unlisted = false;
  board.caller.session.roomDescriptions = true;
  // A logout earlier in the call left no paging; the account starts as on
  // a fresh call.
  setNewCallerPaging(board);
  // The caller's window, when the client told it, is what the dialogue offers.
  takeCallWindow(board);
  // Runs before an account exists, so the choices live in the session; buildAccount later takes
  // the screen lines from there.
  configDialogue(board, true);
  showBlurb(board, "password");
  bool firstPass = true;
  // Each pass asks for the name again. A "no" to the final question starts a new pass; abort, no
  // answer or a lost caller leaves without an account.
  while (callerPresent(board)) {
    std::string name = askName(board);
    if (!callerPresent(board)) return;
    LoginText login;
    bool offered = true;
    if (firstPass) {
      // The login's password counts as offered even when it is empty, so the first pass then
      // reports a poor password before it prompts.
      login = {std::string(initials), std::string(password)};
    } else {
      std::string typed =
          askLine(board, "your initials", kHiddenLoginField, false, Echo::kSecret, nullptr);
      if (typed.find(';') != std::string::npos) {
        login = splitLogin(typed);
      } else {
        // Without a semicolon the whole answer is initials, cut to 30 characters and normalised,
        // and the password is asked for separately.
        login.initials = typed.substr(0, kNameField);
        normalize(login.initials);
      }
      offered = !login.password.empty();
    }
    firstPass = false;
    login.password = askPassword(board, login.password, offered);
    if (!callerPresent(board)) return;
    showLogin(board, name, login.initials, login.password);
    int answer = askYesNo(board, "OK", 2);
    if (!callerPresent(board) || answer == kAbort || answer == kNoAnswer) return;
    if (answer == kYes) {
      createUser(board, name, login.initials, login.password);
      return;
    }
  }
}

int createUser(Board& board, std::string_view name, std::string_view initials,
               std::string_view password) {
  // Searches from the end of the table, where the accounts that called longest ago stand, and
  // passes over permanent ones. With 200 entries of which the last two are permanent, position 197
  // is reused. logBuf is not touched until a slot is found.
  int position = static_cast<int>(board.store.logTab.size()) - 1;
  while (position >= 0 && board.store.logTab[position].permanent) --position;
  if (position < 0) {
    printText(board, "\n All log slots taken.\n");
    return -1;
  }
  buildAccount(board, name, initials, password);
  // Must be read before moveToTop reorders the table, after which this position may hold another
  // account.
  board.caller.thisLog = board.store.logTab[position].slot;
  trap(board, kTrapLogin, "New user %s", board.caller.logBuf.name.c_str());
  board.caller.flags.loggedIn = 1;
  moveToTop(board, position);
  putLogBuf(board);
  return position;
}

int userApplication(Board& board) {
  std::string surname;
  if (board.settings.config.surnames) {
    askString(board, "the title you desire", kNameField, Echo::kNormal);
    surname = askString(board, "the surname you desire", kNameField, Echo::kNormal);
  }
  std::string realName = askString(board, "your REAL name", 40, Echo::kNormal);
  std::string phone;
  // No real name, no phone question; the form is still written, with both lines blank.
  if (!realName.empty())
    phone = askString(board, "your phone number [(xxx)xxx-xxxx]", kNameField, Echo::kNormal);

  MessageBuffer& msg = board.messages.msgBuf;
  msg.clearHeader();
  msg.text.clear();
  msg.recipient = board.settings.config.sysop.str();
  msg.author = board.caller.flags.loggedIn ? board.caller.logBuf.name.str() : std::string();
  std::uint16_t maxText = board.settings.config.maxText;
  // The limit is a board-wide setting, so it is lowered only around the editor and put back
  // straight after. A limit of 10000 becomes 2048 for the form, while 1000 stays 1000.
  board.settings.config.maxText = std::min<std::uint16_t>(maxText, kApplicationText);
  enterText(board, false);
  board.settings.config.maxText = maxText;

  if (!goHome(board)) return -1;
  std::string path = fileIn(homeDirectory(board), "newuser.log");
  // Append mode keeps the earlier applications in the file.
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (file != nullptr) {
    std::string now = formatTime(board, 79, board.settings.config.vDateStamp.view(), 0);
    std::string user = board.caller.flags.loggedIn ? board.caller.logBuf.name.str() : std::string();
    std::fprintf(file, "\n %s\n", now.c_str());
    if (!surname.empty())
      std::fprintf(file, " Nym:       [%s] %s\n", surname.c_str(), user.c_str());
    else
      std::fprintf(file, " Nym:       %s\n", user.c_str());
    std::fprintf(file, " Real name: %s\n", realName.c_str());
    std::fprintf(file, " Phone:     %s\n", phone.c_str());
    std::fprintf(file, " Baud:      %u\n",
                 static_cast<unsigned>(speedOfIndex(board.devices.modem.speedIndex)));
    std::fprintf(file, "\n");
    writeWrapped(file, msg.text);
    std::fclose(file);
  }
  newLine(board);
  return 0;
}

}  // namespace varx
