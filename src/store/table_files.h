// etc.tab, log.tab, msg.tab and room.tab: the indexes saved between runs;
// cron.tab: the run state of the timed events.
#pragma once

namespace varx {

class Board;

// The build stamp etc.tab must carry to be loaded: this build's date and
// time, as "Jul 10 1991" and "08:40:14".
const char* buildDate();
const char* buildTime();

// What loading the table files came to.
struct TableLoad {
  bool loaded = false;
  // A table file that is there but cannot be used (the wrong size, or a
  // settings record no orderly save wrote), or nullptr when the files are
  // missing or of another build, which is no fault.
  const char* damaged = nullptr;
  explicit operator bool() const { return loaded; }
};

// Loads all four table files when they carry this build's stamp. Loaded
// tables are no longer current on disk: etc.tab is removed, so that a board
// stopped without saving them rebuilds its indexes at the next start.
TableLoad loadTables(Board& board);
// Writes all four (etc.tab last) when the indexes describe the record files,
// and the timed events' state. False when a table could not be written: the
// sysop has been told, and no etc.tab is left, so the next start rebuilds
// the indexes from the data files.
bool saveTables(Board& board);

// Writes cron.tab in the home directory. False when it cannot (a full disk):
// the sysop is told, and the next start takes the events from cron.vrx.
bool saveCronTable(Board& board);

// Takes the event slots back from cron.tab, when there is one, and deletes
// it. True when the slots were replaced.
bool loadCronTable(Board& board);

}  // namespace varx
