/*
 * Edits one user account from a screen of single-key commands. editAccount finds the account by
 * name, works on a copy in the caller's logScratch, and runs a key loop whose keys toggle flags or
 * ask for new field values. Changes stay in that copy until Q ends the loop and the save question
 * is answered with yes. Then the stored record, its logTab entry and, for the caller's own
 * account, the running session are brought into line. If the caller leaves during the loop, the
 * copy is dropped and nothing is written.
 */
#include "users/account_editor.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "board/board.h"
#include "board/group_lookup.h"
#include "clock/accounting.h"
#include "device/trap.h"
#include "io/input.h"
#include "io/output.h"
#include "platform/text.h"
#include "store/fatal.h"
#include "store/password_hash.h"
#include "store/record_files.h"
#include "users/login.h"
#include "users/user_names.h"
#include "users/user_settings.h"

namespace varx {

namespace {

constexpr std::uint8_t kEnter = 10;
constexpr int kNameField = 30;
constexpr int kSurnameField = 20;

// Shared by the key handlers and save. Since `account` refers to logScratch, reading another
// record into logScratch while the key loop runs would replace the edits made so far.
struct Edit {
  LogRecord& account;  // logScratch
  int position;        // in logTab
  int slot;
  bool own;  // the caller's own account
  // Set after setPassword succeeds; tells save to refresh the password hash in logTab and to log
  // the change.
  bool passwordChanged = false;
};

const char* yesNo(bool yes) {
  return yes ? "Yes" : "No";
}

// A sysop's locked title and surname are the sysop's own to change.
bool lockedAgainstEditor(const Edit& edit) {
  // With both `sysop` and `locked` set, another editor is stopped and the owner is not. On an
  // account without `sysop`, the lock stops nobody here.
  return edit.account.sysop && edit.account.locked && !edit.own;
}

// The flags that one key toggles, and their lines of the screen.
struct FlagKey {
  char key;
  // This format and `echo` each take one %s, filled with Yes or No.
  const char* line;
  const char* echo;
  bool LogRecord::*flag;
  // For a flag stored as the opposite of its label: `unverified` true is shown as "Verified No".
  bool shownInverted;
};

// Kept out of the tables below because handleKey toggles whatever they hold without further
// checks; L has to pass through toggleLock.
constexpr FlagKey kLockedKey = {'L', "    <L>ocked......... %s", "Surname Locked %s",
                                &LogRecord::locked, false};
// Separate from kOtherKeys because showScreen prints the accounting line between the two groups.
constexpr FlagKey kPrivilegeKeys[] = {
    {'S', "<S>ysop.............. %s", "Sysop %s", &LogRecord::sysop, false},
    {'A', "<A>ide............... %s", "Aide %s", &LogRecord::aide, false},
    {'O', "n<O>de............... %s", "nOde %s", &LogRecord::node, false},
};
// handleKey searches the tables before its switch, so a letter added here must not be one the
// switch uses: that case would no longer be reached.
constexpr FlagKey kOtherKeys[] = {
    {'E', "p<E>rmanent.......... %s", "pErmanent %s", &LogRecord::permanent, false},
    {'T', "ne<T>user............ %s", "neTuser %s", &LogRecord::netUser, false},
    {'H', "<H>ave sound......... %s", "Sound %s", &LogRecord::haveSound, false},
    {'R', "Off-line <R>eader.... %s", "Reader %s", &LogRecord::offlineReader, false},
    {'P', "<P>roblem User....... %s", "Problem user %s", &LogRecord::problemUser, false},
    {'C', "No <C>hat............ %s", "no Chat %s", &LogRecord::noChat, false},
    {'F', "Trap to <F>ile....... %s", "trap to File %s", &LogRecord::trapToFile, false},
    {'M', "No <M>ail............ %s", "no Mail %s", &LogRecord::noMail, false},
    {'V', "<V>erified........... %s", "Verified %s", &LogRecord::unverified, true},
};

bool shownValue(const LogRecord& account, const FlagKey& key) {
  bool value = account.*key.flag;
  return key.shownInverted ? !value : value;
}

// Starts a new line instead of ending one, so the cursor stays behind the value and the next
// caller begins its own line.
void screenLine(Board& board, const char* format, const char* value) {
  newLine(board);
  printHighlight(board, format, value);
}

void flagLine(Board& board, const LogRecord& account, const FlagKey& key) {
  screenLine(board, key.line, yesNo(shownValue(account, key)));
}

void showScreen(Board& board, const LogRecord& account) {
  newLine(board);
  screenLine(board, "<N>ame............... %s", account.name.c_str());
  newLine(board);
  printText(board, "Initials............. ");
  consolePrint(board, "%s", account.initials.c_str());
  // The stored password is a hash: there is nothing to show.
  newLine(board);
  printText(board, "Password............. ");
  screenLine(board, "<Z> (Title).......... %s", account.title.c_str());
  screenLine(board, "s<U>rname............ %s", account.surname.c_str());
  flagLine(board, account, kLockedKey);
  for (const FlagKey& key : kPrivilegeKeys) flagLine(board, account, key);
  if (board.settings.config.accounting) {
    newLine(board);
    printHighlight(board, "m<I>nutes............ ");
    if (account.noAccounting)
      printText(board, "N/A");
    else
      printText(board, "%.0f", static_cast<double>(account.balance));
  }
  for (const FlagKey& key : kOtherKeys) flagLine(board, account, key);
  newLine(board);
  newLine(board);
  printHighlight(board, "<Q> to save and quit.");
}

void echoLine(Board& board, const char* text) {
  printText(board, "%s", text);
  newLine(board);
}

void toggle(Board& board, LogRecord& account, const FlagKey& key) {
  // The stored flag is flipped first and the echo reads it back. For V, `unverified` going from
  // false to true echoes "Verified No".
  account.*key.flag = !(account.*key.flag);
  printText(board, key.echo, yesNo(shownValue(account, key)));
  newLine(board);
}

void toggleLock(Board& board, Edit& edit) {
  if (lockedAgainstEditor(edit)) {
    // This branch is taken only while the lock is set, so the fixed Yes reports the unchanged
    // state.
    printText(board, kLockedKey.echo, yesNo(true));
    newLine(board);
    echoLine(board, "You can not change that!");
    return;
  }
  toggle(board, edit.account, kLockedKey);
}

// The answer to a name question, normalised; empty keeps the field.
void askField(Board& board, const char* prompt, int length, FixedString<31>& field) {
  std::string answer = askLine(board, prompt, length, false, Echo::kNormal, field.c_str());
  // Normalising comes before the test, so an answer it reduces to nothing also keeps the old
  // field.
  normalize(answer);
  if (!answer.empty()) field = answer;
}

void changeTitle(Board& board, Edit& edit) {
  echoLine(board, "Title");
  if (lockedAgainstEditor(edit))
    echoLine(board, "User has locked their title!");
  else
    askField(board, "New title", kNameField, edit.account.title);
}

void changeSurname(Board& board, Edit& edit) {
  echoLine(board, "sUrname");
  if (lockedAgainstEditor(edit))
    echoLine(board, "User has locked their surname!");
  else
    askField(board, "New surname", kSurnameField, edit.account.surname);
}

// The names registration refuses, and another account's name, which would
// make one of the two unreachable by name.
bool nameRefused(Board& board, const Edit& edit, std::string_view name) {
  // Lets the editor change just the capitals of the current name, even if that name is reserved.
  if (sameIgnoringCase(name, edit.account.name.view())) return false;
  if (reservedName(board, name)) return true;
  int position = findUserPosition(board, name);
  // logTab keeps the old name's hash until save, so a lookup may find the account being edited.
  // Changing Ann to Bob and back to Ann is therefore no clash.
  return position >= 0 && position != edit.position;
}

void changeName(Board& board, Edit& edit) {
  echoLine(board, "Name");
  std::string answer =
      askLine(board, "New name", kNameField, false, Echo::kNormal, edit.account.name.c_str());
  // The checks and the stored name both use the text without colour codes, so an answer made of
  // nothing else counts as empty and changes nothing.
  std::string name = withoutColourCodes(answer);
  if (name.empty()) return;
  if (nameRefused(board, edit, name)) {
    printText(board, "We already have a %s\n", name.c_str());
    return;
  }
  edit.account.name = name;
}

void changeAccounting(Board& board, Edit& edit) {
  echoLine(board, "mInutes");
  if (!board.settings.config.accounting) {
    echoLine(board, "Accounting turned off for system.");
    return;
  }
  LogRecord& account = edit.account;
  account.noAccounting =
      askYesNo(board, "Disable user's accounting", account.noAccounting ? 1 : 0) == kYes;
  // An exempt account keeps its balance as it was, ready for when the exemption is lifted.
  if (account.noAccounting) return;
  std::string prompt = board.settings.config.creditName.str() + "s left";
  // The balance is offered as a whole number, 12.6 as 13, and the answer is stored whole, so any
  // fraction is lost here.
  long balance = askNumber(board, prompt, 0, static_cast<long>(board.settings.config.maxBalance),
                           std::lround(account.balance));
  account.balance = static_cast<float>(balance);
}

// A sysop can no longer read a forgotten password, so the editor sets a new
// one. It must not open another account first, as at Enter Password.
void changePassword(Board& board, Edit& edit) {
  echoLine(board, "passWord");
  std::string password = askString(board, "New password", kNameField, Echo::kSecret);
  if (password.empty() || !callerPresent(board)) return;
  // The account's present password counts as taken too; checkPassword lets it be given again.
  // Unlike the caller's own password command, a refusal returns to the key loop instead of asking
  // again.
  if (password.size() < 2 ||
      (passwordHashTaken(board, password) && !checkPassword(edit.account, password))) {
    printText(board, "\n Poor password\n ");
    return;
  }
  if (!setPassword(edit.account, password, board.caller.loginState.boardSalt))
    fatalError(board, "low mem");
  edit.passwordChanged = true;
}

// One key; false when the key loop ends.
bool handleKey(Board& board, Edit& edit, std::uint8_t key, bool& screenDue) {
  using Keys = std::span<const FlagKey>;
  // Keys arrive in upper case, as the tables and the switch expect.
  for (Keys keys : {Keys(kPrivilegeKeys), Keys(kOtherKeys)})
    for (const FlagKey& flag : keys)
      if (flag.key == key) {
        toggle(board, edit.account, flag);
        return true;
      }
  switch (key) {
    case kEnter:
    case '\r':
    case '?':
      echoLine(board, "Menu");
      // editKeys has already set screenDue for the next round, so this makes the screen appear for
      // experts as well.
      screenDue = true;
      return true;
    case 'I':
      changeAccounting(board, edit);
      return true;
    case 'L':
      toggleLock(board, edit);
      return true;
    case 'N':
      changeName(board, edit);
      return true;
    case 'Q':
      echoLine(board, "Quit");
      return false;
    case 'U':
      changeSurname(board, edit);
      return true;
    case 'W':
      changePassword(board, edit);
      return true;
    case 'Z':
      changeTitle(board, edit);
      return true;
    default:
      printText(board, "%c ? for help", key);
      newLine(board);
      return true;
  }
}

// The key loop; false when the caller left, so that nothing is written.
bool editKeys(Board& board, Edit& edit) {
  bool screenDue = true;
  for (;;) {
    // The screen, the question and the echoes are sent whole: keys typed
    // meanwhile wait for "Change: ", and paging starts afresh after them.
    board.caller.flags.outputState = kOutputUninterruptible;
    if (screenDue) showScreen(board, edit.account);
    // Decided before the key is handled, so that the menu keys can still override it. The first
    // screen is shown to everyone; later ones come unasked only to non-experts.
    screenDue = !board.caller.session.expert;
    if (!callerPresent(board)) return false;
    newLine(board);
    printText(board, "Change: ");
    // The key itself is not echoed, as its handler prints a word or line for it. The caller's mode
    // is put back before handleKey, whose questions need it.
    EchoMode echo = board.caller.session.echoMode;
    board.caller.session.echoMode = EchoMode::kSilent;
    std::uint8_t key = waitKey(board);
    board.caller.session.echoMode = echo;
    // Checked again after the wait, so that whatever waitKey returned for a lost caller is not
    // taken as a command.
    if (!callerPresent(board)) return false;
    key = static_cast<std::uint8_t>(std::toupper(key));
    if (!handleKey(board, edit, key, screenDue)) return true;
  }
}

// "name has: Sysop Priv: ..." for the trap log; never the password.
std::string changeSummary(const BoardSettings& settings, const LogRecord& account,
                          std::string_view typed) {
  // Starts with the name given to editAccount, so after a renaming the log line still shows the
  // name the account was looked up by.
  std::string text = std::string(typed) + " has:";
  if (account.sysop) text += " Sysop Priv:";
  if (account.aide) text += " Aide Priv:";
  if (account.node) text += " Node status:";
  if (settings.config.accounting) {
    // snprintf cuts the text to this size if the credit name is long.
    char balance[96];
    if (account.noAccounting)
      std::snprintf(balance, sizeof balance, " No Accounting:");
    else
      std::snprintf(balance, sizeof balance, " %.0f %s:", static_cast<double>(account.balance),
                    settings.config.creditName.c_str());
    text += balance;
  }
  if (account.permanent) text += " Permanent Log Entry:";
  if (account.netUser) text += " Network User:";
  if (account.problemUser) text += " Problem User:";
  if (account.noMail) text += " No Mail:";
  if (account.unverified) text += " Un-Verified:";
  return text;
}

// The caller's own account: the session follows the saved record, except
// for the session's sysop status, which the sysop menu sets again when it
// ends. Time spent exempt from accounting is not charged afterwards.
void takeOwnAccount(Board& board, const LogRecord& account) {
  bool sessionSysop = board.caller.session.sysop;
  bool wasExempt = board.caller.logBuf.noAccounting;
  board.caller.logBuf = account;
  if (board.settings.config.accounting) {
    // The assignment above has already brought in the new exemption. The old one is put back so
    // that setNoAccounting makes the change itself, starting from the state the session was in.
    board.caller.logBuf.noAccounting = wasExempt;
    setNoAccounting(board, account.noAccounting);
  }
  copySessionFromLog(board);
  board.caller.session.sysop = sessionSysop;
}

void save(Board& board, Edit& edit, std::string_view typed) {
  const LogRecord& account = edit.account;
  // Both log entries come before takeOwnAccount, which overwrites logBuf: a caller who renamed
  // their own account is logged as the changer under the old name.
  trap(board, kTrapSysop, "%s", changeSummary(board.settings, account, typed).c_str());
  if (edit.passwordChanged)
    trap(board, kTrapPassword, "Password of %s changed by %s", account.name.c_str(),
         board.caller.logBuf.name.c_str());
  if (edit.own) takeOwnAccount(board, account);
  putLog(board, account, edit.slot);
  // The index has to follow the record, or the account could not be found by its new name. The
  // initials hash stays, since the editor does not change initials.
  LogTabEntry& entry = board.store.logTab[edit.position];
  entry.permanent = account.permanent;
  entry.nameHash = nameHash(account.name.view());
  if (edit.passwordChanged) entry.passwordHash = passwordNameHash(account);
}

}  // namespace

// The name may lack a terminating null, hence the length passed with %.*s. An empty name is
// reported as unknown without a search.
void editAccount(Board& board, std::string_view name) {
  int position = name.empty() ? -1 : findUserPosition(board, name);
  if (position < 0) {
    printText(board, "No '%.*s' known. \n ", static_cast<int>(name.size()), name.data());
    return;
  }
  Edit edit{board.caller.logScratch, position, board.store.logTab[position].slot, false};
  getLog(board, edit.account, edit.slot);
  edit.own = isOwnAccount(board, edit.slot);
  if (edit.own) {
    // For the caller's own account, the copy in logBuf replaces the record just read.
    // takeOwnAccount later assigns the edited copy back to logBuf whole, so starting from the
    // stored record could undo changes made during the session.
    sessionIntoLogBuf(board);
    edit.account = board.caller.logBuf;
  }
  bool quit = editKeys(board, edit);
  // Undoes the state set by editKeys on both ways out, before the save question is printed.
  board.caller.flags.outputState = kOutputNormal;
  if (!quit) return;
  if (askYesNo(board, "Save changes", 0) != kYes) return;
  save(board, edit, name);
}

}  // namespace varx
