// Read User-log: the accounts in the order of their latest calls.
#include <string>

#include "board/board.h"
#include "board/group_lookup.h"
#include "clock/format_time.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/reading_group.h"
#include "store/file_dir.h"
#include "store/record_files.h"
#include "users/account_commands.h"
#include "users/login.h"

namespace varx {

namespace {

// Who the list is for: one position, a name pattern, a group's members.
struct Selection {
  // -1 here and in group means no restriction, as does an empty pattern, so a default Selection
  // matches every account.
  int position = -1;
  std::string pattern;
  int group = -1;
};

// Either the board opens the list to everyone, or the viewer is a sysop, or an aide on a board
// that lets aides read it.
bool mayListUsers(const Board& board) {
  const SessionSettings& s = board.caller.session;
  return board.settings.config.readLog || s.sysop || (s.aide && board.settings.config.aideReadLog);
}

// The one user asked for; false when the answer names nobody.
bool askOneUser(Board& board, Selection& selection) {
  std::string name = askString(board, "user", 30, Echo::kNormal);
  // An exact name is tried before the wildcards, so an account whose name contains "?" or "*" can
  // still be picked by itself.
  selection.position = findUserPosition(board, name);
  if (selection.position >= 0) return true;
  if (name.find_first_of("?*[") != std::string::npos) {
    selection.pattern = name;
    return true;
  }
  printText(board, " \nNo such user!\n ");
  return false;
}

// The account stores the group's generation from when it was let in. A group whose generation has
// since changed no longer matches, so old members drop out without their records being rewritten.
bool memberOf(const RecordStore& store, const LogRecord& account, int group) {
  const GroupRecord& record = store.groupTable[group];
  return record.inUse && account.groupGen[group] == record.gen;
}

// The restrictions add up: an account must pass each one that is set, so a pattern with a group
// lists only the members whose names match.
bool selected(const Board& board, const Selection& selection, int position,
              const LogRecord& account) {
  if (selection.position >= 0 && position != selection.position) return false;
  if (!selection.pattern.empty() && !wildMatch(account.name.view(), selection.pattern))
    return false;
  return selection.group < 0 || memberOf(board.store, account, selection.group);
}

// Each flag has a fixed column, and a blank where it is not set, so the lists line up: an aide
// with a permanent account reads "A P" and then blanks. The letter S appears twice and is told
// apart by its column, the sixth for sysop and the last for sound.
std::string flagField(const LogRecord& a, bool sysop) {
  const std::pair<bool, char> flags[] = {
      {a.aide, 'A'},       {a.problemUser, 'T'}, {a.permanent, 'P'},     {a.unlisted, 'U'},
      {a.netUser, 'N'},    {a.sysop, 'S'},       {a.noMail, 'M'},        {a.unverified, 'V'},
      {a.dungeoned, 'D'},  {a.moderator, 'm'},   {a.offlineReader, 'R'}, {a.noChat, 'C'},
      {a.trapToFile, 'F'}, {a.haveSound, 'S'},
  };
  std::string field(14, ' ');
  // The first ten columns are for any viewer given this field; the last four are filled in only
  // for a sysop.
  for (std::size_t i = 0; i < field.size(); ++i)
    if (flags[i].first && (i < 10 || sysop)) field[i] = flags[i].second;
  return field;
}

void showAccount(Board& board, const LogRecord& a, bool verbose) {
  const SessionSettings& viewer = board.caller.session;
  const ConfigRecord& config = board.settings.config;
  newLine(board);
  if (verbose) {
    std::string last = formatTime(board, 79, config.vDateStamp.view(), a.lastCall);
    auto calls = static_cast<unsigned long>(a.callNumber);
    if (config.surnames) {
      printText(board, " [%s] %s [%s]", a.title.c_str(), a.name.c_str(), a.surname.c_str());
      newLine(board);
      printText(board, " #%lu %s", calls, last.c_str());
    } else {
      printText(board, " %-30s #%lu %s", a.name.c_str(), calls, last.c_str());
    }
  } else {
    printText(board, " %-30s", a.name.c_str());
  }
  if (viewer.aide) {
    if (config.accounting) {
      if (a.noAccounting)
        printText(board, " %10s", "N/A");
      else
        printText(board, " %10.2f", a.balance);
    }
    printText(board, " %s", flagField(a, viewer.sysop).c_str());
  }
  // An unlisted node is marked as one only to aides; others can meet such a line when it is their
  // own account.
  if (a.node && (viewer.aide || !a.unlisted)) printText(board, " (Node) ");
  if (verbose) newLine(board);
}

}  // namespace

void listUsers(Board& board, bool verbose, bool byUser, bool groupOnly) {
  if (!mayListUsers(board)) return;
  Selection selection;
  if (byUser && !askOneUser(board, selection)) return;
  const SessionSettings& viewer = board.caller.session;
  // A viewer without the right to filter by group is not refused: the group stays -1 and the list
  // covers everybody.
  if (groupOnly && (board.settings.config.readLLog || viewer.aide || viewer.sysop)) {
    selection.group = askReadingGroup(board);
    // -2 ends the command, whereas -1 would go on without a group.
    if (selection.group == -2) return;
  }
  if (!viewer.expert) printText(board, " \n \n <J>ump <N>ext <P>ause <S>top");
  // 0 stands for no particular user, which is unambiguous because entries with a zero name hash
  // are skipped below.
  std::uint16_t wantedHash =
      selection.position >= 0 ? board.store.logTab[selection.position].nameHash : 0;
  // The shared scratch record is overwritten by each account read, so nothing from one round may
  // be kept for the next.
  LogRecord& account = board.caller.logScratch;
  for (std::size_t i = 0; i < board.store.logTab.size(); ++i) {
    if (board.caller.flags.outputState == kOutputStop || board.caller.flags.carrierLost) break;
    const LogTabEntry& entry = board.store.logTab[i];
    if (entry.passwordHash == 0 || entry.nameHash == 0) continue;
    // Compares hashes in the table first to spare reading the records of other users; selected()
    // then settles it by position, as two names could share a hash.
    if (wantedHash != 0 && entry.nameHash != wantedHash) continue;
    getLog(board, account, entry.slot);
    int position = static_cast<int>(i);
    if (!selected(board, selection, position, account)) continue;
    // A logged-in caller's account stands at the top of the table. It is shown to its owner even
    // when it is unlisted.
    bool own = position == 0 && board.caller.flags.loggedIn;
    if (own || (account.inUse && (viewer.aide || !account.unlisted)))
      showAccount(board, account, verbose);
  }
}

}  // namespace varx
