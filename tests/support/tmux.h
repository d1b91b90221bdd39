// A real terminal emulator for the tests of full-screen programs: a tmux
// server of the test's own (on a socket in its temporary home) runs programs
// in 80 x 25 windows, numbered from 0, and is asked what they show.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>

namespace varx::test {

class Tmux {
 public:
  static bool installed() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

  explicit Tmux(const std::string& socket) : tmux_("tmux -S '" + socket + "'") {}
  ~Tmux() { std::system((tmux_ + " kill-server 2>/dev/null").c_str()); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Runs `command` in `dir` in window 0; a shell's sleep afterwards keeps
  // the window open once it ends.
  bool start(const std::string& dir, const std::string& command) {
    ++windows_;
    std::string line = tmux_ + " -f /dev/null new-session -d -x 80 -y 25 -c '" + dir + "' '" +
                       command + "; sleep 30'";
    return std::system(line.c_str()) == 0;
  }
  // Runs the shell line `line` as it is in the next window.
  bool open(const std::string& line) {
    std::string verb =
        windows_++ == 0 ? " -f /dev/null new-session -d -x 80 -y 25 " : " new-window -d ";
    return std::system((tmux_ + verb + "\"" + line + "\"").c_str()) == 0;
  }
  std::string screen(int window = 0) {
    return output(tmux_ + " capture-pane -p -t :" + std::to_string(window));
  }
  // Keys in tmux's names ("Enter", "M-x", "y Enter").
  void send(const std::string& keys, int window = 0) {
    std::system((tmux_ + " send-keys -t :" + std::to_string(window) + " " + keys).c_str());
  }
  // A tmux format such as "#{alternate_on}", with its line end.
  std::string show(const std::string& format) {
    return output(tmux_ + " display-message -p '" + format + "'");
  }
  // Waits up to ten seconds for every text to be on the screen.
  bool waitFor(std::initializer_list<const char*> texts) {
    for (int tries = 0; tries < 200; ++tries) {
      std::string now = screen();
      bool all = true;
      for (const char* text : texts) all = all && now.find(text) != std::string::npos;
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Waits up to ten seconds for `text` in `window`, after `after` when that
  // is given.
  bool shows(int window, const std::string& text, const std::string& after = "") {
    for (int tries = 0; tries < 200; ++tries) {
      std::string now = screen(window);
      std::size_t from = after.empty() ? 0 : now.find(after);
      if (from != std::string::npos && now.find(text, from) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Waits up to ten seconds for the window's program to be `name`.
  bool waitForCommand(const std::string& name) {
    for (int tries = 0; tries < 200; ++tries) {
      if (show("#{pane_current_command}") == name + "\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  static std::string output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  }

  std::string tmux_;
  int windows_ = 0;
};

}  // namespace varx::test
