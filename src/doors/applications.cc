#include "doors/applications.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "board/board.h"
#include "device/modem.h"
#include "doors/door_files.h"
#include "doors/program_runner.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "store/data_files.h"

namespace varx {

namespace {

void goHome(Board& board) {
  std::string home = homeDirectory(board);
  changeDir(board, home);
}

bool enterApplicationDir(Board& board) {
  std::string dir = board.settings.config.application.str();
  if (changeDir(board, dir)) return true;
  printText(board, "  -- Can't find application directory.\n\n");
  return false;
}

// The room's program name is taken as written, '%' included.
std::string literal(std::string_view text) {
  // A percent sign opens a code in the template this text becomes part of, so it is doubled: "A%l"
  // turns into "A%%l" and is not replaced by the port.
  std::string out;
  for (char c : text) out += c == '%' ? std::string("%%") : std::string(1, c);
  return out;
}

char commandKey(const ExternalEntry& entry) {
  // toupper is undefined for negative values, which a plain char above 127 can have.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(entry.name.c_str()[0])));
}

}  // namespace

void runRoomApplication(Board& board) {
  if (board.place.roomBuf.applic.empty()) {
    newLine(board);
    newLine(board);
    printText(board, "  -- Room has no application.\n\n");
    goHome(board);
    return;
  }
  if (!enterApplicationDir(board)) {
    goHome(board);
    return;
  }
  bool console = callerAtConsole(board);
  char port[16];
  std::snprintf(port, sizeof port, "COM%d", board.settings.config.mData);
  std::vector<std::string> values = {
      console ? "LOCAL" : port,
      std::to_string(console ? 2400 : speedOfIndex(board.devices.modem.speedIndex)),
      board.caller.session.sysop ? "1" : "0",
      board.caller.logBuf.name.str(),
  };
  std::string templ = literal(board.place.roomBuf.applic.view()) + " %l %b %s %n";
  newLine(board);  // the door's first line must not run into the command's name
  runProgram(board, commandFromTemplate(templ, "lbsn", values));
  goHome(board);
}

bool externalCommandUsable(const Board& board, const ExternalEntry& entry) {
  return !entry.local || callerAtConsole(board);
}

void runExternal(Board& board, const ExternalEntry& entry) {
  printText(board, "\b%s", entry.name.c_str());
  newLine(board);
  if (!enterApplicationDir(board)) {
    goHome(board);
    return;
  }
  char doorFile[24];
  // The port number is part of the file name: port 1 gives DORINFO1.DEF.
  std::snprintf(doorFile, sizeof doorFile, "DORINFO%d.DEF", callPort(board));
  runProgram(board, expandProgramTemplate(board, entry.command.view(), doorFile));
  goHome(board);
}

void listExternalCommands(Board& board) {
  if (board.settings.external.commands.empty() ||
      board.settings.external.commands.front().name.empty())
    return;
  printText(board, "External Commands:");
  newLine(board);
  newLine(board);
  for (const ExternalEntry& entry : board.settings.external.commands) {
    if (entry.name.empty()) break;
    if (!externalCommandUsable(board, entry)) continue;
    printText(board, "%c> %s", commandKey(entry), entry.name.c_str());
    if (entry.local) printText(board, " (local)");
    newLine(board);
  }
}

void dosShell(Board& board, bool swapped) {
  // Never for a caller on the line.
  if (!callerAtConsole(board)) return;
  std::string dir = board.place.roomBuf.flags.directory ? board.place.roomBuf.dirPath.str()
                                                        : homeDirectory(board);
  changeDir(board, dir);
  ProgramCommand command;
  command.options.swap = swapped;
  command.text = commandInterpreter();
  command.words = {command.text};
  runProgram(board, command);
  goHome(board);
}

void takeShellModeResults(Board& board) {
  readDoorResults(board, false);
}

}  // namespace varx
