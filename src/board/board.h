// The one board: every flag, setting, table and buffer of the running
// system, owned here and handed by reference to the code that needs it.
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

class Board {
 public:
  Board(Platform platform, std::string homeDir)
      : clock(platform.clock),
        console(platform.console),
        line(platform.line),
        speaker(platform.speaker),
        homeDir(std::move(homeDir)) {}
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  Clock& clock;
  Console& console;
  Line& line;
  Speaker& speaker;

  // When the board came up (set once configured and the modem reset), for
  // the up time of Read Status.
  std::time_t startTime = 0;

  // The directory the board was started in; #HOMEPATH once configured.
  std::string homeDir;
  DriveTable drives;

  SessionFlags flags;
  CommandLineSettings commandLine;
  SessionSettings session;
  ConfigRecord config;
  ExternalSettings external;      // external.vrx
  AccountTable accounts;          // grpdata.vrx, by group slot
  CronTable cron;                 // cron.vrx and cron.tab
  SettingsReport settingsReport;  // what the setting files warned of
  // The accounting of this call: the rules in force and the charge time.
  AccountingState accounting;

  // The record files, their buffers and the indexes built from them.
  DataFiles dataFiles;
  RoomRecord roomBuf;  // the current room, slot thisRoom
  int thisRoom = 0;
  LogRecord logBuf;  // the current user, slot thisLog
  int thisLog = 0;
  LogRecord logScratch;  // another user's account
  LoginState loginState;
  NavigationState nav;  // the current hall, Jump back, roomCounts
  std::array<HallRecord, kMaxHalls> hallTable{};
  std::array<GroupRecord, kMaxGroups> groupTable{};
  std::array<RoomTabEntry, kMaxRooms> roomTab{};
  std::vector<LogTabEntry> logTab;  // #MAXLOGTAB entries
  // Set once the indexes describe the record files (loaded or rebuilt);
  // only then may they be saved.
  bool tablesReady = false;

  OutputLayerState output;
  SoundState sound;  // the background tune
  InputLayerState input;
  IdleWork idleWork;  // filled in at start-up
  HelpState help;
  CommandState command;

  // The message base: msg.dat, its index, and the working and second
  // message buffers.
  MessageRing msgFile;
  MsgTab msgTab;
  MessageBuffer msgBuf;
  MessageBuffer msgBuf2;
  TrapLog trapLog;
  AideSpool aideSpool;
  MessageOpsState messageOps;  // the aborted text, the marked message
  ModemState modem;
  SysopConsoleState sysopConsole;
  NetState net;  // the current node, the default route, the exchange's error flag

  // The program runner and its door files.
  DoorState doors;

  // Set while the fatal-error path runs.
  bool crashing = false;
};

}  // namespace varx
