// Real processes sharing one player file: savers on their own slots while another
// process runs the maintenance over and over.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "kit/clock.h"
#include "kit/connection.h"
#include "kit/door_kit.h"
#include "output/screen_helpers.h"
#include "players/maintenance.h"
#include "players/node_claim.h"
#include "players/player_file.h"
#include "players/presence.h"
#include "support/test_game.h"

namespace {

// Real time, with the lock's "seconds" halved so contention stays cheap while the waits
// still really wait for the other process. A waiter's ten seconds stay five: far longer
// than any holder keeps the lock here, even on a machine so loaded that a holder waits
// a while to be run.
class QuickClock : public kit::Clock {
 public:
  int64_t ticks() override { return static_cast<int64_t>(millis() * kit::kTicksPerSecond / 500.0); }
  std::time_t now() override { return real_.now(); }
  int64_t millis() override { return real_.millis(); }
  bool wait_for_input(int, int limit_ms) override {
    ::poll(nullptr, 0, limit_ms / 2 + 1);
    return false;
  }
  bool wait_for_lock(int fd, struct flock& range, int limit_ms) override {
    return real_.wait_for_lock(fd, range, limit_ms / 2 + 1);
  }

 private:
  kit::RealClock real_;
};

constexpr int kSavers = 4;
constexpr int kRounds = 400;
constexpr int kMaintenanceRuns = 100;
constexpr int kBystanders = 4;  // players not online, after the savers' slots

// These processes run on the real clock: their players last played today.
PlayerRecord fresh(const std::string& bbs_name, const std::string& handle) {
  PlayerRecord r = make_player(bbs_name, handle);
  set_text(r.last_played, stamp_of(std::time(nullptr)));
  return r;
}

PlayerRecord saver_record(int slot, int round) {
  PlayerRecord r = fresh("saver" + std::to_string(slot), "Saver " + std::to_string(slot));
  r.experience = static_cast<int16_t>(round);
  r.bank = slot * 100000 + round;
  r.on_hand = -r.bank;
  return r;
}

// Runs in the child: what it returns becomes its exit status.
template <typename F>
int in_child_game(const std::filesystem::path& dir, F&& work) {
  QuickClock clock;
  kit::DoorKit door(clock);
  // A key for the way back to the BBS, should a child give up: it then ends (and the
  // test fails on its status) instead of waiting for a caller who never types.
  auto line = std::make_unique<kit::ScriptedConnection>();
  line->type(" ");
  door.use_connection(std::move(line));
  door.dir = dir;
  door.settings.read_door_information = false;
  door.session.minutes_left = 600;
  door.init();
  Game game(door);
  game.dir = dir;
  try {
    return work(game);
  } catch (const kit::DoorExit&) {
    return 100;
  }
}

// The record in front of the savers, which the maintenance drops once they have left.
constexpr int kFirstSaverSlot = 1;

// A caller in the game on node slot+1: its presence file names its slot. Says so on
// ready once it does, then saves and re-reads its own record round after round, and
// stays in the game until maintenance_done reaches its end: the maintenance must have
// found every saver in the game, however fast the rounds went.
int save_rounds(Game& game, int slot, int ready, int maintenance_done) {
  int faults = 0;
  game.node_number = static_cast<int16_t>(slot + 1);
  claim_node(game);
  write_presence(game, static_cast<int16_t>(slot));
  if (::write(ready, "r", 1) != 1) return 98;
  ::close(ready);
  game.current_slot = static_cast<int16_t>(slot);
  game.current = saver_record(slot, 0);
  game.current_bank_on_disk = game.current.bank;
  for (int round = 1; round <= kRounds; ++round) {
    game.current = saver_record(slot, round);
    save_current_player(game);
    reload_current_player(game);
    const PlayerRecord expected = saver_record(slot, round);
    if (encode_player(game.current) != encode_player(expected)) ++faults;
  }
  char byte;
  if (::read(maintenance_done, &byte, 1) != 0) return 99;
  before_exit(game);
  return faults > 97 ? 97 : faults;
}

TEST(PlayerFileProcesses, SaversAndMaintenanceNeverLoseOrTearARecord) {
  TestGame t;
  // Gone and Old are due to be dropped, which would move every saver's record: the
  // maintenance must leave them while the savers are in the game.
  std::vector<PlayerRecord> records;
  records.push_back(make_player("~~~~~~~DELETED~~~~~~~", "Gone"));
  for (int i = 0; i < kSavers; ++i) records.push_back(saver_record(kFirstSaverSlot + i, 0));
  for (int i = 0; i < kBystanders; ++i) records.push_back(fresh("by" + std::to_string(i), "By"));
  PlayerRecord old = make_player("old", "Old");
  set_text(old.last_played, "01-01-99");
  records.push_back(old);
  t.write_players(records);

  const auto started = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  int ready[2];
  int done[2];  // closed by the test once the maintenance has finished
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  for (int i = 0; i < kSavers; ++i) {
    const int slot = kFirstSaverSlot + i;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      ::close(done[1]);
      ::_exit(
          in_child_game(t.dir, [&](Game& g) { return save_rounds(g, slot, ready[1], done[0]); }));
    }
    children.push_back(pid);
  }
  ::close(done[0]);
  ::close(ready[1]);
  char byte;
  for (int i = 0; i < kSavers; ++i) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  pid_t keeper = ::fork();
  ASSERT_GE(keeper, 0);
  if (keeper == 0) {
    ::close(done[1]);
    ::_exit(in_child_game(t.dir, [](Game& g) {
      for (int i = 0; i < kMaintenanceRuns; ++i) run_maintenance(g);
      return 0;
    }));
  }

  auto expect_clean_exit = [](pid_t pid) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "process " << pid << ": records read back wrong";
  };
  expect_clean_exit(keeper);
  ::close(done[1]);  // the savers may leave now
  for (pid_t pid : children) expect_clean_exit(pid);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("seconds", std::to_string(seconds));

  const std::string bytes = t.read_file("NOCTRA.PLR");
  EXPECT_EQ(bytes.size() % 172, 0u);
  std::vector<PlayerRecord> after = t.players();
  ASSERT_EQ(after.size(), records.size()) << "records moved while the savers played";
  for (int i = 0; i < kSavers; ++i) {
    const int slot = kFirstSaverSlot + i;
    EXPECT_EQ(encode_player(after[slot]), encode_player(saver_record(slot, kRounds))) << slot;
  }
  for (int i = 0; i < kBystanders; ++i) {
    const std::size_t at = kFirstSaverSlot + kSavers + i;
    EXPECT_EQ(encode_player(after[at]), encode_player(records[at]));
  }
  EXPECT_FALSE(t.exists("NOCTRA.PLX"));
  EXPECT_FALSE(t.exists("NOCTRA.TMP"));
  for (int i = 0; i < kSavers; ++i) EXPECT_FALSE(t.exists(presence_file_name(int16_t(i + 2))));

  // Everybody has left: the next start closes the gaps.
  t.clock.set_now(std::time(nullptr));
  run_maintenance(t.game);
  after = t.players();
  ASSERT_EQ(after.size(), static_cast<std::size_t>(kSavers + kBystanders));
  EXPECT_EQ(text_of(after[0].handle), "Saver 1");
}

}  // namespace
