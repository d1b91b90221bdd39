// What external.vrx and grpdata.vrx say (store/external_files.h reads
// them): transfer protocols, external editors and commands, and the
// accounting rules of each group.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/fixed_string.h"

namespace varx {

// One #PROTOCOL line.
struct ProtocolEntry {
  FixedString<31> name;            // up to 19 characters
  FixedString<40> receiveCommand;  // template for an upload
  FixedString<41> sendCommand;     // template for a download
  bool batch = false;              // several files per transfer
  std::uint16_t block = 0;         // bytes, for time estimates; 0 = none
  bool netConsole = false;         // only for the network and the console
};

// One #EDITOR line.
struct EditorEntry {
  FixedString<31> name;  // up to 19 characters
  FixedString<30> command;
  bool local = false;  // offered only at the console
};

// One #EXTERNAL line.
struct ExternalEntry {
  FixedString<31> name;
  FixedString<40> command;
  bool local = false;  // console only
};

// The chat page. A type of 0 means external.vrx set none.
struct ChatBellSettings {
  std::int16_t type = 0;
  std::int16_t high = 0;
  std::int16_t low = 0;
  std::int16_t increment = 0;
  std::int16_t firstDelay = 0;
  std::int16_t secondDelay = 0;
};

inline constexpr std::size_t kMaxProtocols = 30;
inline constexpr std::size_t kMaxEditors = 20;
inline constexpr std::size_t kMaxExternalCommands = 30;

// Everything read from external.vrx except #ADCHANCE and #ADTIME, which are
// kept in ConfigRecord.
struct ExternalSettings {
  std::vector<ProtocolEntry> protocols;
  std::string protocolKeys;  // the first letter of each name, lower case
  std::vector<EditorEntry> editors;
  std::string editorKeys;
  std::vector<ExternalEntry> commands;
  FixedString<20> defaultGroup;
  ChatBellSettings chatBell;
};

// The accounting rules of one group slot; as constructed, the rules of a
// group that grpdata.vrx does not name.
struct AccountRecord {
  std::array<std::uint8_t, 7> days{1, 1, 1, 1, 1, 1, 1};  // Sunday first
  std::array<std::uint8_t, 24> hours{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                     1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::uint8_t, 24> specialHours{};
  float dayIncrement = 0;
  float priority = 0;
  float maximumBalance = 0;
  float downloadMultiplier = -1.0f;
  float uploadMultiplier = 1.0f;
  bool active = false;  // grpdata.vrx names this group
};

inline constexpr std::size_t kAccountSlots = 64;
using AccountTable = std::array<AccountRecord, kAccountSlots>;

}  // namespace varx
