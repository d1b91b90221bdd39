#include "store/data_files.h"

#include "main/board.h"

namespace varx {

// The record files are not built yet.
void openDataFiles(Board& board) { (void)board; }
void closeDataFiles(Board& board) { (void)board; }
void readHallAndGroupTables(Board& board) { (void)board; }
void writeHallAndGroupTables(Board& board) { (void)board; }
void readSideSettingFiles(Board& board) { (void)board; }

}  // namespace varx
