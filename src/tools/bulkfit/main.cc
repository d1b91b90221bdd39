// bulkfit: changes the size of msg.dat. It keeps the newest messages that
// fit the new size (all of them when the file grows), writes them from
// offset 0 in ascending order into msg.new, and swaps the files, keeping
// the old one as msg.old. The board is not running meanwhile; it rebuilds
// its indexes at its next start because the saved tables are deleted.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/date_format.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/home_lock.h"
#include "platform/stdin_keyboard.h"
#include "tools/bulkfit/ring.h"
#include "tools/bulkfit/settings.h"

namespace varx::bulkfit {

namespace {

constexpr const char* kVersion = "1.0";
constexpr const char* kConfigName = "config.vrx";
// The largest size askNewSize() takes, in kilobytes.
constexpr long kLargestK = 4999;
constexpr std::size_t kOldestTextChars = 59;
// Width of the progress ruler in columns; readRing() prints it in runs of ten, so it must stay a
// multiple of 10.
constexpr int kRulerWidth = 50;
constexpr int kListedEntries = 10;

// Exit codes.
constexpr int kDone = 0;
constexpr int kCannotStart = 1;
// The sysop turned down the debug listing.
constexpr int kListingRefused = 2;
// Also returned when msg.dat cannot be read, the table would overflow, the saved tables cannot be
// deleted or the files cannot be swapped.
constexpr int kCopyFailed = 3;

struct Options {
  bool debug = false;
  double fudge = 1.25;
};

// False for anything but no argument, -d or -fn.nn.
bool parseOptions(int argc, char** argv, Options& out) {
  if (argc == 1) return true;
  if (argc > 2) return false;
  std::string arg = argv[1];
  if (arg == "-d") {
    out.debug = true;
    return true;
  }
  // A bare -f has no number and is refused.
  if (arg.size() > 2 && arg.compare(0, 2, "-f") == 0) {
    char* end = nullptr;
    double fudge = std::strtod(arg.c_str() + 2, &end);
    // The whole rest of the argument must be a number, so -f1.5x is refused. Writing the test as
    // !(fudge > 0.0) also turns away NaN, which would pass fudge <= 0.0.
    if (*end != '\0' || !(fudge > 0.0) || fudge > 1000.0) return false;
    out.fudge = fudge;
    return true;
  }
  return false;
}

void showUsage() {
  std::printf("\nUsage: bulkfit {-d | -fn.nn}\n");
  std::printf("Where: -d      => debug mode\n");
  std::printf("       -fn.nn  => fudge factor\n");
  std::printf("                  i.e. 1.50 = NMESSAGES * 1.50\n");
}

// A message's date the way the board shows it with #DATESTAMP.
std::string messageDate(const std::string& format, std::time_t when) {
  std::tm tm{};
  if (localtime_r(&when, &tm) == nullptr) return "";
  return formatTime(tm, std::string::npos, format);
}

// How many of the newest messages fit in `limit` bytes, each with its
// start byte, leaving at least one byte over.
std::size_t fitting(const std::vector<MessageSpan>& newestFirst, long long limit) {
  // Stops at the first message that does not fit, even if a smaller, older one would, so the kept
  // messages are an unbroken run of the newest. With a limit of 1024, sizes 500 and 521 take 501 +
  // 522 = 1023 bytes and both fit; with 522 the total is 1024 and only the first is kept.
  long long total = 0;
  std::size_t count = 0;
  for (const MessageSpan& m : newestFirst) {
    if (total + m.size + 1 >= limit) break;
    total += m.size + 1;
    ++count;
  }
  return count;
}

// One resizing from the first question to the swap, driven by run(). readRing() fills ring_ and
// table_, run() sorts table_, and only then do the other steps hold, because they take index 0 as
// the newest message. Spans in table_ are offsets into ring_, so the two must stay together. The
// int methods return an exit code, kDone meaning go on.
class BulkFit {
 public:
  BulkFit(const Options& options, const Settings& settings)
      : options_(options), settings_(settings) {}
  int run();

 private:
  // The size asked for; 0 when the sysop quits.
  long askNewSize();
  int readRing(RecordFile& in);
  bool confirmListing();
  bool confirmOldest(const MessageSpan& oldest);
  int rewrite(Replacement& out, std::size_t keep, long newK);

  Options options_;
  Settings settings_;
  StdinKeyboard keys_;
  // Empty until readRing() loads it; Ring::at() divides by the length, so nothing may be read from
  // it before then.
  Ring ring_{{}};
  std::vector<MessageSpan> table_;  // newest first
};

long BulkFit::askNewSize() {
  for (;;) {
    std::printf("\nEnter the message base size (in KiloBytes) or q to quit ");
    auto answer = keys_.line();
    // The end of input counts as quitting, or the loop would ask forever. 0 can stand for quitting
    // because accepted sizes start at 1.
    if (!answer) return 0;
    std::string text = trimmedAnswer(*answer);
    if (text == "q" || text == "Q") return 0;
    long k = typedNumber(text);
    if (k >= 1 && k <= kLargestK && k != settings_.messageK) return k;
    std::printf("You can't do that!\n");
  }
}

int BulkFit::readRing(RecordFile& in) {
  // The most messages accepted: #NMESSAGES 1000 with the default 1.25 allows 1250.
  const auto capacity =
      static_cast<long>(static_cast<double>(settings_.nMessages) * options_.fudge);
  if (options_.debug) {
    std::printf("%ld bytes used for %ld table entries\n",
                capacity * static_cast<long>(sizeof(MessageSpan)), capacity);
  }
  std::printf("\nReading all message data . . .\n");
  for (int i = 0; i < kRulerWidth / 10; ++i) std::printf("__________");
  std::printf("\n^");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(in.size(), 0)));
  if (!in.readAt(0, bytes)) {
    std::printf("Read error on msg.dat\n");
    return kCopyFailed;
  }
  ring_ = Ring(std::move(bytes));

  long count = 0;
  int caret = 0;
  RingContents found = walkRing(ring_, [&](const MessageSpan& m) {
    // The first message over the limit ends the walk, and count, now capacity + 1, tells the code
    // below why it ended.
    if (++count > capacity) return false;
    // The offset is below the ring length, so the column runs from 0 to 49; a message halfway
    // through the file gives 25.
    int column = static_cast<int>(static_cast<long long>(m.offset) * kRulerWidth /
                                  static_cast<long long>(ring_.length()));
    // Backs over the caret, blanks it and prints it one column further right.
    for (; caret < column; ++caret) std::printf("\b ^");
    int key = keys_.pollKey();
    if (key == 'd' || key == 'D') options_.debug = !options_.debug;
    if (options_.debug) {
      std::printf("\nMessage %lu at %lu, %lu bytes%s, fields %s\n",
                  static_cast<unsigned long>(m.number), static_cast<unsigned long>(m.offset),
                  static_cast<unsigned long>(m.size), m.wraps ? " (wraps)" : "",
                  glimpse(ring_, m, 0).letters.c_str());
    }
    return true;
  });
  if (count > capacity) {
    std::printf("Maximum messages for table EXCEEDED!\a\n");
    std::printf("Use the -f command line option\n");
    return kCopyFailed;
  }
  for (; caret < kRulerWidth - 1; ++caret) std::printf("\b ^");
  std::printf("\n%ld messages read\n", count);
  if (found.damaged + found.duplicates > 0) {
    std::printf("%ld damaged or repeated message headers passed over (msg.old keeps them)\n",
                found.damaged + found.duplicates);
  }
  // Set only after a complete walk, still in file order.
  table_ = std::move(found.messages);
  return kDone;
}

bool BulkFit::confirmListing() {
  int shown = std::min<int>(kListedEntries, static_cast<int>(table_.size()));
  std::printf("\n");
  for (int i = 0; i < shown; ++i) {
    const MessageSpan& m = table_[i];
    std::printf("%2d: message %lu at %lu, %lu bytes%s\n", i, static_cast<unsigned long>(m.number),
                static_cast<unsigned long>(m.offset), static_cast<unsigned long>(m.size),
                m.wraps ? " (wraps)" : "");
  }
  std::printf("is this ok? ");
  auto answer = keys_.line();
  // No answer at the end of input counts as a refusal.
  std::string text = answer ? trimmedAnswer(*answer) : "";
  return text == "y" || text == "Y";
}

// Shows the oldest message that would survive, so the sysop can judge what is purged. Any answer
// but y, d included, returns false and makes run() ask for another size.
bool BulkFit::confirmOldest(const MessageSpan& oldest) {
  MessageGlimpse seen = glimpse(ring_, oldest, kOldestTextChars);
  if (seen.date) {
    std::printf("\nOldest Message: \n%s\n", messageDate(settings_.dateStamp, *seen.date).c_str());
  } else {
    std::printf("\nOldest Message: \n");
    std::printf("Date Extraction failure\n");
  }
  std::printf("%s\n", seen.text.c_str());
  std::printf("Is this OK? (Y/N) ");
  auto answer = keys_.line();
  std::string text = answer ? trimmedAnswer(*answer) : "";
  if (text == "y" || text == "Y") return true;
  if (text == "d" || text == "D") options_.debug = !options_.debug;
  return false;
}

int BulkFit::rewrite(Replacement& out, std::size_t keep, long newK) {
  std::printf("\nRe-writing existing data . . .");
  const long long oldBytes = settings_.messageK * 1024LL;
  const long long newBytes = newK * 1024LL;
  // The part written in one go; when the file grows, the blocks past the old size are cleared
  // separately below.
  const auto copied = static_cast<std::size_t>(std::min(oldBytes, newBytes));
  std::vector<std::uint8_t> image;
  image.reserve(copied);
  // Counts down from keep - 1 to 0, oldest kept message first, and does nothing when keep is 0. A
  // span leaves out its start byte, so that is put back, and copy() joins a message that wrapped
  // into one piece.
  for (std::size_t i = keep; i-- > 0;) {
    image.push_back(kStartByte);
    ring_.copy(table_[i].offset, table_[i].size, image);
  }
  // The kept messages came out of the old file, and the purge left them
  // room in the new one, so they always fit.
  bool fits = image.size() <= copied;
  // The rest is filled with zeros, which are not start bytes, so no old message can be found
  // there. The fit is tested beforehand because this would cut an overlong image short unnoticed.
  image.resize(copied, 0);
  if (!fits || !out.file().writeAt(0, image)) {
    std::printf("Write error on msg.new\n");
    return kCopyFailed;
  }
  if (newBytes > oldBytes) {
    std::printf("\nClearing New Blocks . . .");
    const std::vector<std::uint8_t> zeros(64 * 1024, 0);
    // Growing from 1000 to 1100 KB writes 64 KB and then the remaining 36 KB.
    for (long long at = oldBytes; at < newBytes;) {
      std::size_t n = static_cast<std::size_t>(
          std::min<long long>(static_cast<long long>(zeros.size()), newBytes - at));
      if (!out.file().writeAt(at, std::span(zeros).first(n))) {
        std::printf("Write Error during expansion!\n");
        return kCopyFailed;
      }
      at += static_cast<long long>(n);
    }
  }
  if (!out.finish()) {
    std::printf("Write error on msg.new\n");
    return kCopyFailed;
  }
  return kDone;
}

int BulkFit::run() {
  const std::string dir = messageDirectory(settings_);
  const std::string msgDat =
      findExisting(joinPath(dir, "msg.dat")).value_or(joinPath(dir, "msg.dat"));
  const std::string msgOld = joinPath(dir, "msg.old");
  const std::string msgNew = joinPath(dir, "msg.new");
  // The old msg.dat is to take this name, so an earlier copy stops the run before any question is
  // asked.
  if (findExisting(msgOld)) {
    std::printf("msg.old found - Aborting!\a\n");
    return kCannotStart;
  }
  RecordFile in;
  if (!in.openRead(msgDat)) {
    std::printf("Could not open %s\a\n", msgDat.c_str());
    return kCannotStart;
  }
  const long long expected = settings_.messageK * 1024LL;
  // rewrite() takes the old size from the setting and not from the file, so the two must agree
  // exactly: #MESSAGEK 1000 needs 1024000 bytes.
  if (in.size() != expected) {
    std::printf("%s holds %lld bytes, but #MESSAGEK %ld makes it %lld - Aborting!\a\n",
                msgDat.c_str(), static_cast<long long>(in.size()), settings_.messageK, expected);
    return kCannotStart;
  }

  std::printf("\nBulkFit  Version %s\n\n", kVersion);
  std::printf("Current Settings are:\n\n");
  std::printf(" Message base size (in KiloBytes) => %ld\n", settings_.messageK);
  std::printf(" Number of messages               => %ld\n", settings_.nMessages);
  long newK = askNewSize();
  if (newK == 0) return kDone;

  Replacement out(msgNew);
  if (!out.create()) {
    std::printf("Could not create %s\a\n", msgNew.c_str());
    return kCannotStart;
  }
  if (int failure = readRing(in); failure != kDone) return failure;
  std::printf("\nSorting table . . .");
  // The walk follows file positions, and in a ring the newest message may lie anywhere. Numbers
  // are unique here, since walkRing() drops repeats.
  std::sort(table_.begin(), table_.end(),
            [](const MessageSpan& a, const MessageSpan& b) { return a.number > b.number; });
  if (options_.debug && !confirmListing()) return kListingRefused;

  std::size_t keep = table_.size();
  // Runs only while the file is to shrink; a larger size given on a later pass ends the loop with
  // every message kept.
  while (newK < settings_.messageK) {
    const long long limit = newK * 1024LL;
    std::printf("\nVerifying NEWK as %ld\n", newK);
    std::printf("%lld Bytes is the new limit\n", limit);
    std::printf("\nCalculating purge . . .");
    keep = fitting(table_, limit);
    // Nothing would be purged, so there is nothing to confirm. An empty table also leaves here,
    // before keep - 1 is used as an index.
    if (keep == table_.size()) break;
    if (keep == 0) {
      std::printf("\nNot even the newest message fits in %lld bytes\n", limit);
    } else if (confirmOldest(table_[keep - 1])) {
      break;
    }
    newK = askNewSize();
    if (newK == 0) return kDone;
    keep = table_.size();
  }

  if (int failure = rewrite(out, keep, newK); failure != kDone) return failure;
  // The saved tables go before the swap. If the run stopped between the two steps, the board would
  // rebuild its indexes from the old msg.dat; in the other order it could load indexes that point
  // into the old layout.
  if (auto failed = removeTables()) {
    std::printf("\nCould not delete %s - msg.dat is left as it was\a\n", failed->c_str());
    return kCopyFailed;
  }
  if (!out.install(msgDat, msgOld)) {
    std::printf("\nCould not put %s in the place of %s - msg.dat is left as it was\a\n",
                msgNew.c_str(), msgDat.c_str());
    return kCopyFailed;
  }
  std::printf("\nDO NOT forget to edit the #MESSAGEK and #NMESSAGES entries in %s\n", kConfigName);
  std::printf("#MESSAGEK MUST be set to %ld and\n", newK);
  // Five messages to the kilobyte: a size of 1000 prints 5000.
  std::printf("#NMESSAGES SHOULD be set to %ld before re-configuring!!\n", newK * 5);
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    showUsage();
    return kDone;
  }
  // msg.dat is rewritten: not while the board (or another tool) runs here.
  HomeLock lock;
  // Taken before the settings are read and held in a local, so it lasts until run() has returned.
  if (!lockHome(lock, "bulkfit", ".", stdout)) return kCannotStart;
  Settings settings;
  const std::string config = findExisting(kConfigName).value_or(kConfigName);
  switch (readSettings(config, settings)) {
    case SettingsRead::kNoFile:
      std::printf("Could not open %s\a\n", kConfigName);
      return kCannotStart;
    case SettingsRead::kMissingKeyword:
      std::printf("Missing a keyword! Aborting\a\n");
      return kCannotStart;
    case SettingsRead::kOk:
      break;
  }
  return BulkFit(options, settings).run();
}

}  // namespace varx::bulkfit

int main(int argc, char** argv) {
  return varx::bulkfit::main(argc, argv);
}
