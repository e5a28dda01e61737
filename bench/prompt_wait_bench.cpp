// What a node costs while its caller sits at a prompt: the CPU time of a real kit
// (real clock, a stdio line on a pipe) waiting ten seconds for a key.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "kit/door_kit.h"
#include "kit/stdio_connection.h"
#include "support/temp_dir.h"

namespace {

constexpr auto kWait = std::chrono::seconds(10);

double cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void BM_PromptWait(benchmark::State& state) {
  const TempDir temp("noctra-bench");
  const std::filesystem::path& dir = temp.path();
  for (auto _ : state) {
    int keys[2];
    int output[2];
    if (::pipe(keys) != 0 || ::pipe(output) != 0) {
      state.SkipWithError("no pipes");
      break;
    }
    // The caller's screen: whatever the kit prints is read and thrown away.
    std::thread screen([fd = output[0]] {
      char sink[256];
      while (::read(fd, sink, sizeof sink) > 0) {
      }
    });
    kit::RealClock clock;
    int key = 0;
    double used = 0;
    {
      kit::DoorKit door(clock);
      door.dir = dir;
      door.settings.read_door_information = false;
      door.config.disable_logging = true;
      door.session.caller_name = "Bench Caller";
      door.session.connect_speed = 38400;
      door.use_connection(std::make_unique<kit::StdioConnection>(keys[0], output[1]));
      door.init();
      std::thread caller([fd = keys[1]] {
        std::this_thread::sleep_for(kWait);
        benchmark::DoNotOptimize(::write(fd, "k", 1));
      });
      const double before = cpu_ms();
      key = door.get_key(true);
      used = cpu_ms() - before;
      caller.join();
    }
    ::close(output[1]);
    screen.join();
    for (int fd : {keys[0], keys[1], output[0]}) ::close(fd);
    if (key != 'k') state.SkipWithError("the key did not arrive");
    state.counters["cpu_ms_per_10s_wait"] = used;
  }
}

BENCHMARK(BM_PromptWait)
    ->Name("PromptWait10s")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
