// The main menu's keys as data: which path has each key, whether it costs a move,
// and what it runs. The menu's key sets and its dispatch both come from this table.
#pragma once

#include <span>
#include <string>

struct Game;

enum class MenuAction {
  Place,    // runs `place` (nothing yet when a later place has not been built)
  Quit,     // asks for confirmation
  Expert,   // flips expert_mode
  ShowMenu  // ? or Enter: the menu file again, in expert mode
};

struct MenuKey {
  char key;
  bool hunter;
  bool vampire;
  bool costs_move;
  MenuAction action;
  void (*place)(Game&);
};

std::span<const MenuKey> menu_keys();
// The keys of one path in the menu's order, as the prompt lists them ("$HEC...?").
std::string menu_key_set(bool vampire);
// nullptr for a key outside the table.
const MenuKey* find_menu_key(char key);
