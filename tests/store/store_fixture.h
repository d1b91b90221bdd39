// Boards brought up and down one after another in one temporary home, as
// the board is started again and again in its home directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "board/board.h"
#include "main/startup.h"
#include "store/record_files.h"
#include "support/temp_home.h"

namespace varx::test {

// A headless console that keeps what the screen showed at every refresh,
// so that lines scrolled away or cleared can still be looked for.
class RecordingConsole final : public Console {
 public:
  bool keyWaiting() override { return false; }
  PcKey readKey() override { return {}; }
  // The rows are joined without line ends, so that a line wrapped at the
  // screen's edge is still found.
  void refresh() override {
    std::string text = screen().text();
    std::erase(text, '\n');
    shots.push_back(std::move(text));
  }
  // True when `lines` appear in this order (several may share a screen).
  bool showedInOrder(const std::vector<std::string>& lines) const;
  std::vector<std::string> shots;
};

class StoreTest : public ::testing::Test {
 protected:
  // A home from the sample board's files.
  StoreTest() : home_(true) {}

  TempHome& home() { return home_; }
  // The board of the current start; a new one after each newBoard().
  Board& board() { return *board_; }
  RecordingConsole& console() { return *console_; }
  void newBoard();
  // Start-up to just before the command loop, and close-down.
  void up();
  void down();
  // One whole start and orderly stop.
  void startAndStop() {
    up();
    down();
  }
  // Replaces the line of `keyword` in config.vrx, or drops it.
  void setConfig(const std::string& keyword, const std::string& value);
  void dropConfig(const std::string& keyword);

  std::string bytesOf(const std::string& name) const { return home_.read(name); }
  long sizeOf(const std::string& name) const;
  // Writes room `slot` of room.dat, in use and public, with `name`.
  void writeRoom(int slot, const std::string& name);

 private:
  TempHome home_;
  FakeClock clock_;
  std::unique_ptr<RecordingConsole> console_;
  FakeLine line_;
  SilentSpeaker speaker_;
  std::unique_ptr<Board> board_;
};

// Out of the classes, so that the header reads as an interface first.

inline bool RecordingConsole::showedInOrder(const std::vector<std::string>& lines) const {
  std::size_t shot = 0, at = 0;
  for (const std::string& line : lines) {
    while (shot < shots.size()) {
      std::size_t found = shots[shot].find(line, at);
      if (found != std::string::npos) {
        at = found + line.size();
        break;
      }
      ++shot;
      at = 0;
    }
    if (shot == shots.size()) {
      ADD_FAILURE() << "not shown in order: \"" << line << "\"";
      return false;
    }
  }
  return true;
}

inline void StoreTest::newBoard() {
  board_.reset();
  console_ = std::make_unique<RecordingConsole>();
  board_ = std::make_unique<Board>(Platform{clock_, *console_, line_, speaker_}, home_.path());
}

inline void StoreTest::up() {
  newBoard();
  systemUp(*board_);
}

inline void StoreTest::down() {
  systemDown(*board_);
}

inline void StoreTest::setConfig(const std::string& keyword, const std::string& value) {
  home_.setKeyword(keyword, value);
}

inline void StoreTest::dropConfig(const std::string& keyword) {
  std::string text = home_.read("config.vrx");
  std::regex line("(^|\n)" + keyword + "(?=[ \t\r\n]|$)[^\n]*");
  home_.write("config.vrx", std::regex_replace(text, line, "$1"));
}

inline long StoreTest::sizeOf(const std::string& name) const {
  std::error_code error;
  auto size = std::filesystem::file_size(home_.file(name), error);
  return error ? -1 : static_cast<long>(size);
}

inline void StoreTest::writeRoom(int slot, const std::string& name) {
  RoomRecord room;
  room.name = name;
  room.flags.inUse = true;
  room.flags.publicRoom = true;
  auto bytes = encodeRecord(room);
  RecordFile file;
  ASSERT_TRUE(file.openUpdate(home_.file("room.dat")));
  ASSERT_TRUE(file.writeAt(slot * RoomRecord::kSize, bytes));
}

}  // namespace varx::test
