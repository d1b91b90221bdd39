// Trevask's reader and writer of nodes.vrx, on texts: what a section reads
// as, and that a rewrite changes the edited section and nothing else.
#include "tools/trevask/node_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "node_fixtures.h"

namespace varx::trevask {
namespace {

using test::kBravoAfter;
using test::kBravoBefore;

// A line as it stands in the file, and the words splitArgs must make of it. In the case written as
// a raw string the backslashes are the file's own, not C++ escapes.
struct WordsCase {
  std::string line;
  std::vector<std::string> words;
};

TEST(NodeTable, LinesSplitIntoWordsWithQuotesAndEscapes) {
  const WordsCase cases[] = {
      {"#NODE \"Bravo Two\" 'West'", {"#NODE", "Bravo Two", "West"}},
      {"#LOGIN w \"ogin:\" s \"ab^M\"", {"#LOGIN", "w", "ogin:", "s", "ab\r"}},
      {R"("a\"b" "c\\d" "^?" "^a" "\t")", {"a\"b", "c\\d", "\x7f", "a", "\t"}},
      {"#X \"unterminated word", {"#X", "unterminated word"}},
      {"\"\" x\r", {"", "x"}},
      {" \t ", {}},
  };
  // A quoted ^M becomes a carriage return and ^? becomes 0x7F, but ^a, with a small letter, just
  // loses its caret. Empty quotes still count as a word, a missing end quote takes the rest of the
  // line, and a trailing carriage return is a blank, not part of x.
  for (const WordsCase& c : cases) EXPECT_EQ(splitArgs(c.line), c.words) << c.line;
}

TEST(NodeTable, NormalisingBlanksControlsAndRuns) {
  EXPECT_EQ(normalized("  a\tb \n\x01 c  "), "a b c");
  EXPECT_EQ(normalized("\r\n"), "");
  // 0x82 is negative where char is signed, so a plain comparison with ' ' would take this letter
  // for a control character.
  EXPECT_EQ(normalized("caf\x82"), "caf\x82");
}

// Built so that a wrong line shows up: a second Bravo with phone 999 follows the first, and a
// #BAUD 9600 stands in the middle of a line. Reading past the section, or matching a keyword away
// from the line's start, would change a value checked below.
constexpr const char* kTwoNodes =
    "#NODE Alpha East\n"
    "#PHONE 111\n"
    "#node   \"bravo\"  \"West Side\"\n"
    "#PHONE \"555 0100\"\n"
    "#BAUD 2400 extra\n"
    "#PROTOCOL Zmodem\n"
    "#MAIL_TMP bravo.ml\n"
    "#DIAL_TIMEOUT 45\n"
    "#WAIT_TIMEOUT 20\n"
    "#EXPIRE 14\n"
    "#REDIAL 3\n"
    "#LOGIN    w \"ogin:\" s \"BR^M\"   \r\n"
    "#GROUP One\n"
    "#GROUP \"Two\" \"Deux\"\n"
    "#ROOM \"\" \"Orphan\"\n"
    "#ROOM \"Chat\" \"Talk\"\n"
    "#ROOM \"\" \"\"\n"
    "#ROOM \"Chat\" \"Gossip\"\n"
    "#DISCARD 5\n"
    "not a setting #BAUD 9600\n"
    "#NODE Bravo Again\n"
    "#PHONE 999\n";

TEST(NodeTable, ASectionReadsItsOwnLinesOnly) {
  NodeSection s;
  ReadNotes notes;
  // The match ignores case, and of the two sections that fit the first wins. s.name then takes the
  // file's spelling, not the caller's.
  ASSERT_TRUE(readSection(kTwoNodes, "Bravo", s, notes));
  EXPECT_EQ(s.name, "bravo");
  EXPECT_EQ(s.region, "West Side");
  EXPECT_EQ(s.phone, "555 0100");
  EXPECT_EQ(s.baud, "2400");
  EXPECT_EQ(s.protocol, "Zmodem");
  EXPECT_EQ(s.mailFile, "bravo.ml");
  EXPECT_EQ(s.dialTimeout, "45");
  EXPECT_EQ(s.waitTimeout, "20");
  EXPECT_EQ(s.expire, "14");
  EXPECT_EQ(s.redial, "3");
  // The login script stays raw text: its quotes and ^M are not decoded as splitArgs would do; just
  // the blanks around it and the carriage return go.
  EXPECT_EQ(s.login, "w \"ogin:\" s \"BR^M\"");
  EXPECT_EQ(s.groups[0], (NameEntry{"One", "One"}));  // one name maps to itself
  EXPECT_EQ(s.groups[1], (NameEntry{"Two", "Deux"}));
  EXPECT_TRUE(s.groups[2].empty());
  // Entries keep the file's order; an empty local name takes no one's place,
  // and a line with no names at all is no entry.
  EXPECT_EQ(s.rooms[0], (NameEntry{"", "Orphan"}));
  EXPECT_EQ(s.rooms[1], (NameEntry{"Chat", "Talk"}));
  EXPECT_EQ(s.rooms[2], (NameEntry{"Chat", "Gossip"}));
  EXPECT_TRUE(s.rooms[3].empty());
  EXPECT_FALSE(notes.tooManyGroups);

  ASSERT_TRUE(readSection(kTwoNodes, "ALPHA", s, notes));
  EXPECT_EQ(s.phone, "111");
  EXPECT_FALSE(readSection(kTwoNodes, "Charlie", s, notes));
}

TEST(NodeTable, ValuesAreKeptAsTheBoardKeepsThem) {
  std::string thirty(30, 'n');
  std::string login = "s \"" + std::string(100, 'x') + "\"";
  std::string file = "#NODE \"" + thirty + "\" \"" + std::string(29, 'r') + "\"\n" + "#PHONE " +
                     thirty + "\n#BAUD 1234567\n#EXPIRE 12345\n#LOGIN " + login + "\n#GROUP " +
                     std::string(35, 'g') + "\n";
  NodeSection s;
  ReadNotes notes;
  // The section is found by the full 30-character word, although the name stored in s ends up
  // empty.
  ASSERT_TRUE(readSection(file, thirty, s, notes));
  EXPECT_EQ(s.name, "");  // 30 characters are too many for the board
  EXPECT_EQ(s.region, std::string(29, 'r'));
  // A phone that is too long is emptied, like the name, while speed, expiry and group names are
  // cut: 1234567 to 6 digits, 12345 to 4, 35 letters to 30.
  EXPECT_EQ(s.phone, "");
  EXPECT_EQ(s.baud, "123456");
  EXPECT_EQ(s.expire, "1234");
  // The board reads 89 characters of a line; Trevask keeps 80 of the script.
  EXPECT_EQ(s.login, login.substr(0, 80));
  EXPECT_EQ(s.groups[0], (NameEntry{std::string(30, 'g'), std::string(30, 'g')}));
}

TEST(NodeTable, MapsHoldSixtyFourGroupsAndTwoHundredFiftyRooms) {
  std::string file = "#NODE A B\n";
  // g0 to g63 fill the 64 places; g64 raises the flag and must not overwrite the last one. The
  // read still succeeds.
  for (int i = 0; i < 65; ++i) file += "#GROUP g" + std::to_string(i) + "\n";
  NodeSection s;
  ReadNotes notes;
  ASSERT_TRUE(readSection(file, "A", s, notes));
  EXPECT_TRUE(notes.tooManyGroups);
  EXPECT_FALSE(notes.tooManyRooms);
  EXPECT_EQ(s.groups[63].local, "g63");

  file = "#NODE A B\n";
  for (int i = 0; i < 250; ++i) file += "#ROOM r" + std::to_string(i) + " x\n";
  notes = {};
  ASSERT_TRUE(readSection(file, "A", s, notes));
  EXPECT_FALSE(notes.tooManyRooms);
  file += "#ROOM one-too-many x\n";
  ASSERT_TRUE(readSection(file, "A", s, notes));
  EXPECT_TRUE(notes.tooManyRooms);
  EXPECT_EQ(s.rooms[249].local, "r249");
}

TEST(NodeTable, ReadingStopsAtTheEndOfFileMarkAndToleratesDamage) {
  const char head[] = "\xff\xfe\x00garbage\n#NODE\n#NODE \"A\" \"B\x00hidden\"\r\n";
  // sizeof counts the zero bytes inside head, where a string made from the bare pointer would
  // stop; the - 1 drops the literal's own final zero.
  std::string file = std::string(head, sizeof head - 1) + std::string(5000, '#') +
                     "\n#PHONE 1\r\n#ROOM\n\x1a#NODE C D\n";
  NodeSection s;
  ReadNotes notes;
  ASSERT_TRUE(readSection(file, "a", s, notes));
  // The zero byte ends the line's text, so B is read as a word without its end quote.
  EXPECT_EQ(s.region, "B");
  EXPECT_EQ(s.phone, "1");
  EXPECT_TRUE(s.rooms[0].empty());
  EXPECT_FALSE(readSection(file, "C", s, notes));
  EXPECT_EQ(nodeNames(file), (std::vector<std::string>{"A"}));
}

TEST(NodeTable, NodeNamesAreListedOnceInFileOrder) {
  std::string file = "#NODE B x\n#NODES C\n#NODE\n#node a y\n#NODE b z\nnote #NODE D\n";
  // #NODES is another keyword, a #NODE without a name is no node, and #NODE after other text
  // doesn't count. b repeats B in another case, so the first spelling stays.
  EXPECT_EQ(nodeNames(file), (std::vector<std::string>{"B", "a"}));
}

TEST(NodeTable, SettingValueIsTheFirstLinesSecondWord) {
  std::string config = "; #NODENAME Wrong\n#nodename \"Varx Two\"\n#NODENAME Later\n";
  EXPECT_EQ(settingValue(config, "#NODENAME"), "Varx Two");
  EXPECT_EQ(settingValue(config, "#NODEREGION"), std::nullopt);
}

// Rewriting

NodeSection bravo() {
  // Protocol, login, timeouts, expiry, redial and mail file stay empty, so the rewrite has to add
  // lines with empty values for them.
  NodeSection s;
  s.name = "Bravo";
  s.region = "West";
  s.phone = "5550199";
  s.baud = "2400";
  s.groups[0] = {"One", "One"};
  s.groups[1] = {"Two", "Deux"};
  s.rooms[0] = {"Chat", "Talk"};
  s.rooms[1] = {"Chat", "Gossip"};
  return s;
}

TEST(NodeTable, RewritingChangesTheSectionAndKeepsEverythingElse) {
  NodeSection s = bravo();
  // Known settings are replaced where they stood, whatever their case (#Baud). Groups and then
  // rooms are gathered at the first #GROUP line, while notes, #DISCARD and unknown lines keep
  // their places.
  EXPECT_EQ(rewriteNodes(kBravoBefore, "bravo", &s), kBravoAfter);
  // What was written reads back as it was, and writes again unchanged.
  NodeSection again;
  ReadNotes notes;
  ASSERT_TRUE(readSection(kBravoAfter, "Bravo", again, notes));
  EXPECT_EQ(again, s);
  EXPECT_EQ(rewriteNodes(kBravoAfter, "Bravo", &again), kBravoAfter);
}

// Fills in all the single settings and leaves groups and rooms empty, so a rewrite with it writes
// no empty value and no map lines.
NodeSection complete(std::string name) {
  NodeSection s;
  s.name = std::move(name);
  s.region = "R";
  s.phone = "1";
  s.baud = "9600";
  s.protocol = "Z";
  s.dialTimeout = "60";
  s.waitTimeout = "30";
  s.expire = "7";
  s.mailFile = "m.ml";
  s.login = "s \"x^M\"";
  s.redial = "2";
  return s;
}

// What the writer makes of complete("A") when it lays out a whole section; the order of the lines
// matters, since the new-node case expects exactly this text.
constexpr const char* kCompleteA =
    "#NODE          \"A\"                                \"R\" \n"
    "#BAUD          9600 \n"
    "#EXPIRE        7 \n"
    "#DIAL_TIMEOUT  60 \n"
    "#LOGIN         s \"x^M\" \n"
    "#WAIT_TIMEOUT  30 \n"
    "#PROTOCOL      \"Z\" \n"
    "#PHONE         \"1\" \n"
    "#REDIAL        2 \n"
    "#MAIL_TMP      \"m.ml\" \n";

struct RewriteCase {
  const char* name;
  std::string before;
  std::string node;
  // What to write, which is separate from `node`, the name to look for.
  NodeSection section;
  std::string after;
};

TEST(NodeTable, RewritingEdgeCases) {
  NodeSection same = complete("A");
  NodeSection cleared = complete("A");
  cleared.rooms[0] = {"", "Remote"};
  cleared.rooms[1] = {"Local", ""};
  // Place 2 is left empty: the writer must skip it and go on, not take it for the end of the list.
  cleared.rooms[3] = {"After a gap", "Gap"};
  NodeSection quotes = complete("A");
  quotes.region = "say \"hi\" \\ ^M";
  std::string noRedialFile = kCompleteA;
  // 18 is the length of the whole #REDIAL line with its newline, and 20 below that of the #PHONE
  // line; a change to kCompleteA's layout changes both.
  noRedialFile.erase(noRedialFile.find("#REDIAL"), 18);
  std::string noPhoneFile = kCompleteA;
  noPhoneFile.erase(noPhoneFile.find("#PHONE"), 20);
  std::string lastA = std::string(kCompleteA);
  const RewriteCase cases[] = {
      {"the last section keeps a single copy of its last line", "note\n" + noPhoneFile + "#PHONE 1",
       "A", complete("A"), "note\n" + noPhoneFile + "#PHONE         \"1\" \n"},
      {"a missing #REDIAL comes with an empty value", noRedialFile, "A",
       [] {
         NodeSection s = complete("A");
         s.redial = "";
         return s;
       }(),
       noRedialFile + "#REDIAL         \n"},
      {"a new node goes at the end, before the end-of-file mark", "x\n#NODE B C\n#PHONE 2\x1a junk",
       "A", complete("A"), "x\n#NODE B C\n#PHONE 2\n" + lastA + "\x1a junk"},
      {"lines of a DOS file end as the file's do", "#NODE A R\r\n#BAUD 300\r\n#PHONE 1\r\n", "A",
       complete("A"),
       "#NODE          \"A\"                                \"R\" \r\n#BAUD          9600 \r\n"
       "#PHONE         \"1\" \r\n#EXPIRE        7 \r\n#DIAL_TIMEOUT  60 \r\n"
       "#LOGIN         s \"x^M\" \r\n#WAIT_TIMEOUT  30 \r\n#PROTOCOL      \"Z\" \r\n"
       "#REDIAL        2 \r\n#MAIL_TMP      \"m.ml\" \r\n"},
      {"cleared entries drop out; a lone name stands for both", lastA, "A", cleared,
       lastA + "#ROOM  \"\"                                 \"Remote\" \n"
               "#ROOM  \"Local\"                            \"Local\" \n"
               "#ROOM  \"After a gap\"                      \"Gap\" \n"},
      {"quotes, backslashes and carets are escaped", lastA, "A", quotes,
       "#NODE          \"A\"                                \"say \\\"hi\\\" \\\\ \\^M\" \n" +
           lastA.substr(lastA.find('\n') + 1)},
      {"a section named again later is another section", lastA + "#NODE A again\n#BAUD 1\n", "a",
       same, lastA + "#NODE A again\n#BAUD 1\n"},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string after = rewriteNodes(c.before, c.node, &c.section);
    EXPECT_EQ(after, c.after);
    NodeSection back;
    ReadNotes notes;
    ASSERT_TRUE(readSection(after, c.node, back, notes));
    // Just the region is compared, because maps may read back differently: the entry after the gap
    // moves from place 3 to place 2. For the quotes case this proves that the escapes are undone.
    EXPECT_EQ(back.region, c.section.region);
  }
}

TEST(NodeTable, RemovingANodeDropsItsKeywordLinesAndKeepsItsNotes) {
  // A null section means removal. Here #DISCARD and the unknown # line go too, though a rewrite
  // keeps them.
  std::string after = rewriteNodes(kBravoBefore, "BRAVO", nullptr);
  EXPECT_EQ(after,
            "Our nodes.\n"
            "#NODE \"Alpha\" \"East\"\n"
            "#PHONE \"111\"\n"
            "\n"
            "; a note inside Bravo\n"
            "\n"
            "#NODE \"Charlie\" \"North\"\n"
            "#PHONE \"333\"\n");
  EXPECT_EQ(rewriteNodes(kBravoBefore, "Nobody", nullptr), kBravoBefore);
}

TEST(NodeTable, LinesLongerThanTheBoardReadsAreFound) {
  NodeSection s = complete("A");
  s.login = std::string(73, 'l');
  // Keyword and padding take 15 characters and the trailing blank 1, so 15 + 73 + 1 = 89 just
  // fits; one more letter makes 90.
  EXPECT_EQ(overlongLine(s), std::nullopt);
  s.login += "l";
  EXPECT_EQ(overlongLine(s), "#LOGIN         " + s.login + " ");
  // Both names are within 29 characters, but escaping doubles them to 58, so the length must be
  // measured on the line as written.
  s = complete(std::string(29, '"'));
  s.region = std::string(29, '^');
  ASSERT_TRUE(overlongLine(s));
  EXPECT_EQ(overlongLine(s)->substr(0, 5), "#NODE");
}

}  // namespace
}  // namespace varx::trevask
