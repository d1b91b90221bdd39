// The full configuration at start-up: config.vrx read, the data files
// created where they are missing, and the indexes built from them.
#pragma once

#include "messages/ring_check.h"

namespace varx {

class Board;

void configureSystem(Board& board);

// With the tables loaded from their files: builds again each of logTab,
// roomTab and msgTab that does not say what its data file holds, as the
// configuration builds it, and tells the sysop. True when one was built.
bool rebuildDisagreeingTables(Board& board, const RingSurvey& survey);

}  // namespace varx
