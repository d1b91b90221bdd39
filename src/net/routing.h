// Mail for users at other nodes: the names route.vrx gives for nodes
// (#ALIAS), the node each one's mail is handed to (#ROUTE, #DEFAULT_ROUTE),
// and queueing an entered or passing message for the next node on its way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varx {

class Board;

inline constexpr std::string_view kRouteKeyword = "#ROUTE";
inline constexpr std::string_view kAliasKeyword = "#ALIAS";

// Reads route.vrx from the start for the first `keyword` line naming `name`
// (any case) and replaces `name` by its answer; false when there is none.
// Every #DEFAULT_ROUTE line read on the way sets the default route.
bool routeLookup(Board& board, std::string& name, std::string_view keyword);

// Replaces `node` by the node an #ALIAS line of route.vrx names for it;
// false when there is none.
bool resolveAlias(Board& board, std::string& node);
// Replaces `node` by the node its mail is handed to; false when route.vrx
// has no route for it (the default route then gets its own route applied).
bool resolveRoute(Board& board, std::string& node);
// True when mail for `node` can be routed: its #ROUTE (or the default
// route) leads to a node section of nodes.vrx.
bool nodeReachable(Board& board, std::string_view node);
// The current node's mail file in the home directory; nothing when its
// #MAIL_TMP is empty or is not a plain file name.
std::optional<std::string> nodeMailFile(const Board& board);
// Queues the message in the working buffer for the next node on its way;
// false when it could not be queued (the aide spool says why).
bool queueMail(Board& board);

}  // namespace varx
