#include "doors/drop_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "board/board.h"
#include "board/setting_path.h"
#include "board/version.h"
#include "clock/accounting.h"
#include "device/modem.h"
#include "doors/door_files.h"
#include "io/output.h"
#include "platform/files.h"

namespace varx {

namespace {

// Accounts keep no place of residence; this is what the board's own door
// file says too.
constexpr const char* kCallerLocation = "Anytown, USA";
// The minutes a caller has when no balance counts, as in the board's own
// door file.
constexpr long kUnlimitedMinutes = 999;
// No more than a 16-bit door can count.
constexpr double kMostMinutes = 32767;
// Limits the board does not keep: as good as none.
constexpr long kNoLimit = 32767;
// A single-line board is always node 1.
constexpr int kNode = 1;

// A line of a drop file: control bytes (a line break above all) would put
// every later line out of place.
std::string oneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) out += c;
  }
  return out;
}

// A directory as doors expect it: ending with the separator.
std::string directory(const std::string& path) {
  std::string out = std::filesystem::path(path).lexically_normal().string();
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

// The three levels of the board's own door file.
int securityLevel(const SessionSettings& session) {
  if (session.sysop) return 30;
  return session.aide ? 20 : 10;
}

bool balanceCounts(const Board& board) {
  return board.settings.config.accounting && !board.caller.logBuf.noAccounting &&
         !accountingUnlimited(board);
}

void setTimeLeft(const Board& board, DropFacts& facts) {
  double minutes = static_cast<double>(kUnlimitedMinutes);
  if (balanceCounts(board)) {
    float balance = board.caller.logBuf.balance;
    minutes = std::isfinite(balance) ? std::clamp<double>(balance, 0, kMostMinutes) : 0;
  }
  facts.minutesLeft = static_cast<long>(minutes);
  facts.secondsLeft = static_cast<long>(minutes * 60);
}

std::string monthDayYear(const std::tm& tm) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", (tm.tm_mon + 1) % 100, tm.tm_mday % 100,
                tm.tm_year % 100);
  return text;
}

std::string hoursMinutes(const std::tm& tm) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour % 100, tm.tm_min % 100);
  return text;
}

long secondsSinceMidnight(const std::tm& tm) {
  return tm.tm_hour * 3600L + tm.tm_min * 60L + tm.tm_sec;
}

// The lines of one file, each ended by CR LF.
class Lines {
 public:
  Lines& text(std::string_view value) {
    out_ += value;
    out_ += "\r\n";
    return *this;
  }
  Lines& number(long value) { return text(std::to_string(value)); }
  Lines& bit(bool value) { return text(value ? "1" : "0"); }
  Lines& yesNo(bool value) { return text(value ? "Y" : "N"); }
  std::string finish() { return std::move(out_); }

 private:
  std::string out_;
};

void removeIn(const std::string& dir, std::string_view name) {
  if (std::optional<std::string> path = findExisting(joinPath(dir, name)))
    std::remove(path->c_str());
}

}  // namespace

DropFacts dropFacts(const Board& board) {
  const ConfigRecord& config = board.settings.config;
  const SessionSettings& session = board.caller.session;
  DropFacts facts;
  facts.software = std::string(Varnox) + " " + kVersion;
  facts.boardName = oneLine(config.nodeName.view());
  facts.sysopName = oneLine(config.sysop.view());
  facts.userName = oneLine(board.caller.logBuf.name.view());
  facts.location = kCallerLocation;
  facts.userNumber = board.caller.thisLog + 1;
  facts.remote = board.caller.flags.onLine != 0;
  facts.speed = facts.remote ? speedOfIndex(board.devices.modem.speedIndex) : 0;
  facts.securityLevel = securityLevel(session);
  facts.sysop = session.sysop;
  facts.aide = session.aide;
  facts.ansi = session.ansi;
  facts.expert = session.expert;
  facts.screenWidth = session.screenWidth;
  facts.screenLines = session.screenLines;
  setTimeLeft(board, facts);
  std::time_t now = board.devices.clock.now();
  std::time_t start = board.caller.flags.loggedIn ? board.caller.loginState.stats.loginTime : now;
  facts.lastCall = board.devices.clock.localTime(board.caller.logBuf.lastCall);
  facts.callStart = board.devices.clock.localTime(start);
  facts.secondsOn = static_cast<long>(std::max<std::time_t>(0, now - start));
  facts.room = board.place.thisRoom;
  facts.messagesEntered = board.caller.loginState.stats.messagesEntered;
  facts.homeDir = directory(settingPath(board, config.homePath.view()));
  facts.helpDir = directory(settingPath(board, config.helpPath.view()));
  facts.logFile = settingPath(board, config.trapFile.view());
  facts.defaultColour = config.attr & 0x0F;
  const std::string& protocols = board.settings.external.protocolKeys;
  if (!protocols.empty())
    facts.protocol = static_cast<char>(std::toupper(static_cast<unsigned char>(protocols[0])));
  facts.consoleScreen = board.io.output.consoleScreen;
  facts.printer = board.io.output.printerOn;
  facts.bell = board.io.output.consoleBell;
  return facts;
}

std::string doorSysText(const DropFacts& f) {
  const std::string lastDate = monthDayYear(f.lastCall);
  Lines lines;
  lines.text("COM0:").number(f.speed).text("8").number(kNode).number(f.speed);
  lines.yesNo(f.consoleScreen).yesNo(f.printer).yesNo(f.bell).yesNo(f.bell);
  lines.text(f.userName).text(f.location);
  // No phone numbers are kept, and a password is never handed out.
  lines.text("").text("").text("");
  lines.number(f.securityLevel).number(0).text(lastDate);
  lines.number(f.secondsLeft).number(f.minutesLeft);
  lines.text(f.ansi ? "GR" : "NG").number(f.screenLines).yesNo(f.expert);
  // Conferences are rooms here: none registered in, the room left.
  lines.text("").number(f.room);
  lines.text("00/00/00").number(f.userNumber).text(std::string(1, f.protocol));
  lines.number(0).number(0).number(0).number(kNoLimit);
  lines.text("00/00/00").text(f.homeDir).text(f.helpDir);
  lines.text(f.sysopName).text(f.userName);
  // No event ends a call: timed events wait until the line is free.
  lines.text("00:00").yesNo(false).yesNo(false).yesNo(false);
  lines.number(f.defaultColour).number(0).text(lastDate);
  lines.text(hoursMinutes(f.callStart)).text(hoursMinutes(f.lastCall));
  lines.number(kNoLimit).number(0).number(0).number(0);
  lines.text("").number(0).number(f.messagesEntered);
  return lines.finish();
}

std::string door32Text(const DropFacts& f) {
  Lines lines;
  lines.number(f.remote ? 1 : 0).number(0).number(f.speed);
  lines.text(f.software).number(f.userNumber).text(f.userName).text(f.userName);
  lines.number(f.securityLevel).number(f.minutesLeft).bit(f.ansi).number(kNode);
  return lines.finish();
}

std::string dorinfo1Text(const DropFacts& f) {
  std::string sysopFirst, sysopLast, first, last;
  splitDoorName(f.sysopName, sysopFirst, sysopLast);
  splitDoorName(f.userName, first, last);
  Lines lines;
  lines.text(f.boardName).text(sysopFirst).text(sysopLast);
  lines.text("COM0").text(std::to_string(f.speed) + " BAUD,N,8,1").text("0");
  lines.text(first).text(last).text(f.location);
  lines.bit(f.ansi).number(f.securityLevel).number(f.minutesLeft);
  return lines.finish();
}

std::string chainText(const DropFacts& f) {
  char secondsLeft[32];
  std::snprintf(secondsLeft, sizeof secondsLeft, "%ld.00", f.secondsLeft);
  Lines lines;
  lines.number(f.userNumber).text(f.userName).text(f.userName);
  // Call sign, age, sex and gold are not kept.
  lines.text("").number(0).text("M").text("0.00");
  lines.text(monthDayYear(f.lastCall)).number(f.screenWidth).number(f.screenLines);
  lines.number(f.securityLevel).bit(f.aide).bit(f.sysop).bit(f.ansi).bit(f.remote);
  lines.text(secondsLeft).text(f.helpDir).text(f.homeDir).text(f.logFile);
  lines.number(f.speed).number(0).text(f.boardName).text(f.sysopName);
  lines.number(secondsSinceMidnight(f.callStart)).number(f.secondsOn);
  lines.number(0).number(0).number(0).number(0);
  lines.text("8N1").number(f.speed).number(0);
  return lines.finish();
}

std::string dropFileDirectory(const Board& board) {
  return settingPath(board, board.settings.config.application.view());
}

std::string door32Path(const Board& board) {
  return joinPath(dropFileDirectory(board), kDoor32Sys);
}

void writeDropFiles(Board& board) {
  std::string dir = dropFileDirectory(board);
  DropFacts facts = dropFacts(board);
  struct File {
    std::string_view name;
    std::string text;
  };
  std::vector<File> files = {
      {kDoorSys, doorSysText(facts)},
      {kDoor32Sys, door32Text(facts)},
      {kChainTxt, chainText(facts)},
  };
  if (board.outside.doors.doorPort != 1) files.push_back({kDorinfo1, dorinfo1Text(facts)});
  for (const File& file : files) {
    removeIn(dir, file.name);
    std::string path = joinPath(dir, file.name);
    if (writeWholeFile(path, file.text)) continue;
    // Half a file would mislead the door more than none.
    std::remove(path.c_str());
    consolePrint(board, "Can't make %.*s\n", static_cast<int>(file.name.size()), file.name.data());
  }
}

void removeDropFiles(const Board& board) {
  std::string dir = dropFileDirectory(board);
  for (std::string_view name : {kDoorSys, kDoor32Sys, kChainTxt}) removeIn(dir, name);
  // On port 1 this is the board's own door file, already gone.
  removeIn(dir, kDorinfo1);
}

}  // namespace varx
