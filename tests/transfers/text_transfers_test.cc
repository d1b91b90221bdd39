// Read Textfile and Enter Textfile: files of the room typed to the caller,
// and the caller's text captured into a new file of the room.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "transfers_fixture.h"

namespace varx::test {
namespace {

namespace fs = std::filesystem;

// Plays Bob in the Files] room, sending and receiving text through the board's two text commands,
// then compares the bytes on disk, the file record, the posted notice and the trap log. Each test
// body runs inside run() and calls prepare() first, since that builds the room and logs Bob in.
// Answers are queued before a command starts, and the output is collected afterwards.
class TextTransfers : public TransferTest {
 protected:
  // Unlike command(), this leaves the output uncollected, so a test that cares calls sent()
  // itself.
  void upload(bool hidden, const std::vector<std::string>& answers) {
    keys(answers);
    uploadTextCommand(s.board(), hidden);
  }
  bool temporaries() {
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    for (const auto& entry : fs::directory_iterator(roomDir()))
      if (entry.path().filename().string().rfind(".textup-", 0) == 0) return true;
    return false;
  }
};

TEST_F(TextTransfers, TextfileTypesOneFileOrEveryMatch) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    addFileWith("a.txt", "alpha\n");
    addFileWith("B.TXT", "beta\n");
    std::string got = command(typeTextCommand, {"*.txt\n"});
    std::size_t alpha = got.find("alpha"), beta = got.find("beta");
    ASSERT_NE(alpha, std::string::npos) << got;
    EXPECT_NE(beta, std::string::npos) << got;
    // The order ignores case: by byte value 'B' (66) would come before 'a' (97) and beta would be
    // typed first.
    EXPECT_LT(alpha, beta);
    EXPECT_TRUE(has(trapLog(), "Text download of file *.txt in room Files]"));
    EXPECT_TRUE(has(command(typeTextCommand, {"b.txt\n"}), "beta"));
    EXPECT_EQ(currentDir(), b.settings.homeDir);

    struct Case {
      const char* name;
      const char* says;
    } cases[] = {
        {"missing.txt", "\n No file missing.txt"},
        {"*.none", "\n No file *.none"},
        {"../victim.txt", "\n No file ../victim.txt"},
        {"fileinfo.vrx", "\n No file fileinfo.vrx"},
    };
    // The file really exists one level above the room folder, so "../victim.txt" is refused for
    // where it lies, with the same words as an absent file.
    s.home().write("victim.txt", "secret outside");
    for (const Case& c : cases) {
      got = command(typeTextCommand, {std::string(c.name) + "\n"});
      EXPECT_TRUE(has(got, c.says)) << c.name << got;
      EXPECT_FALSE(has(got, "secret")) << c.name;
    }
  });
}

TEST_F(TextTransfers, TextUploadCapturesUpToCtrlZ) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    std::uint32_t before = newestMessage();
    // The backspace takes back the x, so "twx\bo" is stored as "two". Ctrl-Z ends the text without
    // being stored, and the newline between the lines becomes CR LF.
    upload(false, {"note.txt\n", "my note\n", "line one\nline twx\bo\x1a"});
    EXPECT_EQ(s.home().read("files/note.txt"), "line one\r\nline two");
    EXPECT_FALSE(temporaries());
    std::optional<FileInfoRecord> record = findFileInfo(roomDir(), "note.txt");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->uploader.view(), "Bob");
    EXPECT_EQ(record->comments.view(), "my note");
    EXPECT_EQ(newestMessage(), before + 1);
    EXPECT_EQ(lastNotice().text, " note.txt uploaded by Bob\n Comments: my note");
    EXPECT_TRUE(has(trapLog(), "Text upload of file note.txt in room Files]"));
    EXPECT_FALSE(fileAttributes(path("note.txt"))->hidden);

    // The limited-access form hides the file; no comments, the shorter
    // notice.
    upload(true, {"secret.txt\n", "\n", "shh\x1a"});
    EXPECT_TRUE(fileAttributes(path("secret.txt"))->hidden);
    EXPECT_EQ(lastNotice().text, " secret.txt uploaded by Bob");
    EXPECT_EQ(currentDir(), b.settings.homeDir);
  });
}

TEST_F(TextTransfers, TextUploadRefusesTakenAndBadNames) {
  struct Case {
    const char* name;
    const char* says;
  } cases[] = {
      {"readme", "\n File exists."},
      {"../x.txt", "\n Invalid filename."},
      {"a b", "\n Invalid filename."},
      {"*.txt", ""},
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    for (const Case& c : cases) {
      upload(false, {std::string(c.name) + "\n"});
      std::string got = sent();
      EXPECT_TRUE(has(got, c.says)) << c.name << got;
      // A refused name ends the command before the comments question.
      EXPECT_FALSE(has(got, "comments")) << c.name;
    }
    EXPECT_EQ(s.home().read("files/README"), std::string(1800, 'x'));
  });
}

TEST_F(TextTransfers, ACallerWhoHangsUpMidTextLeavesNoFile) {
  // Set before run(), because the call ends when the answers do: the text stops at "half a te"
  // with no Ctrl-Z.
  hangUpAtEnd = true;
  run(kRemote, [&](Board& b) {
    prepare(b);
    std::uint32_t before = newestMessage();
    upload(false, {"lost.txt\n", "\n", "half a te"});
    EXPECT_FALSE(exists("lost.txt"));
    EXPECT_FALSE(temporaries());
    EXPECT_FALSE(findFileInfo(roomDir(), "lost.txt"));
    EXPECT_EQ(newestMessage(), before);
    EXPECT_TRUE(b.caller.flags.carrierLost);
  });
}

}  // namespace
}  // namespace varx::test
