// Group lookups and the group question of group-only reading.
#include <gtest/gtest.h>

#include <string>

#include "board/group_lookup.h"
#include "halls_fixture.h"
#include "messages/reading_group.h"
#include "users/account_commands.h"

namespace varx::test {
namespace {

using ReadingGroup = HallsTest;

// Games (Bob a member), Club, the hidden Secret and Staff, locked from
// aides with Alice and Sam as members.
void makeGroups(Board& b) {
  makeGroup(b, {2, "Games"});
  makeGroup(b, {3, "Club"});
  makeGroup(b, {4, "Secret", false, true});
  makeGroup(b, {5, "Staff", true});
  setMember(b, "Bob", 2, true);
  setMember(b, "Alice", 5, true);
  setMember(b, "Sam", 5, true);
}

TEST_F(ReadingGroup, WhoMayReadWhichGroup) {
  struct Case {
    const char* viewer;
    const char* answer;
    int group;
    const char* text;  // shown; null: neither answer is shown
  };
  const Case cases[] = {
      {"Bob", "gam", 2, "Reading group Games only."},
      {"Bob", "NULL", 0, "Reading group Null only."},
      {"Bob", "", -1, nullptr},
      {"Bob", "zzz", -2, "No such group!"},
      {"Bob", "cl", -2, "No such group!"},  // a prefix only of his own groups
      {"Bob", "Club", -2, nullptr},         // found, but not his
      {"Bob", "secret", -2, "No such group!"},
      {"Alice", "cl", 3, "Reading group Club only."},  // an aide's prefix
      {"Alice", "secret", -2, "No such group!"},
      {"Alice", "staff", -2, nullptr},  // her own account is no sysop's
      {"Sam", "staff", 5, "Reading group Staff only."},
  };
  run(kRemote, [&](Board& b) {
    makeGroups(b);
    for (const Case& c : cases) {
      loginAs(c.viewer);
      keys({std::string(c.answer) + "\n"});
      EXPECT_EQ(askReadingGroup(b), c.group) << c.viewer << " " << c.answer;
      std::string saw = sent();
      if (c.text != nullptr)
        EXPECT_TRUE(has(saw, c.text)) << c.viewer << " " << c.answer << "\n" << saw;
      else
        EXPECT_FALSE(has(saw, "Reading group") || has(saw, "No such")) << c.answer << "\n" << saw;
    }
  });
}

TEST_F(ReadingGroup, TheUserListShowsOnlyTheGroupsMembers) {
  run(kRemote, [&](Board& b) {
    makeGroups(b);
    loginAs("Sam");
    keys({"games\n"});
    listUsers(b, false, false, true);
    std::string saw = sent();
    EXPECT_TRUE(has(saw, " Bob")) << saw;
    EXPECT_FALSE(has(saw, " Alice")) << saw;
  });
}

}  // namespace
}  // namespace varx::test
