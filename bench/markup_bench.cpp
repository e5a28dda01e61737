// Costs of the kit's output path per byte: door_printf's markup rendered for an ANSI
// caller, the local screen's interpreter on ANSI art, and the local console's UTF-8.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "kit/clock.h"
#include "kit/connection.h"
#include "kit/cp437.h"
#include "kit/door_kit.h"
#include "kit/screen.h"

namespace {

constexpr const char* kMenuLine =
    "`blue`(`bright blue`W`blue`)`bright blue`alk the streets   `bright white`%s"
    "`white` has `bright yellow`%d`white` moves left tonight.\n\r";

// A door on a scripted ANSI caller, started the way a node starts it.
struct AnsiDoor {
  kit::FakeClock clock;
  kit::DoorKit door{clock};
  kit::ScriptedConnection* line = nullptr;

  AnsiDoor() {
    auto scripted = std::make_unique<kit::ScriptedConnection>();
    line = scripted.get();
    door.use_connection(std::move(scripted));
    door.settings.read_door_information = false;
    door.config.disable_logging = true;
    door.session.ansi_on = true;
    door.init();
  }
};

// 24 rows of 80 cells of block art, the colour changing every few cells.
std::string ansi_art() {
  static const char* const kColours[] = {"\x1b[0;34m", "\x1b[1;34m", "\x1b[0;36;44m",
                                         "\x1b[1;37m", "\x1b[0;33m", "\x1b[1;31;40m"};
  static const unsigned char kBlocks[] = {0xb0, 0xb1, 0xb2, 0xdb, 0xdc, 0xdf, ' ', 0xc4};
  std::string art = "\x1b[2J\x1b[H";
  for (int row = 0; row < 24; ++row) {
    art += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (int col = 0; col < 80; ++col) {
      if (col % 5 == 0) art += kColours[(row + col / 5) % 6];
      art.push_back(static_cast<char>(kBlocks[(row * 7 + col) % 8]));
    }
  }
  return art;
}

void BM_PrintfMarkupToAnsiCaller(benchmark::State& state) {
  AnsiDoor ansi;
  char formatted[512];
  const int length = std::snprintf(formatted, sizeof formatted, kMenuLine, "Nightstalker", 25);
  int64_t calls = 0;
  for (auto _ : state) {
    ansi.door.printf(kMenuLine, "Nightstalker", 25);
    if (++calls % 1024 == 0) ansi.line->clear_sent();
  }
  state.SetBytesProcessed(calls * length);
}
BENCHMARK(BM_PrintfMarkupToAnsiCaller);

void BM_PrintfPlainTextToAnsiCaller(benchmark::State& state) {
  AnsiDoor ansi;
  const std::string text(70, 'x');
  int64_t calls = 0;
  for (auto _ : state) {
    ansi.door.printf("%s\n\r", text.c_str());
    if (++calls % 1024 == 0) ansi.line->clear_sent();
  }
  state.SetBytesProcessed(calls * static_cast<int64_t>(text.size() + 2));
}
BENCHMARK(BM_PrintfPlainTextToAnsiCaller);

// The art fed whole, that many screens of it at once.
void BM_ScreenFeedAnsiArt(benchmark::State& state) {
  const std::string one = ansi_art();
  std::string art;
  for (int64_t i = 0; i < state.range(0); ++i) art += one;
  kit::ScreenModel screen;
  for (auto _ : state) {
    screen.feed(art);
    benchmark::DoNotOptimize(screen.at(12, 40));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(art.size()));
}
// One screen, and about 1 MiB as send_file feeds a large display file.
BENCHMARK(BM_ScreenFeedAnsiArt)->Arg(1)->Arg(200);

void BM_Cp437ToUtf8AnsiArt(benchmark::State& state) {
  const std::string art = ansi_art();
  kit::Cp437ToUtf8 translator;
  for (auto _ : state) benchmark::DoNotOptimize(translator.translate(art));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(art.size()));
}
BENCHMARK(BM_Cp437ToUtf8AnsiArt);

}  // namespace
