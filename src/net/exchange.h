// The network exchange: two nodes on one line swap the mail queued for each
// other and the new messages of the rooms they share, then each takes in
// what it received.
//
// Each side runs two halves, in opposite order. The fetch half receives the
// partner's mail, asks for the shared rooms and receives their messages; the
// serve half sends the queued mail, reads the partner's request and sends
// the rooms asked for. The caller fetches first, the called side serves
// first. Every file crosses through the node's external protocol.
#pragma once

#include <string>
#include <string_view>

namespace varx {

class Board;

// Calls the node `nodeName`: logs its account in here, dials, runs the
// login script and makes the exchange. With `local` the line is already
// connected (no dialing, no login script, no carrier test). True when the
// whole exchange worked.
bool callNode(Board& board, std::string_view nodeName, bool local);

// The exchange made by hand from the sysop's dial-out terminal, once the
// partner's board has been reached and logged in to there: with the node of
// the logged-in account's name, this side fetches and serves as a caller
// does and takes in what came. The call stays up. True when it all worked.
bool exchangeByHand(Board& board);

// The called side, once a node account has logged in: the exchange with
// the node of the account's name, when nodes.vrx has a section for it.
void answerNode(Board& board);

// The two halves; false when one could not be finished.
bool fetchHalf(Board& board);
bool serveHalf(Board& board);

// Dials the current node and waits for carrier; false at a failure result,
// the time-out or a console key.
bool dialNode(Board& board);
// Runs the current node's #LOGIN script; false when a wait fails.
bool runLoginScript(Board& board);

// Writes the messages of `room` that the node account has not been sent
// yet to the network file `path` (created even when none are written).
void buildRoomFile(Board& board, int room, const std::string& path);

// What one received file held besides its new messages.
struct IncorporateCounts {
  int expired = 0;
  int duplicates = 0;
};

// Takes in every received file: the shared rooms' messages, then the mail.
void incorporateAll(Board& board);
// Takes the messages of the network file `path` into `room`, where a room
// name of `remoteName` becomes `localName`. The number of messages stored,
// or -1 when the file cannot be opened.
int incorporateFile(Board& board, int room, const std::string& path, std::string_view localName,
                    std::string_view remoteName, IncorporateCounts& counts);

}  // namespace varx
