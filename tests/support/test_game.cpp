/*
 * Adds a Game that shares the test door's directory, and moves player records to and from the
 * player file as back-to-back encodings, so a slot is a record's index there.
 */
#include "support/test_game.h"

#include <utility>

TestGame::TestGame() : TestGame(std::make_unique<kit::ScriptedConnection>()) {}

TestGame::TestGame(std::unique_ptr<kit::ScriptedConnection> scripted)
    : TestDoor(std::move(scripted)) {
  game.dir = dir;
  game.node_number = 1;
  game.random.set_seed(1234);
}

void TestGame::write_players(const std::vector<PlayerRecord>& records) const {
  std::string bytes;
  for (const auto& r : records) {
    auto b = encode_player(r);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  write_file("NOCTRA.PLR", bytes);
}

std::vector<PlayerRecord> TestGame::players() const {
  std::string bytes = read_file("NOCTRA.PLR");
  std::vector<PlayerRecord> records;
  // A partial record at the end of the file is left out.
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    records.push_back(decode_player(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
  }
  return records;
}

PlayerRecord TestGame::record(int slot) const {
  // at() throws for a slot past the last whole record; a negative slot becomes a huge index and
  // throws too.
  return players().at(static_cast<std::size_t>(slot));
}
