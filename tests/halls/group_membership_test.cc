// Memberships: one user in one group, the sysop's walks over every account
// and every group, and the verification of new accounts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/room_access.h"
#include "halls/group_admin.h"
#include "halls_fixture.h"

namespace varx::test {
namespace {

using Membership = HallsTest;

// A round of setMembership takes three answers in order: group, user, yes or no. The question
// follows from what the user is now, Add for an outsider and Remove for a member, so the same Y
// first adds Bob and later removes him. An N stores nothing and traps nothing.
TEST_F(Membership, AnAideAddsAndRemovesOneUserAndAideHearsAtOnce) {
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Games"});
    loginAs("Alice");
    keys({"gam\n", "bob\n", "N"});
    setMembership(b);
    EXPECT_FALSE(storedMember(b, "Bob", 2));
    EXPECT_FALSE(has(trapLog(), "Bob added"));

    keys({"games\n", "bob\n", "Y"});
    setMembership(b);
    EXPECT_TRUE(has(sent(), "Add to group? (Y/N)[N]:"));
    EXPECT_TRUE(storedMember(b, "Bob", 2));
    EXPECT_TRUE(has(trapLog(), "Bob added to group Games by Alice"));
    EXPECT_EQ(lastNotice().text, "Bob added to group Games by Alice");
    EXPECT_EQ(lastNotice().room, kAideSlot);

    // The user's name is taken without regard to case, and the notice prints the account's own
    // spelling, Bob, not the BOB that was typed.
    keys({"games\n", "BOB\n", "Y"});
    setMembership(b);
    EXPECT_TRUE(has(sent(), "Remove from group? (Y/N)[N]:"));
    EXPECT_FALSE(storedMember(b, "Bob", 2));
    EXPECT_EQ(lastNotice().text, "Bob kicked out of group Games by Alice");

    // Her own membership counts at once, not only from her next call.
    keys({"games\n", "alice\n", "Y"});
    setMembership(b);
    // isGroupMember is given no account and answers for the session, while storedMember looks
    // Alice up again in log.dat. A change to one's own account has to reach both copies.
    EXPECT_TRUE(isGroupMember(b, 2));
    EXPECT_TRUE(storedMember(b, "Alice", 2));
  });
}

TEST_F(Membership, AnAideMeetsNeitherLockedGroupsNorHiddenOnesOfOthers) {
  struct Case {
    std::vector<std::string> keys;
    const char* text;
  };
  // Each row queues keys just up to the answer that is refused. The last two get past the group
  // and fail on the user, an empty name included.
  const Case cases[] = {
      {{"\n"}, "No such group."},
      {{"nothing\n"}, "No such group."},
      {{"staff\n"}, "No such group."},   // locked from aides
      {{"secret\n"}, "No such group."},  // hidden, and she is no member
      {{"games\n", "nobody\n"}, "No 'nobody' known."},
      {{"games\n", "\n"}, "No '' known."},
  };
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Games"});
    makeGroup(b, {3, "Staff", true});
    makeGroup(b, {4, "Secret", false, true});
    loginAs("Alice");
    for (const Case& c : cases) {
      keys(c.keys);
      setMembership(b);
      std::string saw = sent();
      EXPECT_TRUE(has(saw, c.text)) << c.keys[0] << saw;
      // This is the tail of "Add to group?"; its absence shows that the dialogue ended before the
      // yes or no.
      EXPECT_FALSE(has(saw, "to group?")) << c.keys[0] << saw;
    }
    // The sysop's session reaches the locked group.
    loginAs("Sam");
    // The same name was refused to Alice above, so the lock depends on who is asking and not on
    // the name.
    keys({"staff\n", "bob\n", "Y"});
    setMembership(b);
    EXPECT_TRUE(storedMember(b, "Bob", 3));
  });
}

// logTab holds Sam (the latest login), Bob, Alice.
TEST_F(Membership, TheWalkOverAllAccountsTrapsJoinsAsAideWorkAndPostsOnce) {
  // The sysop's class is left out of the trap here, so a change shows in the log only if the walk
  // files it under another class. That is how the checks below tell joins from removals.
  s.home().setKeyword("#TRAP", "ALL !SYSOP");
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Games"});
    // Bob is made a member beforehand so that a walk in Both mode meets both questions.
    setMember(b, "Bob", 2, true);
    loginAs("Sam");
    // After the mode and the group, the three Y fall to Sam, Bob and Alice in logTab order. The
    // same key adds Sam, removes Bob and adds Alice, because Both mode asks for the opposite of
    // what each one is.
    keys({"b", "games\n", "Y", "Y", "Y"});
    globalGroupMembership(b);
    std::string saw = sent();
    EXPECT_TRUE(has(saw, "(A/R/[B]): Both")) << saw;
    EXPECT_TRUE(has(saw, " Bob\nRemove from group? (Y/N/A)[N]:")) << saw;
    EXPECT_TRUE(storedMember(b, "Sam", 2));
    EXPECT_TRUE(isGroupMember(b, 2)) << "the sysop's own logBuf";
    EXPECT_TRUE(storedMember(b, "Alice", 2));
    EXPECT_FALSE(storedMember(b, "Bob", 2));
    std::string trapped = trapLog();
    EXPECT_TRUE(has(trapped, "Alice added to group Games by Sam"));
    EXPECT_FALSE(has(trapped, "Bob kicked out")) << "removals are the sysop's";
    // All three changes stand in one notice, in walk order, although the trap log has left out
    // Bob's removal: the notice does not depend on the trap setting.
    EXPECT_EQ(lastNotice().text,
              " Sam added to group Games by Sam\n Bob kicked out of group Games by Sam\n"
              " Alice added to group Games by Sam\n");

    // Abort ends the walk; what was done stays.
    keys({"R", "games\n", "Y", "A"});
    // Sam and Alice are members at this point and Bob is not. The Y takes Sam out, and the A at
    // the next question leaves Alice in.
    globalGroupMembership(b);
    EXPECT_TRUE(has(sent(), "(A/R/[B]): Remove"));
    EXPECT_FALSE(storedMember(b, "Sam", 2));
    EXPECT_TRUE(storedMember(b, "Alice", 2));

    keys({"A", "nothing\n"});
    globalGroupMembership(b);
    EXPECT_TRUE(has(sent(), "No such group."));
  });
}

// The call goes straight to groupAllUsers, past the prompts of globalGroupMembership, so the lock
// has to be checked in the walk itself.
TEST_F(Membership, AnAideSessionMayNotWalkALockedGroup) {
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Staff", true});
    loginAs("Alice");
    keys({"Y"});
    groupAllUsers(b, "staff", MembershipMode::kAdd);
    EXPECT_TRUE(has(sent(), "Group is locked."));
    EXPECT_FALSE(storedMember(b, "Bob", 2));
  });
}

TEST_F(Membership, TheWalkOverAllGroupsTrapsRemovalsAsAideWork) {
  // This is the reverse of the trap setting used for the walk over accounts: now the aides' class
  // is left out, so joins show in the log and removals do not.
  s.home().setKeyword("#TRAP", "ALL !AIDE");
  run(kRemote, [&](Board& b) {
    makeGroup(b, {2, "Games"});
    makeGroup(b, {3, "Club"});
    makeGroup(b, {4, "Secret", false, true});
    makeGroup(b, {5, "Staff", true});
    setMember(b, "Bob", 2, true);
    loginAs("Sam");
    // Null (a member), Reserved_2, Games (a member), Club, Staff.
    keys({"B", "bob\n", "N", "N", "Y", "Y", "A"});
    // Read against Bob's memberships, the first N keeps him in Null, the second keeps him out of
    // Reserved_2, one Y takes him out of Games, the other puts him into Club, and A stops at Staff
    // with slot 5 untouched.
    globalUserMembership(b);
    std::string saw = sent();
    EXPECT_TRUE(has(saw, " Staff")) << saw;
    EXPECT_FALSE(has(saw, "Secret")) << "a hidden group the sysop is not in";
    EXPECT_TRUE(storedMember(b, "Bob", kNullGroupSlot));
    EXPECT_FALSE(storedMember(b, "Bob", kReservedGroupSlot));
    EXPECT_FALSE(storedMember(b, "Bob", 2));
    EXPECT_TRUE(storedMember(b, "Bob", 3));
    EXPECT_FALSE(storedMember(b, "Bob", 5));
    std::string trapped = trapLog();
    EXPECT_TRUE(has(trapped, "Bob added to group Club by Sam"));
    EXPECT_FALSE(has(trapped, "Bob kicked out")) << "removals are the aides' here";
    // Only the two real changes are listed, in group order; the groups answered with N leave no
    // line.
    EXPECT_EQ(lastNotice().text,
              " Bob kicked out of group Games by Sam\n Bob added to group Club by Sam\n");

    keys({"A", "nobody\n"});
    globalUserMembership(b);
    EXPECT_TRUE(has(sent(), "No 'nobody' known."));
  });
}

// logTab after the logins: Sam, Eve, Dora, Carl, Bob, Alice.
TEST_F(Membership, VerificationLetsNewAccountsInOrFreesThem) {
  run(kRemote, [&](Board& b) {
    for (const char* name : {"Carl", "Dora", "Eve"}) {
      std::string n = name;
      // Initials and password are derived from the name, as Ca and Carlpw for Carl, so the
      // accounts differ in all three texts.
      addAccount(b, {n, n.substr(0, 2), n + "pw"});
      changeAccount(b, n, [](LogRecord& a) { a.unverified = true; });
    }
    // The slot is noted before the kill because the name can't be looked up afterwards, and the
    // emptied record has to be read by its number.
    int doraSlot = accountSlot("Dora");
    loginAs("Sam");
    // Sam is flagged once he is logged in, so changeAccount marks his stored record and also
    // logBuf. The second round below needs both to be set.
    changeAccount(b, "Sam", [](LogRecord& a) { a.unverified = true; });
    // Sam: no; Eve: yes, no editing, into Reserved_2; Dora: no, killed;
    // Carl: abort.
    keys({"N", "Y", "N", "Y", "Y", "N", "Y", "A"});
    // Sam uses one key, Eve the next four, Dora two and Carl the last. A kill question after Sam's
    // N would take a key meant for Eve and shift all the later answers.
    verifyUsers(b);
    std::string saw = sent();
    EXPECT_EQ(countOf(saw, "Kill account?"), 1) << "never for the sysop's own account\n" << saw;
    EXPECT_TRUE(has(saw, "'Dora' terminated.")) << saw;
    EXPECT_TRUE(storedAccount(b, accountSlot("Sam")).unverified);

    LogRecord eve = storedAccount(b, accountSlot("Eve"));
    EXPECT_FALSE(eve.unverified);
    EXPECT_TRUE(isMember(b, eve, kReservedGroupSlot));
    std::string trapped = trapLog();
    EXPECT_TRUE(has(trapped, "Eve verified by Sam"));
    EXPECT_TRUE(has(trapped, "Un-verified user Dora terminated"));
    EXPECT_TRUE(has(lastNotice().text, " Eve verified by Sam\n")) << lastNotice().text;
    EXPECT_TRUE(has(lastNotice().text, " Eve added to group Reserved_2 by Sam\n"));

    // The kill drops Dora from the lookup but keeps her slot in log.dat, with inUse off and name,
    // initials and password emptied.
    EXPECT_EQ(findUserPosition(b, "Dora"), -1);
    LogRecord dora = storedAccount(b, doraSlot);
    EXPECT_FALSE(dora.inUse);
    EXPECT_TRUE(dora.name.empty() && dora.initials.empty() && dora.password.empty());
    EXPECT_TRUE(storedAccount(b, accountSlot("Carl")).unverified) << "after Abort";

    // Verifying one's own account clears the flag of the session too.
    keys({"Y", "N", "N", "A"});
    // Sam and Carl are the ones still unverified. The first three keys verify Sam without editing
    // or a group, and the A stops at Carl.
    verifyUsers(b);
    EXPECT_FALSE(b.caller.logBuf.unverified);
    EXPECT_FALSE(storedAccount(b, accountSlot("Sam")).unverified);
  });
}

}  // namespace
}  // namespace varx::test
