// The five data files, open for update from start-up to close-down.
#pragma once

#include <string>
#include <string_view>

#include "board/data_files_state.h"
#include "platform/files.h"

namespace varx {

class Board;

RecordFile& dataFile(Board& board, DataFileId id);

// The file name of a data file ("grp.dat", ...).
const char* dataFileName(DataFileId id);
// #HOMEPATH as a path of this machine; the start directory while unset.
std::string homeDirectory(const Board& board);
// A file in `dir`: an existing one whose name matches without regard to
// case, or else the name as given.
std::string fileIn(const std::string& dir, std::string_view name);
// msg.dat in #MSGPATH.
std::string messageFilePath(const Board& board);
// Opens msg.dat as the message ring, read from its start.
bool openMessageFile(Board& board, const std::string& path);
void closeMessageFile(Board& board);
// Where a data file is: msg.dat in #MSGPATH, the others in the home
// directory.
std::string dataFilePath(const Board& board, DataFileId id);
// Opens a data file for update (msg.dat as the message ring).
bool openDataFile(Board& board, DataFileId id, const std::string& path);

// Opens all five for update; false at the first that is missing, which the
// board cannot run without (kDataFileMissing is its fatal error).
bool openDataFiles(Board& board);
inline constexpr const char* kDataFileMissing = ".DAT file missing!";
void closeDataFiles(Board& board);
// external.vrx always, grpdata.vrx with #ACCOUNTING.
void readSideSettingFiles(Board& board);

}  // namespace varx
