#include "town/other_places.h"

#include <cstdlib>
#include <fstream>

#include "game/game.h"
#include "output/screen_helpers.h"
#include "players/player_file.h"

namespace {

constexpr long kForHunters = 0;
constexpr long kForVampires = 1;
constexpr long kForEverybody = 2;

// A line as the list's reader sees it: a CR LF file reads as if it had plain line
// feeds, and the line feed stays (a name is shown with it).
bool read_list_line(std::istream& list, std::string& line) {
  if (!std::getline(list, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!list.eof()) line.push_back('\n');
  return true;
}

std::string without_line_end(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// The leading decimal number of a class line; no number counts as 0.
long class_of(const std::string& line) {
  return std::strtol(line.c_str(), nullptr, 10);
}

bool offered_to(long entry_class, bool vampire) {
  if (entry_class == kForEverybody) return true;
  return entry_class == (vampire ? kForVampires : kForHunters);
}

// Where the caller is going: 0 leaves, a number past the list shows it again.
int ask_choice(Game& game) {
  game.door.printf("\n\rWhere do you want to go? ");
  return std::atoi(game.door.input_str(4, '0', '9').c_str());
}

void go_to(Game& game, const OtherPlace& place) {
  if (game.current.moves <= 0) {
    game.door.printf("`bright white`Yawn`gray`, you are exhausted for today.\n\r");
    pause_more(game);
    return;
  }
  // Spent and saved first: the move stays spent whatever happens in the other door.
  --game.current.moves;
  save_current_player(game);
  game.door.spawn(place.command);
  reload_current_player(game);
}

}  // namespace

std::vector<OtherPlace> read_other_places(std::istream& list, bool vampire, int node) {
  std::vector<OtherPlace> places;
  std::string class_line;
  while (static_cast<int>(places.size()) < kMostOtherPlaces && read_list_line(list, class_line)) {
    if (!class_line.empty() && class_line[0] == ';') continue;
    OtherPlace place;
    std::string command;
    // An entry cut off by the end of the file has nothing to run.
    if (!read_list_line(list, place.name) || !read_list_line(list, command)) break;
    if (!offered_to(class_of(class_line), vampire)) continue;
    // Kept whole however long: a shortened command line would run another command.
    place.command = without_line_end(command) + " -N" + std::to_string(node);
    places.push_back(std::move(place));
  }
  return places;
}

void visit_other_places(Game& game) {
  while (true) {
    clear_screen(game);
    game.door.printf("`grey`Other Places To Visit\n\r=====================\n\r\n\r`bright white`");
    game.door.printf(" 0) Stop looking around for other places to visit\n\r");
    std::ifstream list(game.path("3RDPARTY.DAT"), std::ios::binary);
    if (!list.is_open()) return;
    const std::vector<OtherPlace> places =
        read_other_places(list, game.current.is_vampire != 0, game.node_number);
    list.close();
    for (std::size_t i = 0; i < places.size(); ++i) {
      // The sysop's own names: their colour markup is theirs to use.
      game.door.printf(" %d) %s\r", static_cast<int>(i + 1), places[i].name.c_str());
    }
    const int choice = ask_choice(game);
    if (choice == 0) return;
    if (choice > static_cast<int>(places.size())) continue;
    go_to(game, places[static_cast<std::size_t>(choice - 1)]);
  }
}
