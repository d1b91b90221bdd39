// Read Status, byte for byte, for a plain caller and for the sysop.
#include "main/status.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

#include "device/modem.h"
#include "messages/message_base.h"
#include "messages/msg_tab.h"
#include "support/accounts_fixture.h"
#include "support/scenario.h"

namespace varx::test {
namespace {

// Thursday 5 March 2026, 14:30:00 (the fake clock's local time is UTC).
constexpr std::time_t kNow = 1772721000;

struct Post {
  std::string to;
  std::string group;
  std::string hold;
};

void post(Board& b, const Post& p) {
  MessageBuffer& m = b.messages.msgBuf;
  m.clear();
  m.room = 0;
  m.author = "Someone";
  m.recipient = p.to;
  m.group = p.group;
  m.hold = p.hold;
  m.text = "Hello.";
  writeMessage(b, m);
}

// A caller on line for ten minutes, logged in for five; the board up for a
// day and a bit; messages of every kind in the ring.
void prepare(Scenario& s, Board& b, bool sysop) {
  s.clock().setNow(kNow);
  b.startTime = kNow - (86400 + 2 * 3600 + 3 * 60 + 4);
  s.line().dcd = true;
  b.caller.flags.onLine = b.caller.flags.carrierSeen = 1;
  b.caller.flags.consoleMode = 0;
  b.devices.modem.connectTime = kNow - 600;
  b.caller.flags.loggedIn = 1;
  b.caller.loginState.stats.loginTime = kNow - 300;
  b.caller.session.sysop = b.caller.session.aide = sysop;
  b.settings.config.callCount = 42;
  b.settings.config.accounting = true;
  b.caller.logBuf.balance = 1.75f;
  b.place.roomBuf.infoLine = "The room where every call begins.";
  post(b, {});
  post(b, {});
  post(b, {.to = "Bob"});
  post(b, {.group = "Friends"});
  post(b, {.to = "Carol", .group = "Friends"});
  post(b, {.hold = "Y"});
  post(b, {.hold = "M"});
  post(b, {.hold = "M"});
  s.line().takeSent();
  setCharactersSent(b, 1000);
  setCharactersReceived(b, 77);
}

std::string report(bool sysop, const MachineFacts& machine,
                   const std::function<void(Board&)>& change = nullptr) {
  Scenario s;
  std::string sent;
  s.run([&](Board& b) {
    prepare(s, b, sysop);
    if (change) change(b);
    showStatus(b, machine);
    b.devices.line.flush();
    sent = s.line().takeSent();
  });
  return sent;
}

// The count of characters sent is taken when its line starts: every byte
// before it, on top of the count the call had.
std::string sentCount(const std::string& got, long before) {
  std::size_t at = got.find(" characters transmitted");
  std::size_t start = got.rfind("\r\n", at) + 2;
  return std::to_string(before + static_cast<long>(start));
}

std::string average(long bytes, long messages) {
  return std::to_string(bytes / messages);
}

TEST(Status, PlainCallerByteForByte) {
  long written = 0;
  std::string got = report(false, {}, [&](Board& b) { written = b.settings.config.writePosition; });
  std::string want =
      "Varnox @ Varx, Linux \r\n"
      " Running Version 1.12 Compiled on Jul 10 1991 at 08:40:14\r\n"
      " Thursday 5 March 2026 14:30:00\r\n"
      " Up time:  1 day 02:03:04 Connect time: 00:10:00 Logon time: 00:05:00\r\n"
      " Maximum of 200 log entries, Call number 42\r\n"
      " 9 messages, Last is 9\r\n"
      " There are a total of 6 public messages, 2 private messages, 2 moderated \r\n"
      "messages, and 1 group only messages\r\n"
      " 512K message space,  " +
      average(written, 9) +
      " bytes average message length\r\n"
      " Hallway Root\r\n"
      "The room where every call begins.\r\n"
      " " +
      sentCount(got, 1000) +
      " characters transmitted, 77 characters received\r\n"
      // The plural follows the whole part of the balance (1.75), as always.
      " You have 2 minute left today.\r\n"
      " A single-line bulletin board for callers by modem and telnet.\r\n"
      " Free software, without warranty of any kind.\r\n";
  EXPECT_EQ(got, want);
}

// The sysop also sees the machine and the problem users' messages; free
// memory below 180,000 bytes is bold. Here two index slots were dropped, a
// free hour is on and the hallway belongs to a group.
TEST(Status, SysopByteForByte) {
  long written = 0;
  std::string got = report(true, {6, 8, 16384000, 170000}, [&](Board& b) {
    written = b.settings.config.writePosition;
    b.caller.session.ansi = true;
    dropSlots(b, 2, false);
    b.caller.accounting.freeTime = true;
    HallRecord& hall = b.store.hallTable[b.place.nav.thisHall];
    hall.groupOnly = true;
    hall.owner = 1;
    b.store.groupTable[1].name = "Friends";
  });
  std::string want =
      "Varnox @ Varx, Linux \r\n"
      " Running Version 1.12 Compiled on Jul 10 1991 at 08:40:14\r\n"
      " Thursday 5 March 2026 14:30:00\r\n"
      " Up time:  1 day 02:03:04 Connect time: 00:10:00 Logon time: 00:05:00\r\n"
      " Maximum of 200 log entries, Call number 42\r\n"
      " 9 messages, Last is 9\r\n"
      " There are a total of 2 messages missing, 4 public messages, 2 private \r\n"
      "messages, 2 moderated messages, 1 group only messages, and 1 problem user \r\n"
      "messages\r\n"
      " 512K message space,  " +
      average(written, 9) +
      " bytes average message length\r\n"
      " DOS version 6.8, 16384000K system memory,\x1b[1m 170000 \x1b[0mbytes free system "
      "memory.\r\n"
      // How the call came, for the sysop alone.
      " Call by telnet, CP437\r\n"
      " Hallway Root, owned by group Friends\r\n"
      "The room where every call begins.\r\n"
      " " +
      sentCount(got, 1000) +
      " characters transmitted, 77 characters received\r\n"
      " You have unlimited time.\r\n"
      " A single-line bulletin board for callers by modem and telnet.\r\n"
      " Free software, without warranty of any kind.\r\n";
  EXPECT_EQ(got, want);
}

// Without a carrier there is no connect time, without a login no logon time,
// and a caller exempt from accounting (or accounting off) has no time line.
TEST(Status, OptionalLinesFollowTheCall) {
  std::string got = report(false, {}, [](Board& b) {
    b.caller.flags.loggedIn = 0;
    b.caller.logBuf.noAccounting = true;
  });
  EXPECT_TRUE(has(got, " Up time:  1 day 02:03:04 Connect time: 00:10:00\r\n"));
  EXPECT_FALSE(has(got, "Logon time"));
  EXPECT_FALSE(has(got, "left today"));
  got = report(false, {}, [](Board& b) { b.settings.config.accounting = false; });
  EXPECT_FALSE(has(got, "left today"));
  EXPECT_FALSE(has(got, "DOS version"));
}

// Memory at or above the mark is plain.
TEST(Status, EnoughFreeMemoryIsPlain) {
  std::string got =
      report(true, {6, 8, 2048, 180000}, [](Board& b) { b.caller.session.ansi = true; });
  EXPECT_TRUE(has(got, " DOS version 6.8, 2048K system memory, 180000 bytes free system"));
}

// The sysop's numbers are this machine's: a kernel release and memory that
// holds the memory free.
TEST(Status, MachineFactsAreThisMachines) {
  MachineFacts facts = machineFacts();
  EXPECT_GE(facts.majorVersion, 2);
  EXPECT_GT(facts.totalK, 0u);
  EXPECT_GT(facts.freeBytes, 0ul);
  EXPECT_LE(facts.freeBytes / 1024, static_cast<unsigned long>(facts.totalK));
}

}  // namespace
}  // namespace varx::test
