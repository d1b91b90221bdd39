/*
 * Prints the status report for a caller and draws the banner on the console at start. The report
 * is a run of small printing steps over the settings, the caller's session and the message index,
 * with newLine between them, so a step leaves its own line open. Kernel and memory figures are
 * gathered first and handed in as a MachineFacts. Counting the messages can also move the position
 * in the message file, since a held message has its header read from there. The banner places each
 * text by setting the console cursor itself.
 */
#include "main/status.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/version.h"
#include "clock/accounting.h"
#include "clock/format_time.h"
#include "device/call_window.h"
#include "device/modem.h"
#include "device/sysop_console.h"
#include "io/output.h"
#include "messages/message_base.h"
#include "messages/msg_tab.h"

namespace varx {

namespace {

// The release stamp the report has always shown.
constexpr const char* kCompiledDate = "Jul 10 1991";
constexpr const char* kCompiledTime = "08:40:14";

// Below this the free memory is shown in bold, as a warning.
constexpr unsigned long kLowMemory = 180000;

// The kinds overlap. Each counted entry falls into exactly one of public, private or group only; a
// held one can add to moderated or problem user as well. A held public message marked 'M'
// therefore counts twice, once as public and once as moderated.
struct MessageKinds {
  int publicCount = 0;
  int privateCount = 0;
  int moderated = 0;
  int groupOnly = 0;
  int problemUser = 0;
};

// The hold mark of a held entry: its own header's, or for a copy the
// copied message's. The index keeps only that the message is held.
char holdMark(Board& board, std::size_t slot, MessageBuffer& header) {
  // Zero means that no mark was found: a header could not be read, the copied message is no longer
  // in the index or is deleted, or its header has no mark either. The caller then adds the entry
  // to neither held count.
  const MsgTabEntry& entry = board.messages.msgTab.entries[slot];
  seekMessage(board, entry.location);
  if (!readHeader(board, header)) return 0;
  // A mark in the copy's own header wins. Otherwise one step is taken to the copied message, and
  // its header overwrites the copy's in the same buffer, so copyOf has to be used before the
  // second read.
  if (header.hold.empty() && header.isCopy()) {
    long original = slotOfNumber(board, messageNumber(header.copyOf.view()));
    if (original < 0 || original > lastSlot(board)) return 0;
    const MsgTabEntry& copied = board.messages.msgTab.entries[original];
    if (copied.deleted()) return 0;
    seekMessage(board, copied.location);
    if (!readHeader(board, header)) return 0;
  }
  return header.hold.empty() ? 0 : header.hold.c_str()[0];
}

// Walks the index from slot 0 to the last one, so an empty index, with a negative last slot, gives
// all zeros. The file is read just for held entries, which keeps the cost of a report down.
MessageKinds countMessageKinds(Board& board) {
  MessageKinds kinds;
  MessageBuffer header;
  long last = lastSlot(board);
  for (long slot = 0; slot <= last; ++slot) {
    const MsgTabEntry& entry = board.messages.msgTab.entries[slot];
    if (entry.deleted()) continue;
    if (entry.held) {
      char mark = holdMark(board, static_cast<std::size_t>(slot), header);
      if (mark == 'Y') ++kinds.problemUser;
      if (mark == 'M') ++kinds.moderated;
    }
    // Group only is tested before mail: an entry with both flags counts as group only.
    if (entry.groupOnly)
      ++kinds.groupOnly;
    else if (entry.mail)
      ++kinds.privateCount;
    else
      ++kinds.publicCount;
  }
  return kinds;
}

// Carrier and login are tested separately, so someone logged in without a carrier sees a logon
// time but no connect time.
void showTimes(Board& board) {
  printText(board, " Up time: ");
  showElapsed(board, board.startTime);
  if (board.devices.line.carrier()) {
    printText(board, " Connect time: ");
    showElapsed(board, board.devices.modem.connectTime);
  }
  if (board.caller.flags.loggedIn) {
    printText(board, " Logon time: ");
    showElapsed(board, board.caller.loginState.stats.loginTime);
  }
}

void showMessageCounts(Board& board) {
  const ConfigRecord& config = board.settings.config;
  // Numbers from the oldest message up to the base of the index have no entry there. With a base
  // of 120 and an oldest message of 100, 20 are missing. The casts come before the subtraction so
  // that a base below the oldest gives a negative number, which is not shown.
  long missing = static_cast<long>(config.msgTabBase) - static_cast<long>(config.oldestMessage);
  MessageKinds kinds = countMessageKinds(board);
  bool aide = board.caller.session.aide;
  printText(board, " There are a total of ");
  if (missing > 0) printText(board, "%ld messages missing, ", missing);
  printText(board, "%d public messages, %d private messages, %d moderated messages, ",
            kinds.publicCount, kinds.privateCount, kinds.moderated);
  // The closing "and" goes before the last count shown: group only for most callers, problem user
  // for an aide.
  if (!aide) printText(board, "and ");
  printText(board, "%d group only messages", kinds.groupOnly);
  if (aide) printText(board, ", and %d problem user messages", kinds.problemUser);
}

// The average is bytes in use over messages held, in whole bytes. With 512K, oldest 101 and newest
// 300, that is 524288 / 200 = 2621. Before the ring wraps, a write position of 9000 with 6
// messages gives 1500. With no messages it shows 0 instead of dividing by zero.
void showMessageSpace(Board& board) {
  const ConfigRecord& config = board.settings.config;
  // Once the ring has wrapped the whole file is in use.
  long bytes = config.oldestMessage > 1 ? static_cast<long>(config.messageK) * 1024
                                        : static_cast<long>(config.writePosition);
  long messages = config.oldestMessage == 1
                      ? static_cast<long>(config.newestMessage)
                      : static_cast<long>(config.newestMessage) - config.oldestMessage + 1;
  printText(board, " %dK message space, ", config.messageK);
  printText(board, " %ld bytes average message length", messages > 0 ? bytes / messages : 0);
}

void showMachine(Board& board, const MachineFacts& machine) {
  printText(board, " DOS version %d.%d,", machine.majorVersion, machine.minorVersion);
  printText(board, " %uK system memory,", machine.totalK);
  if (machine.freeBytes < kLowMemory)
    printColour(board, '3', " %lu ", machine.freeBytes);
  else
    printText(board, " %lu ", machine.freeBytes);
  printText(board, "bytes free system memory.");
}

void showHallway(Board& board) {
  const HallRecord& hall = board.store.hallTable[board.place.nav.thisHall];
  printText(board, " Hallway %s", hall.name.c_str());
  // The owner is an index into the group table; a value of kMaxGroups or more names no group, and
  // the phrase is left out.
  if (hall.groupOnly && hall.owner < kMaxGroups)
    printText(board, ", owned by group %s", board.store.groupTable[hall.owner].name.c_str());
}

void showTimeLeft(Board& board) {
  if (accountingUnlimited(board)) {
    printText(board, " You have unlimited time.");
    return;
  }
  float balance = board.caller.logBuf.balance;
  printText(board, " You have %.0f %s%s left today.", balance,
            board.settings.config.creditName.c_str(), std::trunc(balance) == 1.0f ? "" : "s");
}

}  // namespace

// The two system calls are independent: if one fails, its fields stay as MachineFacts starts them
// and the report is still printed.
MachineFacts machineFacts() {
  MachineFacts facts;
  utsname name{};
  // Takes the first two numbers of the kernel release: "5.15.0-91" gives 5 and 15.
  if (::uname(&name) == 0)
    std::sscanf(name.release, "%d.%d", &facts.majorVersion, &facts.minorVersion);
  struct sysinfo info {};
  if (::sysinfo(&info) == 0) {
    // The memory sizes are counted in units of mem_unit bytes. A unit of 0 is taken as 1, or both
    // sizes would come out as zero.
    unsigned long long unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    unsigned long long totalK = info.totalram * unit / 1024;
    // A total too large for unsigned is capped at UINT_MAX, since a plain cast would wrap to a
    // small number.
    facts.totalK = totalK > UINT_MAX ? UINT_MAX : static_cast<unsigned>(totalK);
    facts.freeBytes = static_cast<unsigned long>(info.freeram * unit);
  }
  return facts;
}

void showStatus(Board& board) {
  showStatus(board, machineFacts());
}

void showStatus(Board& board, const MachineFacts& machine) {
  const ConfigRecord& config = board.settings.config;
  // commandLoop sets kOutputUninterruptible before it dispatches a command, so the state is set
  // again here, ahead of the first print.
  board.caller.flags.outputState = kOutputNormal;
  printText(board, "%s @ %s, %s ", Varnox, config.nodeName.c_str(), config.nodeRegion.c_str());
  newLine(board);
  printText(board, " Running Version %s Compiled on %s at %s", kVersion, kCompiledDate,
            kCompiledTime);
  newLine(board);
  printText(board, " %s", formatTime(board, 79, config.vDateStamp.view(), 0).c_str());
  newLine(board);
  showTimes(board);
  newLine(board);
  printText(board, " Maximum of %d log entries,", config.maxLogTab);
  printText(board, " Call number %lu", static_cast<unsigned long>(config.callCount));
  newLine(board);
  // This counts the numbers from oldest to newest, deleted messages included, so it can exceed the
  // sum of the kinds printed below it. Oldest 101 and newest 300 give 200.
  printText(board, " %ld messages, Last is %lu",
            static_cast<long>(config.newestMessage) - config.oldestMessage + 1,
            static_cast<unsigned long>(config.newestMessage));
  newLine(board);
  showMessageCounts(board);
  newLine(board);
  showMessageSpace(board);
  newLine(board);
  if (board.caller.session.sysop) {
    showMachine(board, machine);
    newLine(board);
    if (board.caller.flags.onLine) {
      printText(board, " Call by %s", describeCall(board.devices.line.callFacts()).c_str());
      newLine(board);
    }
  }
  showHallway(board);
  newLine(board);
  // The info line is passed as an argument, not as the format, so a percent sign in it prints as
  // it stands.
  printText(board, "%s", board.place.roomBuf.infoLine.c_str());
  newLine(board);
  printText(board, " %lu characters transmitted, %lu characters received",
            static_cast<unsigned long>(charactersSent(board)),
            static_cast<unsigned long>(charactersReceived(board)));
  newLine(board);
  // Time left needs accounting switched on and an account that is not exempt from it.
  if (config.accounting && !board.caller.logBuf.noAccounting) {
    showTimeLeft(board);
    newLine(board);
  }
  for (const char* notice : kBannerNotices) {
    printText(board, " %s", notice);
    newLine(board);
  }
}

void showBanner(Board& board) {
  // Six lines of ornament between the title and the notices.
  static constexpr const char* kOrnament[6] = {
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
      "\xBA                                    \xBA",
      "\xBA Rooms \xFA Mail \xFA Files \xFA Doors \xFA Net \xBA",
      "\xBA        one caller at a time        \xBA",
      "\xBA                                    \xBA",
      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
  };
  clearConsole(board);
  Screen& screen = board.devices.console.screen();
  // Both cursor fields are set before each text, so no line depends on where the one before it
  // ended.
  auto centredOn = [&](int row, const std::string& text) {
    screen.cursorRow = row;
    screen.cursorColumn = 0;
    consoleCentred(board, "%s", text.c_str());
  };
  centredOn(5, std::string(Varnox) + " v" + kVersion);
  centredOn(6, "Beta Test Site");
  for (int i = 0; i < 6; ++i) centredOn(9 + i, kOrnament[i]);
  // Reads the first two notices, so kBannerNotices must keep at least two entries; the status
  // report prints the whole list.
  for (int i = 0; i < 2; ++i) centredOn(19 + i, kBannerNotices[i]);
  consolePrint(board, "\n");
}

}  // namespace varx
