// Accounts made for a test, written into the user log of a running board as
// a registration would leave them, and a scripted caller that logs in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/board.h"
#include "rooms/navigation.h"
#include "store/password_hash.h"
#include "store/record_files.h"
#include "support/old_accounts.h"
#include "support/scenario.h"
#include "users/login.h"
#include "users/new_user.h"

namespace varx::test {

struct NewAccount {
  std::string name;
  std::string initials;
  std::string password;
  bool aide = false;
  bool sysop = false;
  bool unlisted = false;
  bool expert = false;
  // Stored as typed, as records made before passwords were hashed.
  bool plainPassword = false;
  // Hashed, but with the plain nameHash as its lookup value, as records
  // made before the board had a salt of its own.
  bool unsaltedLookup = false;
};

// Puts the account in the free log slot nearest to the end of logTab and
// returns that slot; the account counts as the latest caller.
inline int addAccount(Board& b, const NewAccount& account) {
  int position = static_cast<int>(b.store.logTab.size()) - 1;
  while (position >= 0 && b.store.logTab[position].nameHash != 0) --position;
  if (position < 0) return -1;
  int slot = b.store.logTab[position].slot;
  LogRecord& a = b.caller.logScratch;
  a = LogRecord{};
  a.name = account.name;
  a.initials = account.initials;
  if (account.plainPassword)
    a.password = account.password;
  else if (account.unsaltedLookup)
    setUnsaltedPassword(a, account.password);
  else
    setPassword(a, account.password, b.caller.loginState.boardSalt);
  a.inUse = true;
  a.aide = account.aide;
  a.sysop = account.sysop;
  a.unlisted = account.unlisted;
  a.expert = account.expert;
  a.width = 80;
  a.linefeeds = true;
  a.oldToo = a.roomDescriptions = true;
  a.termType = "TTY";
  a.callNumber = b.settings.config.callCount;
  a.visit.fill(b.settings.config.oldestMessage);
  a.visit[0] = b.settings.config.newestMessage;
  for (int r = 0; r < kMaxRooms; ++r) {
    const RoomTabEntry& room = b.store.roomTab[r];
    a.rooms[r].gen = room.flags.publicRoom ? room.gen : previousGen(room.gen);
    a.rooms[r].visitIndex = 15;
  }
  for (int g = 0; g < kMaxGroups; ++g) a.groupGen[g] = previousGen(b.store.groupTable[g].gen);
  a.groupGen[kNullGroupSlot] = b.store.groupTable[kNullGroupSlot].gen;
  putLog(b, a, slot);
  LogTabEntry entry;
  entry.slot = static_cast<std::int16_t>(slot);
  entry.passwordHash = passwordNameHash(a);
  entry.initialsHash = nameHash(a.initials.view());
  entry.nameHash = nameHash(a.name.view());
  entry.callNumber = a.callNumber;
  for (int i = position; i > 0; --i) b.store.logTab[i] = b.store.logTab[i - 1];
  b.store.logTab[0] = entry;
  return slot;
}

// The account in log slot `slot` as log.dat holds it now.
inline LogRecord storedAccount(Board& b, int slot) {
  LogRecord record;
  getLog(b, record, slot);
  return record;
}

inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A board from the sample home with accounts made for the test.
class AccountsTest : public ::testing::Test {
 protected:
  // Replaces the line of `keyword` in the sample config.vrx.
  void setConfig(const std::string& keyword, const std::string& value) {
    s.home().setKeyword(keyword, value);
  }

  // Once the board is up: the accounts are made, then `prepare` runs, a
  // caller connects (carrier, then the modem's result code for 2400 bit/s)
  // and is asked to log in.
  Script& caller(std::vector<NewAccount> accounts, std::function<void(Board&)> prepare = nullptr) {
    return s.script()
        .expectConsole("Welcome to")
        .then([accounts, prepare](Scenario& sc) {
          for (const NewAccount& a : accounts) addAccount(sc.board(), a);
          if (prepare) prepare(sc.board());
        })
        .connect()
        .send("10\r")
        .expect("initials");
  }
  // Runs the board through the script; what the caller saw.
  std::string run() {
    s.start();
    EXPECT_TRUE(s.ok()) << s.failure() << "\n" << rendered(s.callerSaw());
    return rendered(s.callerSaw());
  }

  // Runs `body` on a board that is up, with a caller on line; what the
  // caller saw. The caller gives the answers of `answer` one by one, each
  // when the board waits at a prompt; other waits only pass board time (a
  // prompt left without an answer ends at the idle time-out).
  std::string onBoard(std::vector<NewAccount> accounts, const std::function<void(Board&)>& body) {
    std::string sent;
    s.run([&](Board& b) {
      s.clock().onWait = [this, &b] {
        if (answers_.empty() || b.devices.line.received()) return;
        const Answer& next = answers_.front();
        if (next.prompt.empty() ? b.caller.flags.inputContext == InputContext::kOther
                                : !screenEndsWith(next.prompt))
          return;
        if (next.hangUp)
          s.line().dcd = false;
        else
          s.line().type(next.keys);
        answers_.pop_front();
      };
      for (const NewAccount& a : accounts) addAccount(b, a);
      s.line().dcd = true;
      b.caller.flags.onLine = b.caller.flags.carrierSeen = 1;
      body(b);
      sent = s.line().takeSent();
      s.clock().onWait = nullptr;
    });
    return rendered(sent);
  }
  // What the caller types at the next prompts, one text for each ('\n' is
  // the Enter key).
  void answer(std::initializer_list<std::string> texts) {
    for (std::string text : texts) {
      std::replace(text.begin(), text.end(), '\n', '\r');
      answers_.push_back({{}, text, false});
    }
  }
  // One key after another, each typed once the caller's screen ends with
  // `prompt` (for one-key questions outside the prompts of the input layer).
  void keysAt(const std::string& prompt, const std::string& keys) {
    for (char key : keys) answers_.push_back({prompt, std::string(1, key), false});
  }
  // Every answer was given: the board asked all that the test expected.
  bool allAnswered() const { return answers_.empty(); }
  // The caller hangs up once the screen ends with `prompt`.
  void hangUpAt(const std::string& prompt) { answers_.push_back({prompt, {}, true}); }
  // Keys already waiting when the board next looks.
  void type(const std::string& keys) { s.line().type(keys); }
  // What the caller was sent since the last look.
  std::string sent() { return rendered(s.line().takeSent()); }

  Scenario s;

 private:
  struct Answer {
    std::string prompt;  // empty: at the next prompt of the input layer
    std::string keys;
    bool hangUp;
  };
  bool screenEndsWith(const std::string& text) {
    std::string shown = rendered(s.line().sentBytes);
    return shown.size() >= text.size() &&
           shown.compare(shown.size() - text.size(), text.size(), text) == 0;
  }
  std::deque<Answer> answers_;
};

}  // namespace varx::test
