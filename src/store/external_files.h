// external.vrx (transfer protocols, external editors, external commands and
// a few tuning values) and grpdata.vrx (the accounting rules of each group).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/external_settings.h"
#include "store/config_reader.h"

namespace varx {

class Board;

// What the chat page plays: the values read, or the built-in bell when
// external.vrx named no type.
ChatBellSettings chatBellInUse(const ChatBellSettings& read);

// Reads external.vrx from the home directory into board.external (and
// #ADCHANCE, #ADTIME into board.settings.config). Every error aborts the
// configuration; a missing file is kMissing (exit status 1).
SettingsResult readExternalFile(Board& board);

// The group slot of a group name (any case), or -1.
using GroupLookup = std::function<int(std::string_view name)>;

// Reads grpdata.vrx from the home directory into board.settings.accounts. Only warns;
// a missing file is kMissing (exit status 1).
SettingsResult readGrpdataFile(Board& board, const GroupLookup& findGroup);

}  // namespace varx
