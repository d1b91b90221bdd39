// The message editor: typing, wrapping, the codes, the Entry-command menu
// and the text tools.
#include "messages/editor.h"

#include <gtest/gtest.h>

#include <string>

#include "msgops/msgops_fixture.h"

namespace varx::test {
namespace {

// ------------------------------------------------------------ text tools

TEST(TextTools, WordCountCountsLinesWordsAndCharacters) {
  struct Case {
    const char* text;
    int lines, words, characters;
  } cases[] = {
      {"one two\n", 1, 2, 8},
      {"", 0, 0, 0},
      {"a\n\nb  c\n", 3, 3, 8},
      {" lead", 0, 0, 5},  // a word not followed by a blank is not counted
  };
  for (const Case& c : cases) {
    WordCount n = wordCount(c.text);
    EXPECT_EQ(n.lines, c.lines) << c.text;
    EXPECT_EQ(n.words, c.words) << c.text;
    EXPECT_EQ(n.characters, c.characters) << c.text;
  }
}

TEST(TextTools, MostlyCapitalsLooksBeforeTheFirstSoundString) {
  EXPECT_TRUE(mostlyCapitals("ABCDEFGHIJKLMNOPQRSs", 90));  // 95 per cent
  EXPECT_FALSE(mostlyCapitals("ABCDEFGHabc", 90));          // 72 per cent
  EXPECT_FALSE(mostlyCapitals("1234 !!", 1));               // no capital at all
  EXPECT_TRUE(mostlyCapitals("SHOUT\x02Mabcdefgh\x02\x0e", 90));
}

TEST(TextTools, SentenceCaseWithALoneI) {
  std::string text = "HELLO THERE. i THINK i'M RIGHT!what IS it?\n";
  sentenceCase(text);
  EXPECT_EQ(text, "Hello there. I think I'm right!What is it?\n");
  // Colour codes and sound strings are no letters of the text.
  std::string coded =
      "SEE \x01"
      "BRED \x02MCDE\x02\x0e NOW";
  sentenceCase(coded);
  EXPECT_EQ(coded,
            "See \x01"
            "Bred \x02MCDE\x02\x0e now");
}

class Editor : public MsgBoard {
 protected:
  // Types `keys` into a new entry and returns what enterText answered.
  int enter(const std::vector<std::string>& keys, bool fromBuffer = false) {
    Board& b = s.board();
    answers(keys);
    seen();
    int result = enterText(b, fromBuffer);
    b.caller.flags.exitRequest = 0;
    return result;
  }
  std::string& text() { return s.board().messages.msgBuf.text; }
};

TEST_F(Editor, EmptyFirstLineLeadsToTheMenuAndAAbortsAtOnce) {
  run([&](Board& b) {
    b.messages.msgBuf.clear();
    EXPECT_EQ(enter({"\r", "A"}), 0);
    std::string out = seen();
    EXPECT_TRUE(has(out, "Entry command:")) << out;
    EXPECT_TRUE(has(out, "Abort")) << out;
    EXPECT_FALSE(has(out, "Confirm")) << out;
    EXPECT_FALSE(b.messages.messageOps.editor.abortedSaved);
  });
}

TEST_F(Editor, ContinueGoesOnAtTheEndOfTheLastLine) {
  run([&](Board&) {
    EXPECT_EQ(enter({"hello\r\r", "C", " world\r\r", "S"}), 1);
    EXPECT_EQ(text(), "hello world\n");
    std::string out = seen();
    EXPECT_TRUE(has(out, "Continue")) << out;
    EXPECT_TRUE(has(out, "Save buffer")) << out;
  });
}

TEST_F(Editor, AbortKeepsTheTextForAnOldMessageEntry) {
  run([&](Board& b) {
    EXPECT_EQ(enter({"first try\r\r", "A", "Y"}), 0);
    EXPECT_TRUE(b.messages.messageOps.editor.abortedSaved);
    EXPECT_EQ(b.messages.msgBuf2.text, "first try\n");
    b.messages.msgBuf.text = b.messages.msgBuf2.text;
    EXPECT_EQ(enter({" again\r\r", "S"}, true), 1);
    EXPECT_EQ(text(), "first try again\n");
    discardAbortedText(b);
    EXPECT_FALSE(b.messages.messageOps.editor.abortedSaved);
  });
}

TEST_F(Editor, AWordAtTheScreenEdgeMovesWholeAndTheTextKeepsNoBreak) {
  run([&](Board& b) {
    b.caller.session.screenWidth = 20;
    EXPECT_EQ(enter({"aaaa bbbb cccc dddddddd eeee\r\r", "S"}), 1);
    EXPECT_EQ(text(), "aaaa bbbb cccc dddddddd eeee\n");
    // On the screen the long word starts a line of its own.
    std::string out = seen();
    EXPECT_TRUE(has(out, "aaaa bbbb cccc \ndddddddd")) << out;
  });
}

TEST_F(Editor, BackspaceAtTheStartOfALineRemovesNothing) {
  run([&](Board&) {
    EXPECT_EQ(enter({"ab\r\b\bc\r\r", "S"}), 1);
    EXPECT_EQ(text(), "ab\nc\n");
    // The erased prompt blank comes back, with a bell.
    EXPECT_TRUE(has(raw(), " \x07"));
  });
}

TEST_F(Editor, ColourCodesWithAnsi) {
  run([&](Board& b) {
    b.caller.session.ansi = true;
    // Ctrl-A ? shows the colour help and stores nothing.
    EXPECT_EQ(enter({"x\x01?", "\r\r", "S"}), 1);
    EXPECT_TRUE(has(seen(), "ansi.hlp"));
    EXPECT_EQ(text(), "x\n");
    // Ctrl-A Z is refused with a backspace and a bell.
    EXPECT_EQ(enter({"x\x01Zy\r\r", "S"}), 1);
    EXPECT_TRUE(has(raw(), "\b\x07"));
    EXPECT_EQ(text(), "xy\n");
    // Ctrl-A b colours at once and is stored as typed.
    EXPECT_EQ(enter({"\x01"
                     "bred\r\r",
                     "S"}),
              1);
    EXPECT_EQ(text(),
              "\x01"
              "bred\n");
    EXPECT_TRUE(has(raw(), "\x1b[31m"));
  });
}

TEST_F(Editor, ColourCodesWithoutAnsiAreRefused) {
  run([&](Board& b) {
    b.caller.session.ansi = false;
    // The code character is taken with the refused code.
    EXPECT_EQ(enter({"\x01"
                     "bred\r\r",
                     "S"}),
              1);
    EXPECT_EQ(text(), "red\n");
    EXPECT_FALSE(has(raw(), "\x1b["));
  });
}

TEST_F(Editor, ASoundStringLeftOpenIsClosed) {
  run([&](Board& b) {
    b.caller.session.ansi = true;
    b.caller.logBuf.haveSound = true;
    b.caller.loginState.stats.soundMessages = 0;
    EXPECT_EQ(enter({"tune \x02Mcde\r\r", "S"}), 1);
    EXPECT_EQ(text(), std::string("tune \x02MCDE\n\x02\x0e\n"));
    EXPECT_EQ(b.caller.loginState.stats.soundMessages, 1);
    // At #MAXSOUND no more sound strings are taken.
    b.caller.loginState.stats.soundMessages = b.settings.config.maxSound;
    EXPECT_EQ(enter({"tune \x02Mcde\r\r", "S"}), 1);
    EXPECT_EQ(text(), "tune cde\n");
  });
}

TEST_F(Editor, FindAndReplaceOffersTheLastOccurrenceFirst) {
  run([&](Board&) {
    EXPECT_EQ(enter({"cat cat cat\r\r", "F", "cat\r", "N", "Y", "dog\r", "S"}), 1);
    EXPECT_EQ(text(), "cat dog cat\n");
    std::string out = seen();
    // The first one offered is the third, shown with what comes before it.
    std::size_t first = out.find(">cat<");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.substr(first - 8, 8), "cat cat ");
    // R replaces the last one without asking.
    EXPECT_EQ(enter({"cat cat cat\r\r", "R", "cat\r", "cow\r", "S"}), 1);
    EXPECT_EQ(text(), "cat cat cow\n");
    EXPECT_EQ(enter({"cat\r\r", "R", "dog\r", "S"}), 1);
    EXPECT_TRUE(has(seen(), " Text not found."));
  });
}

TEST_F(Editor, AReplacementThatWouldNotFitIsRefused) {
  run([&](Board& b) {
    b.settings.config.maxText = 20;
    EXPECT_EQ(enter({"abc def\r\r", "R", "abc\r", "abcdefghijklmnop\r", "S"}), 1);
    EXPECT_TRUE(has(seen(), " Buffer overflow."));
    EXPECT_EQ(text(), "abc def\n");
  });
}

TEST_F(Editor, WordCountOnTheMenu) {
  run([&](Board&) {
    EXPECT_EQ(enter({"one two\r\r", "W", "S"}), 1);
    EXPECT_TRUE(has(seen(), " 1 lines, 2 words, 8 characters"));
  });
}

TEST_F(Editor, TheLimitEndsTheEntryAndTheMenuFollows) {
  run([&](Board& b) {
    b.settings.config.maxText = 100;
    std::string keys(150, 'x');
    EXPECT_EQ(enter({keys, "S"}), 1);
    EXPECT_EQ(text().size(), 99u);
    std::string out = seen();
    EXPECT_TRUE(has(out, " Buffer overflow.")) << out;
    EXPECT_TRUE(has(out, "Entry command:")) << out;
  });
}

TEST_F(Editor, CtrlZSavesAtOnce) {
  run([&](Board& b) {
    int before = b.caller.loginState.stats.messagesEntered;
    EXPECT_EQ(enter({"quick\x1a"}), 1);
    EXPECT_EQ(text(), "quick\n");
    EXPECT_TRUE(has(seen(), " Saving message"));
    EXPECT_EQ(b.caller.loginState.stats.messagesEntered, before + 1);
  });
}

TEST_F(Editor, ATextOfBlanksIsNotSaved) {
  run([&](Board&) { EXPECT_EQ(enter({"   \r\r", "S"}), 0); });
}

TEST_F(Editor, AnExternalEditorChangesTheTextThroughMessageApl) {
  run([&](Board& b) {
    s.home().write("apps/zedit.sh",
                   "#!/bin/sh\n"
                   "sed 's/draft/final/' \"$1\" > edited.tmp\n"
                   "printf 'by the editor\\r\\n' >> edited.tmp\n"
                   "mv edited.tmp \"$1\"\n");
    EditorEntry zed;
    zed.name = "Zed";
    zed.command = "sh zedit.sh %f";
    EditorEntry local;
    local.name = "Local";
    local.command = "sh zedit.sh %f";
    local.local = true;
    b.settings.external.editors = {zed, local};
    b.settings.external.editorKeys = "zl";
    // While the editor runs, what the caller types goes to it: each key
    // waits for the menu to come back. The runner spins the fake clock on
    // while the real program runs, so board time is no measure here.
    s.expectSeconds = 1'000'000'000;
    s.script().send("a draft text\r\r");
    for (const char* key : {"L", "Z", "S"}) s.script().expect("Entry command:").send(key);
    s.script().pause(1);
    EXPECT_EQ(enterText(b, false), 1) << s.failure() << rendered(s.callerSaw());
    b.caller.flags.exitRequest = 0;
    EXPECT_EQ(text(), "a final text\nby the editor\n");
    std::string out = seen();
    EXPECT_TRUE(has(out, "Local editor only!")) << out;
    EXPECT_TRUE(has(out, "Zed")) << out;
    EXPECT_FALSE(s.home().exists("apps/message.apl"));
  });
}

TEST_F(Editor, FloodedInputStaysWithinTheLimitAndHoldsNoForbiddenBytes) {
  run([&](Board& b) {
    b.settings.config.maxText = 300;
    std::string flood;
    for (int i = 0; i < 2000; ++i) flood += static_cast<char>((i * 37) % 256);
    flood += std::string(400, 'w');  // an overlong word
    answers({flood});
    enterText(b, false);
    b.caller.flags.exitRequest = 0;
    EXPECT_LE(text().size(), 299u);
    for (char c : text()) {
      auto byte = static_cast<std::uint8_t>(c);
      EXPECT_NE(byte, 0);
      EXPECT_NE(byte, 255);
      EXPECT_NE(byte, 27);
    }
  });
}

}  // namespace
}  // namespace varx::test
