// Mail for users at other nodes: how a node name a caller typed is resolved,
// whether mail can reach it, and handing an entered message to the network.
#pragma once

#include <string>
#include <string_view>

namespace varx {

class Board;

// Replaces `node` by the node an #ALIAS line of route.vrx names for it;
// false when there is none.
bool resolveAlias(Board& board, std::string& node);
// True when mail for `node` can be routed: its #ROUTE (or the default
// route) leads to a node section of nodes.vrx.
bool nodeReachable(Board& board, std::string_view node);
// Queues the message in the working buffer for the next node on its way;
// false when it could not be queued (the aide spool says why).
bool queueMail(Board& board);

}  // namespace varx
