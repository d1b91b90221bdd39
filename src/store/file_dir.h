// File names in the board's directories: which names a caller may use, the
// board's own wildcard matcher, and FILEDIR, the sorted list of the files of
// one directory that the listings, transfers and help files work from.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace varx {

class Board;

// False for a name with a control character or DOS punctuation, a device
// name (con.txt, nul, LPT1...) or one of the board's own data files. A blank
// is allowed when the name is for a batch protocol, whose programs take
// several names at once. A valid name never leaves its directory: it holds
// no separator or drive and is not "." or "..".
bool checkFileName(std::string_view name, bool batchProtocol = false);
bool hasWildcards(std::string_view name);
// True when `pattern` matches the whole of `name`: '*' any run, '?' one
// character, '[...]' a set with ranges and a leading '!' to negate. Letters
// match without regard to case; a set without its ']' never matches.
bool wildMatch(std::string_view name, std::string_view pattern);

enum class FileDirForm { kBrief, kFull };

struct FileDirEntry {
  std::string name;   // the name as it is on disk, for opening the file
  std::string shown;  // the name in lower case, as the listings show it
  std::string line;   // the formatted entry, at most 89 characters
  long size = 0;
  std::string date;     // "91Jul10"
  std::string time;     // "08:40:14"
  std::string minutes;  // the download time, "1.00"
};

// FILEDIR: one entry per file, sorted by its formatted line.
using FileDir = std::vector<FileDirEntry>;

// Bytes a caller at speed index 0..6 receives in a minute.
long bytesPerMinute(int speedIndex);
// A file date as "91Jul10"; dates DOS cannot hold show as "80Jan01".
std::string fileDateText(const std::tm& when);

// The files of `dir` that match `pattern`: at most #MAXFILES - 1 of them,
// leaving out hidden files, everything that is not a plain file, and
// fileinfo.vrx. The full form estimates download times at `speedIndex`.
FileDir buildFileDir(Board& board, const std::string& dir, std::string_view pattern,
                     FileDirForm form, int speedIndex = 0);

}  // namespace varx
