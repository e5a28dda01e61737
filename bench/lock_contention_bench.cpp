// Sixteen processes saving their own players in a loop against one process doing the
// same alone: throughput, the worst wait for the lock, and no update lost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "kit/clock.h"
#include "kit/connection.h"
#include "kit/door_kit.h"
#include "players/player_file.h"
#include "players/player_io.h"
#include "support/make_player.h"
#include "support/temp_dir.h"

namespace {

// Save number i stores i as experience, so this is also the value a player's record must hold once
// its process has finished.
constexpr int kSaves = 200;

// One node: its own kit on the real clock, saving the player at slot as often as asked.
// Returns the longest single save in microseconds (the lock wait is most of it).
int64_t save_in_a_loop(const std::filesystem::path& dir, int slot) {
  kit::RealClock clock;
  kit::DoorKit door{clock};
  door.use_connection(std::make_unique<kit::ScriptedConnection>());
  door.dir = dir;
  door.settings.read_door_information = false;
  door.session.minutes_left = 600;
  door.init();
  Game game{door};
  game.dir = dir;
  // The parent wrote the same name at this position in the file, so the record keeps its owner.
  game.current = make_player("Node " + std::to_string(slot), "Saver");
  game.current_slot = static_cast<int16_t>(slot);
  int64_t worst = 0;
  for (int i = 1; i <= kSaves; ++i) {
    game.current.experience = static_cast<int16_t>(i);
    // Setting the experience stays outside the measured span, so worst covers the save call alone.
    const auto start = std::chrono::steady_clock::now();
    save_current_player(game);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    worst = std::max<int64_t>(worst, took);
  }
  return worst;
}

// Writes a file with one record per process, forks the processes, gathers their worst waits
// through pipes, then reads the file back to see that the last save of each one is there.
void BM_LockedSavesFromProcesses(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  int64_t worst_us = 0;
  for (auto _ : state) {
    // A new directory for each iteration, so no experience left from an earlier run can pass the
    // check at the end.
    TempDir dir;
    {
      std::vector<PlayerRecord> records;
      std::string bytes;
      // Records are appended in slot order, so record i belongs to the child that is given slot i.
      for (int i = 0; i < processes; ++i) {
        const PlayerBytes b = encode_player(make_player("Node " + std::to_string(i), "Saver"));
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
      }
      FileHandle file = FileHandle::open(dir.path() / "NOCTRA.PLR", O_WRONLY | O_CREAT | O_TRUNC);
      (void)file.write_all(bytes.data(), bytes.size());
    }
    std::vector<std::pair<pid_t, int>> children;
    for (int i = 0; i < processes; ++i) {
      // A forked child shares no memory with the parent afterwards, so its worst time has to come
      // back through a pipe.
      int report[2];
      if (::pipe(report) != 0) throw std::runtime_error("pipe");
      const pid_t child = ::fork();
      // The child leaves through _exit, which runs no destructors: the parent still needs the
      // directory that its own copy of dir stands for.
      if (child == 0) {
        ::close(report[0]);
        const int64_t worst = save_in_a_loop(dir.path(), i);
        (void)!::write(report[1], &worst, sizeof worst);
        ::_exit(0);
      }
      ::close(report[1]);
      children.emplace_back(child, report[0]);
    }
    // The read blocks until that child has reported, so the children still saving go on competing
    // while the parent waits.
    for (auto [child, report] : children) {
      int64_t worst = 0;
      if (::read(report, &worst, sizeof worst) == sizeof worst)
        worst_us = std::max(worst_us, worst);
      ::close(report);
      int status = 0;
      ::waitpid(child, &status, 0);
    }
    // Reading the records back is checking, not saving, and stays out of the measured time.
    state.PauseTiming();
    FileHandle file = FileHandle::open(dir.path() / "NOCTRA.PLR", O_RDONLY);
    for (int i = 0; i < processes; ++i) {
      const auto r = read_record(file, i);
      if (!r || r->experience != kSaves) state.SkipWithError("an update was lost");
    }
    state.ResumeTiming();
  }
  // A rate is divided by the elapsed time: 16 processes make 16 * 200 = 3200 saves per iteration.
  state.counters["saves_per_s"] = benchmark::Counter(
      static_cast<double>(processes) * kSaves * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  state.counters["worst_wait_ms"] = static_cast<double>(worst_us) / 1000.0;
}
// Real time is needed because the saving happens in the children, whose CPU time the parent's own
// clock does not include.
BENCHMARK(BM_LockedSavesFromProcesses)
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
