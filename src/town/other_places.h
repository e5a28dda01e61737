// (O)ther places: the sysop's other doors listed in 3RDPARTY.DAT, offered by path and
// run on the caller's line, one move each.
#pragma once

#include <istream>
#include <string>
#include <vector>

struct Game;

struct OtherPlace {
  std::string name;     // as read, with its line feed
  std::string command;  // the file's command line, then " -N" and the node
};

inline constexpr int kMostOtherPlaces = 19;

// The entries of the list that a hunter (or a vampire) is offered, in file order.
std::vector<OtherPlace> read_other_places(std::istream& list, bool vampire, int node);
void visit_other_places(Game& game);
