// A board with a fresh msg.dat of a chosen size, built as the configuration
// builds it: an empty ring, then the index walked from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/records.h"
#include "messages/message_base.h"
#include "messages/msg_tab.h"
#include "store/data_files.h"
#include "support/scenario.h"

namespace varx::test {

class Ring {
 public:
  Ring(int messageK, int nMessages) {
    Board& b = board();
    b.settings.config.messageK = static_cast<std::uint16_t>(messageK);
    b.settings.config.nMessages = static_cast<std::uint16_t>(nMessages);
    b.settings.config.maxText = 8000;
    b.settings.config.nodeName = "Testnode";
    RecordFile created;
    created.create(path());
    created.close();
    openMessageFile(b, path());
    zapMsgFil(b);
    b.messages.msgTab.allocate(static_cast<std::size_t>(nMessages));
    rebuildMsgTab(b, false);
  }

  Board& board() { return scenario_.board(); }
  std::string consoleText() const { return scenario_.consoleText(); }
  TempHome& home() { return scenario_.home(); }
  ConfigRecord& config() { return board().settings.config; }
  std::string path() { return scenario_.home().file("msg.dat"); }
  std::vector<std::uint8_t> bytes() {
    std::string text = scenario_.home().read("msg.dat");
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }
  // Bytes written straight into msg.dat, as damage or a hand-made ring.
  void poke(std::int64_t offset, std::string_view bytes) {
    board().messages.msgFile.file.writeAt(
        offset, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }

  // Writes a message with `text` in `room`; returns its number.
  std::uint32_t post(std::string text, std::uint8_t room = 0) {
    MessageBuffer& m = board().messages.msgBuf;
    m.clear();
    m.room = room;
    m.author = "Author";
    m.text = std::move(text);
    writeMessage(board(), m);
    return board().settings.config.newestMessage;
  }

  // Reads the header and text at `offset` into a fresh buffer.
  MessageBuffer readAt(std::int64_t offset) {
    MessageBuffer m;
    seekMessage(board(), offset);
    readHeader(board(), m);
    readText(board(), m);
    return m;
  }
  MessageBuffer readNumber(std::uint32_t number) {
    return readAt(board().messages.msgTab.entries[number - config().msgTabBase].location);
  }

 private:
  Scenario scenario_{false};
};

}  // namespace varx::test
