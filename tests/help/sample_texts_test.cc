// The sample board's menus, help files and blurbs: all there, every topic
// the help names can be typed, and every line keeps its own line on the
// caller's screen.
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace varx::test {
namespace {

const std::string kHelp = std::string(VARX_SAMPLE_HOME) + "/help/";

std::string readText(const std::string& name) {
  std::ifstream in(kHelp + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> helpFiles() {
  std::set<std::string> names;
  if (DIR* d = ::opendir(kHelp.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}

TEST(SampleTexts, EveryMenuHelpFileAndBlurbIsThere) {
  std::set<std::string> files = helpFiles();
  for (const char* name : {"mainopt.mnu", "entopt.mnu", "readopt.mnu", "known.mnu", "edit.mnu",
                           "aide.mnu", "sysop.mnu", "roomedit.mnu", "dohelp.hlp", "helpopt.hlp",
                           "intro.hlp", "ansi.hlp", "music.hlp"})
    EXPECT_TRUE(files.count(name)) << name;
  for (const char* blurb :
       {"hello", "logout",   "nologin",  "goodbye",  "closesys", "sleep",  "sleepy", "bulletin",
        "entry", "password", "userinfo", "verified", "chat",     "nochat", "nosop",  "ad",
        "aide",  "sysop",    "wcdown",   "wcup",     "textup",   "newroom"}) {
    std::string plain = std::string(blurb).substr(0, 8) + ".blb";
    EXPECT_TRUE(files.count(plain)) << plain;
  }
}

TEST(SampleTexts, EveryTopicTheHelpNamesExists) {
  std::set<std::string> files = helpFiles();
  // Topic lists: an indented name, blanks, then what it is about.
  std::regex topic(R"(^   ([a-z]+)  +\S)");
  for (const char* list : {"dohelp.hlp", "helpopt.hlp"}) {
    std::istringstream lines(readText(list));
    int topics = 0;
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, topic)) continue;
      ++topics;
      std::string name = m[1].str() + ".hlp";
      EXPECT_LE(m[1].length(), 8) << name << ": .H takes at most 8 letters and the dot";
      EXPECT_TRUE(files.count(name)) << list << " names " << name;
    }
    EXPECT_GE(topics, 10) << list;
  }
}

TEST(SampleTexts, LinesFitAndStayLines) {
  for (const std::string& name : helpFiles()) {
    std::istringstream lines(readText(name));
    bool ansi = name.back() == '@';
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (ansi) continue;  // typed byte by byte: every line end is kept
      // Stored text joins a line to the one before unless it starts with a
      // blank, so each line of a plain text file starts with one.
      if (!line.empty()) {
        EXPECT_EQ(line[0], ' ') << name << ":" << number;
      }
      EXPECT_LE(line.size(), 77u) << name << ":" << number;
      for (char c : line) {
        EXPECT_GE(static_cast<unsigned char>(c), 32) << name << ":" << number;
      }
    }
  }
}

// What the texts tell callers matches what the board does: private mail
// stays in its room, either side ends a chat with Ctrl-Z, registration
// takes the initials typed at login, K asks "Pull", a paragraph starts with
// a line that begins with a blank, and a password can be poor for sharing
// another password's check number.
TEST(SampleTexts, TheTextsSayWhatTheBoardDoes) {
  struct Case {
    const char* file;
    const char* says;
    const char* notAnyMore;
  } cases[] = {
      {"mail.hlp", "A private message stays in the room where it was written",
       "Private messages are kept in Mail>"},
      {"chat.hlp", "until one of you presses Ctrl-Z", "until the sysop ends the chat"},
      {"account.hlp", "the initials and password you typed at login become your own",
       "a name, new initials and a password"},
      {"reading.hlp", "the board asks \"Pull\"", "kills the message"},
      {"readopt.mnu", "K pull your own message", "K kill"},
      {"entering.hlp", "only a line that begins with a blank starts a new one",
       "press Enter only to end a paragraph"},
      {"entry.blb", "to start a new paragraph, begin its first line with a blank",
       "press Enter only to end a paragraph"},
      {"password.blb", "or when it would be taken for a password already in use", "too close"},
      {"password.blb", "shorter than two characters", "too close"},
  };
  for (const Case& c : cases) {
    // Line breaks and indents read as one blank.
    std::string text = std::regex_replace(readText(c.file), std::regex(R"(\s+)"), " ");
    EXPECT_NE(text.find(c.says), std::string::npos) << c.file << ": " << c.says;
    EXPECT_EQ(text.find(c.notAnyMore), std::string::npos) << c.file << ": " << c.notAnyMore;
  }
}

}  // namespace
}  // namespace varx::test
