// The five data files and the hall and group tables read from them.
#pragma once

namespace varx {

class Board;

// Opens grp.dat, hall.dat, log.dat, msg.dat and room.dat for update.
void openDataFiles(Board& board);
void closeDataFiles(Board& board);
void readHallAndGroupTables(Board& board);
void writeHallAndGroupTables(Board& board);
// external.vrx always, grpdata.vrx with #ACCOUNTING.
void readSideSettingFiles(Board& board);

}  // namespace varx
