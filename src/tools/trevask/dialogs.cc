// Pick lists, error and help windows and the calendar.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "tools/trevask/windows.h"

namespace varx::trevask {

namespace {
constexpr int kHelpTop = 15;
constexpr int kHelpWidth = 75;
constexpr int kHelpMinHeight = 6;
constexpr int kErrorTop = 10;

bool isReturn(const PcKey& key) {
  return key.ascii == '\r' || key.ascii == '\n';
}

// A window for a fixed text whose place the library picks.
WindowSettings placed(const WindowSettings* look, int top, int left) {
  // The place is set in a copy, so the look shared by the other windows keeps its own.
  WindowSettings settings = *look;
  settings.top = top;
  settings.left = left;
  return settings;
}

// Lines are padded to the inner width, so that a short item wipes out a longer one drawn there
// before; rows past the last item come out blank.
void drawItems(Desk& desk, const std::vector<std::string>& items, int first, int current) {
  const Window* w = desk.current();
  int rows = w->height - 1;
  for (int row = 0; row < rows; ++row) {
    int index = first + row;
    std::string line = index < static_cast<int>(items.size()) ? items[index] : std::string();
    line.resize(static_cast<std::size_t>(w->width - 1), ' ');
    desk.windowTextAttr(row + 1, 1, line, index == current ? desk.markAttr() : desk.textAttr());
  }
}
}  // namespace

// Breaks the text at blanks into lines of at most `width` characters; an empty text gives no
// lines. With width 10, "hello world foo" becomes "hello" and "world foo".
std::vector<std::string> wrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::size_t limit = static_cast<std::size_t>(std::max(width, 1));
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (cut > limit) {
      // The search starts at `limit` itself, so a word that ends exactly there keeps its line
      // whole. Without a usable blank the word is cut at the limit; a cut of 0 would take nothing
      // off the text and loop for ever.
      cut = text.rfind(' ', limit);
      if (cut == std::string_view::npos || cut == 0) cut = limit;
    }
    std::string_view line = text.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

// Returns the index of the chosen item, or -1 after Esc or for an empty list, which opens no
// window.
int pickList(Desk& desk, WindowSettings& settings, const std::vector<std::string>& items,
             std::string_view title, int current) {
  if (items.empty()) return -1;
  std::size_t longest = title.size() + 2;
  for (const std::string& item : items) longest = std::max(longest, item.size());
  int count = static_cast<int>(items.size());
  desk.openWindow(settings, static_cast<int>(longest) + 1, count + 1, title);
  current = std::clamp(current, 0, count - 1);
  int first = 0;
  for (;;) {
    // The rows come from the window and not from count, so a list that is longer scrolls: with 10
    // rows, moving to item 12 sets first to 3 and shows items 3 to 12.
    int rows = desk.current()->height - 1;
    if (current < first) first = current;
    if (current >= first + rows) first = current - rows + 1;
    drawItems(desk, items, first, current);
    desk.hideCursor();
    PcKey key = desk.getKey();
    if (key.ascii == 27) break;
    if (isReturn(key)) {
      desk.closeWindow();
      return current;
    }
    // Cursor and Alt keys have 0 in ascii and their code in scan; other characters are ignored.
    if (key.ascii != 0) continue;
    // Both directions wrap round. Adding count first keeps the remainder from going negative: Up
    // from item 0 of 5 gives 4.
    if (key.scan == scan::kUp || key.scan == scan::kLeft)
      current = (current + count - 1) % count;
    else if (key.scan == scan::kDown || key.scan == scan::kRight)
      current = (current + 1) % count;
    else if (scan::letterOfAlt(key.scan) == 'M')
      desk.moveWindow();
    else if (scan::letterOfAlt(key.scan) == 'C')
      desk.changeWindow();
  }
  desk.closeWindow();
  return -1;
}

// The window is sized by its longest line and centred: 74 characters make it 77 wide with its left
// edge at 1. It closes at the first key.
void errorWindow(Desk& desk, std::string_view text) {
  std::vector<std::string> lines = wrapText(text, 74);
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  int width = static_cast<int>(longest) + 3;
  WindowSettings settings = placed(desk.looks.error, kErrorTop, (79 - width) / 2);
  desk.openWindow(settings, width, static_cast<int>(lines.size()) + 1);
  for (std::size_t i = 0; i < lines.size(); ++i)
    desk.windowText(static_cast<int>(i) + 1, 2, lines[i]);
  desk.hideCursor();
  desk.getKey();
  desk.closeWindow();
}

void helpWindow(Desk& desk, std::string_view text) {
  constexpr std::string_view kPrompt = "Press Return to Continue";
  std::vector<std::string> lines = wrapText(text, kHelpWidth - 3);
  // The two clamps give 6 to 9 rows, of which three are not for text: 10 lines ask for 13, get 9,
  // and the first 6 are shown.
  int height = std::clamp(static_cast<int>(lines.size()) + 3, kHelpMinHeight, 24 - kHelpTop);
  WindowSettings settings = placed(desk.looks.help, kHelpTop, 0);
  desk.openWindow(settings, kHelpWidth, height, "<< Help >>");
  for (int i = 0; i < std::min(static_cast<int>(lines.size()), height - 3); ++i)
    desk.windowText(i + 1, 2, lines[i]);
  desk.windowText(height - 1, (kHelpWidth + 1 - static_cast<int>(kPrompt.size())) / 2, kPrompt);
  desk.hideCursor();
  for (;;) {
    PcKey key = desk.getKey();
    if (isReturn(key) || key.ascii == 27) break;
  }
  desk.closeWindow();
}

namespace {
constexpr std::string_view kWeekHeader = " Su   Mo   Tu   We   Th   Fr   Sa";
constexpr int kCalendarWidth = 42;
constexpr int kCalendarHeight = 10;

std::string formatDate(const char* format, const std::tm& tm) {
  // strftime returns 0 when the result does not fit, which makes an empty string.
  char out[80];
  std::size_t n = std::strftime(out, sizeof out, format, &tm);
  return std::string(out, n);
}

void drawMonth(Desk& desk, int year, int month, const std::tm& today) {
  using namespace std::chrono;
  year_month_day first{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                       day(1)};
  // Sunday counts as 0, as in the header, so this is also the number of empty cells before the
  // 1st.
  int offset = static_cast<int>(weekday(sys_days(first)).c_encoding());
  int days = static_cast<int>(static_cast<unsigned>(
      year_month_day_last(first.year(), month_day_last(first.month())).day()));
  std::tm shown{};
  shown.tm_year = year - 1900;
  shown.tm_mon = month - 1;
  shown.tm_mday = 1;
  desk.setTitle(formatDate(" %B %Y ", shown));
  desk.windowText(1, 1, kWeekHeader);
  // Six rows are the most a month needs: 31 days from a Saturday end in cell 36, row 7. Clearing
  // them removes the days of the month shown before.
  for (int row = 2; row <= 7; ++row) desk.windowClear(row, 1, kCalendarWidth - 1);
  bool thisMonth = today.tm_year + 1900 == year && today.tm_mon + 1 == month;
  for (int d = 1; d <= days; ++d) {
    // In a month that starts on a Wednesday the offset is 3, so the 10th is cell 12: row 3, column
    // 27, under Fr.
    int cell = offset + d - 1;
    char text[12];
    std::snprintf(text, sizeof text, "%2d", d);
    std::uint8_t attr = thisMonth && d == today.tm_mday ? desk.markAttr() : desk.textAttr();
    desk.windowTextAttr(2 + cell / 7, 2 + 5 * (cell % 7), text, attr);
  }
  desk.windowText(9, 1, formatDate("%A, %B %d, %Y           ", today));
}
}  // namespace

void calendar(Desk& desk) {
  std::tm today = desk.clock().localTime(desk.clock().now());
  int year = today.tm_year + 1900, month = today.tm_mon + 1;
  desk.openWindow(*desk.looks.calendar, kCalendarWidth, kCalendarHeight);
  desk.hideCursor();
  for (;;) {
    drawMonth(desk, year, month, today);
    PcKey key = desk.getKey();
    if (key.ascii == 27 || isReturn(key)) break;
    if (key.ascii != 0) continue;
    int step = 0;
    if (key.scan == scan::kPgUp || key.scan == scan::kLeft) step = -1;
    if (key.scan == scan::kPgDn || key.scan == scan::kRight) step = 1;
    if (key.scan == scan::kUp) step = -12;
    if (key.scan == scan::kDown) step = 12;
    // Counting in months since year 0 carries over the year's end: January 2024 less one is 24287,
    // which gives 2023 and month 12.
    int months = year * 12 + (month - 1) + step;
    year = months / 12;
    month = months % 12 + 1;
  }
  desk.closeWindow();
}

}  // namespace varx::trevask
