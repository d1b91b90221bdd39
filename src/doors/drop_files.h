// The drop files that doors written for other boards read: DOOR.SYS (the
// 52-line form), DOOR32.SYS, DORINFO1.DEF and CHAIN.TXT. They are written
// into #APPLICATION beside the board's own door files before a program runs
// and deleted when it has ended; nothing is ever read back from them.
//
// Every door here talks to the caller on its standard input and output,
// which the board bridges to the line; no door opens a port of its own. So
// the files name port 0 (COM0) for every call, and DOOR32.SYS hands over
// handle 0, the door's standard input: comm type 0 (local) at the console,
// 1 (serial) for a caller on the line, since that input is a terminal that
// behaves as a serial line does and ends when the caller hangs up.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace varx {

class Board;

inline constexpr std::string_view kDoorSys = "DOOR.SYS";
inline constexpr std::string_view kDoor32Sys = "DOOR32.SYS";
inline constexpr std::string_view kDorinfo1 = "DORINFO1.DEF";
inline constexpr std::string_view kChainTxt = "CHAIN.TXT";

// What the four files tell about the call, taken from the board at once so
// that each layout is only a matter of lines. Texts hold no control bytes.
struct DropFacts {
  std::string software;  // this program and its version
  std::string boardName;
  std::string sysopName;
  std::string userName;
  std::string location;
  int userNumber = 0;  // the account's record in log.dat, from 1
  bool remote = false;
  long speed = 0;  // bits per second; 0 at the console
  int securityLevel = 0;
  bool sysop = false;
  bool aide = false;
  bool ansi = false;
  bool expert = false;
  int screenWidth = 0;
  int screenLines = 0;
  long minutesLeft = 0;
  long secondsLeft = 0;
  std::tm lastCall{};
  std::tm callStart{};
  long secondsOn = 0;
  int room = 0;
  int messagesEntered = 0;
  // Directories end with a slash.
  std::string homeDir;
  std::string helpDir;
  std::string logFile;
  int defaultColour = 0;
  char protocol = 'N';
  bool consoleScreen = false;
  bool printer = false;
  bool bell = false;
};

DropFacts dropFacts(const Board& board);

// The layouts, line by line, each line ended by CR LF.
std::string doorSysText(const DropFacts& facts);
std::string door32Text(const DropFacts& facts);
std::string dorinfo1Text(const DropFacts& facts);
std::string chainText(const DropFacts& facts);

// Where the files go (#APPLICATION), and the path of DOOR32.SYS there.
std::string dropFileDirectory(const Board& board);
std::string door32Path(const Board& board);

// Writes the four files after the board's own door files. When the board's
// own door file is DORINFO1.DEF (a call on port 1) that file stands as it
// is and no second DORINFO1.DEF is made.
void writeDropFiles(Board& board);
// Deletes them, so that a caller's details do not stay on disk.
void removeDropFiles(const Board& board);

}  // namespace varx
