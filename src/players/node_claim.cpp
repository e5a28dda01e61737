// Claiming this node's presence file at start-up and giving it up at the end.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "game/game.h"
#include "output/screen_helpers.h"
#include "players/presence.h"

std::string presence_file_name(int16_t node) {
  char name[32];
  std::snprintf(name, sizeof name, "NODE%04d.DAT", node);
  return name;
}

void claim_node(Game& game) {
  const std::string name = game.path(presence_file_name(game.node_number));
  // One step: the file either did not exist and is now ours, or belongs to another copy.
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {
    game.node_conflict = true;
    clear_screen(game);
    game.door.printf(
        "`flashing bright red`ERROR: `grey`There is a node numbering conflict!\n\r\n\r");
    game.door.printf("Please alert the SysOp!\n\r\n\r");
    game.door.printf("`bright blue`Press Any Key to Return to `bright yellow`%s...\n\r",
                     game.door.session.board_name.c_str());
    game.door.get_key(true);
    game.door.exit(0, false);
  }
  if (fd < 0) return;  // cannot be created: not reported, the node counts as free
  // Held for the life of the door: it tells other nodes this file is not stale. It is
  // waited for, since a maintenance elsewhere may be testing the file at this moment.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  game.presence_fd = fd;
  game.presence_claimed = true;
}

void before_exit(Game& game) {
  if (!game.presence_claimed || game.node_conflict) return;
  ::unlink(game.path(presence_file_name(game.node_number)).c_str());
  if (game.presence_fd >= 0) ::close(game.presence_fd);
  game.presence_fd = -1;
  game.presence_claimed = false;
}
