// A board home made from the sample, where boards are brought up and closed
// down one after another and the resizers are run in between, as a sysop
// does: the board is filled, closed, resized, and opened again.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "board/board.h"
#include "main/startup.h"
#include "messages/message_base.h"
#include "messages/msg_tab.h"
#include "platform/home_lock.h"
#include "store/record_files.h"
#include "support/accounts_fixture.h"
#include "support/temp_home.h"
#include "tool_runner.h"
#include "users/login.h"

namespace varx::test {

namespace fs = std::filesystem;

// A message as the board reads it back from msg.dat.
struct StoredMessage {
  std::uint32_t number = 0;
  std::uint32_t location = 0;
  std::uint8_t room = 0;
  std::string date;
  std::string text;
  // Where a message lies is not part of what it is.
  bool operator==(const StoredMessage& o) const {
    return number == o.number && room == o.room && date == o.date && text == o.text;
  }
};

inline std::ostream& operator<<(std::ostream& out, const StoredMessage& m) {
  return out << "#" << m.number << " at " << m.location << " (" << m.text.size() << " chars)";
}

// Every file below the home and its bytes.
using Snapshot = std::map<std::string, std::string>;

class ToolsTest : public ::testing::Test {
 public:
  ToolsTest() : home_(true) {}
  ~ToolsTest() override {
    if (board_ && up_) systemDown(*board_);
  }

  TempHome& home() { return home_; }
  Board& board() { return *board_; }
  void setConfig(const std::string& keyword, const std::string& value) {
    home_.setKeyword(keyword, value);
  }
  void dropConfig(const std::string& keyword) {
    std::regex line("(^|\n)" + keyword + "(?=[ \t\r\n]|$)[^\n]*");
    home_.write("config.vrx", std::regex_replace(home_.read("config.vrx"), line, "$1"));
  }

  void up() {
    board_.reset();
    board_ = std::make_unique<Board>(Platform{clock_, console_, line_, speaker_}, home_.path());
    systemUp(*board_);
    up_ = true;
  }
  void down() {
    systemDown(*board_);
    up_ = false;
  }

  // A message of `text` written at the head of the ring; its number.
  std::uint32_t post(const std::string& text, int room = kLobbySlot) {
    Board& b = board();
    MessageBuffer& m = b.messages.msgBuf;
    m.clear();
    m.room = static_cast<std::uint8_t>(room);
    m.text = text;
    writeMessage(b, m);
    return b.settings.config.newestMessage;
  }
  // A text of `size` characters that says which message it is.
  static std::string textOf(int n, std::size_t size) {
    std::string out = "Message " + std::to_string(n) + ": ";
    while (out.size() < size) out += static_cast<char>('a' + out.size() % 26);
    out.resize(size);
    return out;
  }

  // Every message the board has indexed, oldest first, read from msg.dat
  // the way readers read them (the empty first message of a new ring is
  // never shown and is left out).
  std::vector<StoredMessage> messages() {
    Board& b = board();
    auto buffer = std::make_unique<MessageBuffer>();
    std::vector<StoredMessage> out;
    long last = lastSlot(b);
    for (long s = 0; s <= last; ++s) {
      const MsgTabEntry& entry = b.messages.msgTab.entries[static_cast<std::size_t>(s)];
      std::uint32_t number = b.settings.config.msgTabBase + static_cast<std::uint32_t>(s);
      if (entry.deleted() || number < b.settings.config.oldestMessage || number == 1) continue;
      seekMessage(b, entry.location);
      if (!readHeader(b, *buffer)) continue;
      readText(b, *buffer);
      EXPECT_EQ(messageNumber(buffer->number.view()), number) << "slot " << s;
      out.push_back(
          {number, entry.location, buffer->room, std::string(buffer->date.view()), buffer->text});
    }
    return out;
  }

  // An account whose latest call was call `callNumber`, with initials "i"
  // and the name.
  int addUser(const std::string& name, std::uint32_t callNumber, bool permanent = false) {
    Board& b = board();
    b.settings.config.callCount = callNumber;
    NewAccount account;
    account.name = name;
    account.initials = "i" + name;
    // Logins find an account by its password's hash, so no two may share
    // one, as registration makes sure.
    account.password = name + "pw";
    while (passwordHashTaken(b, account.password)) account.password += "!";
    passwords_[name] = account.password;
    int slot = addAccount(b, account);
    if (slot >= 0 && permanent) {
      LogRecord record;
      getLog(b, record, slot);
      record.permanent = true;
      putLog(b, record, slot);
      for (LogTabEntry& e : b.store.logTab) {
        if (e.slot == slot) e.permanent = true;
      }
    }
    return slot;
  }
  bool logsIn(const std::string& name) {
    return checkLogin(board(), "i" + name, passwords_[name]) >= 0;
  }

  ToolRun bulkfit(const std::string& input, const std::vector<std::string>& args = {},
                  ToolLimits limits = {}) {
    return runTool(BULKFIT_BINARY, args, home_.path(), input, limits);
  }
  ToolRun rostrim(const std::string& input, ToolLimits limits = {}) {
    return runTool(ROSTRIM_BINARY, {}, home_.path(), input, limits);
  }

  std::string bytesOf(const std::string& name) const { return home_.read(name); }
  bool exists(const std::string& name) const { return home_.exists(name); }
  long sizeOf(const std::string& name) const {
    std::error_code error;
    auto size = fs::file_size(home_.file(name), error);
    return error ? -1 : static_cast<long>(size);
  }
  // The board's saved indexes, which a resize must remove.
  bool anyTableLeft() const {
    for (const char* table : {"etc.tab", "log.tab", "msg.tab", "room.tab"}) {
      if (exists(table)) return true;
    }
    return false;
  }
  Snapshot snapshot() const {
    Snapshot out;
    for (const auto& entry : fs::recursive_directory_iterator(home_.path())) {
      // The home's lock file belongs to whichever program runs there.
      if (entry.is_regular_file() && entry.path().filename() != kHomeLockName)
        out[fs::relative(entry.path(), home_.path()).string()] =
            home_.read(fs::relative(entry.path(), home_.path()).string());
    }
    return out;
  }
  // Makes `dir` (relative to the home) unwritable for the runs with
  // ToolLimits::unprivileged; the home itself must stay open to others.
  void makeReadOnly(const std::string& dir) {
    fs::permissions(home_.path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    fs::permissions(home_.file(dir), fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
  }
  void makeWritable(const std::string& dir) {
    fs::permissions(home_.file(dir), fs::perms::owner_all, fs::perm_options::add);
  }

 private:
  TempHome home_;
  FakeClock clock_;
  HeadlessConsole console_;
  FakeLine line_;
  SilentSpeaker speaker_;
  std::unique_ptr<Board> board_;
  bool up_ = false;
  std::map<std::string, std::string> passwords_;
};

inline int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace varx::test
