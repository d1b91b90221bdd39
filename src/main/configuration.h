// The full configuration at start-up: config.vrx read, the data files
// created where they are missing, and the indexes built from them.
#pragma once

namespace varx {

class Board;

void configureSystem(Board& board);

}  // namespace varx
