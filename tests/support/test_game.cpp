#include "support/test_game.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

TestGame::TestGame() {
  char pattern[] = "/tmp/noctra-test-XXXXXX";
  dir = ::mkdtemp(pattern);
  auto scripted = std::make_unique<kit::ScriptedConnection>();
  line = scripted.get();
  door.use_connection(std::move(scripted));
  door.dir = dir;
  door.settings.read_door_information = false;
  door.settings.program_name = "NOCTRA";
  door.session.caller_name = "Test Caller";
  door.session.board_name = "Test BBS";
  door.session.kit_node = 1;
  door.session.connect_speed = 38400;
  door.session.ansi_on = true;
  door.session.minutes_left = 60;
  door.init();
  game.dir = dir;
  game.node_number = 1;
  game.random.set_seed(1234);
}

TestGame::~TestGame() {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

std::string TestGame::text() const {
  return strip_codes(output());
}

void TestGame::write_file(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestGame::read_file(std::string_view name) const {
  std::ifstream in(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TestGame::exists(std::string_view name) const {
  return std::filesystem::exists(path(name));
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
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    records.push_back(decode_player(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
  }
  return records;
}

PlayerRecord TestGame::record(int slot) const {
  return players().at(static_cast<std::size_t>(slot));
}

int count_of(std::string_view text, std::string_view what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string strip_codes(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;
      continue;
    }
    if (c == 0x16 && i + 2 < bytes.size() && bytes[i + 1] == 0x01) {
      i += 2;
      continue;
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

PlayerRecord make_player(std::string_view bbs_name, std::string_view handle, bool vampire) {
  PlayerRecord r;
  set_text(r.bbs_name, bbs_name);
  set_text(r.handle, handle);
  r.sex = 'M';
  set_text(r.last_played, "12-22-125");
  set_text(r.birth_date, "02-07-72");
  set_text(r.last_attacker, "~");
  r.level = 1;
  r.is_vampire = vampire ? 1 : 0;
  r.plays_today = 1;
  r.hit_points = r.max_hit_points = 45;
  r.moves = r.max_moves = 25;
  r.strength = r.intelligence = r.wisdom = r.dexterity = r.constitution = r.charisma = 10;
  r.willpower = 10;
  r.humanity = vampire ? 9 : 10;
  r.faith = vampire ? 0 : 5;
  r.thirst = vampire ? 5 : 0;
  r.ingenuity = (2 * r.intelligence + r.wisdom + 10) / 7;
  r.bank = 120;
  r.on_hand = 20;
  return r;
}
