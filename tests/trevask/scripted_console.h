// A console whose keyboard plays a script: keys, and checks of the screen
// made at the moment the program asks for the next key. When the script is
// over no key can come any more, as when a terminal hangs up.
#pragma once

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace trevask::test {

namespace keys {
inline constexpr varx::PcKey kEnter{'\r', 0x1C};
inline constexpr varx::PcKey kEsc{27, 0x01};
inline constexpr varx::PcKey kBackspace{8, 0x0E};
inline constexpr varx::PcKey kCtrlX{24, 0x2D};
inline constexpr varx::PcKey kUp{0, varx::scan::kUp};
inline constexpr varx::PcKey kDown{0, varx::scan::kDown};
inline constexpr varx::PcKey kLeft{0, varx::scan::kLeft};
inline constexpr varx::PcKey kRight{0, varx::scan::kRight};
inline constexpr varx::PcKey kHome{0, varx::scan::kHome};
inline constexpr varx::PcKey kEnd{0, varx::scan::kEnd};
inline constexpr varx::PcKey kPgUp{0, varx::scan::kPgUp};
inline constexpr varx::PcKey kPgDn{0, varx::scan::kPgDn};
inline constexpr varx::PcKey kIns{0, varx::scan::kInsert};
inline constexpr varx::PcKey kDel{0, varx::scan::kDelete};
inline constexpr varx::PcKey kCtrlLeft{0, 0x73};
inline constexpr varx::PcKey kCtrlRight{0, 0x74};
inline constexpr varx::PcKey kCtrlEnd{0, 0x75};
inline constexpr varx::PcKey kCtrlHome{0, 0x77};
inline varx::PcKey f(int n) {
  return {0, static_cast<std::uint8_t>(varx::scan::kF1 + n - 1)};
}
inline varx::PcKey alt(char letter) {
  return {0, varx::scan::altLetter(letter)};
}
}  // namespace keys

class ScriptedConsole final : public varx::Console {
 public:
  using Check = std::function<void(const varx::Screen&)>;

  bool keyWaiting() override {
    runChecks();
    return !steps_.empty();
  }
  varx::PcKey readKey() override {
    runChecks();
    if (steps_.empty()) return {};
    varx::PcKey key = steps_.front().key;
    steps_.pop_front();
    return key;
  }
  void refresh() override {}

  ScriptedConsole& key(varx::PcKey key, int times = 1) {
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
    varx::PcKey key;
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

}  // namespace trevask::test
