// Entering and reading messages: who sees what, the entry dialogue, the
// reader's actions and the aide's.
#include "messages/message_ops.h"
#include "main/commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "device/sysop_console.h"
#include "messages/message_display.h"
#include "messages/msg_tab.h"
#include "messages/visibility.h"
#include "msgops/msgops_fixture.h"
#include "store/record_files.h"

namespace varx::test {
namespace {

// Counts overlapping matches too, because each search starts one character after the last hit:
// "aa" is found twice in "aaa". The tests use it where has() is too weak, to show that a text
// appears exactly once or exactly twice.
int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Drives the entry dialogue and the reader with scripted keys. The helpers queue the answers
// first, then drop the output already waiting, then call the board, so a later seen() holds only
// what that call sent.
class Messages : public MsgBoard {
 protected:
  // Enters a message through the dialogue; `keys` answer its questions.
  bool enter(const EntryOptions& options, const std::vector<std::string>& keys) {
    Board& b = s.board();
    answers(keys);
    // Called for its effect: output of earlier steps is taken away here, so the caller's seen()
    // after enter() cannot match an old prompt.
    seen();
    bool saved = makeMessage(b, options);
    // An exit request raised during the dialogue would otherwise still stand when the next step of
    // the test runs.
    b.caller.flags.exitRequest = 0;
    return saved;
  }
  // Reads the room as Read New does.
  std::string readNew(int room, const std::vector<std::string>& keys = {}) {
    Board& b = s.board();
    // The room is entered only when the caller is elsewhere, so a read of the current room starts
    // from the state the test has left there.
    if (b.place.thisRoom != room) getRoom(b, room);
    answers(keys);
    seen();
    // Default options mean a read of new messages only; tests that want the whole room set the
    // range to kAll or call readAll.
    showMessages(b, ReadOptions{});
    b.caller.flags.exitRequest = 0;
    return seen();
  }
  std::string readAllAnswering(int room, const std::vector<std::string>& keys) {
    answers(keys);
    return readAll(room);
  }
  EntryOptions mail() {
    EntryOptions o;
    o.privateMail = true;
    return o;
  }
  // The index holds consecutive numbers from msgTabBase on, so with a base of 1 message 5 is
  // entries[4]. The number must not lie below the base or past the newest message. The reference
  // points into the live table and shows changes the board makes afterwards.
  const MsgTabEntry& entry(std::uint32_t number) {
    Board& b = s.board();
    return b.messages.msgTab.entries[number - b.settings.config.msgTabBase];
  }
};

// Follows one held message through four views: hidden from a plain reader, offered to an aide for
// release, then visible to everyone, with the aide seeing a different tag after the release than
// before it.
TEST_F(Messages, AProblemUsersMessageIsHeldUntilAnAideReleasesIt) {
  run([&](Board& b) {
    addUser("Trouble");
    addUser("Reader");
    addUser("Helper", true);
    loginAs("Trouble");
    // Set on the running session, not in the stored account, so it concerns the message entered
    // next and not the later logins.
    b.caller.session.problemUser = true;
    ASSERT_TRUE(enter(EntryOptions{}, {"held words\r\r", "S"}));
    std::uint32_t held = b.settings.config.newestMessage;
    EXPECT_EQ(b.messages.msgBuf.hold, "Y");

    loginAs("Reader");
    EXPECT_FALSE(has(readAll(), "held words"));
    loginAs("Helper");
    // The single Y answers the Release question that comes up while the aide reads.
    std::string aide = readAllAnswering(kLobbySlot, {"Y"});
    EXPECT_TRUE(has(aide, "held words")) << aide;
    EXPECT_TRUE(has(aide, "[problem user]")) << aide;
    EXPECT_TRUE(has(aide, "Release")) << aide;
    EXPECT_TRUE(entry(held).released);

    // Everybody else now reads the released copy, the author the message.
    loginAs("Reader");
    // After the release both the held message and its copy exist, so a plain search would also
    // pass if a reader got both. Counting to exactly one proves that each caller sees just one of
    // the pair.
    EXPECT_EQ(occurrences(readAll(), "held words"), 1);
    loginAs("Trouble");
    EXPECT_EQ(occurrences(readAll(), "held words"), 1);
    loginAs("Helper");
    EXPECT_TRUE(has(readAll(), "[viewable problem user]"));
  });
}

// Without a login the dialogue asks for no recipient: the keys go straight to the text. The prompt
// says 'Sysop', while the stored message carries the name set in the configuration, here Chief.
TEST_F(Messages, MailToTheSysopFromACallerNotLoggedIn) {
  run([&](Board& b) {
    b.settings.config.sysop = "Chief";
    int sysopSlot = addUser("Chief", false, true);
    addUser("Reader");
    ASSERT_FALSE(b.caller.flags.loggedIn);
    ASSERT_TRUE(enter(mail(), {"let me in\r\r", "S"}));
    EXPECT_TRUE(has(seen(), " Private mail to 'Sysop'"));
    EXPECT_EQ(b.messages.msgBuf.recipient, "Chief");
    // The waiting mark is kept per room in the recipient's stored account, so it is looked up
    // under the lobby, where the mail was entered.
    EXPECT_TRUE(storedAccount(b, sysopSlot).rooms[kLobbySlot].mailWaiting);

    loginAs("Reader");
    EXPECT_FALSE(has(readAll(), "let me in"));
    loginAs("Chief");
    EXPECT_TRUE(has(readAll(), "let me in"));
  });
}

// The words "aide" and "sysop" are taken as recipients in place of a user's name. Each reaches its
// own group only: the sysop does not see mail to the aides, nor an aide mail to the sysop. The
// writer sees both.
TEST_F(Messages, MailToAideAndSysopByWhoReadsIt) {
  run([&](Board&) {
    addUser("Writer");
    addUser("Plain");
    addUser("Helper", true);
    addUser("Boss", false, true);
    loginAs("Writer");
    ASSERT_TRUE(enter(mail(), {"aide\r", "for aides\r\r", "S"}));
    ASSERT_TRUE(enter(mail(), {"sysop\r", "for sysops\r\r", "S"}));
    struct Case {
      const char* reader;
      bool aideMail, sysopMail;
    } cases[] = {
        {"Writer", true, true},
        {"Plain", false, false},
        {"Helper", true, false},
        {"Boss", false, true},
    };
    for (const Case& c : cases) {
      loginAs(c.reader);
      std::string out = readAll();
      EXPECT_EQ(has(out, "for aides"), c.aideMail) << c.reader;
      EXPECT_EQ(has(out, "for sysops"), c.sysopMail) << c.reader;
    }
  });
}

// Every recipient must be turned down before the text is asked for, which is why each case
// supplies a single answer. The two overlong names have 37 characters each, one after the @ and
// one before it, and get different refusals.
TEST_F(Messages, RecipientsThatCannotBeReached) {
  // No default route: a node that no route names cannot be reached.
  s.home().write("route.vrx", "#ROUTE Harbor Harbor\n");
  run([&](Board&) {
    addUser("Writer");
    loginAs("Writer");
    struct Case {
      const char* recipient;
      const char* refusal;
    } cases[] = {
        {"Nobody Here\r", "No 'Nobody Here' known"},
        {"bob @ faraway\r", "Don't know how to reach 'faraway'"},
        {"bob@a-node-name-of-more-than-thirty-chars\r", " No node "},
        {"a-user-name-of-more-than-thirty-chars@x\r", " User's name is too long!"},
        {"\r", ""},
    };
    for (const Case& c : cases) {
      EXPECT_FALSE(enter(mail(), {c.recipient})) << c.recipient;
      EXPECT_TRUE(has(seen(), c.refusal)) << c.recipient;
    }
  });
}

// One mail passes through three accounts: Writer sends to Away, whose account forwards to Deputy,
// and Deputy's reply goes back to Writer. The links between the messages are checked in the
// buffer, in the index and in the header shown.
TEST_F(Messages, ForwardedMailAndRespondOnlyWhenReadingNew) {
  run([&](Board& b) {
    addUser("Writer");
    int awaySlot = addUser("Away");
    int deputySlot = addUser("Deputy");
    // storedAccount hands back a record to edit; the forwarding takes effect only once putLog has
    // written it to the same slot, so this comes before the mail is sent.
    LogRecord away = storedAccount(b, awaySlot);
    away.forwardTo = "Deputy";
    putLog(b, away, awaySlot);

    loginAs("Writer");
    getRoom(b, kMailSlot);
    ASSERT_TRUE(enter(mail(), {"away\r", "are you there\r\r", "S"}));
    EXPECT_TRUE(has(seen(), " Message forwarded to Deputy"));
    std::uint32_t sent = b.settings.config.newestMessage;
    EXPECT_EQ(b.messages.msgBuf.forward, "Deputy");
    // Forwarding adds a reader and does not replace one: the addressee's account is marked as well
    // as the deputy's.
    EXPECT_TRUE(storedAccount(b, awaySlot).rooms[kMailSlot].mailWaiting);
    EXPECT_TRUE(storedAccount(b, deputySlot).rooms[kMailSlot].mailWaiting);

    // Reading all never offers Respond; reading new does.
    loginAs("Deputy");
    std::string all = readAll(kMailSlot);
    EXPECT_TRUE(has(all, "are you there"));
    EXPECT_FALSE(has(all, "Respond"));
    // The full read just before has not used the message up; it still counts as new here. Y
    // accepts Respond, and the text follows at once because the reply takes its recipient from the
    // mail being read.
    std::string fresh = readNew(kMailSlot, {"Y", "yes, here\r\r", "S"});
    EXPECT_TRUE(has(fresh, "Respond")) << fresh;
    std::uint32_t reply = b.settings.config.newestMessage;
    // Makes sure that a reply was really written; otherwise the checks below would look at the
    // original mail.
    ASSERT_GT(reply, sent);
    EXPECT_EQ(b.messages.msgBuf.recipient, "Writer");
    // The reference to the answered message is kept as text, hence the conversion.
    EXPECT_EQ(b.messages.msgBuf.replyTo, std::to_string(sent));
    EXPECT_TRUE(entry(sent).replied);

    // The writer sees the reply, and that the first message was answered.
    loginAs("Writer");
    // The tags below are checked as a caller without aide rights sees them.
    b.caller.session.aide = false;
    getRoom(b, kMailSlot);
    std::string verbose = readAll(kMailSlot, true);
    EXPECT_TRUE(has(verbose, "[reply sent]")) << verbose;
    EXPECT_TRUE(has(verbose, "[received]")) << verbose;
    EXPECT_TRUE(has(verbose, "yes, here")) << verbose;
    EXPECT_TRUE(has(verbose, "[reply to " + std::to_string(sent) + "]")) << verbose;
  });
}

// The hold field tells the cases apart: "M" is a moderated message not yet released, "Y" a problem
// user's, and empty means no hold. The same sysop goes through all three.
TEST_F(Messages, ASysopInAModeratedRoomIsAskedToReleaseButNotForAProblemHold) {
  run([&](Board& b) {
    addUser("Boss", false, true);
    loginAs("Boss");
    b.place.roomBuf.flags.moderated = true;
    // The release question comes after S has saved the text, so refusing it still leaves a stored
    // message, only a held one.
    ASSERT_TRUE(enter(EntryOptions{}, {"moderated\r\r", "S", "N"}));
    EXPECT_TRUE(has(seen(), "Release message"));
    EXPECT_EQ(b.messages.msgBuf.hold, "M");
    ASSERT_TRUE(enter(EntryOptions{}, {"moderated\r\r", "S", "Y"}));
    EXPECT_EQ(b.messages.msgBuf.hold, "");
    // The room is still moderated at this point, so the result also shows that the problem hold
    // wins over the moderated one and that no release is offered for it.
    b.caller.session.problemUser = true;
    ASSERT_TRUE(enter(EntryOptions{}, {"problem\r\r", "S"}));
    EXPECT_FALSE(has(seen(), "Release message"));
    EXPECT_EQ(b.messages.msgBuf.hold, "Y");
  });
}

// Membership is set up by writing a group's gen value into the member's groupGen at the group's
// table index: index 2 gets 3, index 3 gets 5. Outsider's account is left without either.
TEST_F(Messages, GroupOnlyMessagesAreForMembers) {
  run([&](Board& b) {
    GroupRecord& friends = b.store.groupTable[2];
    friends.name = "Friends";
    friends.inUse = true;
    friends.gen = 3;
    GroupRecord& others = b.store.groupTable[3];
    others.name = "Others";
    others.inUse = true;
    others.gen = 5;
    int memberSlot = addUser("Member");
    addUser("Outsider");
    LogRecord member = storedAccount(b, memberSlot);
    member.groupGen[2] = 3;
    // Member belongs to the second group too, so when the filter for that group hides the message
    // below, the cause is the filter and not a missing membership.
    member.groupGen[3] = 5;
    putLog(b, member, memberSlot);

    loginAs("Member");
    EntryOptions group;
    group.groupOnly = true;
    EXPECT_FALSE(enter(group, {"nosuch\r"}));
    EXPECT_TRUE(has(seen(), " No such group."));
    // A group can be named by its beginning, in any case: "fri" finds Friends, and the full name
    // is what the message stores.
    ASSERT_TRUE(enter(group, {"fri\r", "for friends\r\r", "S"}));
    std::uint32_t number = b.settings.config.newestMessage;
    EXPECT_EQ(b.messages.msgBuf.group, "Friends");
    EXPECT_TRUE(has(readAll(), "for friends"));

    // Not shown while the read is restricted to another group.
    ReadFilter filter;
    // The filter takes the group's index in groupTable, not its gen value.
    filter.group = 3;
    DisplayOptions restricted;
    restricted.filter = &filter;
    EXPECT_FALSE(showMessageNumber(b, number, restricted).shown);
    filter.group = 2;
    EXPECT_TRUE(showMessageNumber(b, number, restricted).shown);

    loginAs("Outsider");
    EXPECT_FALSE(has(readAll(), "for friends"));
  });
}

// Builds a chain in which each message is a copy of the one before, up to the depth limit and then
// one beyond it, to pin down the exact point where following the chain gives up.
TEST_F(Messages, ACopyOfACopyShowsTheFirstTextAndLongChainsAreNotShown) {
  run([&](Board& b) {
    addUser("Helper", true);
    loginAs("Helper");
    std::uint32_t first = post("the very first text");
    std::uint32_t last = first;
    for (int i = 0; i < kMaxCopyDepth; ++i) {
      // Copying the latest copy, not the first message, is what makes the chain deeper. If the
      // first message is number 5, the loop leaves copies 6 to 25, and 25 still leads back to 5.
      copyMessage(b, last, kLobbySlot);
      last = b.settings.config.newestMessage;
    }
    EXPECT_EQ(copiedMessage(b, first + 1), first);
    EXPECT_EQ(copiedMessage(b, last), first);  // 20 copies deep
    seen();
    EXPECT_TRUE(showMessageNumber(b, first + 2, DisplayOptions{}).shown);
    EXPECT_TRUE(has(seen(), "the very first text"));
    copyMessage(b, last, kLobbySlot);  // 21 deep
    // Zero stands for no source found. One copy more than the limit is enough, and the message is
    // then not displayed at all.
    EXPECT_EQ(copiedMessage(b, b.settings.config.newestMessage), 0u);
    EXPECT_FALSE(showMessageNumber(b, b.settings.config.newestMessage, DisplayOptions{}).shown);
  });
}

// A pulled message keeps its number and only changes its room in the index. The notes to the aides
// are new messages, so the newest number tells whether any were written.
TEST_F(Messages, PullMovesToDumpAndNotesItOutsideAideAndDump) {
  run([&](Board& b) {
    addUser("Helper", true);
    loginAs("Helper");
    std::uint32_t lobby = post("pull me");
    std::uint32_t before = b.settings.config.newestMessage;
    // With the newest message at 10, the pull leaves 11 as the notice in Aide> and 12 as the copy,
    // which is what the offsets below rely on.
    pullMessage(b, lobby);
    EXPECT_EQ(entry(lobby).room, kDumpSlot);
    // The notice and a copy went to Aide>.
    EXPECT_EQ(b.settings.config.newestMessage, before + 2);
    EXPECT_EQ(entry(before + 1).room, kAideSlot);
    EXPECT_TRUE(entry(before + 2).copy);
    EXPECT_TRUE(
        has(readAll(kAideSlot), "Message #" + std::to_string(lobby) + " deleted by Helper"));
    EXPECT_TRUE(has(s.home().read("trap.log"), "deleted by Helper"));

    getRoom(b, kDumpSlot);
    std::uint32_t dumped = post("already dumped", kDumpSlot);
    before = b.settings.config.newestMessage;
    // The message is in Dump> already, so nothing moves, no notice is written and the newest
    // number stays as it was.
    pullMessage(b, dumped);
    EXPECT_EQ(b.settings.config.newestMessage, before);
    EXPECT_EQ(entry(dumped).room, kDumpSlot);
  });
}

TEST_F(Messages, MarkAndInsert) {
  run([&](Board& b) {
    addUser("Helper", true);
    loginAs("Helper");
    std::uint32_t marked = post("worth repeating");
    getRoom(b, kAideSlot);
    // Tried twice in Aide>, before and after a message is marked. The answer is the same both
    // times, so marking does not lift the refusal in this room.
    insertMessage(b);
    EXPECT_TRUE(has(seen(), "Not here."));
    markMessage(b, marked);
    insertMessage(b);
    EXPECT_TRUE(has(seen(), "Not here."));
    getRoom(b, kMailSlot);
    std::uint32_t before = b.settings.config.newestMessage;
    insertMessage(b);
    // One insert writes three messages: the first lands in the current room, and the notice naming
    // the marked message is read back from Aide> below.
    EXPECT_EQ(b.settings.config.newestMessage, before + 3);
    EXPECT_EQ(entry(before + 1).room, kMailSlot);
    EXPECT_TRUE(has(readAll(kMailSlot), "worth repeating"));
    EXPECT_TRUE(has(readAll(kAideSlot),
                    "Message #" + std::to_string(marked) + " inserted in Mail> by Helper"));
  });
}

// A short screen forces More prompts within a single message, so that keys can be pressed in the
// middle of it. The mark is tried before the pull, because a pulled message has left the lobby and
// could not be read there again.
TEST_F(Messages, KeysAtTheMorePromptActAfterTheMessage) {
  run([&](Board& b) {
    addUser("Helper", true);
    loginAs("Helper");
    b.caller.session.expert = false;
    // Four lines against a text of twenty, so the prompt comes up well before the text ends.
    b.caller.session.screenLines = 4;
    std::string longText;
    for (int i = 0; i < 20; ++i) longText += " line " + std::to_string(i) + "\n";
    std::uint32_t number = post(longText);

    // R: the read turns round after the message. (The prompt is erased once
    // answered; the raw bytes still hold it.)
    getRoom(b, kMailSlot);
    post(" line 0\n line 1\n line 2\n", kMailSlot);
    answers({"R"});
    seen();
    showMessages(b, ReadOptions{ReadOptions::kAll});
    b.caller.flags.exitRequest = 0;
    // Fetched once and kept, since the prompt is looked for in the bytes themselves and the
    // reversal notice in their rendered form.
    std::string bytes = raw();
    EXPECT_TRUE(has(bytes, "<[Enter] J/K/M/N/R/C/~/!/S>")) << bytes;
    EXPECT_TRUE(has(rendered(bytes), "<Reversed ->")) << rendered(bytes);
    std::string out;
    // M: the message is marked for Insert.
    readAllAnswering(kLobbySlot, {"M", "S", "Y"});
    EXPECT_EQ(b.messages.messageOps.markedMessage, number);
    // K: pulled into Dump>.
    out = readAllAnswering(kLobbySlot, {"K", "S", "Y"});
    EXPECT_TRUE(has(out, "Pull")) << out;
    EXPECT_EQ(entry(number).room, kDumpSlot);
  });
}

TEST_F(Messages, HeaderLines) {
  run([&](Board& b) {
    addUser("Helper", true);
    loginAs("Helper");
    // The callback fills in header fields before the message is written, giving a local post the
    // source id and path of one that came over the network.
    std::uint32_t number = post("verbose one", kLobbySlot, [](MessageBuffer& m) {
      m.sourceId = "77";
      m.path = "Far!Near";
      m.group = "";
    });
    std::string out = readAll(kLobbySlot, true);
    EXPECT_TRUE(has(out, "    # " + std::to_string(number) + " of " +
                             std::to_string(b.settings.config.newestMessage)))
        << out;
    EXPECT_TRUE(has(out, "    Source id #77")) << out;
    EXPECT_TRUE(has(out, "    Path followed: Far!Near")) << out;
    EXPECT_TRUE(has(out, "From Helper")) << out;

    // A message from another room names it; an anonymous room names nobody.
    post("elsewhere", kMailSlot);
    // The copy is placed in the lobby but still names the room of the message it was made from.
    copyMessage(b, b.settings.config.newestMessage, kLobbySlot);
    EXPECT_TRUE(has(readAll(), " In Mail>"));
    // The reader here is an aide, so the author's name is withheld even from aides.
    b.place.roomBuf.flags.anonymous = true;
    out = readAll();
    EXPECT_TRUE(has(out, "    ****")) << out;
    EXPECT_FALSE(has(out, "From Helper")) << out;
  });
}

// Calls login directly, since what is under test is the output sent during the login itself. Both
// messages were written before Newcomer's account was made, and still count as new.
TEST_F(Messages, NewMessagesOfARoomNeverVisitedAreReadAtLogin) {
  run([&](Board& b) {
    addUser("Writer");
    loginAs("Writer");
    post("one");
    post("two");
    addUser("Newcomer");
    answers({});
    Board& board = b;
    if (board.caller.flags.loggedIn) logout(board, false, 0);
    // A request left over from the logout must not reach the session that starts next.
    board.caller.flags.exitRequest = 0;
    seen();
    login(board, "Nei", "Newcomerpw");
    board.caller.flags.exitRequest = 0;
    std::string out = seen();
    EXPECT_TRUE(has(out, "one")) << out;
    EXPECT_TRUE(has(out, "two")) << out;
    // Read now, they are no longer new after leaving and coming back.
    EXPECT_EQ(b.caller.loginState.stats.messagesRead, 2);
  });
}

// Two counters are compared: one kept for each room, and one for the caller's whole session. Mail>
// stays at zero while the session total is 2.
TEST_F(Messages, TheCountOfMessagesEnteredInARoom) {
  run([&](Board& b) {
    addUser("Writer");
    loginAs("Writer");
    ASSERT_TRUE(enter(EntryOptions{}, {"first\r\r", "S"}));
    ASSERT_TRUE(enter(EntryOptions{}, {"second\r\r", "S"}));
    EXPECT_EQ(messagesEnteredInRoom(b, kLobbySlot), 2);
    EXPECT_EQ(messagesEnteredInRoom(b, kMailSlot), 0);
    EXPECT_EQ(b.caller.loginState.stats.messagesEntered, 2);
    // The limit equals the number already entered, so the very next attempt is refused, before any
    // question is asked; that is why no answers are queued.
    b.settings.config.messageRoom = 2;
    answers({});
    seen();
    enterCommand(b, false, 'M');
    b.caller.flags.exitRequest = 0;
    EXPECT_TRUE(has(seen(), "--Only 2 messages per room."));
  });
}

// The first text has 14 capitals among 15 letters, about 93 per cent, and is rewritten. The second
// has 9 among 28, about 32 per cent, and must come through unchanged, names and all.
TEST_F(Messages, ShoutingIsStoredInSentenceCase) {
  run([&](Board& b) {
    addUser("Loud");
    loginAs("Loud");
    ASSERT_TRUE(enter(EntryOptions{}, {"I SAY THIS. i MEAN IT\r\r", "S"}));
    EXPECT_EQ(b.messages.msgBuf.text, "I say this. I mean it\n");
    ASSERT_TRUE(enter(EntryOptions{}, {"NASA and ESA are Space Agencies ok\r\r", "S"}));
    EXPECT_EQ(b.messages.msgBuf.text, "NASA and ESA are Space Agencies ok\n");
  });
}

// Nothing can be taken up again until an entry has been aborted. The kept text then goes on at the
// end of its last line, and the first Enter in the answers leaves no break in it.
TEST_F(Messages, UseAbortedEntry) {
  run([&](Board& b) {
    addUser("Writer");
    loginAs("Writer");
    EntryOptions again;
    again.useAborted = true;
    EXPECT_FALSE(enter(again, {}));
    EXPECT_TRUE(has(seen(), " No aborted message"));
    EXPECT_FALSE(enter(EntryOptions{}, {"lost words\r\r", "A", "Y"}));
    ASSERT_TRUE(enter(again, {"\r", " found\r\r", "S"}));
    EXPECT_EQ(b.messages.msgBuf.text, "lost words found\n");
  });
}

// Both searches ignore case and accept part of a word: "ali*" matches the author Alice, and
// "BANANA" finds "bananas". Each message has one author and one fruit, so either search must leave
// exactly one of them.
TEST_F(Messages, ByUserAndWordSearch) {
  run([&](Board& b) {
    addUser("Alice");
    addUser("Bob");
    loginAs("Alice");
    post("apples from alice");
    loginAs("Bob");
    post("bananas from bob");
    ReadOptions byUser;
    byUser.range = ReadOptions::kAll;
    byUser.byUser = true;
    answers({"ali*\r"});
    seen();
    showMessages(b, byUser);
    std::string out = seen();
    EXPECT_TRUE(has(out, "apples")) << out;
    EXPECT_FALSE(has(out, "bananas")) << out;
    ReadOptions word;
    word.range = ReadOptions::kAll;
    word.wordSearch = true;
    answers({"BANANA\r"});
    showMessages(b, word);
    out = seen();
    EXPECT_FALSE(has(out, "apples")) << out;
    EXPECT_TRUE(has(out, "bananas")) << out;
  });
}

TEST_F(Messages, ADamagedHeaderIsSkipped) {
  run([&](Board& b) {
    addUser("Writer");
    loginAs("Writer");
    std::uint32_t broken = post("broken one");
    post("sound one");
    // The text marker of the first message is lost.
    std::int64_t at = entry(broken).location;
    // The location in the index is a byte offset into msg.dat, so the slice starts at this
    // message's header.
    std::string bytes = s.home().read("msgs/msg.dat").substr(at, 200);
    // The text of a stored message follows a letter M. Searching for it together with the first
    // word avoids hitting another M in the header fields.
    std::size_t marker = bytes.find("Mbroken");
    ASSERT_NE(marker, std::string::npos);
    std::uint8_t junk = 1;
    // The marker's position is relative to the slice, so the message's own offset is added: a
    // message at 1000 with its marker at 60 is changed at byte 1060. The write goes through the
    // file the board has open.
    b.messages.msgFile.file.writeAt(at + static_cast<std::int64_t>(marker), std::span(&junk, 1));
    std::string out = readAll();
    EXPECT_FALSE(has(out, "broken one")) << out;
    EXPECT_TRUE(has(out, "sound one")) << out;
  });
}

// Reading passes over a message that is not at its place and, in a word
// search, one without the word; only the debug console says so.
TEST_F(Messages, TheDebugConsoleNamesTheMessagesReadingPassesOver) {
  run([&](Board& b) {
    addUser("Writer");
    loginAs("Writer");
    std::uint32_t lost = post("lost one");
    std::uint32_t apples = post("apples");
    post("bananas");
    MsgTabEntry& moved = b.messages.msgTab.entries[lost - b.settings.config.msgTabBase];
    // The index entry now leads to the header of another message, whose number is not the one
    // looked for. The apples message keeps its own correct entry, so it is read and passed over
    // only for lacking the word.
    moved.location = entry(apples).location;
    char missed[80], skipped[80];
    std::snprintf(missed, sizeof missed, "Can't find message. Looking for %lu at byte %ld!",
                  static_cast<unsigned long>(lost), static_cast<long>(moved.location));
    std::snprintf(skipped, sizeof skipped, "Skipping %lu while searching for banana",
                  static_cast<unsigned long>(apples));
    // The same search runs with debugging off and on. The console is cleared each time, so a line
    // from one round cannot count for the other, and the caller gets the match in both.
    for (bool debug : {false, true}) {
      SCOPED_TRACE(debug);
      clearConsole(b);
      b.io.output.debugMode = debug;
      ReadOptions word;
      word.range = ReadOptions::kAll;
      word.wordSearch = true;
      answers({"banana\r"});
      showMessages(b, word);
      EXPECT_EQ(has(s.consoleText(), missed), debug) << s.consoleText();
      EXPECT_EQ(has(s.consoleText(), skipped), debug) << s.consoleText();
      EXPECT_TRUE(has(seen(), "bananas"));
    }
  });
}

// Compares the caller's screen with the sysop's console for the same read. The public message is
// the control: it shows that the console does follow the read and leaves out only the mail.
TEST_F(Messages, MailReadByARemoteCallerStaysOffTheConsole) {
  run([&](Board& b) {
    addUser("Writer");
    addUser("Reader");
    loginAs("Writer");
    // Enter Exclusive: what the caller types stays off the console too.
    answers({"reader\r", "secret words\r\r", "S"});
    enterCommand(b, false, 'E');
    b.caller.flags.exitRequest = 0;
    EXPECT_EQ(b.messages.msgBuf.recipient, "Reader");
    post("public words");
    loginAs("Reader");
    std::string out = readAll();
    EXPECT_TRUE(has(out, "secret words"));
    EXPECT_FALSE(has(s.consoleText(), "secret words")) << s.consoleText();
    EXPECT_TRUE(has(s.consoleText(), "public words"));

    // At the console it shows there.
    b.caller.flags.consoleMode = 1;
    b.caller.flags.localSession = 1;
    readAll();
    // The console text was free of these words up to the second read, so finding them now can only
    // come from the local session.
    EXPECT_TRUE(has(s.consoleText(), "secret words"));
  });
}

// A linked message stores the file's name and no text; the contents are fetched when somebody
// reads it. That is why a file that does not exist can be linked, and is reported missing only to
// the reader.
TEST_F(Messages, FileLinkedMessages) {
  run([&](Board& b) {
    addUser("Boss", false, true);
    loginAs("Boss");
    s.home().write("news.txt", "Today's news from the file.\n");
    EntryOptions linked;
    linked.fileLinked = true;
    ASSERT_TRUE(enter(linked, {"news.txt\r"}));
    EXPECT_EQ(b.messages.msgBuf.linkedFile, "news.txt");
    EXPECT_TRUE(b.messages.msgBuf.text.empty());
    ASSERT_TRUE(enter(linked, {"gone.txt\r"}));
    std::string out = readAll();
    EXPECT_TRUE(has(out, "Today's news from the file.")) << out;
    EXPECT_TRUE(has(out, "[file-linked]")) << out;
    EXPECT_TRUE(has(out, " No file gone.txt")) << out;
    // A drive this machine does not have cannot be linked at all.
    EXPECT_FALSE(enter(linked, {"Q:\\NEWS.TXT\r"}));
    EXPECT_TRUE(has(seen(), " No file Q:\\NEWS.TXT"));
  });
}

TEST_F(Messages, SavingToAFile) {
  run([&](Board& b) {
    addUser("Writer");
    loginAs("Writer");
    post("keep this");
    // Saving takes no message number, so the message to be saved is brought up first.
    showMessageNumber(b, b.settings.config.newestMessage, DisplayOptions{});
    seen();
    // Two failures with different answers: here the directory is missing, while below the path
    // exists but is itself a directory.
    saveMessageToFile(b, "nowhere/at/all.txt");
    EXPECT_TRUE(has(seen(), "Cannot find path!"));
    saveMessageToFile(b, "temp");  // a directory, not a file
    EXPECT_TRUE(has(seen(), "Cannot save message!"));
    saveMessageToFile(b, "saved.txt");
    // The second save adds to the file and does not replace it, so the text is found twice.
    saveMessageToFile(b, "saved.txt");
    std::string file = s.home().read("saved.txt");
    EXPECT_EQ(occurrences(file, "keep this"), 2) << file;
    EXPECT_TRUE(has(file, "From Writer"));
  });
}

}  // namespace
}  // namespace varx::test
