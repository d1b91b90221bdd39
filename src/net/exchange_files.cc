/*
 * Turns a protocol index and file names into one run of that protocol's send or receive command.
 * Both entry points look up the entry, then hand its template to runProtocol, which changes into
 * the directory, builds the command and reports how the program ended. An index outside the table
 * gives false before anything runs.
 */
#include "net/exchange_files.h"

#include <string>

#include "board/board.h"
#include "doors/program_runner.h"
#include "files/transfers.h"
#include "messages/aide_spool.h"

namespace varx {

namespace {

bool runProtocol(Board& board, std::string_view templ, const std::string& dir,
                 const std::vector<std::string>& files) {
  std::string where = dir;
  // The program runs in this directory, and the board is left there afterwards.
  if (!changeDir(board, where)) return false;
  ProgramCommand command = transferCommand(board, templ, files);
  command.channel = ChildChannel::kSocketPair;
  return runProgram(board, command).succeeded();
}

const ProtocolEntry* protocolAt(const BoardSettings& settings, int protocol) {
  if (protocol < 0 || protocol >= static_cast<int>(settings.external.protocols.size()))
    return nullptr;
  return &settings.external.protocols[protocol];
}

}  // namespace

bool sendNetFiles(Board& board, int protocol, const std::string& dir,
                  const std::vector<std::string>& names) {
  const ProtocolEntry* entry = protocolAt(board.settings, protocol);
  return entry && runProtocol(board, entry->sendCommand.view(), dir, names);
}

bool receiveNetFiles(Board& board, int protocol, const std::string& dir, std::string_view name) {
  const ProtocolEntry* entry = protocolAt(board.settings, protocol);
  std::vector<std::string> files;
  if (!name.empty()) files.emplace_back(name);
  return entry && runProtocol(board, entry->receiveCommand.view(), dir, files);
}

}  // namespace varx
