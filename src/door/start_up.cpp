#include "door/start_up.h"

#include <cstdio>
#include <string>

#include "door/command_line.h"
#include "door/daily_work.h"
#include "door/game_dir.h"
#include "door/kit_hooks.h"
#include "door/terminal.h"
#include "door/title_menu.h"
#include "game/game.h"
#include "kit/program_dir.h"
#include "output/exit_to_bbs.h"
#include "output/game_log.h"
#include "output/screen_helpers.h"
#include "players/maintenance.h"
#include "players/node_claim.h"
#include "players/presence.h"

namespace {

// The presence and combat files carry the node in four digits; with more, other nodes
// would not recognise the file, and the player there would not be protected.
constexpr int kHighestNode = 9999;

// Ends before anything is claimed or written, as the kit ends without a drop file.
[[noreturn]] void refuse_node(Game& game) {
  const int node = game.door.session.kit_node;
  char why[128];
  std::snprintf(why, sizeof why,
                "cannot start on node %d: the game runs on nodes 1 to %d (give the node with "
                "-N, TASK, Node or the drop file)",
                node, kHighestNode);
  game.door.printf(
      "`bright red`NOCTRA cannot run on node %d, only on nodes 1 to %d. "
      "Please alert the SysOp!`grey`\n\r",
      node, kHighestNode);
  std::fprintf(stderr, "NOCTRA: %s\n", why);
  log_line(game, why);
  game.door.exit(kit::kErrorlevelNoDropFile, false, kit::ExitReason::Refused);
}

// Before the kit has started: nothing is known of the caller's line or the game
// directory, so the BBS's record of the door's standard error is all there is.
[[noreturn]] void refuse_to_start(Game& game, const std::string& why) {
  std::fprintf(stderr, "NOCTRA: cannot start: %s\n", why.c_str());
  game.door.exit(kit::kErrorlevelNoDropFile, false, kit::ExitReason::Refused);
}

// The directory of the game's files, before the kit looks for anything in it.
void settle_game_dir(Game& game, const CommandLine& line, const char* argv0) {
  const GameDirChoice where = choose_game_dir(
      line.game_dir, ".", kit::program_directory(argv0 ? argv0 : ""), config_file_name(line.node));
  if (!where.problem.empty()) refuse_to_start(game, where.problem);
  game.door.dir = where.dir;
  game.door.start_dir = ".";
}

void settle_terminal(Game& game) {
  kit::DoorSession& session = game.door.session;
  if (session.connect_speed == 0) {
    session.rip_on = false;
    session.ansi_on = true;
    game.door.printf("`bright white`Local mode detected... defaulting to ANSI\n\r");
    wait_seconds(game, 1);
    return;
  }
  if (detect_terminal(game)) check_rip_icons(game);
}

// The intro is a picture taller than most screens: the page pause waits until it has run
// through 50 lines, not the caller's usual screenful.
constexpr int kIntroPageLines = 50;

}  // namespace

void show_intro(Game& game) {
  game.door.send_file("INTRO", kIntroPageLines);
  pause_more(game);
  clear_screen(game);
  game.door.printf("`bright black`\n\r NOCTRA:`red` Sanguelle `bright white`%s\n\r", kVersion);
  game.door.printf("`bright yellow` Running on Node %d\n\r\n\r", game.node_number);
  game.door.set_attrib(15);
}

void start_up(Game& game, int argc, const char* const* argv) {
  install_kit_hooks(game);
  const CommandLine line = parse_command_line(argc, argv);
  if (!line.problem.empty()) refuse_to_start(game, line.problem);
  settle_game_dir(game, line, argc > 0 ? argv[0] : nullptr);
  game.door.settings.caller_socket = line.caller_socket;
  if (line.bad_language_switch) {
    game.door.printf("The -L option needs to be used as follows:\n");
    game.door.printf(" -L0 ... would be Prude\n\r");
    game.door.printf(" -L1 ... would be Rude\n\r");
    game.door.printf(" -L2 ... would be Lewd\n\r");
    exit_to_bbs(game);
  }
  game.language_override = line.language_override;
  game.door.session.kit_node = line.node;
  game.door.settings.config_file = config_file_name(line.node);
  game.door.init();
  game.dir = game.door.dir;
  game.door.settings.status_title = std::string(" NOCTRA: Sanguelle v") + kVersion + " ";
  if (game.door.session.kit_node < 1 || game.door.session.kit_node > kHighestNode) {
    refuse_node(game);
  }
  game.node_number = game.door.session.kit_node;
  claim_node(game);
  game.door.printf("!|*\n\r");
  clear_screen(game);
  settle_terminal(game);
  show_intro(game);
  seed_random(game);
  // What it could not do is in the log; the call goes on with the file as it was.
  (void)run_maintenance(game);
  run_daily_work(game);
  title_menu(game);
  exit_to_bbs(game);
}
