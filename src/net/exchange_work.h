// What the parts of the network exchange share: the work directory and its
// files, the inbox that every received file lands in first, the line while
// the exchange holds it, and the exchange's report to the Aide room.
//
// Received files never keep the names the partner gave them: each receive
// runs in an empty inbox below the work directory, and only the files the
// step expects are taken out of it, under names of this board's choosing
// (the partner's mail as mesgin.tmp, its room files as roomin.N). Nothing a
// partner sends can take the place of another file, and the outgoing
// mesg.tmp in the home directory stays apart from the received mail even
// when the home directory is the work directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varx {

class Board;

// The name every mail file crosses under, and the outgoing one's name in
// the home directory.
inline constexpr std::string_view kMailName = "mesg.tmp";
inline constexpr std::string_view kReceivedMail = "mesgin.tmp";
inline constexpr std::string_view kRoomRequest = "roomreq.tmp";
inline constexpr std::string_view kRoomStem = "room.";
inline constexpr std::string_view kReceivedRoomStem = "roomin.";
inline constexpr std::string_view kInbox = "netin";

// #TEMPPATH as a path of this machine, and a file in it.
std::string workDir(const Board& board);
std::string workFile(const Board& board, std::string_view name);
std::string inboxDir(const Board& board);
// The outgoing mesg.tmp in the home directory.
std::string outgoingMail(const Board& board);
// "room.N" and "roomin.N".
std::string numberedName(std::string_view stem, int n);

// Changes to the work directory and deletes what an earlier exchange may
// have left there: room.N, roomin.N, the received mail and the inbox.
bool prepareWorkDir(Board& board);
// Deletes the files of `dir` named `stem` and a number (any case); only
// such names, so that room.dat can never be one of them.
void deleteNumbered(const std::string& dir, std::string_view stem);
void deleteFile(const std::string& path);

// Makes the inbox an empty directory; false when it cannot be made.
bool emptyInbox(Board& board);
// Takes the received file `name` (any case) out of the inbox to `to`;
// false when no plain file of that name came.
bool takeFromInbox(Board& board, std::string_view name, const std::string& to);
// Takes the received room files room.N with N below `count` out of the
// inbox as roomin.N.
void takeRoomFiles(Board& board, int count);

// Builds room.N in the work directory for each name N of the partner's
// request that names a room it may be sent; the names of the files built.
std::vector<std::string> serveRequestedRooms(Board& board, const std::vector<std::string>& names);

// The index of the current node's protocol, or -1 after saying that it has
// none that this board knows.
int exchangeProtocol(Board& board);

// The line is still held: carrier, or the LOCAL line that has none.
bool lineHeld(Board& board);
// Waits up to `ms` (at most a short slice) for the line or the console.
void waitOnExchangeLine(Board& board, int ms);
// Reads and drops what the partner has sent meanwhile.
void discardLineInput(Board& board);

// A name the partner sent, fit for the console and the Aide room: control
// characters show as '?'.
std::string shownName(std::string_view name);

// Puts the outgoing mail back into the node's mail file after a failed
// exchange, adding it to whatever was queued meanwhile.
void restoreOutgoingMail(Board& board);
// The error flag: when set, the spool is told which exchange it was and
// posted in the Aide room.
void finishExchangeErrors(Board& board, std::string_view account);

}  // namespace varx
