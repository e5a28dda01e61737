// Real processes sharing one player file: savers on their own slots while another
// process runs the maintenance over and over.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "kit/clock.h"
#include "kit/connection.h"
#include "kit/door_kit.h"
#include "players/maintenance.h"
#include "players/player_file.h"
#include "support/test_game.h"

namespace {

// Real time, with the lock's "seconds" shortened fifty-fold so contention stays cheap
// while the waits still really wait for the other process.
class QuickClock : public kit::Clock {
 public:
  int64_t ticks() override { return static_cast<int64_t>(millis() * kit::kTicksPerSecond / 20.0); }
  std::time_t now() override { return real_.now(); }
  int64_t millis() override { return real_.millis(); }
  bool wait_for_input(int, int limit_ms) override {
    ::poll(nullptr, 0, limit_ms / 50 + 1);
    return false;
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
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year);
  set_text(r.last_played, stamp);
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
  door.use_connection(std::make_unique<kit::ScriptedConnection>());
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

int save_rounds(Game& game, int slot) {
  int faults = 0;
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
  return faults > 99 ? 99 : faults;
}

TEST(PlayerFileProcesses, SaversAndMaintenanceNeverLoseOrTearARecord) {
  TestGame t;
  std::vector<PlayerRecord> records;
  for (int slot = 0; slot < kSavers; ++slot) records.push_back(saver_record(slot, 0));
  for (int i = 0; i < kBystanders; ++i) records.push_back(fresh("by" + std::to_string(i), "By"));
  // Dropped by the first maintenance; nothing before them moves.
  records.push_back(make_player("~~~~~~~DELETED~~~~~~~", "Gone"));
  PlayerRecord old = make_player("old", "Old");
  set_text(old.last_played, "01-01-99");
  records.push_back(old);
  t.write_players(records);

  const auto started = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  for (int slot = 0; slot < kSavers; ++slot) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ::_exit(in_child_game(t.dir, [slot](Game& g) { return save_rounds(g, slot); }));
    children.push_back(pid);
  }
  pid_t keeper = ::fork();
  ASSERT_GE(keeper, 0);
  if (keeper == 0) {
    ::_exit(in_child_game(t.dir, [](Game& g) {
      for (int i = 0; i < kMaintenanceRuns; ++i) run_maintenance(g);
      return 0;
    }));
  }
  children.push_back(keeper);

  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "process " << pid << ": records read back wrong";
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("seconds", std::to_string(seconds));

  const std::string bytes = t.read_file("NOCTRA.PLR");
  EXPECT_EQ(bytes.size() % 172, 0u);
  const std::vector<PlayerRecord> after = t.players();
  ASSERT_EQ(after.size(), static_cast<std::size_t>(kSavers + kBystanders));
  for (int slot = 0; slot < kSavers; ++slot) {
    EXPECT_EQ(encode_player(after[slot]), encode_player(saver_record(slot, kRounds))) << slot;
  }
  for (int i = 0; i < kBystanders; ++i) {
    EXPECT_EQ(encode_player(after[kSavers + i]), encode_player(records[kSavers + i]));
  }
  EXPECT_FALSE(t.exists("NOCTRA.PLX"));
  EXPECT_FALSE(t.exists("NOCTRA.TMP"));
}

}  // namespace
