// A board brought up from the sample home with a caller on line, for the
// editor and the message operations. Keys are typed ahead of the call that
// reads them; a board that runs out of keys is asked to stop, so no test can
// hang waiting.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/room_counts.h"
#include "messages/message_base.h"
#include "messages/message_ops.h"
#include "store/record_files.h"
#include "support/accounts_fixture.h"
#include "support/scenario.h"
#include "users/login.h"
#include "users/new_user.h"

namespace varx::test {

// rendered() comes with the scenario harness, has() with the accounts fixture.

class MsgBoard : public ::testing::Test {
 protected:
  // Runs `body` on the board brought up, with a caller on line.
  void run(const std::function<void(Board&)>& body) {
    s.run([&](Board& b) {
      s.callerOnLine();
      b.caller.session.echoMode = EchoMode::kBothSides;
      body(b);
    });
  }

  // Keys the caller types, read by the next calls.
  void type(const std::string& keys) {
    s.board().caller.flags.exitRequest = 0;
    s.line().type(keys);
  }
  // Keys the caller types as the board asks for them: each batch arrives
  // when the board next waits for a key, after it has used up the one
  // before (as a caller answers what is on the screen). Once all are used
  // up the board is asked to stop.
  void answers(const std::vector<std::string>& batches) {
    s.board().caller.flags.exitRequest = 0;
    for (const std::string& batch : batches) s.script().send(batch).pause(1);
  }
  // Everything the caller was sent since the last call, as shown.
  std::string seen() {
    Board& b = s.board();
    b.devices.line.flush();
    std::string all = s.callerSaw() + s.line().sentBytes;
    std::string fresh = all.substr(std::min(seenUpTo_, all.size()));
    seenUpTo_ = all.size();
    return rendered(fresh);
  }
  // Everything since the last call, bytes as sent.
  std::string raw() {
    Board& b = s.board();
    b.devices.line.flush();
    std::string all = s.callerSaw() + s.line().sentBytes;
    std::string fresh = all.substr(std::min(seenUpTo_, all.size()));
    seenUpTo_ = all.size();
    return fresh;
  }

  // Accounts.
  int addUser(const std::string& name, bool aide = false, bool sysop = false) {
    NewAccount account;
    account.name = name;
    account.initials = name.substr(0, 2) + "i";
    account.password = name + "pw";
    account.aide = aide;
    account.sysop = sysop;
    account.expert = true;
    return addAccount(s.board(), account);
  }
  // Logs `name` in (logging out whoever is in); its first reading is read
  // with nothing typed.
  void loginAs(const std::string& name) {
    Board& b = s.board();
    if (b.caller.flags.loggedIn) logout(b, false, 0);
    b.caller.flags.exitRequest = 0;
    b.caller.flags.carrierLost = 0;
    login(b, name.substr(0, 2) + "i", name + "pw");
    b.caller.flags.exitRequest = 0;
    seen();
  }

  // Writes a message straight into the base, as the current user.
  std::uint32_t post(const std::string& text, int room = kLobbySlot,
                     const std::function<void(MessageBuffer&)>& fill = nullptr) {
    Board& b = s.board();
    MessageBuffer& m = b.messages.msgBuf;
    m.clear();
    m.room = static_cast<std::uint8_t>(room);
    if (b.caller.flags.loggedIn) m.author = b.caller.logBuf.name.view();
    m.text = text;
    if (fill) fill(m);
    writeMessage(b, m);
    return b.settings.config.newestMessage;
  }

  // Reads everything the current user may see in the room, as Read Forward.
  std::string readAll(int room = kLobbySlot, bool verbose = false) {
    Board& b = s.board();
    if (b.place.thisRoom != room) getRoom(b, room);
    ReadOptions o;
    o.range = ReadOptions::kAll;
    o.verbose = verbose;
    b.caller.flags.exitRequest = 0;
    seen();
    showMessages(b, o);
    b.caller.flags.exitRequest = 0;
    return seen();
  }

  Scenario s;

 private:
  std::size_t seenUpTo_ = 0;
};

}  // namespace varx::test
