// The node configuration file: the kit's keywords and the game's own, from any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/config_handler.h"
#include "kit/config.h"
#include "support/test_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static TestGame* t = new TestGame();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  t->write_file("NOCTRA01.CFG", bytes);
  kit::KitConfig config;
  Game& game = t->game;
  kit::read_config_file(
      t->path("NOCTRA01.CFG"), config,
      [&game](const std::string& keyword, const std::string& value, const kit::ConfigPlace& place) {
        on_config_line(game, keyword, value, place);
      });
  // Each line once more on its own, as the kit's pieces see it.
  std::size_t at = 0;
  while (at <= bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(at, end - at);
    std::string keyword;
    std::string value;
    if (kit::split_config_line(line, keyword, value)) {
      kit::config_number(value);
      kit::config_hexadecimal(value);
      kit::config_two_times(value);
    }
    at = end + 1;
  }
  return 0;
}
