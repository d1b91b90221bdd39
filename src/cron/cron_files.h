// The timed events' settings: cron.vrx, where the sysop defines them (their
// run state is kept in cron.tab, one of the table files).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "board/cron_state.h"
#include "store/config_reader.h"

namespace varx {

class Board;

// Reads cron.vrx from the home directory into board.settings.cron. A 31st event
// aborts the configuration; a missing file is kMissing (exit status 1).
SettingsResult readCronFile(Board& board);

}  // namespace varx
