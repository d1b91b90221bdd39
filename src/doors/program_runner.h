// The program runner: every outside program (doors, #EXTERNAL commands,
// editors, transfer programs, shells) is started here, with the caller's
// line and the console handed to it and taken back afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/programs.h"

namespace varx {

class Board;

// The prefix characters at the start of a command line.
struct ProgramOptions {
  bool swap = false;         // '!': failures to start are reported
  bool keepScreen = false;   // '@': the console screen is left as it is
  bool shell = false;        // '$': through the command interpreter
  bool noDoorFiles = false;  // '?': no door files, no results
};

// A command line ready to run. Its words were fixed before any value was
// put in, so a value is always one word.
struct ProgramCommand {
  ProgramOptions options;
  // Without '$': the program and its arguments.
  std::vector<std::string> words;
  // With '$': the line for the interpreter, every value quoted.
  std::string shellLine;
  // The line as it reads, for the console and for the comparison with the
  // command interpreter.
  std::string text;
  // Transfer programs take a binary channel.
  ChildChannel channel = ChildChannel::kTerminal;
};

// Takes the prefix characters off the front of `line`.
ProgramOptions takePrefixes(std::string_view& line);

// A plain command line: prefixes, then words by the line tokenizer.
ProgramCommand commandFromLine(std::string_view line);

// A letter that stands for several words, such as the files of a batch
// transfer: a template word that is nothing but this letter becomes one word
// for each (none for an empty list); anywhere else the words are joined by
// blanks. In a shell line each is quoted on its own.
struct WordList {
  char letter = 0;
  std::vector<std::string> words;
};

// A template whose "%" letters are replaced by `values` (letter i by value
// i) after the words are split. Values of the letters in `pathLetters` that
// would begin a word with '-' get "./" in front, so a file name never reads
// as an option. The letter of `list` takes its words in place of its value.
ProgramCommand commandFromTemplate(std::string_view templ, std::string_view letters,
                                   const std::vector<std::string>& values,
                                   std::string_view pathLetters = {}, const WordList& list = {});

// The letters of #EXTERNAL commands and editors: f the file argument, p the
// port, b the speed, a #APPLICATION, n the user name, s "1" for the sysop,
// d the directory of the drop files, D the path of DOOR32.SYS.
ProgramCommand expandProgramTemplate(Board& board, std::string_view templ,
                                     std::string_view fileArgument);

// Runs the program in the current directory, the door files around it.
ProgramResult runProgram(Board& board, const ProgramCommand& command);
ProgramResult runProgram(Board& board, std::string_view line);

}  // namespace varx
