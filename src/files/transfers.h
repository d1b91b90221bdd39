// File transfer in a directory room: downloads and uploads through the
// protocol programs of external.vrx, alone or in batches, and plain text
// typed to the caller or captured from the caller without a protocol.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "doors/program_runner.h"

namespace varx {

class Board;
struct ProtocolEntry;

// The top-level D and U commands.
void downloadCommand(Board& board);
void uploadCommand(Board& board);
// Read option T: a text file, or every file a wildcard matches, typed.
void typeTextCommand(Board& board);
// Enter option T: text captured into a new file up to a Ctrl-Z; `hidden`
// (the limited-access Enter) hides the new file from the listings.
void uploadTextCommand(Board& board, bool hidden);

// Whether `protocol` may be used on this call: the console-and-network
// protocols only at the console.
bool protocolAllowed(const Board& board, const ProtocolEntry& protocol);

// A protocol's command template filled in: %f the files (one word each
// where %f stands alone), %p the port, %s the speed, %a #APPLICATION, %n
// the caller. The program is looked for in the home directory and on the
// path, never among the room's files.
ProgramCommand transferCommand(Board& board, std::string_view templ,
                               const std::vector<std::string>& files);

// Ten seconds to a log-off, ESC to abort; true when they ran out.
bool logoffCountdown(Board& board);

}  // namespace varx
