// Timed events: which one is due and when, running them, and the sysop's
// event menu. The events themselves come from cron.vrx (cron_files.h).
#pragma once

#include <ctime>
#include <string_view>

namespace varx {

class Board;

// The event in `slot` may run now: not zapped, its hours and days allow
// this moment, and its redo and retry times have passed.
bool eventDue(Board& board, int slot);
bool anyEventDue(Board& board);
// The first moment at or after `from` when an event will be due, if nothing
// changes before; 0 when none ever will.
std::time_t nextEventTime(Board& board, std::time_t from);

// Runs the first due event from the current index on; true when one ran
// that was not the exit event.
bool runScheduler(Board& board);
// The events-only start: every due event once, then back.
void runEventsOnly(Board& board);

// The sysop's event menu, one key.
void cronMenu(Board& board);

}  // namespace varx
