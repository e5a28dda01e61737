// Malformed files and failing disks met inside the game: each row is one bad input, what
// the caller is shown, and the check that nothing was lost.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "combat/challenge.h"
#include "players/maintenance.h"
#include "players/node_claim.h"
#include "players/player_file.h"
#include "players/presence.h"
#include "support/faulty_files.h"
#include "support/players_support.h"
#include "support/test_game.h"
#include "town/other_places.h"

namespace {

// The fixed seed gives the same bytes on every run, so a row that fails on junk fails again on the
// same junk.
std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 draw(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(draw() & 0xFF);
  return bytes;
}

std::string bytes_of(const PlayerRecord& record) {
  const PlayerBytes bytes = encode_player(record);
  return std::string(bytes.begin(), bytes.end());
}

class Board : public TestGame {
 public:
  Board() {
    me = make_player("me", "Me");
    set_text(me.last_played, stamp_days_ago(*this, 0));
    me.moves = 5;
    game.current = me;
    // The player in memory now differs from me, the record the rows write, so a save that reached
    // the disk would show up in players_untouched.
    game.current.experience = 4321;
    game.current_bank_on_disk = me.bank;
    game.file_system = &files;
  }
  std::vector<std::string> handles() const {
    std::vector<std::string> out;
    for (const auto& r : players()) out.emplace_back(text_of(r.handle));
    return out;
  }
  PlayerRecord me;
  FaultyFileSystem files;
  std::string before;  // NOCTRA.PLR as the row wrote it
};

// set_up lays out the files, faults and keys, act runs the game code, and shown must appear
// somewhere in the output. ends_door tells whether act is expected to end the call with an
// errorlevel or to return normally.
struct Row {
  const char* name;
  std::function<void(Board&)> set_up;
  std::function<void(Board&)> act;
  const char* shown;
  bool ends_door;
  std::function<void(const Board&)> nothing_lost;
};

// Compares byte for byte with the copy taken between set_up and act, so it suits only rows whose
// act must leave the player file as it was.
void players_untouched(const Board& b) {
  EXPECT_EQ(b.read_file("NOCTRA.PLR"), b.before);
}

const Row kRows[] = {
    {"3RDPARTY.DAT with missing lines",
     [](Board& b) {
       b.write_players({b.me});
       b.write_file("3RDPARTY.DAT", "1\r\nA door with no command\r\n");
       b.types("1\r0\r");
     },
     [](Board& b) { visit_other_places(b.game); }, "Where do you want to go? ", false,
     [](const Board& b) {
       EXPECT_EQ(b.text().find("A door with no command"), std::string::npos);
       EXPECT_EQ(b.record(0).moves, 5) << "no move spent on nothing";
     }},
    {"FITE file shorter than a message",
     [](Board& b) {
       b.write_players({b.me});
       b.write_file("FITE0001.DAT", "garbage");
     },
     [](Board& b) { check_challenge(b.game); }, "Waiting for response...\n\r", false,
     [](const Board& b) {
       // The malformed challenge must be removed, or the next check would meet it again.
       EXPECT_FALSE(b.exists("FITE0001.DAT"));
       players_untouched(b);
     }},
    {"FITE file longer than a message",
     [](Board& b) {
       b.write_players({b.me});
       b.write_file("FITE0001.DAT", random_bytes(1000, 3));
     },
     [](Board& b) { check_challenge(b.game); }, "Waiting for response...\n\r", false,
     [](const Board& b) {
       EXPECT_FALSE(b.exists("FITE0001.DAT"));
       players_untouched(b);
     }},
    {"player file with a partial last record",
     [](Board& b) {
       PlayerRecord other = b.me;
       set_text(other.handle, "Other");
       // Two whole records and 100 stray bytes: maintenance must keep both players and drop the
       // tail, leaving exactly 2 * kPlayerRecordSize bytes.
       b.write_file("NOCTRA.PLR", bytes_of(b.me) + bytes_of(other) + random_bytes(100, 5));
     },
     [](Board& b) { run_maintenance(b.game); }, "Performing Maintenance... done.", false,
     [](const Board& b) {
       EXPECT_EQ(b.handles(), (std::vector<std::string>{"Me", "Other"}));
       EXPECT_EQ(b.read_file("NOCTRA.PLR").size(), 2 * kPlayerRecordSize);
     }},
    {"player file of random bytes around a player",
     [](Board& b) {
       // Junk as long as three records puts Me on a record boundary, where it is read as the
       // fourth record. The junk before it and the 60 bytes after it must not turn into players.
       b.write_file("NOCTRA.PLR",
                    random_bytes(3 * kPlayerRecordSize, 9) + bytes_of(b.me) + random_bytes(60, 11));
     },
     [](Board& b) { run_maintenance(b.game); }, "Performing Maintenance... done.", false,
     [](const Board& b) { EXPECT_EQ(b.handles(), std::vector<std::string>{"Me"}); }},
    {"full disk during a save",
     [](Board& b) {
       b.write_players({b.me});
       // The fault starts at the first write to the player file and stays for the later ones, so
       // trying again cannot succeed.
       b.files.fail(FileOp::Write, "NOCTRA.PLR", 1, Fault::ShortWrite, kEveryCallAfter);
       b.types(" ");
     },
     [](Board& b) { save_current_player(b.game); },
     "Player Data File Not Found -- Inform SysOp\n\r", true, players_untouched},
    {"full disk during maintenance",
     [](Board& b) {
       PlayerRecord gone = make_player("gone", "Gone");
       set_text(gone.last_played, stamp_days_ago(b, 90));
       b.write_players({gone, b.me});
       b.files.fail(FileOp::Write, "NOCTRA.TMP", 1, Fault::NoSpace, kEveryCallAfter);
     },
     [](Board& b) { run_maintenance(b.game); }, "Performing Maintenance... done.", false,
     [](const Board& b) {
       // The old file must stay whole, Gone included, when the temporary file cannot be written,
       // and that temporary file must not be left behind.
       players_untouched(b);
       EXPECT_FALSE(b.exists("NOCTRA.TMP"));
     }},
    {"unwritable game directory",
     [](Board& b) {
       b.write_players({b.me});
       b.files.make_read_only();
       b.types(" ");
     },
     [](Board& b) {
       claim_node(b.game);
       run_maintenance(b.game);
     },
     "Error while creating a temporary data file\n\r", true,
     [](const Board& b) {
       players_untouched(b);
       EXPECT_FALSE(b.exists("NODE0001.DAT"));
     }},
};

TEST(BadInputInGame, EachRowIsAnsweredAndLosesNothing) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // A new Board for each row keeps files, faults and output from carrying over to the next.
    Board b;
    row.set_up(b);
    // Read after set_up, which writes the file, and before act, which might change it.
    b.before = b.read_file("NOCTRA.PLR");
    const auto ended = b.run([&] { row.act(b); });
    EXPECT_EQ(ended.has_value(), row.ends_door);
    if (ended) {
      EXPECT_EQ(*ended, kit::kErrorlevelFileError);
    }
    EXPECT_NE(b.text().find(row.shown), std::string::npos) << b.text();
    // Checked for every row, so a lock may not outlast the act whether it returned or ended the
    // call.
    EXPECT_FALSE(lock_present(b));
    row.nothing_lost(b);
  }
}

}  // namespace
