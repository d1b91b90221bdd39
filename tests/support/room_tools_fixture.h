// A board from the sample home for the room tools: accounts, rooms and
// messages made for the test, and the keys of the dialogues, typed by a
// remote caller or at the console. Each batch of keys arrives when the board
// waits with nothing left to read, as a caller answers what is on the
// screen (keys typed ahead of output would be taken as pause keys). Once
// they are used up the board is asked to stop, so no dialogue can hang.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "board/board.h"
#include "messages/message_base.h"
#include "rooms/room_edit.h"
#include "store/record_files.h"
#include "support/accounts_fixture.h"
#include "support/rooms_fixture.h"
#include "support/scenario.h"
#include "users/login.h"

namespace varx::test {

inline const NewAccount kAide{"Alice", "AL", "alicepw", true};
inline const NewAccount kSysop{"Sam", "SA", "sampw", true, true};
inline const NewAccount kUser{"Bob", "BO", "bobpw"};

// Changes room `slot` in room.dat and roomTab; the current room is the
// changed one afterwards.
inline void setRoom(Board& b, int slot, const std::function<void(RoomRecord&)>& change) {
  getRoom(b, slot);
  change(b.place.roomBuf);
  putRoom(b, slot);
  noteRoom(b, slot);
}

class RoomTools : public ::testing::Test {
 protected:
  enum Where { kRemote, kConsole };

  // Runs `body` on a board that is up, with the accounts made and the
  // session on line (kRemote) or held at the console (kConsole).
  void run(Where where, const std::function<void(Board&)>& body) {
    where_ = where;
    s.run([&](Board& b) {
      s.clock().onWait = [this, &b] {
        if (keysPending() || b.devices.speaker.sounding) return;
        if (!batches_.empty()) {
          typeNow(batches_.front());
          batches_.pop_front();
          return;
        }
        // A caller who hangs up is given a few waits for the board to
        // notice before it is stopped.
        if (hangUpAtEnd && s.line().dcd) s.line().dcd = false;
        if (!hangUpAtEnd || ++waitsSinceHangUp_ > 100) b.caller.flags.exitRequest = 1;
      };
      for (const NewAccount& a : {kAide, kSysop, kUser}) addAccount(b, a);
      if (where == kRemote) {
        s.callerOnLine();
      } else {
        s.line().dcd = false;
        b.caller.flags.onLine = b.caller.flags.carrierSeen = 0;
        b.caller.flags.consoleMode = b.caller.flags.localSession = 1;
      }
      body(b);
      s.clock().onWait = nullptr;
    });
  }

  // The keys for the next dialogue, one batch for each wait ('\n' is
  // Enter).
  void keys(const std::vector<std::string>& batches) {
    s.board().caller.flags.exitRequest = 0;
    for (const std::string& batch : batches) batches_.push_back(batch);
  }

  void loginAs(const std::string& name) {
    Board& b = s.board();
    if (b.caller.flags.loggedIn) logout(b, false, 0);
    b.caller.flags.exitRequest = 0;
    loginByName(b, name);
    ASSERT_TRUE(b.caller.flags.loggedIn) << name;
    b.caller.session.expert = true;  // no blurbs in the way of the dialogues
    sent();
  }

  // What the remote caller was sent since the last look, as shown.
  std::string sent() {
    s.board().devices.line.flush();
    return rendered(s.line().takeSent());
  }

  std::string trapLog() { return s.home().read("trap.log"); }
  // The room record as room.dat holds it.
  RoomRecord storedRoom(int slot) {
    Board& b = s.board();
    RoomRecord current = b.place.roomBuf;
    int currentSlot = b.place.thisRoom;
    getRoom(b, slot);
    RoomRecord stored = b.place.roomBuf;
    b.place.roomBuf = current;
    b.place.thisRoom = currentSlot;
    return stored;
  }
  // The log slot of the account `name`.
  int accountSlot(const std::string& name) {
    for (const LogTabEntry& e : s.board().store.logTab)
      if (e.nameHash == nameHash(name)) return e.slot;
    return -1;
  }
  // The newest message, which the notices of the room tools leave in the
  // working buffer.
  const MessageBuffer& lastNotice() { return s.board().messages.msgBuf; }

  // Once the keys are used up, a remote caller hangs up instead.
  bool hangUpAtEnd = false;
  Scenario s;

 private:
  void typeNow(std::string text) {
    for (char& c : text)
      if (c == '\n') c = '\r';
    if (where_ == kRemote)
      s.line().type(text);
    else
      s.consoleKeys().type(text);
  }
  bool keysPending() {
    return where_ == kRemote ? s.line().received() : s.consoleKeys().keyWaiting();
  }
  Where where_ = kRemote;
  std::deque<std::string> batches_;
  int waitsSinceHangUp_ = 0;
};

}  // namespace varx::test
