// What login and logout need from other parts of the board: the chat
// request, the message editor's aborted text and the new-user policy. Time
// accounting (accountingLogin, accountingLogout, accountingUnlimited) is the
// clock's, the line counters the modem layer's.
// Each is a small seam that keeps login and logout free of those parts'
// headers.
#pragma once

#include <string_view>

#include "clock/accounting.h"
#include "device/modem.h"

namespace varx {

class Board;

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
