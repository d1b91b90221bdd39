// varx: the board.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "device/ports.h"
#include "main/board.h"
#include "main/command_line.h"
#include "main/startup.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  using namespace varx;
  CommandLineResult parsed = parseCommandLine(std::vector<std::string>(argv, argv + argc));
  std::fputs(parsed.messages.c_str(), stdout);
  std::fflush(stdout);
  if (parsed.exitStatus >= 0) return parsed.exitStatus;
  if (parsed.settings.configure) ::unlink("etc.tab");

  installStopSignals();
  RealClock clock;
  std::unique_ptr<Console> console = makeTerminalConsole();
  if (!console) console = std::make_unique<HeadlessConsole>();

  char cwd[4096];
  std::string home = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
  // The speaker and the serial port (the port #MDATA names) as ports.vrx
  // makes them; its warnings reach the console when the port opens.
  PortSettings ports = readPortSettings(home + "/ports.vrx");
  std::unique_ptr<Speaker> speaker = makeSpeaker(ports, home);
  PortLine line(std::move(ports), clock);
  Board board(Platform{clock, *console, line, *speaker}, home);
  board.commandLine = parsed.settings;
  return runBoard(board);
}
