// The aide spool: the lines of a report collected in aidemsg.tmp while an
// operation runs, then posted as one notice in Aide> under this node's name.
// Also changeDir, whose failure is reported through the spool.
#pragma once

#include <cstdio>
#include <string>

#include "board/aide_spool_state.h"
#include "io/output.h"

namespace varx {

class Board;

// #TEMPPATH\aidemsg.tmp.
std::string aideSpoolPath(const Board& board);
// Appends to the spool, opening a new one first when none is open.
void aideMessage(Board& board, const char* format, ...) VARX_PRINTF(2, 3);
// Closes the spool and posts it in Aide>; a text of fewer than 10
// characters is not posted.
void postAideMessage(Board& board);
// Closes and deletes the spool without posting.
void dropAideMessage(Board& board);

// Makes `path` ("D:\dir") the current directory; its drive letter is put in
// upper case in place. A failure is told to the caller and noted in Aide>.
bool changeDir(Board& board, std::string& path);
// Tells the caller and Aide> that `path` cannot be entered; only a DOS path
// has a drive to name.
void reportInvalidDirectory(Board& board, const std::string& path);

}  // namespace varx
