// The aides' and the sysop's work on groups: one user in one group, one
// group for every account, one account for every group, the verification of
// new accounts, and the creation, renaming, deletion and lists of groups.
#pragma once

#include <string_view>

namespace varx {

class Board;

enum class MembershipMode { kAdd, kRemove, kBoth };

// Aide menu G: one user joins or leaves one group.
void setMembership(Board& board);

// " Add, remove, or both (A/R/[B]): ", one key.
MembershipMode askMembershipMode(Board& board);
// Every account is offered for the group named `group`; the changes are
// spooled for Aide>, the spool is left open for the caller to post.
void groupAllUsers(Board& board, std::string_view group, MembershipMode mode);
// Every group is offered for the account named `name`; the changes are
// posted in Aide> at the end.
void userAllGroups(Board& board, std::string_view name, MembershipMode mode);
// Sysop Group special G and U: the mode, the group or the user, the walk.
void globalGroupMembership(Board& board);
void globalUserMembership(Board& board);

// Sysop NewUser Verification: every unverified account, one by one.
void verifyUsers(Board& board);

// Sysop Group special N, R and K.
void newGroup(Board& board);
void renameGroup(Board& board);
void killGroup(Board& board);
// Aide menu L: every group, or one group's users, rooms and halls.
void listGroup(Board& board);

}  // namespace varx
