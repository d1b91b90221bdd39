// The sample board ships with its room and hall files, made by the board's
// own commands: the sysop, logged in at the console, creates the guestbook's
// room and makes it a permanent application room with a description file.
// This test does it again in a fresh copy of the sample and compares the
// files with the shipped ones. After a change to the room or hall records,
// run it once with VARX_WRITE_SAMPLE=1 to write the files into home/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "main/commands.h"
#include "support/room_tools_fixture.h"

namespace varx::test {
namespace {

namespace fs = std::filesystem;

using SampleRooms = RoomTools;

TEST_F(SampleRooms, ShippedFilesAreWhatTheSysopsCommandsMake) {
  run(kConsole, [&](Board& b) {
    keys({"SA\n", "sampw\n"});
    dispatchCommand(b, false, 'L');
    ASSERT_TRUE(b.session.sysop);
    keys({"R", "Guestbook\n", "Sign the board's guestbook: type .EA\n", "\n", "Y"});
    dispatchCommand(b, true, 'E');
    ASSERT_EQ(b.roomBuf.name, "Guestbook");
    // The aide menu's Edit room: application, description file, permanent.
    keys({"A", "Y", "guestbk.sh\n", "F", "Y", "guestbk.des\n", "P", "Y", "S", "\n"});
    dispatchCommand(b, false, 'A');
    ASSERT_TRUE(b.roomTab[b.thisRoom].flags.application);
    ASSERT_TRUE(b.roomTab[b.thisRoom].flags.permanent);
  });

  const bool write = std::getenv("VARX_WRITE_SAMPLE") != nullptr;
  for (const char* name : kSampleRoomFiles) {
    std::string made = s.home().read(name);
    fs::path shipped = fs::path(VARX_SAMPLE_HOME) / name;
    if (write) {
      fs::remove(shipped);
      fs::copy_file(fs::path(s.home().path()) / name, shipped);
      continue;
    }
    std::ifstream in(shipped, std::ios::binary);
    std::string inSample{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(made == inSample) << name << " differs from the sample's; see this test's comment";
  }
}

}  // namespace
}  // namespace varx::test
