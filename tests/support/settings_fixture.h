// A bare board in a temporary home, for reading setting files into it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "support/temp_home.h"

namespace varx::test {

class SettingsTest : public ::testing::Test {
 protected:
  explicit SettingsTest(bool fromSample = false) : home_(fromSample) {}

  TempHome& home() { return home_; }
  Board& board() { return board_; }
  // What the console shows, one screen row a line.
  std::string console() const { return board_.devices.console.screen().text(); }
  bool consoleQuiet() const { return console().find_first_not_of(" \n") == std::string::npos; }

 private:
  TempHome home_;
  FakeClock clock_;
  HeadlessConsole console_;
  FakeLine line_;
  SilentSpeaker speaker_;
  Board board_{Platform{clock_, console_, line_, speaker_}, home_.path()};
};

using ::testing::HasSubstr;
using ::testing::Not;

}  // namespace varx::test
