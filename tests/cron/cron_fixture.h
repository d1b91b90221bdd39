// Boards for the timed events: a bare one for the due rules, and whole
// boards from the sample home whose programs are only noted.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "cron/cron.h"
#include "cron/cron_files.h"
#include "platform/programs.h"
#include "support/scenario.h"
#include "support/temp_home.h"

namespace varx::test {

// Sunday 12 November 2023, 0:00 (the fake clock keeps UTC).
inline constexpr std::time_t kSunday = 1699747200;

// Day 0 is that Sunday.
inline std::time_t at(int day, int hour, int minute, int second = 0) {
  return kSunday + day * 86400L + hour * 3600L + minute * 60L + second;
}

// Starts nothing: notes each program, where and when it would have run.
class NotedPrograms final : public Programs {
 public:
  explicit NotedPrograms(Clock& clock) : clock_(clock) {}
  struct Run {
    std::vector<std::string> argv;
    std::string dir;
    std::time_t at;
  };
  ProgramResult run(const ProgramRequest& request, ProgramLinks&) override {
    char cwd[4096];
    runs.push_back({request.argv, ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "", clock_.now()});
    ProgramResult result;
    result.end = ProgramEnd::kExited;
    result.status = 0;
    return result;
  }
  std::vector<Run> runs;

 private:
  Clock& clock_;
};

// A board from the sample home whose programs are only noted; its cron.vrx
// is the test's.
struct CronScenario {
  CronScenario() {
    auto noted = std::make_unique<NotedPrograms>(s.clock());
    programs = noted.get();
    s.board().outside.doors.programs = std::move(noted);
    s.home().setKeyword("#SCREENSAVE", "0");
    s.expectSeconds = 1 << 30;
  }

  void events(const std::string& text) { s.home().write("cron.vrx", text); }
  CronEvent& event(int slot) { return s.board().settings.cron.events[slot]; }

  // Runs `body` between start-up and close-down, with a script that never
  // ends so the board is not asked to stop meanwhile.
  void inBoard(const std::function<void(Board&)>& body) {
    s.script().pause(1 << 30);
    s.run(body);
  }
  std::string console() { return s.consoleText(); }
  // Everything sent on the line so far.
  std::string sent() {
    s.line().flush();
    return s.callerSaw() + s.line().sentBytes;
  }

  Scenario s;
  NotedPrograms* programs = nullptr;
};

class CronBoard : public ::testing::Test, public CronScenario {};

}  // namespace varx::test
