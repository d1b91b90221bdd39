// A console whose keyboard plays a script: keys, and checks of the screen
// made at the moment the program asks for the next key. When the script is
// over no key can come any more, as when a terminal hangs up.
#pragma once

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace varx::trevask::test {

namespace keys {
inline constexpr PcKey kEnter{'\r', 0x1C};
inline constexpr PcKey kEsc{27, 0x01};
inline constexpr PcKey kBackspace{8, 0x0E};
inline constexpr PcKey kCtrlX{24, 0x2D};
inline constexpr PcKey kUp{0, scan::kUp};
inline constexpr PcKey kDown{0, scan::kDown};
inline constexpr PcKey kLeft{0, scan::kLeft};
inline constexpr PcKey kRight{0, scan::kRight};
inline constexpr PcKey kHome{0, scan::kHome};
inline constexpr PcKey kEnd{0, scan::kEnd};
inline constexpr PcKey kPgUp{0, scan::kPgUp};
inline constexpr PcKey kPgDn{0, scan::kPgDn};
inline constexpr PcKey kIns{0, scan::kInsert};
inline constexpr PcKey kDel{0, scan::kDelete};
inline constexpr PcKey kCtrlLeft{0, 0x73};
inline constexpr PcKey kCtrlRight{0, 0x74};
inline constexpr PcKey kCtrlEnd{0, 0x75};
inline constexpr PcKey kCtrlHome{0, 0x77};
inline PcKey f(int n) {
  return {0, static_cast<std::uint8_t>(scan::kF1 + n - 1)};
}
inline PcKey alt(char letter) {
  return {0, scan::altLetter(letter)};
}
}  // namespace keys

class ScriptedConsole final : public Console {
 public:
  using Check = std::function<void(const Screen&)>;

  bool keyWaiting() override {
    runChecks();
    return !steps_.empty();
  }
  PcKey readKey() override {
    runChecks();
    if (steps_.empty()) return {};
    PcKey key = steps_.front().key;
    steps_.pop_front();
    return key;
  }
  void refresh() override {}

  ScriptedConsole& key(PcKey key, int times = 1) {
    for (int i = 0; i < times; ++i) steps_.push_back({key, {}});
    return *this;
  }
  ScriptedConsole& type(std::string_view text) {
    for (char c : text) steps_.push_back({{static_cast<std::uint8_t>(c), 0}, {}});
    return *this;
  }
  // `text` followed by Enter.
  ScriptedConsole& line(std::string_view text) { return type(text).key(keys::kEnter); }
  // Runs `check` on the screen when the program next waits for a key.
  ScriptedConsole& then(Check check) {
    steps_.push_back({{}, std::move(check)});
    return *this;
  }
  bool finished() const { return steps_.empty(); }

 private:
  struct Step {
    PcKey key;
    Check check;
  };
  void runChecks() {
    while (!steps_.empty() && steps_.front().check) {
      Check check = std::move(steps_.front().check);
      steps_.pop_front();
      check(screen());
    }
  }
  std::deque<Step> steps_;
};

}  // namespace varx::trevask::test
