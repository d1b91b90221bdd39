// What start-up checks before it trusts the record files and the indexes
// saved beside them: each data file has the size the settings give it and
// holds records the board could have written, and log.tab and room.tab say
// what log.dat and room.dat hold.
#pragma once

#include <optional>
#include <string>

#include "board/data_files_state.h"

namespace varx {

class Board;

// The size the settings give a data file, in bytes.
long long expectedDataFileSize(const Board& board, DataFileId id);

// Why the open data file cannot be used, with what the sysop can do about
// it; nothing when it can. msg.dat is only measured here: its messages are
// the message base's to judge.
std::optional<std::string> dataFileProblem(Board& board, DataFileId id);

// True when logTab has one entry for every account slot, each as the
// slot's record in log.dat gives it.
bool logTabAgrees(Board& board);
// True when every roomTab entry is what its room in room.dat gives.
bool roomTabAgrees(Board& board);

}  // namespace varx
