/*
 * Runs an external protocol program to move files for the network exchange, and stamps a node's
 * timed events as done. A send or a receive looks up the protocol entry by index, changes to the
 * given directory, turns the entry's template into a command and runs it. It reports true only
 * when each of these steps worked. The file names travel through the template as a one-character
 * mark, so that names are put in after the words are split.
 */
#include "net/exchange_links.h"

#include <string>

#include "cron/cron_files.h"
#include "device/modem.h"
#include "doors/door_links.h"
#include "doors/program_runner.h"
#include "io/output.h"
#include "main/board.h"
#include "messages/aide_spool.h"
#include "platform/text.h"

namespace varx {

namespace {

// Stands for the file list while the template is split into words.
constexpr std::string_view kFilesMark = "\x01";

// STAND-IN: the letters of a protocol template (f the files, p the port,
// s the speed, a #APPLICATION, n the account's name). A word that is just
// %f becomes one word per file; elsewhere the names go in joined by blanks.
ProgramCommand protocolCommand(Board& board, std::string_view templ,
                               const std::vector<std::string>& files) {
  std::string joined;
  for (const std::string& file : files) joined += (joined.empty() ? "" : " ") + file;
  std::vector<std::string> values = {
      std::string(kFilesMark),
      std::to_string(board.config.mData),
      std::to_string(speedOfIndex(callSpeedIndex(board))),
      board.config.application.str(),
      board.logBuf.name.str(),
  };
  std::string_view rest = templ;
  // A shell template gets the joined names straight away instead of the mark. The prefixes are
  // taken from a copy of the view, so templ still has them for commandFromTemplate.
  if (takePrefixes(rest).shell) values[0] = joined;
  ProgramCommand command = commandFromTemplate(templ, "fpsan", values, "f");
  std::vector<std::string> words;
  for (const std::string& word : command.words) {
    // With no files this word disappears, so a receive without a name passes no empty argument.
    if (word == kFilesMark) {
      words.insert(words.end(), files.begin(), files.end());
      continue;
    }
    std::string expanded = word;
    // The search resumes behind the inserted names, so they are never scanned again. With files a
    // and b, a word "-f%f" becomes the single word "-fa b".
    for (std::size_t at = expanded.find(kFilesMark); at != std::string::npos;
         at = expanded.find(kFilesMark, at + joined.size()))
      expanded.replace(at, kFilesMark.size(), joined);
    words.push_back(std::move(expanded));
  }
  command.words = std::move(words);
  for (std::size_t at = command.text.find(kFilesMark); at != std::string::npos;
       at = command.text.find(kFilesMark, at + joined.size()))
    command.text.replace(at, kFilesMark.size(), joined);
  command.channel = ChildChannel::kSocketPair;
  return command;
}

bool runProtocol(Board& board, std::string_view templ, const std::string& dir,
                 const std::vector<std::string>& files) {
  std::string where = dir;
  if (!changeDir(board, where)) return false;
  return runProgram(board, protocolCommand(board, templ, files)).succeeded();
}

// Null for an index outside the table, including the -1 of exchangeProtocol, which makes both
// transfers return false without running anything.
const ProtocolEntry* protocolAt(const Board& board, int protocol) {
  if (protocol < 0 || protocol >= static_cast<int>(board.external.protocols.size())) return nullptr;
  return &board.external.protocols[protocol];
}

}  // namespace

bool sendNetFiles(Board& board, int protocol, const std::string& dir,
                  const std::vector<std::string>& names) {
  const ProtocolEntry* entry = protocolAt(board, protocol);
  return entry && runProtocol(board, entry->sendCommand.view(), dir, names);
}

bool receiveNetFiles(Board& board, int protocol, const std::string& dir, std::string_view name) {
  const ProtocolEntry* entry = protocolAt(board, protocol);
  std::vector<std::string> files;
  if (!name.empty()) files.emplace_back(name);
  return entry && runProtocol(board, entry->receiveCommand.view(), dir, files);
}

void markNodeEventsDone(Board& board, std::string_view nodeName) {
  // One clock reading serves all matching events, so their lastDone and lastTried agree.
  auto now = static_cast<std::uint32_t>(board.clock.now());
  for (CronEvent& event : board.cron.events) {
    bool network = event.type == kCronNetwork || event.type == kCronLocal;
    if (network && sameIgnoringCase(event.argument.view(), nodeName))
      event.lastDone = event.lastTried = now;
  }
}

}  // namespace varx
