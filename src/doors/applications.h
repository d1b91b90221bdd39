// The programs a caller or the sysop starts by command: the application of
// an application room, the #EXTERNAL commands and the sysop's shell.
#pragma once

namespace varx {

class Board;
struct ExternalEntry;

// Enter Application: the program of the current room.
void runRoomApplication(Board& board);
// The #EXTERNAL entry may be used by this caller: it is not local-only, or
// the caller sits at the console.
bool externalCommandUsable(const Board& board, const ExternalEntry& entry);
// Runs an #EXTERNAL entry whose key was typed at the room prompt.
void runExternal(Board& board, const ExternalEntry& entry);
// The "External Commands:" part of the main menu.
void listExternalCommands(Board& board);
// The sysop's command shell; `swapped` runs it with the '!' prefix.
void dosShell(Board& board, bool swapped);
// Shell mode: what the calling system left for us, taken in once.
void takeShellModeResults(Board& board);

}  // namespace varx
