// The door files: what the board writes into #APPLICATION before a program
// runs (userdato.apl, DORINFOn.DEF, output.apl) and what it takes back from
// there afterwards (readme.apl, userdati.apl, input.apl, message.apl,
// msginfo.apl).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "board/door_state.h"

namespace varx {

class Board;

// Offsets in the userdato.apl / userdati.apl record.
namespace user_data {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kSurname = 20;
inline constexpr std::size_t kNode = 40;
inline constexpr std::size_t kRoom = 60;
inline constexpr std::size_t kTempPath = 80;
inline constexpr std::size_t kApplication = 144;
inline constexpr std::size_t kBalance = 208;
inline constexpr std::size_t kGroupOne = 212;
inline constexpr std::size_t kSysop = 213;
inline constexpr std::size_t kAide = 214;
inline constexpr std::size_t kProblemUser = 215;
inline constexpr std::size_t kExpert = 216;
inline constexpr std::size_t kWidth = 217;
inline constexpr std::size_t kNulls = 218;
inline constexpr std::size_t kLinefeeds = 219;
inline constexpr std::size_t kChatOff = 220;
inline constexpr std::size_t kBellOff = 221;
inline constexpr std::size_t kAttr = 222;
inline constexpr std::size_t kWAttr = 223;
inline constexpr std::size_t kCAttr = 224;
inline constexpr std::size_t kPort = 225;
inline constexpr std::size_t kSpeed = 226;
inline constexpr std::size_t kAccounting = 228;
inline constexpr std::size_t kAnsi = 229;
inline constexpr std::size_t kUnwritten = 230;
}  // namespace user_data

// The board's fields written into `record`; bytes 230 on are left alone.
void buildUserData(const Board& board, UserDataRecord& record);
// Takes back the fields a door may change from a userdati.apl of `bytes`,
// as far as the file holds them.
void takeUserData(Board& board, std::span<const std::uint8_t> bytes);

// The twelve lines of DORINFOn.DEF.
std::string dorinfoText(const Board& board);
// Splits a name into the first and last name lines of DORINFOn.DEF.
void splitDoorName(std::string_view name, std::string& first, std::string& last);
// output.apl: a line for every code, then the end line.
std::string outputText(const Board& board);

// Applies the lines of an input.apl.
void applyInputFile(Board& board, std::span<const std::uint8_t> bytes);

// Writes the three door files; false when userdato.apl could not be made.
bool writeDoorFiles(Board& board);
// Reads what the program left; with `deleteCallerFiles` the door files go.
// True when any result file was there.
bool readDoorResults(Board& board, bool deleteCallerFiles);

// The caller sits at the console rather than on the line.
bool callerAtConsole(const Board& board);
// The port number of this call: #MDATA, 0 at the console.
int callPort(const Board& board);

}  // namespace varx
