#include "store/table_files.h"

#include "main/board.h"

namespace varx {

// The table files are not built yet: nothing is loaded or saved.
bool loadTables(Board& board) {
  (void)board;
  return false;
}
void saveTables(Board& board) {
  (void)board;
}

}  // namespace varx
