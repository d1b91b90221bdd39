#include "cron/cron.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "board/board.h"
#include "board/event_marks.h"
#include "clock/format_time.h"
#include "cron/cron_files.h"
#include "device/modem.h"
#include "device/trap.h"
#include "doors/program_runner.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "net/exchange.h"
#include "platform/text.h"
#include "store/configure.h"
#include "store/data_files.h"

namespace varx {

namespace {

constexpr int kQuarters = 96;
constexpr int kDays = 7;
constexpr int kSecondsPerQuarter = 15 * 60;

// Whole minutes from `stored` to `now` as the table counts them: signed 32
// bits, so a stored 0 (never) is always long enough ago.
int minutesBetween(std::uint32_t stored, std::time_t now) {
  auto seconds = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - stored);
  return seconds / 60;
}

// The first moment at or after `from` when minutesBetween(stored, t)
// reaches `minutes` (the count truncates toward zero).
std::time_t minutesReached(std::uint32_t stored, int minutes, std::time_t from) {
  std::int64_t seconds = minutes > 0 ? minutes * 60LL : minutes * 60LL - 59;
  return std::max<std::time_t>(from, static_cast<std::time_t>(stored + seconds));
}

int quarterOf(const std::tm& local) {
  return local.tm_hour * 4 + local.tm_min / 15;
}

bool allowedAt(const CronEvent& event, int day, int quarter) {
  return event.days[day] != 0 && event.quarters[quarter] != 0;
}

bool dueAt(const CronEvent& event, std::time_t now, const std::tm& local) {
  if (event.zapped) return false;
  if (!allowedAt(event, local.tm_wday, quarterOf(local))) return false;
  if (minutesBetween(event.lastDone, now) < event.redoTime) return false;
  return minutesBetween(event.lastTried, now) >= event.retryTime;
}

bool everAllowed(const CronEvent& event) {
  auto set = [](auto& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](auto b) { return b != 0; });
  };
  return !event.zapped && set(event.days) && set(event.quarters);
}

// The first moment at or after `from` when the event is due; 0 for never.
std::time_t nextDueTime(Devices& devices, const CronEvent& event, std::time_t from) {
  if (!everAllowed(event)) return 0;
  std::time_t t = minutesReached(event.lastDone, event.redoTime, from);
  t = std::max(t, minutesReached(event.lastTried, event.retryTime, from));
  // The quarters are walked in the local time of the first one; a change of
  // the clock (summer time) on the way is caught by looking again.
  for (int look = 0; look < 4; ++look) {
    std::tm local = devices.clock.localTime(t);
    int day = local.tm_wday, quarter = quarterOf(local);
    if (allowedAt(event, day, quarter)) return t;
    t += (15 - local.tm_min % 15) * 60 - local.tm_sec;
    for (int step = 0; step < kDays * kQuarters; ++step) {
      if (++quarter == kQuarters) {
        quarter = 0;
        day = (day + 1) % kDays;
      }
      if (allowedAt(event, day, quarter)) break;
      t += kSecondsPerQuarter;
    }
  }
  return t;
}

std::uint32_t nowStamp(Devices& devices) {
  return static_cast<std::uint32_t>(devices.clock.now());
}

void setTimes(CronEvent& event, std::uint32_t when) {
  event.lastDone = event.lastTried = when;
}

void goHome(Board& board) {
  std::string home = homeDirectory(board);
  changeDir(board, home);
}

// Each event below returns what came of it, for the record of a run with
// nothing but events.

std::string networkEvent(Board& board, CronEvent& event) {
  if (board.caller.flags.loggedIn) {
    printText(board, "Can not network with user logged in.\n ");
    return "not run, a user is logged in";
  }
  bool local = event.type == kCronLocal;
  printText(board, "%s: with \"%s\"", local ? "LOCAL" : "NETWORK", event.argument.c_str());
  std::string node = event.argument.str();
  bool done = callNode(board, node, local);
  if (done) markNodeDone(board, node);
  event.lastTried = nowStamp(board.devices);
  return done ? "succeeded" : "failed";
}

std::string programOutcome(const ProgramResult& result) {
  switch (result.end) {
    case ProgramEnd::kExited:
      return "exit status " + std::to_string(result.status);
    case ProgramEnd::kSignalled:
      return "ended by signal " + std::to_string(result.status);
    default:
      return "could not be started";
  }
}

std::string shellEvent(Board& board, CronEvent& event) {
  printText(board, "SHELL: \"%s\"", event.argument.c_str());
  std::string dir = board.settings.config.application.str();
  if (!changeDir(board, dir)) {
    printText(board, "  -- Can't find application directory.\n\n");
    goHome(board);
    return "no application directory";
  }
  ProgramResult result = runProgram(board, event.argument.view());
  goHome(board);
  setTimes(event, nowStamp(board.devices));
  modemReset(board);
  return programOutcome(result);
}

// The board ends with the argument as its exit status. The event counts as
// done, so that its redo time keeps it from ending the board again as soon
// as a batch file has started it anew.
std::string exitEvent(Board& board, CronEvent& event) {
  long status = std::strtol(event.argument.c_str(), nullptr, 10);
  status = std::clamp(status, 0L, 254L);
  board.caller.flags.exitRequest = static_cast<std::uint8_t>(status + 1);
  setTimes(event, nowStamp(board.devices));
  return "the board ends with status " + std::to_string(status);
}

constexpr const char* kTypeNames[] = {"NETWORK", "SHELL_1", "SHELL_2", "EXIT", "LOCAL"};

TrapCategory categoryOf(const CronEvent& event) {
  switch (event.type) {
    case kCronNetwork:
    case kCronLocal:
      return kTrapNetwork;
    case kCronShell1:
      return kTrapApplic;
    case kCronExit:
      return kTrapSysop;
    default:
      return kTrapError;
  }
}

// A sysop who runs -v from a script finds in the trap log what ran.
void recordEvent(Board& board, int slot, const CronEvent& event, const std::string& outcome) {
  const char* type = event.type < std::size(kTypeNames) ? kTypeNames[event.type] : "unknown";
  trap(board, categoryOf(event), "Event %d %s \"%s\": %s", slot, type, event.argument.c_str(),
       outcome.c_str());
}

void runEvent(Board& board, int slot) {
  CronEvent& event = board.settings.cron.events[slot];
  if (event.zapped) return;
  std::string outcome;
  switch (event.type) {
    case kCronNetwork:
    case kCronLocal:
      outcome = networkEvent(board, event);
      break;
    case kCronShell1:
      outcome = shellEvent(board, event);
      break;
    case kCronExit:
      outcome = exitEvent(board, event);
      break;
    default:
      printText(board, " Unknown event type %d, slot %d\n ", event.type, slot);
      event.zapped = 1;
      outcome = "not runnable, zapped";
      break;
  }
  if (board.settings.commandLine.eventsOnly) recordEvent(board, slot, event, outcome);
}

using SlotSet = std::array<bool, CronTable::kSlots>;

// One pass of the scheduler; the slots in `skip` (when given) are passed
// over and the one that runs is added.
bool schedule(Board& board, SlotSet* skip) {
  CronTable& cron = board.settings.cron;
  int ran = -1;
  if (cron.lastIndex >= 0) {
    if (cron.currentIndex < 0 || cron.currentIndex > cron.lastIndex) cron.currentIndex = 0;
    const int start = cron.currentIndex;
    do {
      int slot = cron.currentIndex;
      if ((skip == nullptr || !(*skip)[slot]) && eventDue(board, slot)) {
        runEvent(board, slot);
        ran = slot;
      }
      cron.currentIndex = slot >= cron.lastIndex ? 0 : slot + 1;
    } while (ran < 0 && cron.currentIndex != start);
  }
  if (ran >= 0 && skip != nullptr) (*skip)[ran] = true;
  if (ran >= 0 && cron.events[ran].type != kCronExit) {
    newLine(board);
    return true;
  }
  if (board.io.output.debugMode) consolePrint(board, "No Job> ");
  modemReset(board);
  return false;
}

// ------------------------------------------------------------ The menu

const char* typeName(const CronEvent& event) {
  if (event.zapped) return "Zapped";
  return event.type < std::size(kTypeNames) ? kTypeNames[event.type] : "Unknown";
}

void listEvents(Board& board) {
  CronTable& cron = board.settings.cron;
  newLine(board);
  printColour(board, '3', "   No.     Type                Text    Redo Retry Last");
  for (int slot = 0; slot <= cron.lastIndex; ++slot) {
    const CronEvent& event = cron.events[slot];
    bool current = slot == cron.currentIndex, due = eventDue(board, slot);
    std::string tried = event.lastTried != 0 ? formatTime(board, 40, "%X %y%b%D", event.lastTried)
                                             : std::string(16, ' ');
    char text[128];
    std::snprintf(text, sizeof text, " %c%c%02d%10s, %20s, %4d, %4d %s%c%c", current ? 175 : ' ',
                  due ? 254 : ' ', slot, typeName(event), event.argument.c_str(), event.redoTime,
                  event.retryTime, tried.c_str(), due ? 254 : ' ', current ? 174 : ' ');
    newLine(board);
    if (current)
      printColour(board, '2', "%s", text);
    else
      printText(board, "%s", text);
  }
  newLine(board);
}

// The wait for a key or an answer ended without one: the board is stopping
// or the sysop is gone.
bool waitEnded(const CallerState& caller) {
  const SessionFlags& f = caller.flags;
  return f.exitRequest || f.carrierLost || (!f.onLine && !f.localSession);
}

// Asks for an event's number, the current event by default; -1 when there
// are no events or no answer came.
int askEvent(Board& board, const char* prompt) {
  const CronTable& cron = board.settings.cron;
  if (cron.lastIndex < 0) {
    printText(board, "\n No cron events\n");
    return -1;
  }
  long slot =
      askNumber(board, prompt, 0, cron.lastIndex, std::min(cron.currentIndex, cron.lastIndex));
  return waitEnded(board.caller) ? -1 : static_cast<int>(slot);
}

void withEvent(Board& board, const char* prompt, void (*change)(Board&, CronEvent&)) {
  int slot = askEvent(board, prompt);
  if (slot >= 0) change(board, board.settings.cron.events[slot]);
}

void showCronKeys(Board& board) {
  for (const char* line : {" <A>ll done\n", " <D>one event\n", " <E>nter Cron file\n",
                           " <L>ist event\n", " <N>ext event\n", " <R>eset event\n",
                           " <U>nzap event\n", " <Z>ap event\n", " <?> -- this menu\n "})
    printHighlight(board, "%s", line);
}

void allDone(Board& board) {
  printText(board, "Seting all events to done...");
  for (CronEvent& event : board.settings.cron.events) setTimes(event, nowStamp(board.devices));
}

void nextEvent(Board& board) {
  int slot = askEvent(board, "next event number");
  if (slot >= 0) board.settings.cron.currentIndex = slot;
}

struct CronKey {
  char key;
  const char* echo;
  void (*run)(Board&);
};

constexpr CronKey kCronKeys[] = {
    {'?', nullptr, showCronKeys},
    {'A', "\bAll Done\n ", allDone},
    {'D', "\bDone event\n ",
     [](Board& b) {
       withEvent(b, "event",
                 [](Board& board, CronEvent& e) { setTimes(e, nowStamp(board.devices)); });
     }},
    {'E', "\bEnter Cron file\n ",
     [](Board& b) {
       stopOnSettingsFailure(b, readCronFile(b), 1);
       trapSettingsWarnings(b);
     }},
    {'L', "\bList events", listEvents},
    {'N', "\bNext event", nextEvent},
    {'R', "\bReset event\n ",
     [](Board& b) { withEvent(b, "event", [](Board&, CronEvent& e) { setTimes(e, 0); }); }},
    {'U', "\bUnZap event\n ",
     [](Board& b) { withEvent(b, "event", [](Board&, CronEvent& e) { e.zapped = 0; }); }},
    {'Z', "\bZap event\n ",
     [](Board& b) { withEvent(b, "event", [](Board&, CronEvent& e) { e.zapped = 1; }); }},
};

}  // namespace

bool eventDue(Board& board, int slot) {
  std::time_t now = board.devices.clock.now();
  return dueAt(board.settings.cron.events[slot], now, board.devices.clock.localTime(now));
}

bool anyEventDue(Board& board) {
  for (int slot = 0; slot <= board.settings.cron.lastIndex; ++slot)
    if (eventDue(board, slot)) return true;
  return false;
}

std::time_t nextEventTime(Board& board, std::time_t from) {
  std::time_t first = 0;
  for (int slot = 0; slot <= board.settings.cron.lastIndex; ++slot) {
    std::time_t t = nextDueTime(board.devices, board.settings.cron.events[slot], from);
    if (t != 0 && (first == 0 || t < first)) first = t;
  }
  return first;
}

bool runScheduler(Board& board) {
  return schedule(board, nullptr);
}

// Each event runs at most once: one whose redo and retry times are 0 would
// otherwise be due again at once, for ever.
void runEventsOnly(Board& board) {
  SlotSet ran{};
  while (!board.caller.flags.exitRequest && schedule(board, &ran)) {
  }
}

void cronMenu(Board& board) {
  std::uint8_t key = upperKey(waitKey(board));
  if (waitEnded(board.caller)) return;
  for (const CronKey& entry : kCronKeys) {
    if (static_cast<std::uint8_t>(entry.key) != key) continue;
    if (entry.echo != nullptr) printText(board, "%s", entry.echo);
    entry.run(board);
    return;
  }
  printText(board, "%s", board.caller.session.expert ? " ?\n " : "\n '?' for menu.\n ");
}

}  // namespace varx
