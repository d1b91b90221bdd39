/*
 * Runs the one-key menus through which aides and sysops reach the board's special functions. Each
 * menu is a constant table, and runKey finds the row for a key, prints its echo, checks its
 * requirement and calls its operation with the Board. sysopMenu loops over its table after raising
 * the session to sysop rights, while the aide, group and hall menus handle one key and return. The
 * sysop table leads into those three, so their operations then run with the raised rights. Within
 * sysopMenu, only Abort puts the earlier session state back.
 */
#include "admin/menus.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "admin/chat.h"
#include "board/board.h"
#include "board/group_lookup.h"
#include "clock/date_time.h"
#include "cron/cron.h"
#include "device/modem.h"
#include "device/trap.h"
#include "doors/applications.h"
#include "files/file_commands.h"
#include "halls/group_admin.h"
#include "halls/hall_admin.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "messages/message_ops.h"
#include "rooms/room_edit.h"
#include "store/config_reader.h"
#include "store/configure.h"
#include "store/external_files.h"
#include "users/account_commands.h"
#include "users/account_editor.h"
#include "users/user_settings.h"

namespace varx {

namespace {

constexpr int kNameLength = 30;

// What a key needs before its operation may run.
enum class Needs {
  kNothing,
  kDirectoryRoom,
  // #AIDEHALL, or the session's sysop status.
  kHallRights,
};

// One row of a menu. An echo that starts with a backspace prints the name over the typed key.
// `run` is a plain function pointer, so a lambda in a table cannot capture and works from the
// Board it is passed.
struct MenuKey {
  char key;
  const char* echo;  // null: the key stays shown as typed
  Needs needs;
  void (*run)(Board&);
};

// Prints the refusal itself, so the caller only has to skip the operation.
bool mayRun(Board& board, Needs needs) {
  switch (needs) {
    case Needs::kNothing:
      return true;
    case Needs::kDirectoryRoom:
      if (board.place.roomBuf.flags.directory) return true;
      printText(board, "%s", board.caller.session.expert ? "? " : "\n Not a directory room.");
      return false;
    case Needs::kHallRights:
      // With aideHall set, an aide passes without sysop status; with it clear, session.sysop alone
      // decides.
      if (board.settings.config.aideHall || board.caller.session.sysop) return true;
      printText(board, " Must be a Sysop!\n");
      return false;
  }
  // Reached only by a value outside the enumeration, which is refused.
  return false;
}

// Echo, permission and operation of `key` in `menu`; the hint for a key the
// menu does not have.
void runKey(Board& board, std::span<const MenuKey> menu, std::uint8_t key) {
  // The first matching row ends the search, so a second row with the same key would never run.
  for (const MenuKey& entry : menu) {
    // Both sides are compared as unsigned bytes: where char is signed, a table key of 0x80 or
    // above would otherwise turn negative and never match.
    if (static_cast<std::uint8_t>(entry.key) != key) continue;
    if (entry.echo != nullptr) printText(board, "%s", entry.echo);
    // The echo is already out, so a refusal appears after the function's name.
    if (mayRun(board, entry.needs)) entry.run(board);
    return;
  }
  printText(board, "%s", board.caller.session.expert ? " ?\n " : "\n '?' for menu.\n ");
}

// The tables hold their letters in upper case, so the key is folded first: 'k' finds the row for
// 'K'.
std::uint8_t readMenuKey(Board& board) {
  return upperKey(waitKey(board));
}

// The text is passed as an argument to "%s", so a percent sign in a line is printed and not taken
// as a format.
void highlightLines(Board& board, std::initializer_list<const char*> lines) {
  for (const char* line : lines) printHighlight(board, "%s", line);
}

// ------------------------------------------------------------ Aide menu

void aideChat(Board& board) {
  SysopConsoleState& console = board.devices.sysopConsole;
  console.callerWantsChat = true;
  // The aide asked for the chat: the console's chat-off switch does not
  // hold it back.
  bool chatOff = console.chatOff;
  console.chatOff = false;
  // An aide at the console goes straight into the chat; from anywhere else the sysop has to be
  // rung.
  if (atConsole(board))
    chatMode(board);
  else
    ringSysop(board);
  // The switch gets its earlier value back, so it is lifted for this one request only.
  console.chatOff = chatOff;
}

// For example, 'h' is folded to 'H' and its echo printed; with aideHall and session.sysop both
// false, mayRun then refuses and hallRoomChange is not called.
constexpr MenuKey kAideKeys[] = {
    {'?', nullptr, Needs::kNothing, [](Board& b) { showHelpFile(b, "aide.mnu", true); }},
    {'A', "\bAttributes ", Needs::kDirectoryRoom, changeAttributesCommand},
    {'C', "\bChat\n ", Needs::kNothing, aideChat},
    {'E', "\bEdit room\n  \n", Needs::kNothing, [](Board& b) { editRoom(b); }},
    {'F', "\bFile set\n  \n", Needs::kNothing, fileSetCommand},
    {'G', "\bGroup membership\n  \n", Needs::kNothing, setMembership},
    {'H', "\bHallway changes\n  \n", Needs::kHallRights, hallRoomChange},
    {'I', "\bInsert message\n ", Needs::kNothing, insertMessage},
    {'K', "\bKill room\n ", Needs::kNothing, killRoom},
    {'L', "\bList group", Needs::kNothing, listGroup},
    {'M', "\bMove file ", Needs::kNothing, moveFileToCommand},
    {'R', "\bRename file ", Needs::kDirectoryRoom, renameInRoomCommand},
    {'S', "\bSet file info\n ", Needs::kDirectoryRoom, setCommentsCommand},
    {'U', "\bUnlink file\n ", Needs::kDirectoryRoom, unlinkOneCommand},
    {'V', "\bView Help Text File\n ", Needs::kNothing, [](Board& b) { showBlurb(b, "aide"); }},
    {'W', "\bWindow into hallway\n ", Needs::kHallRights, toggleWindow},
};

// ------------------------------------------------- Group and hall menus

void listGroupKeys(Board& board) {
  newLine(board);
  highlightLines(board, {" <K>ill group\n", " <N>ew group\n", " <G>lobal membership\n",
                         " <U>ser global membership\n"});
  newLine(board);
  // The list ends without a line break; sysopMenu starts a new line before its next prompt.
  printHighlight(board, " <R>ename group");
}

// No row asks for rights, because sysopMenu has already set session.sysop when its 'G' key leads
// here.
constexpr MenuKey kGroupKeys[] = {
    {'?', nullptr, Needs::kNothing, listGroupKeys},
    {'G', "\bGlobal Group membership\n  \n", Needs::kNothing, globalGroupMembership},
    {'K', "\bKill group", Needs::kNothing, killGroup},
    {'N', "\bNew group", Needs::kNothing, newGroup},
    {'R', "\bRename group", Needs::kNothing, renameGroup},
    {'U', "\bGlobal user membership\n  \n", Needs::kNothing, globalUserMembership},
};

void listHallKeys(Board& board) {
  newLine(board);
  highlightLines(board, {" <F>orce\n", " <G>lobal hall func\n", " <K>ill\n", " <L>ist\n",
                         " <N>ew\n", " <R>ename "});
}

constexpr MenuKey kHallKeys[] = {
    {'?', nullptr, Needs::kNothing, listHallKeys},
    {'F', "\bForce access", Needs::kNothing, forceAccess},
    {'G', "\bGlobal Hall func", Needs::kNothing,
     [](Board& b) {
       // This echo does not end its line, so the break comes before the operation's own output.
       newLine(b);
       globalHallFunc(b);
     }},
    {'K', "\bKill hallway", Needs::kNothing, killHall},
    {'L', "\bList halls", Needs::kNothing, listAllHalls},
    {'N', "\bNew hall", Needs::kNothing, newHall},
    {'R', "\bRename hall", Needs::kNothing, renameHall},
};

// ----------------------------------------------------------- Sysop menu

// The shell runs only for the sysop at the console.
void shell(Board& board, bool swapped) {
  newLine(board);
  if (atConsole(board)) dosShell(board, swapped);
}

// Only raises a flag: the menu loop sees it in menuGoesOn and ends. The console test comes first,
// so a remote sysop is not even asked to confirm.
void exitToDos(Board& board) {
  newLine(board);
  if (atConsole(board) && askYesNo(board, "Confirm", 0) == kYes) board.caller.flags.exitRequest = 1;
}

// The date and time are asked for, set and shown again.
void changeDate(Board& board) {
  showDateTime(board, true);
}

void editUser(Board& board) {
  std::string who = askString(board, "who", kNameLength, Echo::kNormal);
  editAccount(board, who);
}

// Enter: one of the setting files is read again. A file that cannot be read
// ends the board as it would at start-up.
void enterSettingFile(Board& board) {
  // A second key picks the file, following the "Enter " echo of the sysop menu.
  switch (readMenuKey(board)) {
    case 'C':
      printText(board, "\bConfig.vrx\n ");
      stopOnSettingsFailure(board, readConfigFile(board, false), kConfigMissingStatus);
      // Comes after the failure check, so the warnings are logged for a file that was read.
      trapSettingsWarnings(board);
      break;
    case 'E':
      printText(board, "\bExternal.vrx\n ");
      stopOnSettingsFailure(board, readExternalFile(board), 1);
      break;
    case 'G':
      printText(board, "\bGrpdata.vrx\n ");
      // The reader is handed findGroup as its way to look up a group name, so the names in the
      // file are matched against this board's groups.
      stopOnSettingsFailure(
          board,
          readGrpdataFile(board,
                          [&board](std::string_view name) { return findGroup(board, name); }),
          1);
      break;
    case '?':
      printText(board, "  <C>onfig.vrx\n ");
      printText(board, " <E>xternal.vrx\n ");
      printText(board, " <G>rpdata.vrx\n ");
      newLine(board);
      break;
    default:
      // An unknown key is rubbed out and nothing is read again.
      printText(board, "\b\n ");
      break;
  }
}

// 'A' has no row because sysopMenu handles it before the lookup. 'F' has no echo because aideMenu
// prints its own title over the key. '!' and '@' differ only in the `swapped` argument they give
// the shell.
constexpr MenuKey kSysopKeys[] = {
    {'!', "\b ", Needs::kNothing, [](Board& b) { shell(b, false); }},
    {'@', "\b ", Needs::kNothing, [](Board& b) { shell(b, true); }},
    {'#', "\bRead by message number\n ", Needs::kNothing, readByNumber},
    {'*', "\bUnlink file(s)\n ", Needs::kDirectoryRoom, unlinkPatternCommand},
    {'?', nullptr, Needs::kNothing, [](Board& b) { showHelpFile(b, "sysop.mnu", true); }},
    {'C', "\bCron special: ", Needs::kNothing, cronMenu},
    {'D', "\bDate change\n ", Needs::kNothing, changeDate},
    {'E', "\bEnter ", Needs::kNothing, enterSettingFile},
    {'F', nullptr, Needs::kNothing, [](Board& b) { aideMenu(b, 0); }},
    {'G', "\bGroup special: ", Needs::kNothing, groupSpecial},
    {'H', "\bHallway special: ", Needs::kNothing, hallSpecial},
    {'K', "\bKill account\n ", Needs::kNothing, killAccount},
    {'L', "\bLogin enabled\n ", Needs::kNothing,
     [](Board& b) { b.caller.loginState.loginEnabled = true; }},
    {'M', "\bMass delete\n ", Needs::kNothing, deleteAllFrom},
    {'N', "\bNewUser Verification\n ", Needs::kNothing, verifyUsers},
    {'O', "\bOff hook\n ", Needs::kNothing,
     [](Board& b) {
       // A remote sysop sees the echo, but the modem is left alone.
       if (atConsole(b)) modemOffHook(b);
     }},
    {'R', "\bReset file info\n ", Needs::kDirectoryRoom, resetInfoCommand},
    {'S', "\bShow user\n ", Needs::kNothing, showOtherUser},
    {'U', "\bUserlog edit\n ", Needs::kNothing, editUser},
    {'V', "\bView Help Text File\n ", Needs::kNothing, [](Board& b) { showBlurb(b, "sysop"); }},
    {'X', "\bExit to MS-DOS\n ", Needs::kNothing, exitToDos},
    {'Z', "\bZap empty rooms\n ", Needs::kNothing, zapEmptyRooms},
};

// The menu stops without giving anything back when the board ends or a
// remote sysop's carrier goes.
bool menuGoesOn(const CallerState& caller) {
  // A local session needs no carrier. A remote one with onLine set and carrierLost set stops the
  // menu, and exitRequest stops it in both cases.
  const SessionFlags& f = caller.flags;
  if (f.exitRequest) return false;
  return f.localSession || (f.onLine && !f.carrierLost);
}

}  // namespace

// A preset key was not typed at this prompt, so it is echoed here; with 0 the menu waits for a
// key. Both then take the same path through runKey.
void aideMenu(Board& board, char presetKey) {
  printColour(board, '2', "\bAide special fn:");
  printText(board, " ");
  std::uint8_t key = static_cast<std::uint8_t>(presetKey);
  if (key != 0)
    echoKey(board, key);
  else
    key = waitKey(board);
  runKey(board, kAideKeys, upperKey(key));
}

void groupSpecial(Board& board) {
  runKey(board, kGroupKeys, readMenuKey(board));
}

void hallSpecial(Board& board) {
  runKey(board, kHallKeys, readMenuKey(board));
}

void sysopMenu(Board& board) {
  SessionFlags& f = board.caller.flags;
  // Cleared on entry, so a request raised while the menu runs is still set afterwards.
  f.sysopMenuRequest = 0;
  // Saved before the takeover below can overwrite it; Abort needs the earlier value.
  const std::uint8_t wasLocal = f.localSession;
  // Asked for at the console during another user's call (or with nobody on
  // line): the console has the session while the menu runs.
  if (!f.onLine || !board.caller.session.sysop) f.localSession = f.consoleMode = 1;
  // Set for every entry, including a console takeover from a caller without sysop rights; Abort
  // works the right out again.
  board.caller.session.sysop = true;

  while (menuGoesOn(board.caller)) {
    dropAideMessage(board);
    // Set anew in each round, so the prompt does not depend on the state an operation left behind.
    f.outputState = kOutputUninterruptible;
    newLine(board);
    printColour(board, '2', "Privileged function:");
    printText(board, " ");
    // Covers only the wait for the menu key; input read by the operations runs under kOther.
    f.inputContext = InputContext::kSysopMenu;
    std::uint8_t key = readMenuKey(board);
    f.inputContext = InputContext::kOther;
    // Handled here and not in the table because it needs wasLocal and must leave the loop.
    if (key == 'A') {
      printText(board, "\bAbort\n ");
      // After a takeover from a remote caller without sysop rights, wasLocal is 0, so localSession
      // and consoleMode return to 0 and session.sysop to false.
      f.localSession = wasLocal;
      f.consoleMode = wasLocal ? 1 : 0;
      // Taken from the account and not from a saved copy, so a change to logBuf.sysop made during
      // the menu counts. With nobody logged in the right is dropped.
      board.caller.session.sysop = f.loggedIn && board.caller.logBuf.sysop;
      return;
    }
    // A key without a row only prints the hint, and the loop asks again.
    runKey(board, kSysopKeys, key);
  }
}

}  // namespace varx
