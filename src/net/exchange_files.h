// Moving the exchange's files through the node's external protocol: the
// transfer command of the protocol templates, run by the program runner on
// a binary-clean channel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varx {

class Board;

// Sends the files `names` of the directory `dir` to the partner
// on the line as one batch, with the external protocol `protocol` (an index
// into board.settings.external.protocols); the exchange never sends an empty list.
// True when the protocol program ended well.
bool sendNetFiles(Board& board, int protocol, const std::string& dir,
                  const std::vector<std::string>& names);

// Receives into the directory `dir` the file `name` or, with an
// empty name, whatever batch the partner sends. True when the protocol
// program ended well. The names the partner gives are the program's
// business; the exchange takes only the names it expects out of `dir`.
bool receiveNetFiles(Board& board, int protocol, const std::string& dir, std::string_view name);

}  // namespace varx
