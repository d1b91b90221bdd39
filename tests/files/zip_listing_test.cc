// The ZIP listing: a real archive made here, byte for byte, and archives
// that are cut short, oversized or lie about themselves.
#include "files/zip_listing.h"

#include <gtest/gtest.h>

#include <span>

#include "files/file_listings.h"
#include "support/files_fixture.h"
#include "zip_builder.h"

namespace varx::test {
namespace {

// Compares whole listings with fixed text, first for well-formed archives and then for ones
// altered at known offsets. Archives come from makeZip and reach the listing in two ways: as files
// in a directory room, chosen by typed answers, or straight from memory, which spares the damaged
// ones a file. Both ways end in the text sent to the caller, where errors show up too. The second
// entry is 1 + 258 * 4 = 1033 bytes of one letter, the shape deflateRun needs.
const std::vector<ZipEntry> kGames = {
    {"README.TXT", "Hello, world.\r\n"},
    {"DATA.BIN", std::string(1 + 258 * 4, 'a'), true, 0x1B21, 0x6000},  // 1993-09-01 12:00:00
};
// The CR LF inside comes out as a single line break in the listings below.
const std::string kComment = "Test archive\r\nline two";

// The last line adds up the lengths, 15 + 1033 = 1048, and counts the entries.
const char* const kBrief =
    " Contents of: games.zip - Test archive\n"
    "line two\n"
    "\n"
    " Length   Date    Time    Name\n"
    " ------- ------- -------- --------\n"
    "      15 91Jul10 08:40:14 README.TXT\n"
    "    1033 93Sep01 12:00:00 DATA.BIN\n"
    " ------- ------- -------- --------\n"
    "    1048                         2\n";
// The deflated entry takes 3 + 8 + 4 * 13 + 7 = 70 bits, so 9 bytes, a saving of 1024 / 1033 =
// 99.1%. The total ratio comes from the sums, 1024 / 1048 = 97.7%, and is not an average of the
// lines. Method 8 is listed as Unknown.
const char* const kVerbose =
    " Contents of: games.zip - Test archive\n"
    "line two\n"
    "\n"
    " Length  Method  Size    Ratio  Date    Time    Name\n"
    " ------- ------- ------- ----- ------- -------- --------\n"
    "      15 Stored       15  0.0% 91Jul10 08:40:14 README.TXT\n"
    "    1033 Unknown       9 99.1% 93Sep01 12:00:00 DATA.BIN\n"
    " ------- ------- ------- ----- ------- -------- --------\n"
    "    1048              24 97.7%                         2\n";

// Offsets in an archive of makeZip.
std::size_t endRecord(const std::string& zip) {
  // Searches from the back, since the end record follows all entries and data.
  return zip.rfind("PK\x05\x06");
}
std::size_t firstEntry(const std::string& zip) {
  // The first central directory entry. The local headers have another signature and are not
  // matched.
  return zip.find("PK\x01\x02");
}
// Low byte first, as ZIP stores its numbers. Overwrites in place, so no other offset moves.
void patch16(std::string& zip, std::size_t at, std::uint16_t v) {
  zip[at] = static_cast<char>(v & 0xFF);
  zip[at + 1] = static_cast<char>(v >> 8);
}
void patch32(std::string& zip, std::size_t at, std::uint32_t v) {
  patch16(zip, at, v & 0xFFFF);
  patch16(zip, at + 2, v >> 16);
}

class Zips : public FilesRoom {
 protected:
  void enterRoom(Board& b) {
    makeDirectoryRoom(b);
    loginAs("Bob");
    getRoom(b, 5);
  }
  // The listing of `bytes` as an archive called "x.zip".
  std::string list(const std::string& bytes, bool verbose = false) {
    // The span is a view of the caller's string, not a copy, so `bytes` has to outlive the archive
    // object.
    std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       bytes.size());
    ArchiveInMemory archive(span);
    // Zero is expected for broken archives as well: the complaint is part of the text, not of the
    // result.
    EXPECT_EQ(listArchive(s.board(), archive, "x.zip", verbose), 0);
    return sent();
  }
  std::string readZ(const std::string& answer, bool verbose = false) {
    // The answer is queued before listZip runs, because the call asks for the name and reads it at
    // once.
    keys({answer + "\n"});
    listZip(s.board(), verbose);
    return sent();
  }
};

TEST_F(Zips, ARealArchiveBriefAndVerbose) {
  run(kRemote, [&](Board& b) {
    enterRoom(b);
    addFileWith("Games.ZIP", makeZip(kGames, kComment));
    // No '.': ".zip" is added; the name is found whatever its case.
    EXPECT_EQ(readZ("games"), ": games\n\n" + std::string(kBrief));
    EXPECT_EQ(readZ("games.zip", true), ": games.zip\n\n" + std::string(kVerbose));
    EXPECT_TRUE(has(trapLog(), "Zip view of file games.zip in room Files]")) << trapLog();
  });
}

TEST_F(Zips, WildcardsListEveryArchiveInTurn) {
  run(kRemote, [&](Board& b) {
    enterRoom(b);
    addFileWith("games.zip", makeZip(kGames, kComment));
    addFileWith("tools.zip", makeZip({{"T.COM", "\xC3"}}));
    addFileWith("notes.txt", "These are notes, not an archive.");
    // An empty answer stands for "*.zip", as the log line below confirms.
    std::string got = readZ("");
    std::size_t games = got.find(" Contents of: games.zip");
    std::size_t tools = got.find(" Contents of: tools.zip");
    // A missing "games" gives npos, the largest value, and fails here. A missing "tools" would
    // pass, hence the separate check after it.
    EXPECT_LT(games, tools) << got;
    EXPECT_NE(tools, std::string::npos) << got;
    EXPECT_TRUE(has(got, "       1 91Jul10 08:40:14 T.COM\n")) << got;
    EXPECT_FALSE(has(got, "notes.txt")) << got;
    EXPECT_TRUE(has(trapLog(), "Zip view of file *.zip in room Files]"));

    EXPECT_EQ(readZ("*.arc"), ": *.arc\n \n No file *.arc");
    // A file that is no archive is said to be one without its end record.
    EXPECT_EQ(readZ("notes.txt"),
              ": notes.txt\n\n Contents of: notes.txt\n"
              " Can't find End of Central Directory in ZIP-file.\n");
  });
}

TEST_F(Zips, ANameFromTheCallerStaysInTheRoom) {
  run(kRemote, [&](Board& b) {
    enterRoom(b);
    // A real archive outside the room, so a path that got out would produce a listing instead of
    // the refusal.
    s.home().write("outside.zip", makeZip(kGames));
    for (const char* name : {"../outside.zip", "..\\outside.zip", "/tmp/outside.zip", "c:x.zip",
                             "nul.zip", "missing.zip", "fileinfo.vrx"}) {
      // Paths, a drive letter, a device name and the record file get the same words as a name that
      // is simply missing.
      EXPECT_EQ(readZ(name), ": " + std::string(name) + "\n \n No file " + name) << name;
    }
  });
}

TEST_F(Zips, DamagedAndLyingArchives) {
  const std::string good = makeZip(kGames, kComment);
  const std::string plain = makeZip(kGames);
  // `field` counts from the signature: 8 is the entry count, 16 the directory's offset, 20 the
  // comment length. The archive without a comment is used, so the end record is its last 22 bytes.
  auto withEnd = [&](std::size_t field, int width, std::uint32_t value) {
    std::string zip = plain;
    std::size_t at = endRecord(zip) + field;
    width == 2 ? patch16(zip, at, static_cast<std::uint16_t>(value)) : patch32(zip, at, value);
    return zip;
  };
  // In a directory entry, 28 is the name length and 30 the extra field length. The local header
  // keeps its true values.
  auto withEntry = [&](std::size_t field, std::uint16_t value) {
    std::string zip = plain;
    patch16(zip, firstEntry(zip) + field, value);
    return zip;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* shows;  // the end of what is shown; with `within` a part of it
    bool within = false;
  } cases[] = {
      {"empty", "", ""},
      {"shorter than the search start", std::string(16, 'P'), ""},
      {"no end record", std::string(5000, 'K'),
       " Contents of: x.zip\n Can't find End of Central Directory in ZIP-file.\n"},
      {"end record cut off", good.substr(0, endRecord(good) + 3),
       " Can't find End of Central Directory in ZIP-file.\n"},
      // Only 17 of its 18 bytes are there: the last reads as zero.
      {"end record torn", "PK\x05\x06" + std::string(17, '\0'),
       " Contents of: x.zip\n\n Length   Date    Time    Name\n"
       " ------- ------- -------- --------\n ------- ------- -------- --------\n"
       "       0                         0\n"},
      {"directory beyond the end", withEnd(16, 4, 0xFFFFFFFFu),
       "\n\n Can't seek to Central Directory area of ZIP-file.\n"},
      {"directory elsewhere", withEnd(16, 4, 3), " --------\n Error in Zip-file\n"},
      {"more entries than there are", withEnd(8, 2, 40), "DATA.BIN\n Error in Zip-file\n"},
      {"front cut away", good.substr(30), " --------\n Error in Zip-file\n"},
      {"name longer than the file", withEntry(28, 0xFFFF),
       "\n Can't seek to next Central Directory entry of ZIP-file.\n"},
      {"extra field longer than the file", withEntry(30, 0xFFFF),
       "README.TXT\n Can't seek to next Central Directory entry of ZIP-file.\n"},
      {"comment longer than the file", withEnd(20, 2, 0xFFFF),
       "    1048                         2\n"},
      {"commands in the comment", makeZip(kGames, "\x1b[2J\x07hi"),
       " Contents of: x.zip - .[2J.hi\n\n Length", true},
      {"commands in a name", makeZip({{"A\x1b]0;x\x07.TXT", "a"}}),
       "       1 91Jul10 08:40:14 A.]0;x..TXT\n", true},
  };
  run(kRemote, [&](Board& b) {
    enterRoom(b);
    for (const Case& c : cases) {
      std::string got = list(c.bytes);
      std::string part = c.shows;
      // The size test comes first because the subtraction is unsigned and would wrap when the
      // output is shorter than the expected part. An empty part matches any output.
      bool ends = got.size() >= part.size() &&
                  got.compare(got.size() - part.size(), part.size(), part) == 0;
      EXPECT_TRUE(c.within ? has(got, part) : ends) << c.what << "\n" << got;
    }
  });
}

TEST_F(Zips, MethodsAndSavings) {
  struct Case {
    std::uint16_t method;
    const char* name;
  } methods[] = {{0, "Stored "}, {1, "Shrunk "}, {2, "Reduced"}, {5, "Reduced"},
                 {6, "Implode"}, {8, "Unknown"}, {99, "Unknown"}};
  run(kRemote, [&](Board& b) {
    enterRoom(b);
    for (const Case& c : methods) {
      std::string zip = makeZip({{"A", "a"}});
      // Offset 10 is the method in the directory entry. The local header still says stored, so the
      // name shown must come from the directory.
      patch16(zip, firstEntry(zip) + 10, c.method);
      EXPECT_TRUE(has(list(zip, true), "       1 " + std::string(c.name) + "       1  0.0%"))
          << c.method;
    }
  });
  // Sizes past 32 bits' reach of the product still come out right.
  EXPECT_EQ(savingText(10'000'000, 5'000'000), "50.0");
  // The true saving is just under 100%. It is cut, not rounded, and so keeps to four characters.
  EXPECT_EQ(savingText(4'000'000'000, 1), "99.9");
  // An empty file must not lead to a division by zero.
  EXPECT_EQ(savingText(0, 0), " 0.0");
  EXPECT_EQ(savingText(1000, 1000), " 0.0");
  // Data that grew when packed gives a negative saving: 5 more on 100.
  EXPECT_EQ(savingText(100, 105), "-5.0");
  EXPECT_EQ(savingText(1000, 999), " 0.1");
}

}  // namespace
}  // namespace varx::test
