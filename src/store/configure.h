// The full configuration: config.vrx read, data files and indexes built.
#pragma once

namespace varx {

class Board;

void configureSystem(Board& board);

}  // namespace varx
