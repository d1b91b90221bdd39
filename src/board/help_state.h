// What the help layer remembers for the whole run.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace varx {

struct HelpState {
  // The next numbered variant of each blurb name; 0 is the plain blurb.
  std::map<std::string, int, std::less<>> blurbCounters;
};

}  // namespace varx
