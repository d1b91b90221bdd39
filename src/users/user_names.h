// The rules every account name follows, at registration and in the
// sysop's account editor alike.
#pragma once

#include <string>
#include <string_view>

namespace varx {

class Board;

// A typed name without colour codes, normalised: names are what others see
// and type, and colour would let "Sysop" or a taken name pass in disguise.
std::string withoutColourCodes(std::string_view text);
// Names no account may take: "Sysop" and "Aide" (their mail is read by the
// sysops and the aides), and the #SYSOP name, whose account receives mail
// to "Sysop", except at the console, where the sysop registers it.
bool reservedName(const Board& board, std::string_view name);

}  // namespace varx
