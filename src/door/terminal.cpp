#include "door/terminal.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "game/game.h"
#include "output/exit_to_bbs.h"
#include "output/screen_helpers.h"

namespace {

constexpr int kEsc = 27;
constexpr int kProbeSeconds = 2;

bool first_key_in(int key, std::string_view keys) {
  return key != 0 && keys.find(static_cast<char>(key)) != std::string_view::npos;
}

bool say_rip(Game& game) {
  game.door.session.ansi_on = true;
  game.door.printf("RIP detected!\n\r");
  return true;
}

// A RIP terminal answers its query with a reply that starts with one of these.
bool game_rip_probe(Game& game) {
  game.door.clear_keybuffer();
  game.door.send_raw("\x1b[!");
  wait_seconds(game, kProbeSeconds);
  if (!first_key_in(game.door.get_key(false), "CIPRS")) return false;
  game.door.printf("!|*\n\r");
  game.door.printf("!|*\n\r");
  clear_screen(game);
  game.door.session.rip_on = true;
  say_rip(game);
  game.door.clear_keybuffer();
  return true;
}

enum class Reply { None, Ansi, Other };

// An ANSI terminal reports its cursor as ESC [ row ; column R.
Reply game_ansi_probe(Game& game) {
  game.door.printf("Attempting to detect ANSI...\n\r");
  game.door.clear_keybuffer();
  game.door.send_raw("\x1b[6n");
  wait_seconds(game, kProbeSeconds);
  const int key = game.door.get_key(false);
  if (key == 0) return Reply::None;
  if (!(key == kEsc || first_key_in(key, "[n;R"))) return Reply::Other;
  clear_screen(game);
  game.door.session.rip_on = false;
  game.door.session.ansi_on = true;
  game.door.printf("`bright white`ANSI detected!\n\r");
  game.door.clear_keybuffer();
  return Reply::Ansi;
}

// The transfer program sends one file by Zmodem; whether it managed is not known here.
std::string icon_send_command(Game& game, const char* icon) {
  char command[96];
  std::snprintf(command, sizeof command, "dsz port %d sz %s", game.door.session.serial_port + 1,
                icon);
  return command;
}

void send_icon(Game& game, const char* icon) {
  // Puts the RIP terminal into block-transfer mode to receive the file.
  game.door.printf("!|9%c07020000%s<>\n\r", kEsc, icon);
  game.door.spawn(icon_send_command(game, icon));
}

void offer_icons(Game& game) {
  game.door.printf("!|*\n\r");
  clear_screen(game);
  game.door.printf(
      "\n\r`bright white`You need the icon files necessary to properly view the intro "
      "screen.\n\r");
  game.door.printf("If you choose to download them now, they will be sent to your term's icon\n\r");
  game.door.printf(
      "directory.  If you choose not to download them at this time, the game will end.\n\r\n\r");
  game.door.printf("`gray`Do you wish to continue? `bright white`(Y/n) ");
  if (game.door.get_answer("YN\n\r") == 'N') {
    game.door.printf("N\n\r\n\r");
    exit_to_bbs(game);
  }
  game.door.printf("Y`gray`\n\r\n\r");
  for (const char* icon : kRipIconFiles) send_icon(game, icon);
  pause_more(game);
}

}  // namespace

bool detect_terminal(Game& game) {
  kit::DoorSession& session = game.door.session;
  game.door.printf("Attempting to detect RIP graphics...\n\r");
  if (session.rip_on) return say_rip(game);
  const bool ansi_from_file = session.ansi_on;
  game.door.autodetect();
  if (session.rip_on) return say_rip(game);
  if (game_rip_probe(game)) return true;
  const Reply reply = game_ansi_probe(game);
  if (reply == Reply::Ansi) return false;
  // A terminal that stays silent has not said it is plain: what the drop file said
  // stands (an answer to the kit's own query alone is undone, as it is without it).
  if (reply == Reply::None && session.terminal_known) {
    session.ansi_on = ansi_from_file;
    if (!session.ansi_on) game.door.printf("ASCII accepted\n\r");
    return false;
  }
  session.rip_on = false;
  session.ansi_on = false;
  game.door.printf("ASCII accepted\n\r");
  return false;
}

void check_rip_icons(Game& game) {
  game.door.printf("!|*\n\r");
  clear_screen(game);
  // The RIP file query: the terminal answers 1 when the icon is in its icon directory.
  game.door.printf("!|1F010000trellis3.icn\r");
  if (game.door.input_str(79, '.', ':') == "1") return;
  offer_icons(game);
}
