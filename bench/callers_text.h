// Message text as callers write it, the same every run: the benchmark table's
// message base and the output layer's benchmark put out the same kind of text.
#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

namespace varx::bench {

// Sentences picked at random, a paragraph now and then, 250 to 410 bytes and
// a line end.
inline std::string callersText(std::mt19937& random) {
  static const char* const kSentences[] = {
      "The meeting of the users' group moves to the library on Thursday, at seven. ",
      "Bring your own disks; the copier is broken again and the sysop promises nothing. ",
      "Questions go to the Aide room, not to private mail, so that everyone can read them. ",
      "Has anyone got the new terminal program to work at 2400 with the old modem? ",
      "I had to lower the speed, and now the file area takes all night. ",
  };
  std::uniform_int_distribution<std::size_t> length(250, 410);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kSentences) - 1);
  std::size_t want = length(random);
  std::string text;
  while (text.size() < want) {
    text += kSentences[pick(random)];
    if (random() % 4 == 0) text += "\n ";
  }
  text.resize(want);
  return text + "\n";
}

}  // namespace varx::bench
