// What the aide and sysop menus and the chat need from parts of the board
// that are not built yet: the aides' and sysop's file commands, the hallway
// and group administration, the user editor, the timed-event menu, the
// date change and the accounting clock.
//
// STAND-IN: each forwards to its part once that part is merged; until then
// the menus stay whole and testable.
#pragma once

#include <string_view>

namespace varx {

class Board;

// File commands of directory rooms.
void changeFileAttributes(Board& board);
// Comments for the files no one has described (File set).
void registerFilesAsking(Board& board);
void moveFileCommand(Board& board);
void renameFileCommand(Board& board);
void setFileInfoCommand(Board& board);
void unlinkFileCommand(Board& board);
// The sysop's Unlink file(s): every file that matches a pattern.
void unlinkFilesCommand(Board& board);
// Drops the file information of files that are gone.
void resetFileInfoCommand(Board& board);

// Groups: the operations of halls/group_admin.h.
void groupMembershipCommand(Board& board);
void listGroupCommand(Board& board);
void groupAllUsersCommand(Board& board);
void userAllGroupsCommand(Board& board);
void newGroupCommand(Board& board);
void renameGroupCommand(Board& board);
void killGroupCommand(Board& board);
// The unverified accounts, one by one.
void verifyUsersCommand(Board& board);

// Hallways: the operations of halls/hall_admin.h.
void hallRoomChangeCommand(Board& board);
void toggleWindowCommand(Board& board);
void forceAccessCommand(Board& board);
void globalHallCommand(Board& board);
void killHallCommand(Board& board);
void listAllHallsCommand(Board& board);
void newHallCommand(Board& board);
void renameHallCommand(Board& board);

// Accounts.
void showOtherUserCommand(Board& board);
void editAccountCommand(Board& board, std::string_view name);

// The timed events' menu.
void cronMenuCommand(Board& board);
// Asks for and sets the date and time, then shows them.
void changeDateAndTime(Board& board);
// Calling time is charged from now on, so that a chat is not.
void restartAccountingClock(Board& board);

}  // namespace varx
