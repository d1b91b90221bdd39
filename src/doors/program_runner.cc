#include "doors/program_runner.h"

#include <strings.h>

#include <cstdio>

#include "board/board.h"
#include "board/version.h"
#include "device/modem.h"
#include "device/trap.h"
#include "doors/door_files.h"
#include "doors/drop_files.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "store/data_files.h"
#include "store/fatal.h"

namespace varx {

namespace {

// The text that tells a DOS error of a program start, by DOS error number.
const char* dosErrorText(int dosError) {
  switch (dosError) {
    case 2:
      return "Program file not found.\n";
    case 5:
      return "Access to program file denied.\n";
    case 8:
      return "Insufficient memory to run program.\n";
    case 10:
      return "Bad environment.\n";
    case 11:
      return "Bad format.\n";
    default:
      return "Bad function.\n";
  }
}

int dosErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return 2;
    case EACCES:
    case EPERM:
      return 5;
    case ENOMEM:
    case EAGAIN:
      return 8;
    case E2BIG:
      return 10;
    case ENOEXEC:
    case ELIBBAD:
      return 11;
    default:
      return 1;
  }
}

void reportStartFailure(Board& board, const std::string& line, int error) {
  consolePrint(board, "Error - Can not execute application '%s'\n", line.c_str());
  consolePrint(board, "%s", dosErrorText(dosErrorOf(error)));
}

// An open aide spool is kept across the run: closed and opened again, as
// every file of the board is, so what it holds is on disk for the program.
void reopenAideSpool(Board& board) {
  AideSpool& spool = board.messages.aideSpool;
  if (spool.file == nullptr) return;
  std::fclose(spool.file);
  spool.file = std::fopen(aideSpoolPath(board).c_str(), "ab");
  if (spool.file == nullptr) fatalError(board, "Can not open AIDEMSG.TMP!");
}

// After the run: the trap file and the data files are opened again from
// their names, so a program that moved or deleted one cannot leave the
// board writing into a file nobody will see.
void takeBackFiles(Board& board) {
  openTrapFile(board);
  closeDataFiles(board);
  if (!openDataFiles(board)) fatalError(board, kDataFileMissing);
}

ProgramRequest requestFor(const ProgramCommand& command, bool interpreter) {
  ProgramRequest request;
  request.argv = command.options.shell ? shellWords(command.shellLine) : command.words;
  request.channel = command.channel;
  if (interpreter) {
    // A shell tells how to come back, as PROMPT does on DOS.
    request.environment.push_back(std::string("PS1=\r\nType EXIT to return to ") + Varnox +
                                  "\r\n$ ");
  }
  return request;
}

// "-x" as a file name would read as an option.
std::string guardPath(const std::string& value) {
  return !value.empty() && value[0] == '-' ? "./" + value : value;
}

bool startsWithPathLetter(std::string_view word, std::string_view letters,
                          std::string_view pathLetters) {
  return word.size() >= 2 && word[0] == '%' &&
         pathLetters.find(word[1]) != std::string_view::npos &&
         letters.find(word[1]) != std::string_view::npos;
}

// `value` for the place in a shell line where it goes: outside quotes,
// inside single quotes or inside double quotes.
enum class Quoting { kNone, kSingle, kDouble };

std::string quotedFor(Quoting quoting, std::string_view value) {
  if (quoting == Quoting::kNone) return shellQuote(value);
  std::string out;
  for (char c : value) {
    if (quoting == Quoting::kSingle && c == '\'')
      out += "'\\''";
    else if (quoting == Quoting::kDouble && (c == '\\' || c == '$' || c == '`' || c == '"'))
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out;
}

// The words with one blank between each two.
std::string joinWords(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

// The words of a list standing outside quotes: each quoted on its own.
std::string quotedWords(const std::vector<std::string>& words) {
  std::vector<std::string> quoted;
  for (const std::string& word : words) quoted.push_back(shellQuote(word));
  return joinWords(quoted);
}

// The template's letters replaced for the shell: the template is the
// sysop's shell syntax, every value is quoted for where it stands.
std::string expandForShell(std::string_view templ, std::string_view letters,
                           const std::vector<std::string>& values, const WordList* list) {
  std::string out;
  Quoting quoting = Quoting::kNone;
  for (std::size_t i = 0; i < templ.size(); ++i) {
    char c = templ[i];
    if (c == '%') {
      if (++i >= templ.size()) break;
      std::size_t at = letters.find(templ[i]);
      if (templ[i] == '%')
        out += '%';
      else if (list != nullptr && templ[i] == list->letter && quoting == Quoting::kNone)
        out += quotedWords(list->words);
      else if (at != std::string_view::npos && at < values.size())
        out += quotedFor(quoting, values[at]);
      else
        out += "(NULL)";
      continue;
    }
    out += c;
    if (c == '\\' && quoting != Quoting::kSingle && i + 1 < templ.size()) {
      // A backslash escapes what follows; before a value it stands for
      // itself, so it cannot take the value's quoting apart.
      if (templ[i + 1] == '%')
        out += '\\';
      else
        out += templ[++i];
    } else if (c == '\'' && quoting != Quoting::kDouble) {
      quoting = quoting == Quoting::kSingle ? Quoting::kNone : Quoting::kSingle;
    } else if (c == '"' && quoting != Quoting::kSingle) {
      quoting = quoting == Quoting::kDouble ? Quoting::kNone : Quoting::kDouble;
    }
  }
  return out;
}

}  // namespace

ProgramOptions takePrefixes(std::string_view& line) {
  ProgramOptions options;
  for (; !line.empty(); line.remove_prefix(1)) {
    char c = line.front();
    if (c == '!')
      options.swap = true;
    else if (c == '@')
      options.keepScreen = true;
    else if (c == '$')
      options.shell = true;
    else if (c == '?')
      options.noDoorFiles = true;
    else
      break;
  }
  return options;
}

ProgramCommand commandFromLine(std::string_view line) {
  ProgramCommand command;
  command.options = takePrefixes(line);
  command.text = std::string(line);
  if (command.options.shell)
    command.shellLine = command.text;
  else
    command.words = splitArgs(line);
  return command;
}

ProgramCommand commandFromTemplate(std::string_view templ, std::string_view letters,
                                   const std::vector<std::string>& values,
                                   std::string_view pathLetters, const WordList& list) {
  std::vector<std::string> filled = values;
  std::size_t listAt = list.letter != 0 ? letters.find(list.letter) : std::string_view::npos;
  bool listed = listAt != std::string_view::npos;
  if (listed) {
    if (filled.size() <= listAt) filled.resize(listAt + 1);
    filled[listAt] = joinWords(list.words);
  }
  ProgramCommand command;
  command.options = takePrefixes(templ);
  command.text = expandLetters(templ, letters, filled);
  bool listIsPath = listed && pathLetters.find(list.letter) != std::string_view::npos;
  WordList items = list;
  if (listIsPath)
    for (std::string& item : items.words) item = guardPath(item);
  if (command.options.shell) {
    command.shellLine = expandForShell(templ, letters, filled, listed ? &items : nullptr);
    return command;
  }
  std::vector<std::string> guarded;
  for (std::size_t i = 0; i < filled.size(); ++i) {
    bool path = i < letters.size() && pathLetters.find(letters[i]) != std::string_view::npos;
    guarded.push_back(path ? guardPath(filled[i]) : filled[i]);
  }
  for (const std::string& word : splitArgs(templ)) {
    if (listed && word.size() == 2 && word[0] == '%' && word[1] == list.letter) {
      command.words.insert(command.words.end(), items.words.begin(), items.words.end());
      continue;
    }
    bool guard = startsWithPathLetter(word, letters, pathLetters);
    command.words.push_back(expandLetters(word, letters, guard ? guarded : filled));
  }
  return command;
}

ProgramCommand expandProgramTemplate(Board& board, std::string_view templ,
                                     std::string_view fileArgument) {
  std::vector<std::string> values = {
      std::string(fileArgument),
      std::to_string(callPort(board)),
      std::to_string(speedOfIndex(board.devices.modem.speedIndex)),
      board.settings.config.application.str(),
      board.caller.logBuf.name.str(),
      board.caller.session.sysop ? "1" : "0",
      dropFileDirectory(board),
      door32Path(board),
  };
  ProgramCommand command = commandFromTemplate(templ, "fpbansdD", values, "fdD");
  if (board.io.output.debugMode) consolePrint(board, "(%s)", command.text.c_str());
  return command;
}

ProgramResult runProgram(Board& board, std::string_view line) {
  return runProgram(board, commandFromLine(line));
}

ProgramResult runProgram(Board& board, const ProgramCommand& command) {
  const ProgramOptions& options = command.options;
  // The line is the program's now; what the board said goes out first.
  board.devices.line.flush();
  reopenAideSpool(board);

  Screen saved = board.devices.console.screen();
  if (!options.keepScreen) board.devices.console.screen().clear(7);
  if (board.io.output.debugMode) consolePrint(board, "(%s)\n", command.text.c_str());

  bool interpreter = ::strcasecmp(command.text.c_str(), commandInterpreter().c_str()) == 0;
  if (interpreter)
    printText(board, "Use the EXIT command to return to %s\n", Varnox);
  else if (!options.noDoorFiles && writeDoorFiles(board))
    writeDropFiles(board);

  ProgramRequest request = requestFor(command, interpreter);
  bool terminal = command.channel == ChildChannel::kTerminal;
  ProgramLinks links{board.devices.clock, board.caller.flags.onLine ? &board.devices.line : nullptr,
                     &board.devices.console};
  links.mirror = links.consoleKeys = terminal;
  // A transfer program's data is not typed text.
  if (!terminal) board.devices.line.setTransparent(true);
  ProgramResult result = board.outside.doors.programs->run(request, links);
  if (!terminal) board.devices.line.setTransparent(false);

  if (!options.keepScreen) board.devices.console.screen() = saved;
  board.devices.console.refresh();
  if (options.swap && result.end == ProgramEnd::kNotStarted)
    reportStartFailure(board, command.text, result.error);

  board.devices.line.flush();
  takeBackFiles(board);
  // The caller hung up inside the program: the usual lost-carrier path.
  if (result.carrierLost) carrierWatch(board);

  if (!options.noDoorFiles) {
    readDoorResults(board, true);
    removeDropFiles(board);
  } else {
    board.outside.doors.editorRunning = false;
  }
  return result;
}

}  // namespace varx
