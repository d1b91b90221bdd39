// Who belongs to which group: the aide's change of one membership, the
// sysop's walks over every account or every group, and the verification of
// new accounts.
#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/group_lookup.h"
#include "board/room_access.h"
#include "device/trap.h"
#include "halls/group_admin.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "rooms/room_admin.h"
#include "store/password_hash.h"
#include "store/record_files.h"
#include "users/account_commands.h"
#include "users/account_editor.h"
#include "users/login.h"

namespace varx {

namespace {

// Writes `account`, read from log slot `slot`, and keeps logBuf's entry for
// `group` in step when the account is the logged-in user's own.
void putMembership(Board& board, const LogRecord& account, int slot, int group) {
  // The log file is written first. Only this group's generation is then copied into logBuf, so the
  // rest of the logged-in user's record in memory stays as the session has it.
  putLog(board, account, slot);
  if (isOwnAccount(board, slot)) board.caller.logBuf.groupGen[group] = account.groupGen[group];
}

constexpr int kNameLength = 30;

// kBoth passes this test and the next. The walks pick the test by the account's present state:
// removes() for a member, adds() for anyone else.
bool adds(MembershipMode mode) {
  return mode != MembershipMode::kRemove;
}
bool removes(MembershipMode mode) {
  return mode != MembershipMode::kAdd;
}

// Both hashes must be nonzero. The walks test this before getLog, so the slot of a freed account
// is passed over unread.
bool inUse(const LogTabEntry& entry) {
  return entry.passwordHash != 0 && entry.nameHash != 0;
}

// Joins or leaves and writes the trap line; the text of the change, as it
// goes to Aide>.
std::string changeMembership(Board& board, LogRecord& account, int group, bool join,
                             TrapCategory category) {
  // The callers follow this with putMembership, which writes the record; a new caller must do the
  // same.
  const char* groupName = board.store.groupTable[group].name.c_str();
  char text[160];
  if (join) {
    joinGroup(board, account, group);
    std::snprintf(text, sizeof text, "%s added to group %s by %s", account.name.c_str(), groupName,
                  userName(board));
  } else {
    leaveGroup(board, account, group);
    std::snprintf(text, sizeof text, "%s kicked out of group %s by %s", account.name.c_str(),
                  groupName, userName(board));
  }
  // The text goes through "%s" because user and group names are part of it, and a percent sign in
  // one must not be read as a format.
  trap(board, category, "%s", text);
  return text;
}

// What the walk does next: kKept goes on to the next item, kChanged makes the walk save the record
// first, kAbort ends it.
enum class Offer { kKept, kChanged, kAbort };

// One change offered in a walk, three-way; a change is spooled. A caller
// who is gone ends the walk like Abort.
Offer offerChange(Board& board, LogRecord& account, int group, bool join, TrapCategory category) {
  // Question kind 3 has a third answer besides yes and no, and whatever is neither yes nor no ends
  // the walk.
  int answer = askYesNo(board, join ? "Add to group" : "Remove from group", 3);
  if (answer == kNo) return Offer::kKept;
  if (answer != kYes) return Offer::kAbort;
  aideMessage(board, " %s\n", changeMembership(board, account, group, join, category).c_str());
  return Offer::kChanged;
}

// The account is freed as the sysop's Kill account frees it: its logTab
// entry stays in place with no hashes, the record keeps nothing that opens it.
void verifyAccount(Board& board, LogRecord& account, int slot) {
  // A copy, because `account` is the shared logScratch, which userAllGroups fills again through
  // its own findUser.
  std::string name = account.name.str();
  account.unverified = false;
  if (isOwnAccount(board, slot)) board.caller.logBuf.unverified = false;
  char text[96];
  std::snprintf(text, sizeof text, "%s verified by %s", name.c_str(), userName(board));
  trap(board, kTrapSysop, "%s", text);
  aideMessage(board, " %s\n", text);
  // The record must be written before the two questions below. userAllGroups looks the account up
  // again by name and writes back what it found, so a later write here would lose the order of
  // changes.
  putLog(board, account, slot);
  if (askYesNo(board, "Edit account", 0) == kYes) editAccount(board, name);
  // userAllGroups posts the spool when it ends, so the "verified" line goes out together with the
  // joins. With kAdd only groups the account is not yet in are offered.
  if (askYesNo(board, "Add to groups", 0) == kYes) userAllGroups(board, name, MembershipMode::kAdd);
}

// `position` is the index in logTab, not the log slot that getLog and putLog take. The name is
// printed and trapped before freeAccount is given the record.
void offerKill(Board& board, std::size_t position, LogRecord& account) {
  if (askYesNo(board, "Kill account", 0) != kYes) return;
  printText(board, "\n '%s' terminated.\n ", account.name.c_str());
  trap(board, kTrapSysop, "Un-verified user %s terminated", account.name.c_str());
  freeAccount(board, position, account);
}

// The caller stopped the output or pressed a key that stops it.
bool walkStopped(Board& board) {
  // checkPause comes last, so it is not called once the output is stopped or the carrier lost.
  return board.caller.flags.outputState == kOutputStop || board.caller.flags.carrierLost ||
         checkPause(board);
}

}  // namespace

void setMembership(Board& board) {
  std::string name = askString(board, "group", kNameLength, Echo::kNormal);
  int group = findGroupOrPrefix(board, name);
  if (group >= 0) {
    const GroupRecord& record = board.store.groupTable[group];
    // A locked or hidden group gets the same answer as a name that does not exist, so the reply
    // does not tell an aide that the group is there.
    if ((record.lockedFromAides && !board.caller.session.sysop) ||
        (record.hidden && !isGroupMember(board, group)))
      group = -1;
  }
  if (group < 0) {
    printText(board, "\n No such group.");
    return;
  }
  std::string who = askString(board, "who", kNameLength, Echo::kNormal);
  LogRecord& account = board.caller.logScratch;
  int slot = who.empty() ? -1 : findUser(board, who, account);
  if (slot < 0) {
    printText(board, "No '%s' known. \n ", who.c_str());
    return;
  }
  // The present state picks the one question asked: a member can only be removed, anyone else only
  // added.
  bool member = isMember(board, account, group);
  // Stays empty when the question is declined; the record is then written back unchanged and no
  // notice is posted.
  std::string change;
  if (askYesNo(board, member ? "Remove from group" : "Add to group", 0) == kYes)
    change = changeMembership(board, account, group, !member, kTrapAide);
  putMembership(board, account, slot, group);
  if (!change.empty()) aideNotice(board, change);
}

MembershipMode askMembershipMode(Board& board) {
  printColour(board, '2', " Add, remove, or both (A/R/[B]): ");
  // Any key but A or R gives kBoth, the default shown in brackets.
  switch (upperKey(waitKey(board))) {
    case 'A':
      printText(board, "\bAdd\n ");
      return MembershipMode::kAdd;
    case 'R':
      printText(board, "\bRemove\n ");
      return MembershipMode::kRemove;
    default:
      printText(board, "\bBoth\n ");
      return MembershipMode::kBoth;
  }
}

void groupAllUsers(Board& board, std::string_view name, MembershipMode mode) {
  int group = findVisibleGroup(board, name);
  if (group < 0) {
    printText(board, "\n No such group.");
    return;
  }
  // Here a locked group is reported as locked, while setMembership answers that there is no such
  // group.
  if (board.store.groupTable[group].lockedFromAides && !board.caller.session.sysop) {
    printText(board, "\n Group is locked.");
    return;
  }
  LogRecord& account = board.caller.logScratch;
  for (const LogTabEntry& entry : board.store.logTab) {
    if (!inUse(entry)) continue;
    // The scratch record is read afresh for each account, so a change must be saved before the
    // next turn overwrites it.
    getLog(board, account, entry.slot);
    bool member = isMember(board, account, group);
    // With kAdd a member is skipped, since removes(kAdd) is false, and a non-member is offered;
    // kRemove is the reverse, and kBoth offers every account in use.
    if (member ? !removes(mode) : !adds(mode)) continue;
    printText(board, " %s", account.name.c_str());
    // Joins are an aide's kind of change, removals the sysop's.
    Offer offer = offerChange(board, account, group, !member, member ? kTrapSysop : kTrapAide);
    // Changes made before an abort stand, because each was saved in its own turn.
    if (offer == Offer::kAbort) break;
    if (offer == Offer::kChanged) putMembership(board, account, entry.slot, group);
  }
}

void userAllGroups(Board& board, std::string_view name, MembershipMode mode) {
  LogRecord& account = board.caller.logScratch;
  // The account is read once, before the loop. Each change builds on the same record in memory, so
  // a later write also carries the earlier joins and removals.
  int slot = name.empty() ? -1 : findUser(board, name, account);
  if (slot < 0) {
    // A string_view need not end in a NUL, so its length is passed along.
    printText(board, "No '%.*s' known. \n ", static_cast<int>(name.size()), name.data());
    return;
  }
  for (int group = 0; group < kMaxGroups; ++group) {
    const GroupRecord& record = board.store.groupTable[group];
    if (!record.inUse || (record.lockedFromAides && !board.caller.session.sysop)) continue;
    if (record.hidden && !isGroupMember(board, group)) continue;
    // The name is printed before the mode is tested, so groups that the mode skips are listed too,
    // without a question.
    printText(board, " %s", record.name.c_str());
    bool member = isMember(board, account, group);
    if (member ? !removes(mode) : !adds(mode)) continue;
    // Here removals are the aide's kind of change, joins the sysop's.
    Offer offer = offerChange(board, account, group, !member, member ? kTrapAide : kTrapSysop);
    if (offer == Offer::kAbort) break;
    if (offer == Offer::kChanged) putMembership(board, account, slot, group);
  }
  // Reached after an abort as well, so the changes made up to then are posted; an unknown user
  // returns earlier.
  postAideMessage(board);
}

void globalGroupMembership(Board& board) {
  MembershipMode mode = askMembershipMode(board);
  std::string name = askString(board, "group", kNameLength, Echo::kNormal);
  groupAllUsers(board, name, mode);
  // groupAllUsers only spools its changes, so the post is made here.
  postAideMessage(board);
}

void globalUserMembership(Board& board) {
  MembershipMode mode = askMembershipMode(board);
  std::string name = askString(board, "who", kNameLength, Echo::kNormal);
  // No post is needed here, as userAllGroups makes its own.
  userAllGroups(board, name, mode);
}

void verifyUsers(Board& board) {
  // A stop left over from earlier output would otherwise end the walk at its first walkStopped
  // test.
  board.caller.flags.outputState = kOutputNormal;
  LogRecord& account = board.caller.logScratch;
  // Walks by index because offerKill needs the position in logTab as well as the log slot.
  for (std::size_t position = 0; position < board.store.logTab.size(); ++position) {
    if (walkStopped(board)) break;
    const LogTabEntry& entry = board.store.logTab[position];
    if (!inUse(entry)) continue;
    int slot = entry.slot;
    getLog(board, account, slot);
    if (!account.unverified) continue;
    printText(board, "\n %s", account.name.c_str());
    newLine(board);
    // Yes verifies, no leads to the offer to kill the account, and any other answer ends the walk.
    // The user's own account is never offered for killing.
    int answer = askYesNo(board, "Verify", 3);
    if (answer == kYes)
      verifyAccount(board, account, slot);
    else if (answer != kNo)
      break;
    else if (!isOwnAccount(board, slot))
      offerKill(board, position, account);
  }
  postAideMessage(board);
}

}  // namespace varx
