#include "main/configuration.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "board/board.h"
#include "cron/cron_files.h"
#include "io/output.h"
#include "main/startup_checks.h"
#include "messages/message_base.h"
#include "store/config_reader.h"
#include "store/configure.h"
#include "store/data_file_checks.h"
#include "store/data_files.h"
#include "store/progress_bar.h"
#include "store/record_files.h"
#include "store/table_files.h"

namespace varx {

namespace {

void showOnConsole(Board& board, const char* end, const char* format, va_list args) {
  char text[256];
  std::vsnprintf(text, sizeof text, format, args);
  consolePrint(board, "%s%s", text, end);
  board.devices.console.refresh();
}

// Configuration messages go to the console, each on a line of its own.
void configLine(Board& board, const char* format, ...) VARX_PRINTF(2, 3);
void configLine(Board& board, const char* format, ...) {
  va_list args;
  va_start(args, format);
  showOnConsole(board, "\n", format, args);
  va_end(args);
}

// A counting line ends in a carriage return: the next count overwrites it.
void countLine(Board& board, const char* format, ...) VARX_PRINTF(2, 3);
void countLine(Board& board, const char* format, ...) {
  va_list args;
  va_start(args, format);
  showOnConsole(board, "", format, args);
  va_end(args);
}

// The tables sized by the settings, empty.
void allocateTables(Board& board) {
  board.store.logTab.assign(board.settings.config.maxLogTab, LogTabEntry{});
  board.messages.msgTab.allocate(board.settings.config.nMessages);
  board.store.roomTab.fill(RoomTabEntry{});
  board.store.hallTable.fill(HallRecord{});
  board.store.groupTable.fill(GroupRecord{});
}

using CreatedFiles = std::array<bool, kDataFileCount>;

const char* cannotCreate(DataFileId id) {
  static constexpr const char* kCannotCreate[kDataFileCount] = {
      "Can't create group file!", "Can't create hall file!", "Can't create log file!",
      "Can't create message file!", "Can't create room file!"};
  return kCannotCreate[id];
}

// A data file the configuration makes is written under this name beside
// its own, and takes its own name only when the whole build is done: a
// start that fails on the way leaves nothing a later start takes for a
// data file.
std::string makingName(const std::string& path) {
  return path + ".part";
}

// Opens one data file for update, creating it when it does not exist; true
// when it was created. A file that exists but cannot be opened is never
// replaced.
bool openOrCreate(Board& board, DataFileId id) {
  std::string path = dataFilePath(board, id);
  if (openDataFile(board, id, path)) return false;
  if (findExisting(path)) configurationAbort(board, cannotCreate(id));
  configLine(board, " %s not found, creating new file. ", dataFileName(id));
  if (!dataFile(board, id).create(makingName(path))) configurationAbort(board, cannotCreate(id));
  configLine(board, " It will be initialized. ");
  return true;
}

CreatedFiles openOrCreateDataFiles(Board& board) {
  CreatedFiles created{};
  for (int id = 0; id < kDataFileCount; ++id)
    created[id] = openOrCreate(board, static_cast<DataFileId>(id));
  return created;
}

// The new data files, whole and on the disk, take their names.
void nameCreatedFiles(Board& board, const CreatedFiles& created) {
  for (int id = 0; id < kDataFileCount; ++id) {
    if (!created[id]) continue;
    auto which = static_cast<DataFileId>(id);
    std::string path = dataFilePath(board, which);
    if (!dataFile(board, which).sync() || std::rename(makingName(path).c_str(), path.c_str()) != 0)
      configurationAbort(board, cannotCreate(which));
  }
}

void makePermanentRoom(Board& board, int slot, const char* name, bool publicRoom) {
  RoomRecord& room = board.place.roomBuf;
  room = RoomRecord{};
  room.name = name;
  room.flags.inUse = true;
  room.flags.permanent = true;
  room.flags.publicRoom = publicRoom;
  putRoom(board, slot);
  noteRoom(board, slot);
}

void clearRooms(Board& board) {
  configLine(board, "MAXROOMS=%d", kMaxRooms);
  board.place.roomBuf = RoomRecord{};
  for (int slot = 0; slot < kMaxRooms; ++slot) {
    countLine(board, "Clearing room %3d\r", slot);
    putRoom(board, slot);
    noteRoom(board, slot);
  }
  consolePrint(board, "\n");
  makePermanentRoom(board, kLobbySlot, "Lobby", true);
  makePermanentRoom(board, kMailSlot, "Mail", true);
  makePermanentRoom(board, kDumpSlot, "Dump", true);
  makePermanentRoom(board, kAideSlot, "Aide", false);
}

void clearLog(Board& board) {
  board.caller.logBuf = LogRecord{};
  configLine(board, "MAXLOGTAB=%d", board.settings.config.maxLogTab);
  for (int slot = 0; slot < board.settings.config.maxLogTab; ++slot) {
    countLine(board, "Clearing log entry %3d\r", slot);
    putLog(board, board.caller.logBuf, slot);
    board.store.logTab[slot] = logTabEntryFor(board.caller.logBuf, slot);
  }
  consolePrint(board, "\n");
}

void writeGroupTable(Board& board) {
  configLine(board, "Writing group table.");
  board.store.groupTable.fill(GroupRecord{});
  const char* names[] = {"Null", "Reserved_2"};
  for (int slot : {kNullGroupSlot, kReservedGroupSlot}) {
    GroupRecord& group = board.store.groupTable[slot];
    group.name = names[slot];
    group.inUse = true;
    group.gen = 1;
  }
  putGroup(board);
}

void writeHallTable(Board& board) {
  configLine(board, "Writing hall table.");
  board.store.hallTable.fill(HallRecord{});
  const char* names[] = {"Root", "Maintenance"};
  for (int slot : {kRootHallSlot, kMaintenanceHallSlot}) {
    HallRecord& hall = board.store.hallTable[slot];
    hall.name = names[slot];
    hall.inUse = true;
    for (int room : {kLobbySlot, kMailSlot, kAideSlot}) hall.rooms[room].inHall = true;
    hall.rooms[kAideSlot].window = true;
  }
  putHall(board);
}

// Every room above the permanent four goes into Maintenance, so that a lost
// hall file leaves no room unreachable.
void buildHallFromRooms(Board& board) {
  configLine(board, "Building hall file ");
  HallRecord& maintenance = board.store.hallTable[kMaintenanceHallSlot];
  for (int slot = kDumpSlot + 1; slot < kMaxRooms; ++slot) {
    if (!board.store.roomTab[slot].flags.inUse) continue;
    maintenance.rooms[slot].inHall = true;
    maintenance.rooms[slot].window = false;
  }
  putHall(board);
}

void buildLogTable(Board& board) {
  configLine(board, "Building log table ");
  int slots = board.settings.config.maxLogTab;
  std::uint32_t calls = 0;
  int valid = 0;
  {
    ProgressBar bar(board, slots);
    for (int slot = 0; slot < slots; ++slot) {
      getLog(board, board.caller.logScratch, slot);
      const LogRecord& account = board.caller.logScratch;
      board.store.logTab[slot] = logTabEntryFor(account, slot);
      if (account.callNumber > calls) calls = account.callNumber;
      if (account.inUse) ++valid;
      bar.advance(slot + 1);
    }
  }
  board.caller.logScratch = LogRecord{};
  board.settings.config.callCount = calls;
  configLine(board, "%lu calls.", static_cast<unsigned long>(calls));
  configLine(board, "%d valid log entries.", valid);
  sortLogTab(board);
}

void buildRoomTable(Board& board) {
  configLine(board, "Building room table");
  int inUse = 0;
  {
    ProgressBar bar(board, kMaxRooms);
    for (int slot = 0; slot < kMaxRooms; ++slot) {
      getRoom(board, slot);
      noteRoom(board, slot);
      putRoom(board, slot);
      if (board.place.roomBuf.flags.inUse) ++inUse;
      bar.advance(slot + 1);
    }
  }
  configLine(board, " %d of %d rooms in use", inUse, kMaxRooms);
}

void tellRebuild(Board& board, const char* table, const char* data) {
  settingsWarning(board, "%s does not agree with %s; it is built again.\n", table, data);
}

}  // namespace

void configureSystem(Board& board) {
  // Whatever a partial load of the table files left is dropped.
  board.store.tablesReady = false;
  board.settings.config = ConfigRecord{};

  stopOnSettingsFailure(board, readConfigFile(board, true), kConfigMissingStatus);
  allocateTables(board);
  stopOnSettingsFailure(board, readCronFile(board), 1);

  CreatedFiles created = openOrCreateDataFiles(board);
  if (created[kMsgFile]) zapMsgFil(board);
  if (created[kRoomFile]) clearRooms(board);
  if (created[kLogFile]) clearLog(board);
  if (created[kGroupFile]) writeGroupTable(board);
  if (created[kHallFile]) writeHallTable(board);
  checkDataFiles(board);
  bool roomsFromMessages = created[kRoomFile] && !created[kMsgFile];
  bool hallFromRooms = created[kHallFile] && !created[kMsgFile];

  buildLogTable(board);
  rebuildMsgTab(board, roomsFromMessages);
  buildRoomTable(board);
  if (hallFromRooms) buildHallFromRooms(board);

  nameCreatedFiles(board, created);
  closeDataFiles(board);
  configLine(board, "Configuration Complete");
  // The record now describes tables that exist: a later reading of
  // config.vrx must not resize them.
  board.settings.config.buildDate = buildDate();
  board.settings.config.buildTime = buildTime();
  board.store.tablesReady = true;
}

bool rebuildDisagreeingTables(Board& board, const RingSurvey& survey) {
  bool rebuilt = false;
  if (!logTabAgrees(board)) {
    tellRebuild(board, "log.tab", "log.dat");
    // The call counter of etc.tab may count calls no account has made.
    const std::uint32_t calls = board.settings.config.callCount;
    buildLogTable(board);
    board.settings.config.callCount = std::max(calls, board.settings.config.callCount);
    rebuilt = true;
  }
  if (!roomTabAgrees(board)) {
    tellRebuild(board, "room.tab", "room.dat");
    buildRoomTable(board);
    rebuilt = true;
  }
  if (!msgTabAgrees(board, survey)) {
    tellRebuild(board, "msg.tab", "msg.dat");
    rebuildMsgTab(board, false);
    rebuilt = true;
  }
  return rebuilt;
}

}  // namespace varx
