#include "admin/menu_links.h"

#include "cron/cron.h"
#include "main/board.h"

namespace varx {

// STAND-IN: the file commands of directory rooms are not merged yet.
void changeFileAttributes(Board& board) {
  (void)board;
}
// STAND-IN: registering files with their comments is not merged yet.
void registerFilesAsking(Board& board) {
  (void)board;
}
// STAND-IN: moving a file between directory rooms is not merged yet.
void moveFileCommand(Board& board) {
  (void)board;
}
// STAND-IN: renaming a file is not merged yet.
void renameFileCommand(Board& board) {
  (void)board;
}
// STAND-IN: fileinfo.vrx comments are not merged yet.
void setFileInfoCommand(Board& board) {
  (void)board;
}
// STAND-IN: deleting one file is not merged yet.
void unlinkFileCommand(Board& board) {
  (void)board;
}
// STAND-IN: deleting files by pattern is not merged yet.
void unlinkFilesCommand(Board& board) {
  (void)board;
}
// STAND-IN: the reset of fileinfo.vrx is not merged yet.
void resetFileInfoCommand(Board& board) {
  (void)board;
}

// STAND-IN: group membership by an aide is not merged yet.
void groupMembershipCommand(Board& board) {
  (void)board;
}
// STAND-IN: the group lists are not merged yet.
void listGroupCommand(Board& board) {
  (void)board;
}
// STAND-IN: global group membership is not merged yet.
void groupAllUsersCommand(Board& board) {
  (void)board;
}
// STAND-IN: a user's membership of every group is not merged yet.
void userAllGroupsCommand(Board& board) {
  (void)board;
}
// STAND-IN: creating groups is not merged yet.
void newGroupCommand(Board& board) {
  (void)board;
}
// STAND-IN: renaming groups is not merged yet.
void renameGroupCommand(Board& board) {
  (void)board;
}
// STAND-IN: killing groups is not merged yet.
void killGroupCommand(Board& board) {
  (void)board;
}
// STAND-IN: new-user verification is not merged yet.
void verifyUsersCommand(Board& board) {
  (void)board;
}

// STAND-IN: putting a room into a hallway is not merged yet.
void hallRoomChangeCommand(Board& board) {
  (void)board;
}
// STAND-IN: window rooms are not merged yet.
void toggleWindowCommand(Board& board) {
  (void)board;
}
// STAND-IN: forcing hallway access is not merged yet.
void forceAccessCommand(Board& board) {
  (void)board;
}
// STAND-IN: the global hallway functions are not merged yet.
void globalHallCommand(Board& board) {
  (void)board;
}
// STAND-IN: killing hallways is not merged yet.
void killHallCommand(Board& board) {
  (void)board;
}
// STAND-IN: the list of all hallways is not merged yet.
void listAllHallsCommand(Board& board) {
  (void)board;
}
// STAND-IN: creating hallways is not merged yet.
void newHallCommand(Board& board) {
  (void)board;
}
// STAND-IN: renaming hallways is not merged yet.
void renameHallCommand(Board& board) {
  (void)board;
}

// STAND-IN: showing another user's account is not merged yet.
void showOtherUserCommand(Board& board) {
  (void)board;
}
// STAND-IN: the sysop's account editor is not merged yet.
void editAccountCommand(Board& board, std::string_view name) {
  (void)board, (void)name;
}

void cronMenuCommand(Board& board) {
  cronMenu(board);
}
// STAND-IN: setting the date and time is not merged yet.
void changeDateAndTime(Board& board) {
  (void)board;
}
// STAND-IN: time accounting is not merged yet; nothing is charged.
void restartAccountingClock(Board& board) {
  (void)board;
}

}  // namespace varx
