// Player file costs against the plain file operations they are built on.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "kit/clock.h"
#include "kit/connection.h"
#include "kit/door_kit.h"
#include "players/find_other.h"
#include "players/maintenance.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "players/player_list.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRecords = 100000;

// A game on a silent caller in a fresh directory, on the fake clock.
struct BenchGame {
  BenchGame() {
    door.use_connection(std::make_unique<kit::ScriptedConnection>());
    door.dir = dir;
    door.settings.read_door_information = false;
    door.session.minutes_left = 600;
    door.init();
    game.dir = dir;
    clock.set_now(std::time(nullptr));
  }

  std::filesystem::path path(const char* name) const { return dir / name; }

  // kRecords players who all played today; the last is the one looked for.
  void write_players(int count) {
    std::time_t now = clock.now();
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year);
    std::vector<unsigned char> bytes;
    for (int i = 0; i < count; ++i) {
      PlayerRecord r;
      set_text(r.bbs_name, i == count - 1 ? "Wanted Caller" : "Caller " + std::to_string(i));
      set_text(r.handle, "Handle " + std::to_string(i));
      set_text(r.last_played, stamp);
      const PlayerBytes b = encode_player(r);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    FileHandle file =
        FileHandle::open(real_file_system(), path("NOCTRA.PLR"), O_WRONLY | O_CREAT | O_TRUNC);
    (void)file.write_all(bytes.data(), bytes.size());
  }

  kit::FakeClock clock;
  kit::DoorKit door{clock};
  Game game{door};
  TempDir temp{"noctra-bench"};
  std::filesystem::path dir = temp.path();
};

void BM_PlayerFindCaller(benchmark::State& state) {
  BenchGame b;
  b.write_players(kRecords);
  for (auto _ : state) {
    FileHandle file = FileHandle::open(real_file_system(), b.path("NOCTRA.PLR"), O_RDONLY);
    PlayerRecord found;
    // An absent name is the worst case: the scan reads every record a 16-bit slot can
    // reach, the first 32768, and stops there. BM_PlayerPlainReadReachable is its match.
    benchmark::DoNotOptimize(find_caller(file, "Nobody Here", found));
  }
  state.SetBytesProcessed(state.iterations() * 32768 * 172);
}
BENCHMARK(BM_PlayerFindCaller)->Unit(benchmark::kMillisecond);

// The search for another player by part of a handle, for a text no handle holds: it
// looks at every handle a 16-bit slot can reach, as the scan for an absent caller does.
void BM_PlayerFindOther(benchmark::State& state) {
  BenchGame b;
  b.write_players(kRecords);
  for (auto _ : state) {
    benchmark::DoNotOptimize(players_whose_handle(
        b.game, [](std::string_view handle) { return handle.find("Nobody") != handle.npos; }));
  }
  state.SetBytesProcessed(state.iterations() * 32768 * 172);
}
BENCHMARK(BM_PlayerFindOther)->Unit(benchmark::kMillisecond);

void BM_PlayerPlainSequentialRead(benchmark::State& state) {
  BenchGame b;
  b.write_players(kRecords);
  std::vector<unsigned char> buffer(512 * 172);
  for (auto _ : state) {
    FileHandle file = FileHandle::open(real_file_system(), b.path("NOCTRA.PLR"), O_RDONLY);
    ssize_t total = 0;
    for (ssize_t n; (n = ::read(file.fd(), buffer.data(), buffer.size())) > 0;) total += n;
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * kRecords * 172);
}
BENCHMARK(BM_PlayerPlainSequentialRead)->Unit(benchmark::kMillisecond);

// The same bytes the scan for an absent caller reads, read plainly.
void BM_PlayerPlainReadReachable(benchmark::State& state) {
  BenchGame b;
  b.write_players(kRecords);
  constexpr std::size_t kReachable = 32768 * 172;
  std::vector<unsigned char> buffer(512 * 172);
  for (auto _ : state) {
    FileHandle file = FileHandle::open(real_file_system(), b.path("NOCTRA.PLR"), O_RDONLY);
    std::size_t total = 0;
    for (ssize_t n;
         total < kReachable &&
         (n = ::read(file.fd(), buffer.data(), std::min(buffer.size(), kReachable - total))) > 0;) {
      total += static_cast<std::size_t>(n);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kReachable));
}
BENCHMARK(BM_PlayerPlainReadReachable)->Unit(benchmark::kMillisecond);

void BM_PlayerMaintenance(benchmark::State& state) {
  BenchGame b;
  b.write_players(kRecords);
  for (auto _ : state) run_maintenance(b.game);  // every record survives: a full copy
}
BENCHMARK(BM_PlayerMaintenance)->Unit(benchmark::kMillisecond);

void BM_PlayerPlainCopy(benchmark::State& state) {
  BenchGame b;
  b.write_players(kRecords);
  for (auto _ : state) {
    // The same work a copy must do to be as safe: read, write, fsync, rename over.
    std::filesystem::copy_file(b.path("NOCTRA.PLR"), b.path("COPY.TMP"),
                               std::filesystem::copy_options::overwrite_existing);
    FileHandle copy = FileHandle::open(real_file_system(), b.path("COPY.TMP"), O_WRONLY);
    ::fsync(copy.fd());
    copy.close();
    std::filesystem::rename(b.path("COPY.TMP"), b.path("NOCTRA.PLR"));
  }
}
BENCHMARK(BM_PlayerPlainCopy)->Unit(benchmark::kMillisecond);

// The player list up to its first More prompt, where the caller hangs up. The door
// ends there, so each run is a fresh call on the same game directory.
void BM_PlayerListFirstPage(benchmark::State& state) {
  BenchGame b;
  b.write_players(kRecords);
  for (auto _ : state) {
    state.PauseTiming();
    kit::FakeClock clock;
    clock.set_now(b.clock.now());
    kit::DoorKit door{clock};
    auto line = std::make_unique<kit::ScriptedConnection>();
    line->drop_carrier_when_empty();
    door.use_connection(std::move(line));
    door.dir = b.dir;
    door.settings.read_door_information = false;
    door.session.minutes_left = 600;
    door.init();
    Game game{door};
    game.dir = b.dir;
    state.ResumeTiming();
    try {
      list_players(game);
    } catch (const kit::DoorExit&) {
    }
  }
  state.SetBytesProcessed(state.iterations() * kRecords * 172);
}
BENCHMARK(BM_PlayerListFirstPage)->Unit(benchmark::kMillisecond);

void BM_PlayerLockedSave(benchmark::State& state) {
  BenchGame b;
  b.write_players(100);
  b.game.current_slot = 50;
  for (auto _ : state) save_current_player(b.game);
}
BENCHMARK(BM_PlayerLockedSave)->Unit(benchmark::kMicrosecond);

void BM_PlayerPlainWrite(benchmark::State& state) {
  BenchGame b;
  b.write_players(100);
  const PlayerBytes bytes{};
  for (auto _ : state) {
    FileHandle file = FileHandle::open(real_file_system(), b.path("NOCTRA.PLR"), O_RDWR);
    benchmark::DoNotOptimize(::pwrite(file.fd(), bytes.data(), bytes.size(), 50 * 172));
  }
}
BENCHMARK(BM_PlayerPlainWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
