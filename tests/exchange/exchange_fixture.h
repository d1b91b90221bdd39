// A board brought up from the sample home as the node "Varx", with the
// partner node "Harbor" in nodes.vrx and its node account in the user log,
// the shared rooms made, and the program runner's programs replaced by a
// fake that plays the partner's transfer programs.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "messages/aide_spool.h"
#include "messages/message_base.h"
#include "messages/msg_tab.h"
#include "net/exchange.h"
#include "net/exchange_work.h"
#include "net/net_messages.h"
#include "net/node_table.h"
#include "net/routing.h"
#include "store/record_files.h"
#include "support/accounts_fixture.h"
#include "support/door_fixture.h"
#include "support/scenario.h"
#include "support/telnet_peer.h"
#include "users/login.h"

namespace varx::test {

inline constexpr int kPorchSlot = 5;
inline constexpr int kTechSlot = 6;
inline constexpr int kPrivateSlot = 7;
inline constexpr int kNetfolkGroup = 5;  // "Networkers" here

// The partner's section: two shared rooms, a group map, the login script.
inline const char* const kHarborSection =
    "#NODE Harbor Coast\n"
    "#PHONE 5551234\n"
    "#PROTOCOL Zmodem\n"
    "#MAIL_TMP harbor.ml\n"
    "#DIAL_TIMEOUT 5\n"
    "#WAIT_TIMEOUT 5\n"
    "#EXPIRE 30\n"
    "#LOGIN w \"initials:\" s \"HB^M\" w \"password:\" s \"harbor-secret^M\"\n"
    "#GROUP Networkers Netfolk\n"
    "#ROOM \"Front Porch\" Porch\n"
    "#ROOM Tech \"Tech Talk\"\n";

// One network message as it crosses between nodes: 0xFF, the attribute,
// the number, the lettered fields, then M and the text.
inline std::string netMessage(const std::string& number,
                              std::initializer_list<std::pair<char, std::string>> fields,
                              const std::string& text, std::uint8_t attribute = 0) {
  std::string out;
  out += '\xFF';
  out += static_cast<char>(attribute);
  out += number;
  out += '\0';
  for (const auto& [letter, value] : fields) {
    out += letter;
    out += value;
    out += '\0';
  }
  out += 'M';
  out += text;
  out += '\0';
  return out;
}

// Bytes written as a C++ string literal, NULs included.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// The messages of a network file.
inline std::vector<MessageBuffer> readNetFile(Board& b, const std::string& path) {
  std::vector<MessageBuffer> messages;
  NetReader in;
  if (!in.open(path)) return messages;
  MessageBuffer saved = b.messages.msgBuf;
  while (readNetMessage(b, in)) messages.push_back(b.messages.msgBuf);
  b.messages.msgBuf = saved;
  return messages;
}

// A shared room in the Root hall; `adjust` changes it before it is written.
inline void makeRoom(Board& b, int slot, const std::string& name,
                     const std::function<void(RoomRecord&)>& adjust) {
  RoomRecord current = b.place.roomBuf;
  int here = b.place.thisRoom;
  b.place.roomBuf = RoomRecord{};
  b.place.roomBuf.gen = 1;
  b.place.roomBuf.flags.inUse = b.place.roomBuf.flags.publicRoom = b.place.roomBuf.flags.shared =
      true;
  b.place.roomBuf.name = name;
  adjust(b.place.roomBuf);
  putRoom(b, slot);
  noteRoom(b, slot);
  b.store.hallTable[kRootHallSlot].rooms[slot].inHall = true;
  b.place.roomBuf = current;
  b.place.thisRoom = here;
}

// A node account: the node flag on an ordinary account.
inline int addNode(Board& b, const std::string& name, const std::string& initials,
                   const std::string& password, bool aide = false) {
  NewAccount account{name, initials, password};
  account.aide = aide;
  int slot = addAccount(b, account);
  LogRecord record = storedAccount(b, slot);
  record.node = true;
  putLog(b, record, slot);
  return slot;
}

// This board as "Varx" with Harbor's section, its rooms and group, Harbor's
// node account and the user Ann. `sections` follow Harbor's in nodes.vrx.
struct NodeSlots {
  int harbor = -1;
  int ann = -1;
};
inline NodeSlots prepareVarx(Board& b, const TempHome& home, const std::string& sections = "") {
  b.settings.config.nodeName = "Varx";
  b.settings.config.nodeRegion = "Linux";
  b.settings.config.maxText = 8000;
  home.write("nodes.vrx", std::string(kHarborSection) + sections);
  home.write("route.vrx", "#ROUTE Harbor Harbor\n#ROUTE Ridge Ridge\n");
  GroupRecord& group = b.store.groupTable[kNetfolkGroup];
  group.inUse = true;
  group.name = "Networkers";
  group.gen = 3;
  makeRoom(b, kPorchSlot, "Front Porch", [](RoomRecord&) {});
  makeRoom(b, kTechSlot, "Tech", [](RoomRecord& r) {
    r.flags.groupOnly = true;
    r.groupNumber = kNetfolkGroup;
    r.groupGen = 3;
  });
  makeRoom(b, kPrivateSlot, "Private", [](RoomRecord& r) { r.flags.shared = false; });
  NodeSlots slots;
  slots.harbor = addNode(b, "Harbor", "HB", "harbor-secret");
  slots.ann = addAccount(b, {"Ann", "an", "annpass"});
  return slots;
}

// A message written into the base as `author` would enter it.
inline std::uint32_t post(Board& b, int room, const std::string& author, const std::string& text,
                          const std::function<void(MessageBuffer&)>& fill = nullptr) {
  MessageBuffer& m = b.messages.msgBuf;
  m.clear();
  m.room = static_cast<std::uint8_t>(room);
  m.author = author;
  m.text = text;
  if (fill) fill(m);
  writeMessage(b, m);
  return b.settings.config.newestMessage;
}

// The stored messages of `room`, oldest first (copies as they are).
inline std::vector<MessageBuffer> roomMessages(Board& b, int room) {
  std::vector<MessageBuffer> found;
  for (long slot = 0; slot <= lastSlot(b); ++slot) {
    const MsgTabEntry& e = b.messages.msgTab.entries[static_cast<std::size_t>(slot)];
    if (e.deleted() || e.room != room) continue;
    MessageBuffer m;
    seekMessage(b, e.location);
    if (!readHeader(b, m)) continue;
    readText(b, m);
    found.push_back(m);
  }
  return found;
}
// The text of the newest notice in the Aide room, or "".
inline std::string newestAideNotice(Board& b) {
  std::vector<MessageBuffer> notices = roomMessages(b, kAideSlot);
  return notices.empty() ? "" : notices.back().text;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
inline std::string readFile(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
  std::fclose(f);
  return out;
}
inline bool exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// For the tests of two real boards: whether the transfer programs are here.
inline bool haveLrzsz() {
  struct stat st;
  return ::stat("/usr/bin/sz", &st) == 0 && ::stat("/usr/bin/rz", &st) == 0;
}

// Mail entered on `b` for `to` at `node`, queued as a caller's would be.
inline void queueMailFor(Board& b, const std::string& from, const std::string& to,
                         const std::string& node, const std::string& text) {
  MessageBuffer& m = b.messages.msgBuf;
  m.clear();
  m.author = from;
  m.recipient = to;
  m.destNode = node;
  m.text = text;
  m.number = std::to_string(b.settings.config.newestMessage + 1);
  ASSERT_TRUE(queueMail(b));
}

// Waits up to `ms` of real time until the file holds `text`.
inline bool waitForFile(const std::string& path, const std::string& text, int ms) {
  std::int64_t deadline = steadyMillis() + ms;
  while (readFile(path).find(text) == std::string::npos) {
    if (steadyMillis() >= deadline) return false;
    ::usleep(50 * 1000);
  }
  return true;
}

// The texts of the messages of `room`, oldest first.
inline std::vector<std::string> texts(Board& b, int room) {
  std::vector<std::string> out;
  for (const MessageBuffer& m : roomMessages(b, room)) out.push_back(m.text);
  return out;
}

inline bool contains(const std::vector<std::string>& all, const std::string& one) {
  return std::find(all.begin(), all.end(), one) != all.end();
}

class ExchangeTest : public ::testing::Test {
 protected:
  ExchangeTest() {
    auto fake = std::make_unique<FakePrograms>();
    programs = fake.get();
    s.board().outside.doors.programs = std::move(fake);
    s.expectSeconds = 1 << 30;
  }

  // Runs `body` on the board brought up and made ready: Harbor's account
  // logged in, the line connected.
  void inBoard(const std::function<void(Board&)>& body, bool loggedIn = true) {
    // A script that never ends keeps the board from being asked to stop.
    s.script().pause(1 << 30);
    s.run([&](Board& b) {
      NodeSlots slots =
          prepareVarx(b, s.home(), "#NODE Ridge Hills\n#PROTOCOL Zmodem\n#MAIL_TMP ridge.ml\n");
      harborSlot = slots.harbor;
      annSlot = slots.ann;
      if (loggedIn) logInNode(b);
      body(b);
      dropAideMessage(b);
    });
  }

  void logInNode(Board& b) {
    s.line().open();
    s.line().dtr = true;
    s.line().dcd = true;
    b.caller.flags.onLine = b.caller.flags.carrierSeen = 1;
    b.caller.flags.exitRequest = 0;
    loginByName(b, "Harbor");
    ASSERT_TRUE(b.caller.flags.loggedIn);
    ASSERT_TRUE(readNodeSection(b, "Harbor"));
  }

  // What has been spooled for the Aide room and not posted yet.
  std::string spooled(Board& b) {
    if (b.messages.aideSpool.file == nullptr) return "";
    std::fflush(b.messages.aideSpool.file);
    return readFile(aideSpoolPath(b));
  }

  std::string work(const std::string& name) { return s.home().file("temp/" + name); }
  std::string console() { return s.consoleText(); }
  std::string trapLog() { return s.home().read("trap.log"); }

  Scenario s;
  FakePrograms* programs = nullptr;
  int harborSlot = -1;
  int annSlot = -1;
};

}  // namespace varx::test
