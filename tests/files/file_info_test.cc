// fileinfo.vrx: its record layout, the round trips of its operations, and
// files on disk that are damaged or hold more than the board wrote.
#include "files/file_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/files_fixture.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

// Checks the record file by two routes: operations write it and the tests compare its raw bytes,
// or the tests plant raw bytes and the operations read them. The expected bytes are built here
// without the code under test, so a shifted field can't cancel itself out. All state is in a
// temporary directory that belongs to one test, and the steps inside a test build on each other.
// The last test goes through a board session, where the working directory decides which files are
// registered.
std::string record(const std::string& name, const std::string& uploader,
                   const std::string& comments) {
  // The zero fill is both padding and terminator: 12 characters and a NUL end at 13, 30 and a NUL
  // at 44, 64 and a NUL at 109.
  std::string bytes(109, '\0');
  // Each replace takes out as many bytes as it puts in, so the length stays 109. Callers must pass
  // text that is already cut to its field; a 14-character name would run into the uploader.
  bytes.replace(0, name.size(), name);
  bytes.replace(13, uploader.size(), uploader);
  bytes.replace(44, comments.size(), comments);
  return bytes;
}

// Keeps the order of the records on disk, which lets tests tell a replacement from an append. The
// file must be readable, since the result's value is taken unchecked.
std::vector<std::string> names(const std::string& dir) {
  std::vector<std::string> out;
  std::vector<FileInfoRecord> records = readFileInfo(dir).value();
  for (const FileInfoRecord& r : records) out.push_back(r.name.str());
  return out;
}

class FileInfo : public ::testing::Test {
 protected:
  std::string dir() { return home.path(); }
  std::string bytes() { return home.read("fileinfo.vrx"); }
  TempHome home;
};

TEST_F(FileInfo, RecordsAreWrittenAtTheirOffsets) {
  ASSERT_TRUE(putFileInfo(dir(), infoRecord("games.zip", "Alice", "Three games")));
  EXPECT_EQ(bytes(), record("games.zip", "Alice", "Three games"));
  // The longest fields still end inside their record.
  ASSERT_TRUE(putFileInfo(
      dir(), infoRecord(std::string(20, 'n'), std::string(40, 'u'), std::string(80, 'c'))));
  // Skips the first record. The 20, 40 and 80 characters given are cut to 12, 30 and 64, which
  // leaves a NUL in each field.
  EXPECT_EQ(bytes().substr(109),
            record(std::string(12, 'n'), std::string(30, 'u'), std::string(64, 'c')));
}

TEST_F(FileInfo, PutFindAndDropRoundTrip) {
  for (const char* name : {"a.zip", "b.zip", "c.zip"})
    ASSERT_TRUE(putFileInfo(dir(), infoRecord(name, "Bob", name)));
  // The same name in another case takes the old record's place.
  ASSERT_TRUE(putFileInfo(dir(), infoRecord("B.ZIP", "Alice", "new")));
  EXPECT_EQ(bytes().size(), 3u * 109);
  // The middle position shows a rewrite in place, and the new spelling shows that the name is
  // replaced along with the rest.
  EXPECT_EQ(names(dir()), (std::vector<std::string>{"a.zip", "B.ZIP", "c.zip"}));
  auto found = findFileInfo(dir(), "b.zip");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->uploader, "Alice");
  EXPECT_EQ(found->comments, "new");
  EXPECT_FALSE(findFileInfo(dir(), "d.zip"));

  ASSERT_TRUE(dropFileInfo(dir(), "b.zip"));
  EXPECT_EQ(names(dir()), (std::vector<std::string>{"a.zip", "c.zip"}));
  // Dropping a name that has no record counts as success and changes nothing.
  ASSERT_TRUE(dropFileInfo(dir(), "nothere"));
  EXPECT_EQ(names(dir()).size(), 2u);
  ASSERT_TRUE(dropFileInfo(dir(), "A.ZIP"));
  ASSERT_TRUE(dropFileInfo(dir(), "c.zip"));
  EXPECT_FALSE(home.exists("fileinfo.vrx")) << "the last record takes the file with it";
  EXPECT_FALSE(findFileInfo(dir(), "a.zip"));
  // Success again, now with no file at all.
  EXPECT_TRUE(dropFileInfo(dir(), "a.zip"));
}

TEST_F(FileInfo, AFileNamedInUpperCaseIsTheOne) {
  home.write("FILEINFO.VRX", record("old.txt", "Sam", "From DOS"));
  EXPECT_TRUE(hasFileInfo(dir()));
  ASSERT_TRUE(findFileInfo(dir(), "OLD.TXT"));
  ASSERT_TRUE(putFileInfo(dir(), infoRecord("new.txt", "", "")));
  // A second file in lower case would split the records between two files, so the put has to
  // extend the one found.
  EXPECT_FALSE(home.exists("fileinfo.vrx"));
  EXPECT_EQ(home.read("FILEINFO.VRX").size(), 2u * 109);
}

TEST_F(FileInfo, DamagedFilesAreReadAsFarAsTheyGo) {
  // Fields without their NUL, and a torn record at the end.
  home.write("fileinfo.vrx", std::string(109, 'A') + record("b.zip", "Bob", "B") + "torn");
  // The file has 109 + 109 + 4 = 222 bytes: two whole records, and four bytes that are not
  // reported.
  std::vector<FileInfoRecord> records = readFileInfo(dir()).value();
  ASSERT_EQ(records.size(), 2u);
  // With no NUL to stop at, the field width ends the text; otherwise the name would run on into
  // the uploader.
  EXPECT_EQ(records[0].name, std::string(12, 'A'));
  EXPECT_EQ(records[0].comments, std::string(64, 'A'));
  // A new record takes the torn one's place, so the next ones stay aligned.
  ASSERT_TRUE(putFileInfo(dir(), infoRecord("c.zip", "Cid", "C")));
  // 327 bytes, not 331: the four torn bytes were overwritten.
  EXPECT_EQ(bytes().size(), 3u * 109);
  EXPECT_EQ(names(dir())[2], "c.zip");
  ASSERT_TRUE(putFileInfo(dir(), infoRecord("d.zip", "Dee", "D")));
  EXPECT_EQ(names(dir())[3], "d.zip");
}

TEST_F(FileInfo, LongNamesAreKnownByWhatFits) {
  ASSERT_TRUE(putFileInfo(dir(), infoRecord("holiday-photos-2024.zip", "Bob", "Photos")));
  EXPECT_EQ(names(dir())[0], "holiday-phot");
  // The name asked for is cut to the same 12 characters before the compare, so a full long name
  // still finds its record.
  EXPECT_TRUE(findFileInfo(dir(), "HOLIDAY-PHOTOS-2024.ZIP"));
  // A shorter beginning of the stored name is no match.
  EXPECT_FALSE(findFileInfo(dir(), "holiday"));
}

TEST_F(FileInfo, ResetDropsOnlyTheRecordsOfFilesThatAreGone) {
  home.write("here.txt", "x");
  home.write("hidden.txt", "x");
  ASSERT_TRUE(setFileAttributes(home.file("hidden.txt"), {false, true}));
  home.write("a-very-long-name.txt", "x");
  ::mkdir(home.file("dir.txt").c_str(), 0755);
  for (const char* name : {"gone.txt", "here.txt", "hidden.txt", "a-very-long-name.txt", "dir.txt"})
    ASSERT_TRUE(putFileInfo(dir(), infoRecord(name, "", "")));
  ASSERT_TRUE(resetFileInfo(dir()));
  // "gone.txt" has no file and "dir.txt" is a directory, so both records go. The long name stays
  // because its 12 stored characters match the start of a file on disk.
  EXPECT_EQ(names(dir()), (std::vector<std::string>{"here.txt", "hidden.txt", "a-very-long-"}));
  std::remove(home.file("here.txt").c_str());
  std::remove(home.file("hidden.txt").c_str());
  std::remove(home.file("a-very-long-name.txt").c_str());
  ASSERT_TRUE(resetFileInfo(dir()));
  EXPECT_FALSE(home.exists("fileinfo.vrx"));
}

TEST_F(FileInfo, ATooLargeFileIsNotTakenIn) {
  std::string big(std::size_t{1} << 24, '\0');
  home.write("fileinfo.vrx", big + record("x.txt", "", ""));
  // A failed read, as distinct from an empty list. A drop that took it for empty could rewrite the
  // file and lose its records.
  EXPECT_FALSE(readFileInfo(dir()));
  EXPECT_FALSE(dropFileInfo(dir(), "x.txt"));
  EXPECT_EQ(home.read("fileinfo.vrx").size(), big.size() + 109) << "left as it was";
}

TEST_F(FileInfo, SomethingElseOfThatNameHoldsNoRecords) {
  // Opening a FIFO to read normally blocks until a writer comes, so a plain open would hang the
  // test here.
  ASSERT_EQ(::mkfifo(home.file("fileinfo.vrx").c_str(), 0644), 0);
  EXPECT_FALSE(hasFileInfo(dir()));
  EXPECT_TRUE(readFileInfo(dir()).value().empty()) << "and no wait for a writer";
  EXPECT_FALSE(findFileInfo(dir(), "a.zip"));
  EXPECT_FALSE(putFileInfo(dir(), infoRecord("a.zip", "", "")));
}

using Registration = FilesRoom;

TEST_F(Registration, EveryFileWithoutARecordGetsOneOnce) {
  run(kRemote, [&](Board& b) {
    makeDirectoryRoom(b);
    addFile("Old.TXT", 5);
    addFile("new.zip", 7);
    addFile("holiday-photos-2024.zip", 9);
    addFile(".hidden", 1);
    ASSERT_TRUE(putFileInfo(roomDir(), infoRecord("old.txt", "Alice", "Known")));
    loginAs("Bob");
    // registerNewFiles is given no directory and works on the current one.
    ASSERT_EQ(::chdir(roomDir().c_str()), 0);
    // Two of the four files: "Old.TXT" matches its record in another case, and ".hidden" is passed
    // over.
    EXPECT_EQ(registerNewFiles(b, false), 2);
    EXPECT_EQ(fileInfo(), record("old.txt", "Alice", "Known") + record("holiday-phot", "", "") +
                              record("new.zip", "", ""));
    // The cut name "holiday-phot" must be recognised as the long file's record, or each run would
    // add it again.
    EXPECT_EQ(registerNewFiles(b, false), 0);
    EXPECT_EQ(fileInfo().size(), 3u * 109);
    // The working directory belongs to the whole process, so it is put back before the session
    // goes on.
    ASSERT_EQ(::chdir(b.settings.homeDir.c_str()), 0);
  });
}

}  // namespace
}  // namespace varx::test
