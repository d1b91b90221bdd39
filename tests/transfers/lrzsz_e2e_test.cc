// Real transfers with lrzsz: the real board on a TCP modem line speaking
// telnet, a caller running sz, rz, sx or rb on the far side. The files hold
// every byte value, long runs of 0xFF (telnet's IAC), Ctrl-X and "+++ATH",
// so that any escaping left undone corrupts them.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <filesystem>
#include <random>
#include <string>

#include "files/file_info.h"
#include "support/files_fixture.h"
#include "support/process.h"
#include "support/temp_home.h"
#include "transfer_caller.h"

namespace varx::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTransferMs = 30000;

std::string awkwardBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  bytes += std::string(3000, '\xff') + "\x18\x18\x18\x18\x18+++ATH\r\n\x11\x13";
  while (bytes.size() < size) bytes += static_cast<char>(random() & 0xff);
  bytes.resize(size);
  return bytes;
}

class LrzszE2e : public FilesRoom {
 protected:
  void SetUp() override {
    s.run([&](Board& b) {
      addAccount(b, kUser);
      makeDirectoryRoom(b);
    });
    port = quietPort();
    sshPort = quietPort();
    s.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) +
                                    "\n#COM1 ssh 127.0.0.1:" + std::to_string(sshPort) +
                                    "\n#TELNET on\n#CONNECT_SPEED 9600\n");
  }

  // Dials (by SSH with `ssh`), logs in as Bob and goes to Files].
  void intoFiles(TransferCaller& c, bool ssh = false) {
    // The line is busy until the board has ended the last call's programs,
    // which takes longer on a loaded machine: try again for a while.
    bool asked = false;
    for (std::int64_t end = steadyMillis() + kWaitMs; !asked && steadyMillis() < end;) {
      ASSERT_TRUE(ssh ? c.dialSsh(sshPort) : c.dial(port));
      asked = c.sees("initials");
      if (!asked) ::poll(nullptr, 0, 300);
    }
    ASSERT_TRUE(asked) << c.all();
    c.type("bo;bobpw\r");
    ASSERT_TRUE(c.seesPaging("Lobby>")) << c.all();
    ASSERT_TRUE(c.goesTo("Files", "Files] ")) << c.all();
  }
  // From the room prompt up to the start of the transfer.
  void start(TransferCaller& c, const std::string& command, const std::vector<std::string>& keys) {
    c.type(command);
    for (const std::string& key : keys) {
      ASSERT_TRUE(c.seesPaging("? (Y/N)[N]: ")) << c.all();
      c.type(key);
    }
  }
  void answer(TransferCaller& c, const std::string& prompt, const std::string& keys) {
    ASSERT_TRUE(c.seesPaging(prompt)) << c.all();
    c.type(keys);
  }
  // Processes still at work in the room's directory or below it.
  int programsInRoom() {
    std::string room = fs::canonical(roomDir()).string();
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
      std::error_code gone;
      std::string cwd = fs::read_symlink(entry.path() / "cwd", gone).string();
      if (!gone && cwd.rfind(room, 0) == 0) ++count;
    }
    return count;
  }
  bool leftovers() {
    for (const auto& entry : fs::directory_iterator(roomDir()))
      if (entry.path().filename().string()[0] == '.') return true;
    return false;
  }

  int port = 0;
  int sshPort = 0;
};

TEST_F(LrzszE2e, ZmodemBatchBothWaysAndYmodemDownload) {
  std::string one = awkwardBytes(200000, 1), two = awkwardBytes(5000, 2);
  addFileWith("one.bin", one);
  addFileWith("TWO.DAT", two);
  TempHome mine;  // the caller's own directory
  mine.write("up1.bin", awkwardBytes(150000, 3));
  mine.write("up2.txt", "a small one\n");
  VarxProcess varx({}, s.home().path());
  TransferCaller c;
  intoFiles(c);

  // Two named files and a wildcard, in one ZMODEM batch.
  c.type("D");
  answer(c, "Download ", "z");
  answer(c, "filename: ", "one.bin t*.dat\r");
  start(c, "", {"n", "y"});
  EXPECT_EQ(c.runProgram({"rz", "-q", "-b"}, mine.path(), kTransferMs), 0);
  EXPECT_EQ(mine.read("one.bin"), one);
  EXPECT_EQ(mine.read("TWO.DAT"), two);
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();

  // Two files up; the board asks about each.
  c.type("U");
  answer(c, "Upload ", "z");
  start(c, "", {"y"});
  EXPECT_EQ(c.runProgram({"sz", "-q", "-b", "up1.bin", "up2.txt"}, mine.path(), kTransferMs), 0);
  answer(c, "comments", "the big one\r");
  answer(c, "comments", "the small one\r");
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();
  EXPECT_EQ(s.home().read("files/up1.bin"), mine.read("up1.bin"));
  EXPECT_EQ(s.home().read("files/up2.txt"), "a small one\n");
  std::optional<FileInfoRecord> record = findFileInfo(roomDir(), "up1.bin");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->uploader.view(), "Bob");
  EXPECT_EQ(record->comments.view(), "the big one");
  EXPECT_FALSE(leftovers());

  // YMODEM, one file back down.
  fs::remove(fs::path(mine.path()) / "one.bin");
  c.type("D");
  answer(c, "Download ", "y");
  answer(c, "filename: ", "one.bin\r");
  start(c, "", {"n", "y"});
  EXPECT_EQ(c.runProgram({"rb", "-q", "-b"}, mine.path(), kTransferMs), 0);
  EXPECT_EQ(mine.read("one.bin"), one);
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();

  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(kWaitMs), 0);
}

// Over SSH the channel carries the bytes as they are: no telnet layer, and
// nothing translated while the transfer program has the line.
TEST_F(LrzszE2e, ZmodemBothWaysOverSsh) {
  std::string down = std::string(100000, '\xff') + awkwardBytes(200000, 6);
  addFileWith("down.bin", down);
  TempHome mine;
  mine.write("up.bin", awkwardBytes(200000, 7));
  VarxProcess varx({}, s.home().path());
  TransferCaller c;
  intoFiles(c, true);

  c.type("D");
  answer(c, "Download ", "z");
  answer(c, "filename: ", "down.bin\r");
  start(c, "", {"n", "y"});
  EXPECT_EQ(c.runProgram({"rz", "-q", "-b"}, mine.path(), kTransferMs), 0);
  EXPECT_EQ(mine.read("down.bin"), down);
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();

  c.type("U");
  answer(c, "Upload ", "z");
  start(c, "", {"y"});
  EXPECT_EQ(c.runProgram({"sz", "-q", "-b", "up.bin"}, mine.path(), kTransferMs), 0);
  answer(c, "comments", "by ssh\r");
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();
  EXPECT_EQ(s.home().read("files/up.bin"), mine.read("up.bin"));

  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(kWaitMs), 0);
}

TEST_F(LrzszE2e, XmodemUploadAndTextUploadKeepWhatWasSent) {
  TempHome mine;
  std::string sent = awkwardBytes(10000, 4);
  mine.write("x.bin", sent);
  VarxProcess varx({}, s.home().path());
  TransferCaller c;
  intoFiles(c);

  c.type("U");
  answer(c, "Upload ", "x");
  answer(c, "filename: ", "xm.bin\r");
  answer(c, "comments: ", "by xmodem\r");
  start(c, "", {"n", "y"});
  EXPECT_EQ(c.runProgram({"sx", "-q", "-b", "x.bin"}, mine.path(), kTransferMs), 0);
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();
  // XMODEM pads the last block with Ctrl-Z.
  std::string got = s.home().read("files/xm.bin");
  ASSERT_EQ(got.size(), (sent.size() + 127) / 128 * 128);
  EXPECT_EQ(got.substr(0, sent.size()), sent);
  EXPECT_EQ(got.substr(sent.size()), std::string(got.size() - sent.size(), '\x1a'));
  ASSERT_TRUE(findFileInfo(roomDir(), "xm.bin"));
  EXPECT_EQ(findFileInfo(roomDir(), "xm.bin")->comments.view(), "by xmodem");

  // A text typed in over telnet, Enter as CR.
  c.type(".ET");
  answer(c, "filename: ", "note.txt\r");
  answer(c, "comments: ", "\r");
  ASSERT_TRUE(c.seesPaging("Ctrl-Z")) << c.all();
  c.type("first line\rsecond\x1a");
  ASSERT_TRUE(c.seesPaging("Files] ")) << c.all();
  EXPECT_EQ(s.home().read("files/note.txt"), "first line\r\nsecond");

  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(kWaitMs), 0);
}

TEST_F(LrzszE2e, ACallerWhoHangsUpMidUploadLeavesNoFile) {
  TempHome mine;
  mine.write("big.bin", awkwardBytes(4000000, 5));
  VarxProcess varx({}, s.home().path());
  {
    TransferCaller c;
    intoFiles(c);
    c.type("U");
    answer(c, "Upload ", "z");
    start(c, "", {"y"});
    // Gone a fifth of the way in.
    c.runProgram({"sz", "-q", "-b", "big.bin"}, mine.path(), kTransferMs, 800000);
  }
  // The board ends its rz and answers the next call.
  TransferCaller next;
  intoFiles(next);
  EXPECT_EQ(programsInRoom(), 0);
  EXPECT_FALSE(exists("big.bin"));
  EXPECT_FALSE(findFileInfo(roomDir(), "big.bin"));
  EXPECT_FALSE(leftovers());
  next.type("T");
  answer(next, "(Y/N)[N]:", "Y");
  EXPECT_TRUE(next.hungUp());
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(kWaitMs), 0);
}

}  // namespace
}  // namespace varx::test
