// What the network exchange needs from parts built apart from it: moving
// files through an external protocol, and marking a node's timed events
// done.
//
// STAND-IN: sendNetFiles and receiveNetFiles forward to the file transfer
// once it is merged (its protocol command built from the #PROTOCOL
// templates and run by the program runner); markNodeEventsDone forwards to
// the timed events' markNodeDone. Until then they do that work themselves,
// plainly, so that the exchange is whole and testable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varx {

class Board;

// STAND-IN: sends the files `names` of the directory `dir` to the partner
// on the line as one batch, with the external protocol `protocol` (an index
// into board.external.protocols); the exchange never sends an empty list.
// True when the protocol program ended well.
bool sendNetFiles(Board& board, int protocol, const std::string& dir,
                  const std::vector<std::string>& names);

// STAND-IN: receives into the directory `dir` the file `name` or, with an
// empty name, whatever batch the partner sends. True when the protocol
// program ended well. The names the partner gives are the program's
// business; the exchange takes only the names it expects out of `dir`.
bool receiveNetFiles(Board& board, int protocol, const std::string& dir, std::string_view name);

// STAND-IN: every NETWORK and LOCAL event for `nodeName` (any case) counts
// as done and tried now.
void markNodeEventsDone(Board& board, std::string_view nodeName);

}  // namespace varx
