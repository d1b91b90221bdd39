// The timed events: cron.vrx, where the sysop defines them, and cron.tab,
// which carries their run state from one run of the board to the next.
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

// Writes cron.tab in the home directory. False when it cannot (a full disk):
// the sysop is told, and the next start takes the events from cron.vrx.
bool saveCronTable(Board& board);

// Takes the event slots back from cron.tab, when there is one, and deletes
// it. True when the slots were replaced.
bool loadCronTable(Board& board);

}  // namespace varx
