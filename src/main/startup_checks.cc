#include "main/startup_checks.h"

#include <optional>
#include <string>

#include "board/board.h"
#include "device/trap.h"
#include "store/config_reader.h"
#include "store/data_file_checks.h"
#include "store/data_files.h"
#include "store/fatal.h"

namespace varx {

namespace {

// The sysop reads why in the crash record, on the console, in the trap log
// and, without a terminal, on standard error.
[[noreturn]] void stopOnDamagedFile(Board& board, const std::string& why) {
  if (board.messages.trapLog.file == nullptr) openTrapFile(board);
  trap(board, kTrapError, "%s", why.c_str());
  fatalError(board, why);
}

}  // namespace

RingSurvey checkDataFiles(Board& board) {
  for (int id = 0; id < kDataFileCount; ++id) {
    if (std::optional<std::string> problem = dataFileProblem(board, static_cast<DataFileId>(id)))
      stopOnDamagedFile(board, *problem);
  }
  RingSurvey survey = surveyRing(board);
  if (std::optional<std::string> problem = ringProblem(survey)) stopOnDamagedFile(board, *problem);
  return survey;
}

void tellDamagedTableFile(Board& board, const char* name) {
  settingsWarning(board, "%s is damaged; the tables are built from the data files.\n", name);
}

}  // namespace varx
