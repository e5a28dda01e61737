/*
 * Keeps a directory of waiting packets for each board and moves them on to the mailer. A packet is
 * written into the queue first; a later pass goes through the boards of send_to and hands over
 * their packets in name order, stopping at the first failure for a board and going on to the next
 * board. The directories are the only record of what waits, so listing and handing over both read
 * them afresh.
 */
#include "league/mail_queue.h"

#include <sys/stat.h>

#include <algorithm>

#include "game/game.h"
#include "league/league_file.h"
#include "league/outbound.h"
#include "output/game_log.h"

namespace league {
namespace {

// Replaces the separators that a directory name cannot or should not hold: 2:250/12 becomes
// 2.250.12. Queueing, listing and the sent path share this, so a change here would leave packets
// already queued under the old name unseen.
std::string board_dir(const FtnAddress& to) {
  std::string dir = address_text(to);
  std::replace(dir.begin(), dir.end(), ':', '.');
  std::replace(dir.begin(), dir.end(), '/', '.');
  return dir;
}

// The whole packets queued for one board, oldest name first; a temporary file of
// replace_file that a crash left behind is not one.
std::vector<std::filesystem::path> queued_for(Game& game, const FtnAddress& to) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  // A board with no queue directory yet sets error and yields an empty range, so the result is
  // simply empty.
  for (const auto& e :
       std::filesystem::directory_iterator(game.path(kQueueDir) / board_dir(to), error)) {
    if (e.path().extension() == ".nlp" && e.is_regular_file(error)) found.push_back(e.path());
  }
  // Directory order is unspecified. Sorting gives the sending order only as long as packet names
  // sort by age.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

void league_note(Game& game, std::vector<std::string>& done, const std::string& line) {
  log_line(game, "league: " + line);
  done.push_back(line);
}

bool queue_packet(Game& game, const FtnAddress& to, const std::string& name,
                  const std::vector<unsigned char>& bytes, std::string& error) {
  const std::filesystem::path dir = game.path(kQueueDir) / board_dir(to);
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  return replace_file(dir / name, bytes, error);
}

int hand_over_queued(Game& game, const LeagueConfig& config, std::vector<std::string>& done) {
  int waiting = 0;
  for (const LeagueBoard& board : config.send_to) {
    const std::string to = address_text(board.address);
    const auto queued = queued_for(game, board.address);
    for (std::size_t i = 0; i < queued.size(); ++i) {
      const std::string name = queued[i].filename().string();
      const auto sent = game.path(kPacketDir) / board_dir(board.address) / name;
      std::string why;
      if (hand_to_mailer(config.outbound, config.address->zone, board.address, queued[i], sent,
                         why)) {
        league_note(game, done, "handed " + name + " to the mailer for " + to);
        continue;
      }
      // The rest for this board wait too, so that they go in order.
      const std::size_t left = queued.size() - i;
      // left counts the failed packet too: with three queued and the second failing, i is 1 and
      // left is 2.
      league_note(game, done,
                  "not sent to " + to + " yet: " + why + "; " +
                      (left == 1 ? name + " stays" : std::to_string(left) + " packets stay") +
                      " queued in " + kQueueDir + " and a later run hands " +
                      (left == 1 ? "it" : "them") + " over");
      waiting += static_cast<int>(left);
      break;
    }
  }
  return waiting;
}

std::vector<Queued> queued_packets(Game& game, const LeagueConfig& config) {
  std::vector<Queued> all;
  for (const LeagueBoard& board : config.send_to) {
    for (const auto& queued : queued_for(game, board.address)) {
      struct stat info {};
      // The time is the file's last modification; 0 stands for a file that could not be looked up,
      // for instance because it was handed over meanwhile.
      const std::time_t since = ::stat(queued.c_str(), &info) == 0 ? info.st_mtime : 0;
      all.push_back({board.address, queued.filename().string(), since});
    }
  }
  return all;
}

}  // namespace league
