/*
 * Copies settings between the session and logBuf, and finds accounts by name. A search goes
 * through logTab by hash first and reads a log record only where the hash fits.
 */
#include "store/accounts.h"

#include <cstdint>

#include "board/board.h"
#include "platform/text.h"
#include "store/record_files.h"

namespace varx {

void copySessionFromLog(Board& board) {
  const LogRecord& log = board.caller.logBuf;
  SessionSettings& s = board.caller.session;
  s.screenWidth = log.width;
  s.nulls = log.nulls;
  s.upperCase = log.upperCase;
  s.linefeeds = log.linefeeds;
  s.expert = log.expert;
  s.aide = log.aide;
  s.tabs = log.tabs;
  s.oldToo = log.oldToo;
  s.problemUser = log.problemUser;
  s.unlisted = log.unlisted;
  s.sysop = log.sysop;
  s.roomDescriptions = log.roomDescriptions;
  // Only this one terminal type is told apart; copySessionToLog writes "TTY" for every other.
  s.ansi = log.termType.view() == "ANSI-BBS";
  s.ibmGraphics = log.ibmGraphics;
  s.screenLines = log.screenLines;
  s.haveSound = log.haveSound;
}

// Mirrors copySessionFromLog field by field; a setting added to only one of them would not survive
// the round trip.
void copySessionToLog(Board& board) {
  LogRecord& log = board.caller.logBuf;
  const SessionSettings& s = board.caller.session;
  log.width = s.screenWidth;
  log.nulls = s.nulls;
  log.upperCase = s.upperCase;
  log.linefeeds = s.linefeeds;
  log.expert = s.expert;
  log.aide = s.aide;
  log.tabs = s.tabs;
  log.oldToo = s.oldToo;
  log.problemUser = s.problemUser;
  log.unlisted = s.unlisted;
  log.sysop = s.sysop;
  log.roomDescriptions = s.roomDescriptions;
  log.termType = s.ansi ? "ANSI-BBS" : "TTY";
  log.ibmGraphics = s.ibmGraphics;
  log.screenLines = s.screenLines;
  log.haveSound = s.haveSound;
}

void putLogBuf(Board& board) {
  copySessionToLog(board);
  putLog(board, board.caller.logBuf, board.caller.thisLog);
}

int findUserPosition(Board& board, std::string_view name) {
  std::uint16_t hash = nameHash(name);
  // A zero hash is never searched for, so such a name counts as not found.
  if (hash == 0) return -1;
  LogRecord account;
  for (std::size_t i = 0; i < board.store.logTab.size(); ++i) {
    const LogTabEntry& entry = board.store.logTab[i];
    if (entry.nameHash != hash) continue;
    getLog(board, account, entry.slot);
    // Different names can share a hash, so the record itself decides; on a mismatch the search
    // goes on.
    if (account.inUse && sameIgnoringCase(account.name.view(), name)) return static_cast<int>(i);
  }
  return -1;
}

int findUser(Board& board, std::string_view name, LogRecord& into) {
  int position = findUserPosition(board, name);
  if (position < 0) return -1;
  // The position in logTab is not the log slot; `into` stays untouched when nobody is found.
  int slot = board.store.logTab[position].slot;
  getLog(board, into, slot);
  return slot;
}

}  // namespace varx
