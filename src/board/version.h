/*
 * The program's name and version as constants that including files share.
 */
#pragma once

namespace varx {

inline constexpr const char* Varnox = "Varnox";
inline constexpr const char* kVersion = "1.12";

}  // namespace varx
