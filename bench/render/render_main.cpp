// A door kit on standard output for bench/compare.py, which times it from outside: the
// cost of the kit's output path per byte, on the real line, beside a plain copy of the
// same bytes.
//   noctra_render markup SCREENS   that many screens of colour markup through printf,
//                                  each screen gathered into one write
//   noctra_render file PATH        PATH sent as a display file, without page prompts
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "kit/clock.h"
#include "kit/door_kit.h"
#include "kit/stdio_connection.h"

namespace {

// A screen as the game draws its menus: a colour change every few words.
void draw_screen(kit::DoorKit& door, int screen) {
  const kit::OutputBatch one_write(door);  // as the player list sends each of its screens
  door.clear_screen();
  door.printf("`bright black`\n\r NOCTRA:`red` Sanguelle `bright white`screen %d\n\r\n\r", screen);
  for (int row = 0; row < 20; ++row) {
    door.printf(
        "`blue`(`bright blue`%c`blue`)`bright blue`alk the streets   `bright white`%s"
        "`white` has `bright yellow`%d`white` moves left tonight.\n\r",
        'A' + row, "Nightstalker", 25 - row);
  }
  door.printf("`blue`[`bright blue` More... `blue`]");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: noctra_render markup SCREENS | file PATH\n");
    return 2;
  }
  const std::string_view mode = argv[1];
  kit::RealClock clock;
  kit::DoorKit door(clock);
  door.use_connection(std::make_unique<kit::StdioConnection>(0, 1));
  door.settings.read_door_information = false;
  door.config.disable_logging = true;
  door.session.ansi_on = true;
  door.session.page_pausing = false;
  door.init();
  if (mode == "markup") {
    const int screens = std::atoi(argv[2]);
    for (int screen = 0; screen < screens; ++screen) draw_screen(door, screen);
  } else if (mode == "file") {
    const std::filesystem::path path = argv[2];
    door.dir = path.parent_path();
    if (!door.send_file(path.filename().string())) return 1;
  } else {
    return 2;
  }
  return 0;
}
