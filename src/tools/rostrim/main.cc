// rostrim: changes the number of slots of log.dat. Shrinking keeps the most
// recent callers and every permanent account; growing appends empty slots.
// The new log is written to log.new and swapped in, the old one kept as
// log.old. The board is not running meanwhile; it rebuilds logTab at its
// next start because the saved tables are deleted.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/home_lock.h"
#include "platform/setting_words.h"
#include "platform/stdin_keyboard.h"
#include "platform/text.h"
#include "tools/rostrim/log_record.h"
#include "tools/rostrim/trim_order.h"

namespace varx::rostrim {

namespace {

constexpr const char* kVersion = "1.0";
constexpr const char* kConfigName = "config.vrx";
constexpr const char* kLogName = "log.dat";
constexpr const char* kNewName = "log.new";
constexpr const char* kOldName = "log.old";
constexpr int kListPage = 20;
// Log slots are 16-bit signed numbers in the board's index.
constexpr long kMostSlots = 32767;

constexpr int kDone = 0;
constexpr int kFailed = 1;

std::string found(const char* name) {
  // Without a match the plain name goes on, so that the open that follows fails and reports it.
  return findExisting(name).value_or(name);
}

// True when config.vrx has a #MAXLOGTAB line; the log is read to its end
// whatever number it gives.
bool hasMaxLogTab(const std::vector<SettingLine>& config) {
  return std::any_of(config.begin(), config.end(), [](const SettingLine& line) {
    return sameIgnoringCase(line.words[0], "#MAXLOGTAB");
  });
}

// The spinner of the long walks: a new character every second record.
class Spinner {
 public:
  void step() {
    // The backspace overwrites the character before it, which is why the texts printed ahead of a
    // walk end in a blank. Calls 1, 3, 5 and 7 draw the four characters in turn, and call 9 starts
    // over.
    if (count_++ % 2 == 0) std::printf("\b%c", "|/-\\"[(count_ / 2) % 4]);
  }

 private:
  long count_ = 0;
};

class RosTrim {
 public:
  int run();

 private:
  int readLog(RecordFile& in);
  // The new size; 0 when the sysop quits.
  long askNewSize();
  void listShrink(long size);
  bool confirm();
  bool writeLog(RecordFile& out, long size);

  StdinKeyboard keys_;
  std::vector<RecordBytes> records_;
  std::vector<Account> accounts_;
  std::vector<std::size_t> order_;  // new order of the records when shrinking
  long inUse_ = 0;
  long permanent_ = 0;
};

// Loads the whole log into memory and counts as it goes. It appends to accounts_ and adds to the
// totals, so it must run once only. run() has checked that the size is a whole number of records,
// so the division leaves nothing over.
int RosTrim::readLog(RecordFile& in) {
  std::printf("\nReading all log data . . .  ");
  const std::int64_t count = in.size() / static_cast<std::int64_t>(kLogRecordSize);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.size()));
  if (!in.readAt(0, bytes)) {
    std::printf("\nRead error on %s\a\n", kLogName);
    return kFailed;
  }
  Spinner spinner;
  records_.resize(static_cast<std::size_t>(count));
  for (std::size_t r = 0; r < records_.size(); ++r) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(r * kLogRecordSize), kLogRecordSize,
                records_[r].begin());
    const Account& a = accounts_.emplace_back(Account::decode(records_[r]));
    inUse_ += a.inUse;
    permanent_ += a.keptAlways();
    spinner.step();
  }
  return kDone;
}

long RosTrim::askNewSize() {
  const auto count = static_cast<long>(records_.size());
  for (;;) {
    std::printf("\nEnter the new log size or q to quit ");
    auto answer = keys_.line();
    if (!answer) return 0;
    std::string text = trimmedAnswer(*answer);
    if (text == "q" || text == "Q") return 0;
    long size = typedNumber(text);
    if (size >= 1 && size != count && size > permanent_ && size <= kMostSlots) return size;
    std::printf("You can't do that!\n");
  }
}

// Works out the new order and shows it before anything is asked. order_ covers all the old
// records, not just the first `size`, so the accounts to be dropped can be listed from its tail.
// writeLog later relies on the order_ set here.
void RosTrim::listShrink(long size) {
  std::printf("Sorting log data . . .\n");
  order_ = shrinkOrder(accounts_, static_cast<std::size_t>(size));
  std::printf("Moving all permanent Entries into save space\n");
  long listed = 0;
  bool purgeShown = false;
  for (std::size_t slot = 0; slot < order_.size(); ++slot) {
    const Account& a = accounts_[order_[slot]];
    // Empty slots are passed over without counting towards the page, but the slot numbers printed
    // still include them.
    if (!a.inUse) continue;
    if (listed > 0 && listed % kListPage == 0) {
      std::printf("\nPress any key to continue ");
      keys_.key();
      std::printf("\n");
    }
    // The heading waits for the first account in use at or past `size`; when just empty slots are
    // dropped it does not appear.
    if (static_cast<long>(slot) >= size && !purgeShown) {
      std::printf("\nThe following will be purged\n");
      purgeShown = true;
    }
    std::printf("Slot # %3d   %-33s  Call # %4ld %c%c%c%c%s\n", static_cast<int>(slot),
                a.name.c_str(), static_cast<long>(a.callNumber), a.aide ? 'A' : ' ',
                a.unlisted ? 'U' : ' ', a.permanent ? 'P' : ' ', a.sysop ? 'S' : ' ',
                a.node ? " (Node)" : "");
    ++listed;
  }
}

bool RosTrim::confirm() {
  std::printf("\nIs this Ok? (y/n) n\b");
  for (;;) {
    // The answer is not echoed: the "n" under the cursor stays as it is.
    int key = keys_.key();
    if (key == 'y' || key == 'Y') return true;
    if (key < 0 || key == 'n' || key == 'N' || key == '\r' || key == '\n') return false;
  }
}

// Builds the new log in memory and writes it in one go. When shrinking, listShrink must have run
// for the same size, since order_ says which record goes into each slot. When growing, the old
// records keep their slots and the empty ones follow.
bool RosTrim::writeLog(RecordFile& out, long size) {
  std::printf("\nWriting  ");
  Spinner spinner;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(size) * kLogRecordSize);
  auto add = [&](const RecordBytes& record) {
    bytes.insert(bytes.end(), record.begin(), record.end());
    spinner.step();
  };
  const auto count = static_cast<long>(records_.size());
  if (size < count) {
    for (long slot = 0; slot < size; ++slot) add(records_[order_[static_cast<std::size_t>(slot)]]);
  } else {
    for (const RecordBytes& record : records_) add(record);
    // A log of one record has no second one to model empty slots on.
    const RecordBytes empty = records_.size() >= 2 ? emptySlotFrom(records_[1]) : RecordBytes{};
    for (long slot = count; slot < size; ++slot) add(empty);
  }
  return out.writeAt(0, bytes);
}

int RosTrim::run() {
  if (findExisting(kOldName)) {
    std::printf("log.old found - Aborting!\a\n");
    return kFailed;
  }
  const std::string logDat = found(kLogName);
  RecordFile in;
  if (!in.openRead(logDat)) {
    std::printf("Could not open %s\a\n", logDat.c_str());
    return kFailed;
  }
  if (in.size() < 0 || in.size() % static_cast<std::int64_t>(kLogRecordSize) != 0) {
    std::printf("%s holds %lld bytes, not a whole number of %d-byte records - Aborting!\a\n",
                logDat.c_str(), static_cast<long long>(in.size()),
                static_cast<int>(kLogRecordSize));
    return kFailed;
  }
  Replacement out(kNewName);
  if (!out.create()) {
    std::printf("Could not create %s\a\n", kNewName);
    return kFailed;
  }
  auto config = readSettingLines(found(kConfigName), kConfigLineLength);
  if (!config) {
    std::printf("Could not open %s\a\n", kConfigName);
    return kFailed;
  }
  if (!hasMaxLogTab(*config)) {
    std::printf("Read error on %s, aborting!\a\n", kConfigName);
    return kFailed;
  }

  std::printf("\nRosTrim   Version %s\n", kVersion);
  if (int failure = readLog(in); failure != kDone) return failure;
  std::printf("\n\n\nThere are a total of %ld log entries of which %ld are in use\n",
              static_cast<long>(records_.size()), inUse_);
  std::printf("And %ld are permanent log entries\n", permanent_);
  long size = askNewSize();
  if (size == 0) return kDone;
  if (size < static_cast<long>(records_.size())) {
    listShrink(size);
  } else {
    std::printf("\nSpace for %ld new log entries will be added\n",
                size - static_cast<long>(records_.size()));
  }
  if (!confirm()) return kDone;

  if (!writeLog(out.file(), size) || !out.finish()) {
    std::printf("\nWrite error on %s - log.dat is left as it was\a\n", kNewName);
    return kFailed;
  }
  if (auto failed = removeTables()) {
    std::printf("\nCould not delete %s - log.dat is left as it was\a\n", failed->c_str());
    return kFailed;
  }
  if (!out.install(logDat, kOldName)) {
    std::printf("\nCould not put %s in the place of %s - log.dat is left as it was\a\n", kNewName,
                logDat.c_str());
    return kFailed;
  }
  std::printf("\nDO NOT forget to edit the #MAXLOGTAB entry in %s\n", kConfigName);
  std::printf("It MUST be set to %ld before re-configuring!!\n", size);
  return kDone;
}

}  // namespace

}  // namespace varx::rostrim

int main() {
  // log.dat is rewritten: not while the board (or another tool) runs here.
  varx::HomeLock lock;
  if (!varx::lockHome(lock, "rostrim", ".", stdout)) return varx::rostrim::kFailed;
  return varx::rostrim::RosTrim().run();
}
