// File-name rules, the wildcard matcher and FILEDIR.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>

#include "board/board.h"
#include "store/file_dir.h"
#include "support/numbered.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

// Both arguments matter: the batch flag lets a blank through, as in "my file.zip", but not a tab.
TEST(CheckFileName, Table) {
  struct Case {
    const char* name;
    bool batch;
    bool valid;
  };
  // Device names are refused with or without an extension, while the board's own files are refused
  // only by their whole name: "msg.dat" fails and "msg.dat.bak" passes. Case makes no difference
  // to either. Separators, drive letters and shell characters are refused wherever they stand.
  const Case cases[] = {
      {"readme.txt", false, true},
      {"README", false, true},
      {"con.txt", false, false},  // a device, whatever the extension
      {"nul", false, false},
      {"Lpt1.doc", false, false},
      {"COM4", false, false},
      {"com5", false, true},
      {"console.txt", false, true},  // first five are "conso"
      {"config.vrx", false, false},  // the board's own files
      {"Config.VRX", false, false},
      {"fileinfo.vrx", false, false},
      {"clock$", false, false},
      {"msg.dat", false, false},
      {"msg.dat.bak", false, true},
      {"my file.zip", false, false},  // a blank only for batch protocols
      {"my file.zip", true, true},
      {"a\tb", true, false},
      {"../etc/passwd", false, false},
      {"..\\config.vrx", false, false},
      {"/etc/passwd", false, false},
      {"c:autoexec.bat", false, false},
      {"a|b", false, false},
      {"a[1]", false, false},
      {"a'b", false, false},
      {"a\"b", false, false},
      {"a+b", false, false},
      {"a=b", false, false},
      {"a;b", false, false},
      {"a,b", false, false},
      {"<x>", false, false},
      {"*.hlp", false, true},  // wildcards are names too
      {"caf\x82.txt", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkFileName(c.name, c.batch), c.valid) << c.name << " batch " << c.batch;
}

TEST(WildMatch, Table) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // A star may stand for nothing, so "*.*" takes "readme." but not "readme", which lacks the dot.
  // After a false start a star has to try further on: "*abd" meets "abc" first and still matches
  // "abcabd". "\xe1" loses its high bit and becomes "a". The last row has so many stars that
  // trying every split would take very long before the missing c is certain.
  const Case cases[] = {
      {"readme.txt", "*.*", true},
      {"readme.", "*.*", true},
      {"readme", "*.*", false},
      {"README.TXT", "readme.txt", true},
      {"readme.txt", "*", true},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"abc", "a*", true},
      {"abc", "*c", true},
      {"abc", "*b", false},
      {"aXbXc", "a*b*c", true},
      {"abcabd", "*abd", true},
      {"abcabd", "a*c*d", true},
      {"file1.zip", "file[0-9].zip", true},
      {"filex.zip", "file[0-9].zip", false},
      {"FileB.zip", "file[a-c].zip", true},
      {"filed.zip", "file[!a-c].zip", true},
      {"fileb.zip", "file[!a-c].zip", false},
      {"a-", "a[x-]", true},  // '-' before ']' is itself
      {"ax", "a[x-]", true},
      {"ab", "a[x-]", false},
      {"ab", "a[abc", false},  // no ']': never matches
      {"ab", "*[ab", false},
      {"a", "[!]", true},
      {"b", "[abc]", true},
      {"d", "[abc]", false},
      {"\xe1", "a", true},  // names are taken as 7-bit
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildMatch(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// The board is built on a temporary directory and fake devices. Members are constructed in the
// order they are declared and destroyed in reverse, so home and the devices must stay above board,
// which is given them in the constructor.
class FileDirTest : public ::testing::Test {
 protected:
  FileDirTest() : board(Platform{clock, console, line, speaker}, home.path()) {
    board.settings.config.maxFiles = 100;
  }
  void touch(const std::string& name, const std::string& text = "x") { home.write(name, text); }
  // Joining the lines with a bar lets one comparison check order, padding and count together.
  std::string names(const FileDir& list) {
    std::string out;
    for (const FileDirEntry& e : list) out += e.line + "|";
    return out;
  }

  TempHome home;
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  RecordingSpeaker speaker;
  Board board;
};

TEST_F(FileDirTest, BriefListIsSortedAndLeavesOutWhatCallersMustNotSee) {
  touch("Zeta.TXT");
  // This name has no dot and is still listed under "*.*", although wildMatch by itself turns that
  // pair down.
  touch("readme");
  touch("alpha.zip");
  touch(".hidden");
  touch("FileInfo.vrx");
  ::mkdir(home.file("subdir.zip").c_str(), 0755);
  FileDir list = buildFileDir(board, home.path(), "*.*", FileDirForm::kBrief);
  // Each line is the name in lower case, padded to 13 characters. The entry's name field keeps the
  // spelling on disk, which matters where file names are case-sensitive.
  EXPECT_EQ(names(list), "alpha.zip    |readme       |zeta.txt     |");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].name, "Zeta.TXT");  // the name on disk, for opening

  EXPECT_EQ(names(buildFileDir(board, home.path(), "*.zip", FileDirForm::kBrief)),
            "alpha.zip    |");
  EXPECT_TRUE(buildFileDir(board, home.path(), "*.arc", FileDirForm::kBrief).empty());
}

TEST_F(FileDirTest, FullFormShowsDateSizeAndDownloadTime) {
  // The size is chosen to give a round time: at rate 2 the 14400 bytes take 1.00 minute.
  touch("report.txt", std::string(14400, 'r'));
  utimbuf times{};
  times.modtime = 679135215;  // 1991-07-10 08:40:15 UTC: seconds in steps of two
  ASSERT_EQ(::utime(home.file("report.txt").c_str(), &times), 0);
  FileDir list = buildFileDir(board, home.path(), "*.*", FileDirForm::kFull, 2);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].line, " report.txt   91Jul10   14400      1.00 08:40:14 ");
}

TEST_F(FileDirTest, HoldsAtMostOneFewerThanMaxFiles) {
  // With maxFiles at 100, these 150 files are cut to 99, and what is kept must still be sorted.
  for (int i = 0; i < 150; ++i) touch(numbered("f", 1000 + i));
  FileDir list = buildFileDir(board, home.path(), "*.*", FileDirForm::kBrief);
  EXPECT_EQ(list.size(), 99u);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                             [](const auto& a, const auto& b) { return a.line < b.line; }));
  // One fewer than zero must count as none, not wrap round to a huge limit.
  board.settings.config.maxFiles = 0;
  EXPECT_TRUE(buildFileDir(board, home.path(), "*.*", FileDirForm::kBrief).empty());
}

TEST(FileDates, DatesDosCannotHoldShowAsItsFirstDay) {
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, so 91 and 6 mean July 1991.
  when.tm_year = 91, when.tm_mon = 6, when.tm_mday = 10;
  EXPECT_EQ(fileDateText(when), "91Jul10");
  when.tm_year = 124, when.tm_mon = 0, when.tm_mday = 2;
  EXPECT_EQ(fileDateText(when), "24Jan02");
  // DOS dates begin in 1980. For 1970 the whole date is replaced, so the 2 January left over from
  // the case before does not show through.
  when.tm_year = 70;
  EXPECT_EQ(fileDateText(when), "80Jan01");
  EXPECT_EQ(bytesPerMinute(0), 1800);
  EXPECT_EQ(bytesPerMinute(4), 57600);
  EXPECT_EQ(bytesPerMinute(6), 230400);
}

}  // namespace
}  // namespace varx::test
