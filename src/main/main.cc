// varx: the board.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "device/ports.h"
#include "main/command_line.h"
#include "main/startup.h"
#include "platform/attachable_console.h"
#include "platform/home_lock.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  using namespace varx;
  CommandLineResult parsed = parseCommandLine(std::vector<std::string>(argv, argv + argc));
  std::fputs(parsed.messages.c_str(), stdout);
  std::fflush(stdout);
  if (parsed.exitStatus >= 0) return parsed.exitStatus;
  char cwd[4096];
  std::string home = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
  // One board per home, decided before any file of the home is touched.
  HomeLock lock;
  if (!lockHome(lock, "varx", home, stderr)) return 1;
  if (parsed.settings.configure) ::unlink("etc.tab");

  installStopSignals();
  RealClock clock;
  // Without a terminal the board runs as a service: its console waits for a
  // sysop's terminal on a socket in the home, and its start and stop go to
  // standard error for the journal.
  std::unique_ptr<Console> console = makeTerminalConsole();
  const bool asService = !console;
  if (asService) {
    std::string why;
    console = makeAttachableConsole(home + "/" + kConsoleSocketName, why);
    if (!console) {
      std::fprintf(stderr, "varx: no console socket in %s: %s\n", home.c_str(), why.c_str());
      console = std::make_unique<HeadlessConsole>();
    }
    std::fprintf(stderr, "varx: board started in %s\n", home.c_str());
  }
  // The speaker and the serial port (the port #MDATA names) as ports.vrx
  // makes them; its warnings reach the console when the port opens.
  PortSettings ports = readPortSettings(home + "/ports.vrx");
  std::unique_ptr<Speaker> speaker = makeSpeaker(ports, home);
  PortLine line(std::move(ports), clock);
  Board board(Platform{clock, *console, line, *speaker}, home);
  board.settings.commandLine = parsed.settings;
  int status = runBoard(board);
  if (asService) std::fprintf(stderr, "varx: board stopped with exit status %d\n", status);
  return status;
}
