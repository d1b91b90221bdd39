// Message dates shown the way the board shows them with #DATESTAMP: "%"
// and a letter stand for a part of the local time; unknown letters give
// nothing.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace varx::bulkfit {

std::string formatDate(std::string_view format, std::time_t when);

}  // namespace varx::bulkfit
