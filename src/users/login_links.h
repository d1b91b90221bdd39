// What login and logout need from parts of the board that are not built
// yet: time accounting, the serial counters, the chat request, the message
// editor's aborted text and the new-user policy.
//
// STAND-IN: each forwards to its part once that part is merged; until then
// they keep login and logout whole and testable.
#pragma once

#include <string_view>

namespace varx {

class Board;

// The accounting step of a login; false when it refuses the call (the
// user's group may not call now or has no time left).
bool accountingLogin(Board& board);
void accountingLogout(Board& board);
// The accounting found no time limit for the user's group.
bool accountingUnlimited(Board& board);

// The counts of characters sent and received on the line.
void clearLineCounts(Board& board);
// The caller's own request to chat with the sysop.
void clearCallerChat(Board& board);
// Forgets the text of an aborted message entry.
void discardAbortedMessage(Board& board);

// A caller whose login matched no account.
void newUserPolicy(Board& board, std::string_view initials, std::string_view password);

// The group question of group-only reading (askReadingGroup): the group
// slot, -1 for an empty answer, -2 when the group is unknown or the caller
// may not read it.
int askReadGroup(Board& board);

}  // namespace varx
