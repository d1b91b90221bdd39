/*
 * Reads the four settings the tool needs from the board's configuration and finds the message
 * directory from them. readSettings() must succeed first, as messageDirectory() works on the path
 * it stored. Each keyword has to appear, but its value may be empty, and a repeated keyword
 * overrides the earlier one.
 */
#include "tools/bulkfit/settings.h"

#include <array>
#include <string_view>

#include "platform/files.h"
#include "platform/setting_words.h"
#include "platform/text.h"

namespace varx::bulkfit {

namespace {

// A number by its leading digits; anything else reads as 0.
long leadingNumber(std::string_view text) {
  long value = 0;
  for (char c : text) {
    // Stopping above 100000000 keeps the result at or below 1000000009, which fits a 32-bit long.
    // "500K" reads as 500 and "-5" as 0.
    if (c < '0' || c > '9' || value > 100'000'000) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string withoutTrailing(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\\'))
    text.pop_back();
  return text;
}

}  // namespace

SettingsRead readSettings(const std::string& path, Settings& out) {
  auto lines = readSettingLines(path, kConfigLineLength);
  if (!lines) return SettingsRead::kNoFile;
  static constexpr std::array<std::string_view, 4> kKeywords = {"#MESSAGEK", "#NMESSAGES",
                                                                "#MSGPATH", "#DATESTAMP"};
  std::array<bool, 4> seen{};
  for (const SettingLine& line : *lines) {
    const std::string& keyword = line.words[0];
    const std::string value = line.words.size() > 1 ? line.words[1] : "";
    for (std::size_t k = 0; k < kKeywords.size(); ++k) {
      if (!sameIgnoringCase(keyword, kKeywords[k])) continue;
      seen[k] = true;
      // The case numbers are positions in kKeywords, so both must change together.
      switch (k) {
        case 0:
          out.messageK = leadingNumber(value);
          break;
        case 1:
          out.nMessages = leadingNumber(value);
          break;
        case 2:
          out.msgPath = withoutTrailing(value);
          break;
        case 3:
          out.dateStamp = value;
          break;
      }
    }
  }
  for (bool s : seen) {
    if (!s) return SettingsRead::kMissingKeyword;
  }
  return SettingsRead::kOk;
}

std::string messageDirectory(const Settings& settings) {
  if (settings.msgPath.empty()) return ".";
  // A path that cannot be mapped or found is still returned, so the caller's error message can
  // name it.
  std::string mapped = mapDosPath(settings.msgPath, DriveTable{}).value_or(settings.msgPath);
  return findExisting(mapped).value_or(mapped);
}

}  // namespace varx::bulkfit
