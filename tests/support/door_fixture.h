// A board brought up in a temporary home from the sample, with the program
// runner's programs replaced: a fake that plays the door in the test's own
// code, or real programs on the real clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/board.h"
#include "doors/door_files.h"
#include "doors/program_runner.h"
#include "platform/programs.h"
#include "store/record_files.h"
#include "support/hooked_clock.h"
#include "support/scenario.h"

namespace varx::test {

// Plays the program: records what was asked and runs `door` in its place.
class FakePrograms final : public Programs {
 public:
  ProgramResult run(const ProgramRequest& request, ProgramLinks& links) override {
    requests.push_back(request);
    ProgramResult result;
    result.end = ProgramEnd::kExited;
    result.status = 0;
    if (door) door(request, links, result);
    return result;
  }
  std::function<void(const ProgramRequest&, ProgramLinks&, ProgramResult&)> door;
  std::vector<ProgramRequest> requests;
};

// Real programs waiting on the real clock: the board's fake clock would let
// the program's time rush by. The caller's keys are typed before the run.
class RealTimePrograms final : public Programs {
 public:
  ProgramResult run(const ProgramRequest& request, ProgramLinks& links) override {
    ProgramRequest bounded = request;
    bounded.timeLimitMs = 20000;
    bounded.stopGraceMs = 500;
    ProgramLinks realTime{clock, links.line, links.console, links.mirror, links.consoleKeys};
    return real_.run(bounded, realTime);
  }
  HookedClock clock;

 private:
  RealPrograms real_;
};

class DoorTest : public ::testing::Test {
 protected:
  DoorTest() {
    auto fake = std::make_unique<FakePrograms>();
    programs = fake.get();
    s.board().outside.doors.programs = std::move(fake);
    // A script that never ends keeps the board from being asked to stop
    // while a test's body runs.
    s.expectSeconds = 1 << 30;
    s.script().pause(1 << 30);
  }

  // Runs `body` on the board between start-up and close-down.
  void inBoard(const std::function<void(Board&)>& body) { s.run(body); }
  std::string app(const std::string& name) const { return "apps/" + name; }
  void writeApp(const std::string& name, const std::string& bytes) {
    s.home().write(app(name), bytes);
  }
  std::string readApp(const std::string& name) { return s.home().read(app(name)); }
  bool appHas(const std::string& name) { return s.home().exists(app(name)); }

  // A room in the Root hall, written to room.dat and roomTab; the current
  // room stays where it is.
  static void makeRoom(Board& b, int slot, const std::string& name,
                       const std::string& applic = "") {
    RoomRecord current = b.place.roomBuf;
    int here = b.place.thisRoom;
    b.place.roomBuf = RoomRecord{};
    b.place.roomBuf.gen = 1;
    b.place.roomBuf.flags.inUse = b.place.roomBuf.flags.publicRoom = true;
    b.place.roomBuf.flags.application = !applic.empty();
    b.place.roomBuf.name = name;
    b.place.roomBuf.applic = applic;
    putRoom(b, slot);
    noteRoom(b, slot);
    b.store.hallTable[kRootHallSlot].rooms[slot].inHall = true;
    b.caller.logBuf.rooms[slot].gen = 1;
    b.place.roomBuf = current;
    b.place.thisRoom = here;
  }
  // A caller on the line, logged in by hand.
  void caller(Board& b, const std::string& name) {
    s.line().dcd = true;
    b.caller.flags.onLine = b.caller.flags.carrierSeen = 1;
    b.caller.flags.loggedIn = 1;
    b.caller.logBuf.name = name;
  }
  // The caller's screen so far, and the console's.
  std::string sent() {
    s.line().flush();
    return s.callerSaw() + s.line().sentBytes;
  }
  std::string console() { return s.consoleText(); }

  Scenario s;
  FakePrograms* programs = nullptr;
};

}  // namespace varx::test
