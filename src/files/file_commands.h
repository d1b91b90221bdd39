// The aides' and the sysop's commands on the files of a directory room.
// Every name they are given is a single name in the room's directory.
#pragma once

#include <string>
#include <string_view>

namespace varx {

class Board;

// Aide A: the read-only and hidden attributes of one file.
void changeAttributesCommand(Board& board);
// Aide F: comments for every file that has none on record.
void fileSetCommand(Board& board);
// Aide M: a file and its record to another directory room's directory.
void moveFileToCommand(Board& board);
// Aide R.
void renameInRoomCommand(Board& board);
// Aide S: the comments of one file.
void setCommentsCommand(Board& board);
// Aide U: one file and its record.
void unlinkOneCommand(Board& board);
// Sysop *: every file that matches a pattern.
void unlinkPatternCommand(Board& board);
// Sysop R: the records of files that are gone.
void resetInfoCommand(Board& board);

// Deletes the files of `dir` that match `pattern` (hidden and read-only
// files stay); the number deleted.
int unlinkMatching(Board& board, const std::string& dir, std::string_view pattern);

}  // namespace varx
