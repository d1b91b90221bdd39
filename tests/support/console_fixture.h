// A board from the sample home whose console is driven from the test: keys
// pressed at once through the keyboard check, keys typed at the board's next
// waits, and accounts logged in at the console.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "device/sysop_console.h"
#include "support/accounts_fixture.h"
#include "support/scenario.h"
#include "users/login.h"
#include "users/new_user.h"

namespace varx::test {

inline constexpr int kStatusRow = Screen::kRows - 1;

inline std::uint8_t altKey(char letter) {
  return scan::altLetter(letter);
}
inline std::uint8_t fKey(int n) {
  return static_cast<std::uint8_t>(scan::kF1 + n - 1);
}
inline constexpr std::uint8_t kShiftF6 = scan::kShiftF1 + 5;
inline constexpr std::uint8_t kAltF6 = scan::kAltF1 + 5;

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ConsoleTest : public ::testing::Test {
 protected:
  // Runs `body` on a board that is up (a new one at each call). At each
  // wait of the board the next keys given to typeAtWait or pressAtWait are
  // pressed at the console and `eachWait` runs; after kMaxWaits waits the
  // board is asked to stop, so nothing can hang.
  void onBoard(const std::function<void(Board&)>& body) {
    if (used_) {
      s.reset();  // its home goes before the next one is made
      s = std::make_unique<Scenario>();
    }
    used_ = true;
    waits = 0;
    s->run([&](Board& b) {
      s->clock().onWait = [this, &b] {
        if (++waits > kMaxWaits) b.caller.flags.exitRequest = 1;
        if (!atWaits_.empty()) {
          for (PcKey key : atWaits_.front()) s->consoleKeys().pushKey(key);
          atWaits_.pop_front();
        }
        if (eachWait) eachWait();
      };
      body(b);
      eachWait = nullptr;
      s->clock().onWait = nullptr;
    });
  }

  // A function key, served as the keyboard check serves it.
  void press(Board& b, std::uint8_t scanCode) {
    s->consoleKeys().pushKey({0, scanCode});
    consoleKeyWaiting(b);
  }

  // Typed at the console when the board next waits (after a function key
  // that asks something: keys typed before it are dropped). Each call is
  // one later wait; an empty text lets one wait pass.
  void typeAtWait(const std::string& text) {
    std::vector<PcKey> keys;
    for (char c : text) keys.push_back({static_cast<std::uint8_t>(c), 0});
    atWaits_.push_back(keys);
  }
  void pressAtWait(std::uint8_t scanCode) { atWaits_.push_back({{0, scanCode}}); }

  // Makes the account and logs it in at the console; its log slot.
  int loginAtConsole(Board& b, const NewAccount& account) {
    int slot = addAccount(b, account);
    b.caller.flags.consoleMode = b.caller.flags.localSession = 1;
    login(b, account.initials + ";" + account.password);
    return slot;
  }

  std::string statusRow(Board& b) { return b.devices.console.screen().rowText(kStatusRow); }

  static constexpr int kMaxWaits = 5000;
  std::unique_ptr<Scenario> s = std::make_unique<Scenario>();
  std::function<void()> eachWait;
  int waits = 0;

 private:
  bool used_ = false;
  std::deque<std::vector<PcKey>> atWaits_;
};

}  // namespace varx::test
