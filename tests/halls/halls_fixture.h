// Groups and hallways made for a test, on the board of the room tools.
#pragma once

#include <functional>
#include <string>

#include "board/group_lookup.h"
#include "store/record_files.h"
#include "support/room_tools_fixture.h"
#include "users/login.h"

namespace varx::test {

struct NewGroup {
  int slot;
  std::string name;
  bool locked = false;
  bool hidden = false;
  bool isDefault = false;
  std::string description;
};

// Group slot `slot` taken anew: its gen is raised, as a new group's is.
inline void makeGroup(Board& b, const NewGroup& wanted) {
  GroupRecord& group = b.store.groupTable[wanted.slot];
  std::uint8_t gen = nextGen(group.gen);
  group = GroupRecord{};
  group.name = wanted.name;
  group.gen = gen;
  group.inUse = true;
  group.lockedFromAides = wanted.locked;
  group.hidden = wanted.hidden;
  group.defaultGroup = wanted.isDefault;
  group.description = wanted.description;
  putGroup(b);
}

// Changes the account `name` in log.dat (and in logBuf when it is the
// logged-in user's).
inline void changeAccount(Board& b, const std::string& name,
                          const std::function<void(LogRecord&)>& change) {
  LogRecord account;
  int slot = findUser(b, name, account);
  ASSERT_GE(slot, 0) << name;
  change(account);
  putLog(b, account, slot);
  if (b.caller.flags.loggedIn && slot == b.caller.thisLog) change(b.caller.logBuf);
}

inline void setMember(Board& b, const std::string& name, int group, bool member) {
  changeAccount(b, name, [&](LogRecord& a) {
    if (member)
      joinGroup(b, a, group);
    else
      leaveGroup(b, a, group);
  });
}

// What log.dat holds of the account `name`.
inline bool storedMember(Board& b, const std::string& name, int group) {
  LogRecord account;
  return findUser(b, name, account) >= 0 && isMember(b, account, group);
}

// Room `slot` belongs to group `group`, to its incarnation `gen`.
inline void bindRoom(Board& b, int slot, int group, std::uint8_t gen) {
  setRoom(b, slot, [&](RoomRecord& r) {
    r.flags.groupOnly = true;
    r.groupNumber = static_cast<std::uint8_t>(group);
    r.groupGen = gen;
  });
  getRoom(b, kLobbySlot);
}

class HallsTest : public RoomTools {
 protected:
  // The tables as grp.dat and hall.dat hold them.
  void reloadTables() {
    getGroup(s.board());
    getHall(s.board());
  }
  int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++n;
    return n;
  }
};

}  // namespace varx::test
