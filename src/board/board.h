// The one board: every flag, setting, table and buffer of the running
// system, owned here and handed by reference to the code that needs it.
// Its state is kept in parts: the settings, the caller and the session, the
// current place, the record store, the message base, the input and output
// layers, the devices, and the outside (other boards and programs). A
// function that needs only one part takes that part.
//
// Names from the board's own texts and files that a Linux reader may not
// know:
//   logBuf      the current account: the caller's record of log.dat (the user
//               log), in slot thisLog; logScratch holds another account
//   logTab      the index of log.dat, one entry a slot
//   roomBuf     the current room, a record of room.dat, in slot thisRoom;
//               roomTab is the index of the rooms
//   hall        a hallway: the set of rooms a caller goes round in
//   group       users who share rooms of their own
//   msgFile     msg.dat, the message base: a ring the messages are written
//               round, oldest overwritten first; msgTab its index
//   msgBuf      the message being read or entered (msgBuf2: a second one)
//   trap        the activity log (trapLog, #TRAP)
//   aide        a user with the rights to look after rooms and messages;
//               the sysop runs the board
//   aide spool  a report collected while an operation runs, posted in Aide>
//   net, node   the networking with other boards (nodes)
//   doors       outside programs a caller runs from the board
//   cron        the timed events
#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/accounting_state.h"
#include "board/aide_spool_state.h"
#include "board/command_state.h"
#include "board/config_record.h"
#include "board/cron_state.h"
#include "board/data_files_state.h"
#include "board/door_state.h"
#include "board/external_settings.h"
#include "board/help_state.h"
#include "board/idle_work.h"
#include "board/input_state.h"
#include "board/login_state.h"
#include "board/message_base_state.h"
#include "board/message_ops_state.h"
#include "board/modem_state.h"
#include "board/msg_tab_state.h"
#include "board/navigation_state.h"
#include "board/net_state.h"
#include "board/output_state.h"
#include "board/records.h"
#include "board/session.h"
#include "board/settings_report.h"
#include "board/sound_state.h"
#include "board/sysop_console_state.h"
#include "board/trap_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/line.h"
#include "platform/speaker.h"

namespace varx {

// The stand-ins for DOS and the PC's hardware that this board runs on.
struct Platform {
  Clock& clock;
  Console& console;
  Line& line;
  Speaker& speaker;
};

// What the command line and the setting files say.
struct BoardSettings {
  // The directory the board was started in; #HOMEPATH once configured.
  std::string homeDir;
  DriveTable drives;
  CommandLineSettings commandLine;
  ConfigRecord config;            // config.vrx
  ExternalSettings external;      // external.vrx
  AccountTable accounts;          // grpdata.vrx, by group slot
  CronTable cron;                 // cron.vrx and cron.tab
  SettingsReport settingsReport;  // what the setting files warned of
};

// The caller on line and the session with them.
struct CallerState {
  SessionFlags flags;
  SessionSettings session;  // the terminal and rights of this call
  LogRecord logBuf;         // the current account, slot thisLog
  int thisLog = 0;
  LogRecord logScratch;  // another user's account
  LoginState loginState;
  // The accounting of this call: the rules in force and the charge time.
  AccountingState accounting;
  HelpState help;
  CommandState command;
};

// Where the caller is.
struct PlaceState {
  RoomRecord roomBuf;  // the current room, slot thisRoom
  int thisRoom = 0;
  NavigationState nav;  // the current hall, Jump back, roomCounts
};

// The record files and the indexes built from them.
struct RecordStore {
  DataFiles dataFiles;
  std::array<HallRecord, kMaxHalls> hallTable{};
  std::array<GroupRecord, kMaxGroups> groupTable{};
  std::array<RoomTabEntry, kMaxRooms> roomTab{};
  std::vector<LogTabEntry> logTab;  // #MAXLOGTAB entries
  // Set once the indexes describe the record files (loaded or rebuilt);
  // only then may they be saved.
  bool tablesReady = false;
};

// The message base: msg.dat, its index, the working and second message
// buffers, and what is written beside them.
struct MessageState {
  MessageRing msgFile;
  MsgTab msgTab;
  MessageBuffer msgBuf;
  MessageBuffer msgBuf2;
  TrapLog trapLog;
  AideSpool aideSpool;
  MessageOpsState messageOps;  // the aborted text, the marked message
};

// The output and input layers.
struct IoState {
  OutputLayerState output;
  InputLayerState input;
  IdleWork idleWork;  // filled in at start-up
};

// The platform's devices and the board's drivers of them.
struct Devices {
  explicit Devices(Platform platform)
      : clock(platform.clock),
        console(platform.console),
        line(platform.line),
        speaker(platform.speaker) {}

  Clock& clock;
  Console& console;
  Line& line;
  Speaker& speaker;
  ModemState modem;
  SysopConsoleState sysopConsole;
  SoundState sound;  // the background tune
};

// The other boards and the outside programs.
struct OutsideState {
  NetState net;  // the current node, the default route, the exchange's error flag
  // The program runner and its door files.
  DoorState doors;
};

class Board {
 public:
  Board(Platform platform, std::string homeDir) : devices(platform) {
    settings.homeDir = std::move(homeDir);
  }
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  BoardSettings settings;
  CallerState caller;
  PlaceState place;
  RecordStore store;
  MessageState messages;
  IoState io;
  Devices devices;
  OutsideState outside;

  // When the board came up (set once configured and the modem reset), for
  // the up time of Read Status.
  std::time_t startTime = 0;
  // Set while the fatal-error path runs.
  bool crashing = false;
};

}  // namespace varx
