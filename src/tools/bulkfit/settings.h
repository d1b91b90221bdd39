// The four settings of config.vrx that bulkfit needs. The board's full
// reader is not ours to link; the keyword lines are read by the platform's
// setting-file reader that the board uses too (first word the keyword,
// second word the value), so both find the same msg.dat.
#pragma once

#include <string>

namespace varx::bulkfit {

struct Settings {
  long messageK = 0;      // #MESSAGEK: size of msg.dat in KB
  long nMessages = 0;     // #NMESSAGES
  std::string msgPath;    // #MSGPATH, trailing blanks and backslashes gone
  std::string dateStamp;  // #DATESTAMP
};

enum class SettingsRead { kOk, kNoFile, kMissingKeyword };

// Reads `path`; a keyword given twice takes its later value, as in the board.
SettingsRead readSettings(const std::string& path, Settings& out);

// The directory #MSGPATH names, as a path of this machine.
std::string messageDirectory(const Settings& settings);

}  // namespace varx::bulkfit
