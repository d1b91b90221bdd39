// Accounts made for a test, written into the user log of a running board as
// a registration would leave them, and a scripted caller that logs in.
#pragma once

#include <string>

#include "main/board.h"
#include "rooms/navigation.h"
#include "store/record_files.h"
#include "support/scenario.h"
#include "users/login.h"
#include "users/password_hash.h"

namespace varx::test {

struct AccountSpec {
  std::string name;
  std::string initials;
  std::string password;
  bool aide = false;
  bool sysop = false;
  bool unlisted = false;
  bool expert = false;
  // Stored as typed, as records made before passwords were hashed.
  bool plainPassword = false;
};

// Puts the account in the free log slot nearest to the end of logTab and
// returns that slot; the account counts as the latest caller.
inline int addAccount(Board& b, const AccountSpec& spec) {
  int position = static_cast<int>(b.logTab.size()) - 1;
  while (position >= 0 && b.logTab[position].nameHash != 0) --position;
  if (position < 0) return -1;
  int slot = b.logTab[position].slot;
  LogRecord& a = b.logScratch;
  a = LogRecord{};
  a.name = spec.name;
  a.initials = spec.initials;
  if (spec.plainPassword)
    a.password = spec.password;
  else
    setPassword(a, spec.password);
  a.inUse = true;
  a.aide = spec.aide;
  a.sysop = spec.sysop;
  a.unlisted = spec.unlisted;
  a.expert = spec.expert;
  a.width = 80;
  a.oldToo = a.roomDescriptions = true;
  a.termType = "TTY";
  a.callNumber = b.config.callCount;
  a.visit.fill(b.config.oldestMessage);
  a.visit[0] = b.config.newestMessage;
  for (int r = 0; r < kMaxRooms; ++r) {
    const RoomTabEntry& room = b.roomTab[r];
    a.rooms[r].gen = room.flags.publicRoom ? room.gen : previousGen(room.gen);
    a.rooms[r].visitIndex = 15;
  }
  for (int g = 0; g < kMaxGroups; ++g) a.groupGen[g] = previousGen(b.groupTable[g].gen);
  a.groupGen[kNullGroupSlot] = b.groupTable[kNullGroupSlot].gen;
  putLog(b, a, slot);
  LogTabEntry entry;
  entry.slot = static_cast<std::int16_t>(slot);
  entry.passwordHash = passwordNameHash(a);
  entry.initialsHash = nameHash(a.initials.view());
  entry.nameHash = nameHash(a.name.view());
  entry.callNumber = a.callNumber;
  for (int i = position; i > 0; --i) b.logTab[i] = b.logTab[i - 1];
  b.logTab[0] = entry;
  return slot;
}

// The account in log slot `slot` as log.dat holds it now.
inline LogRecord storedAccount(Board& b, int slot) {
  LogRecord record;
  getLog(b, record, slot);
  return record;
}

}  // namespace varx::test
