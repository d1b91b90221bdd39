/*
 * Passes each administration command on to the function that does its work, giving the menus and
 * the chat one set of names that depend on nothing but the board. Control goes straight through:
 * no wrapper checks a right, prints, or keeps state of its own, and nothing is returned. The menu
 * tables in menus.cc name the same target functions directly, so a change of behaviour belongs in
 * the target; made here, it would miss those keys.
 */
#include "admin/menu_links.h"

#include "clock/accounting.h"
#include "clock/date_time.h"
#include "cron/cron.h"
#include "files/file_commands.h"
#include "halls/group_admin.h"
#include "halls/hall_admin.h"
#include "main/board.h"
#include "users/account_editor.h"
#include "users/user_settings.h"

namespace varx {

void changeFileAttributes(Board& board) {
  changeAttributesCommand(board);
}
void registerFilesAsking(Board& board) {
  fileSetCommand(board);
}
void moveFileCommand(Board& board) {
  moveFileToCommand(board);
}
void renameFileCommand(Board& board) {
  renameInRoomCommand(board);
}
void setFileInfoCommand(Board& board) {
  setCommentsCommand(board);
}
void unlinkFileCommand(Board& board) {
  unlinkOneCommand(board);
}
void unlinkFilesCommand(Board& board) {
  unlinkPatternCommand(board);
}
void resetFileInfoCommand(Board& board) {
  resetInfoCommand(board);
}

void groupMembershipCommand(Board& board) {
  setMembership(board);
}
void listGroupCommand(Board& board) {
  listGroup(board);
}
void groupAllUsersCommand(Board& board) {
  globalGroupMembership(board);
}
void userAllGroupsCommand(Board& board) {
  globalUserMembership(board);
}
void newGroupCommand(Board& board) {
  newGroup(board);
}
void renameGroupCommand(Board& board) {
  renameGroup(board);
}
void killGroupCommand(Board& board) {
  killGroup(board);
}
void verifyUsersCommand(Board& board) {
  verifyUsers(board);
}

void hallRoomChangeCommand(Board& board) {
  hallRoomChange(board);
}
void toggleWindowCommand(Board& board) {
  toggleWindow(board);
}
void forceAccessCommand(Board& board) {
  forceAccess(board);
}
void globalHallCommand(Board& board) {
  globalHallFunc(board);
}
void killHallCommand(Board& board) {
  killHall(board);
}
void listAllHallsCommand(Board& board) {
  listAllHalls(board);
}
void newHallCommand(Board& board) {
  newHall(board);
}
void renameHallCommand(Board& board) {
  renameHall(board);
}

void showOtherUserCommand(Board& board) {
  showOtherUser(board);
}
// The name is handed on as a view without a copy, so its characters must live until the editor
// returns.
void editAccountCommand(Board& board, std::string_view name) {
  editAccount(board, name);
}

void cronMenuCommand(Board& board) {
  cronMenu(board);
}
// With true the date and time are asked for and set before they are shown.
void changeDateAndTime(Board& board) {
  showDateTime(board, true);
}
// Only moves the charge time to now; minutes not yet taken off the balance are dropped, not
// charged.
void restartAccountingClock(Board& board) {
  restartChargeClock(board);
}

}  // namespace varx
