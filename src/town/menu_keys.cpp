/*
 * Holds the main menu as one constant table and answers questions about it: the whole table, the
 * key string of one path, and the entry behind a pressed key. The prompt, the accepted keys and
 * the dispatch all read the same rows, so they cannot drift apart. Row order matters, because it
 * is the order in which the prompt lists the keys.
 */
#include "town/menu_keys.h"

#include <array>

#include "combat/follow.h"
#include "combat/street.h"
#include "players/player_list.h"
#include "progression/advancement.h"
#include "progression/character_sheet.h"
#include "progression/despair.h"
#include "town/atm.h"
#include "town/bookstore.h"
#include "town/church.h"
#include "town/hospital.h"
#include "town/lumberyard.h"
#include "town/other_places.h"
#include "town/sporting_goods.h"
#include "town/supermarket.h"
#include "town/toy_store.h"

namespace {

// Names for the table's bool columns, so a row can be read without counting them; !kVampire marks
// a key that vampires do not get.
constexpr bool kHunter = true;
constexpr bool kVampire = true;
constexpr bool kFree = false;
constexpr bool kPaid = true;

// Places still to be built keep a null place: the key is offered, and a paid one is
// still charged, so filling in the function is all a later place needs.
constexpr std::array<MenuKey, 18> kMenuKeys = {{
    {'$', kHunter, kVampire, kFree, MenuAction::Place, visit_atm},
    {'H', kHunter, kVampire, kFree, MenuAction::Place, visit_hospital},
    {'E', kHunter, kVampire, kFree, MenuAction::Place, seek_advancement},
    {'C', kHunter, !kVampire, kPaid, MenuAction::Place, visit_church},
    {'N', kHunter, !kVampire, kPaid, MenuAction::Place, visit_bookstore},
    {'W', kHunter, kVampire, kPaid, MenuAction::Place, walk_streets},
    {'F', kHunter, kVampire, kPaid, MenuAction::Place, follow_player},
    {'G', kHunter, !kVampire, kPaid, MenuAction::Place, visit_supermarket},
    {'L', kHunter, !kVampire, kPaid, MenuAction::Place, visit_lumberyard},
    {'S', kHunter, !kVampire, kPaid, MenuAction::Place, visit_sporting_goods},
    {'T', kHunter, !kVampire, kPaid, MenuAction::Place, visit_toy_store},
    {'Y', kHunter, kVampire, kFree, MenuAction::Place, show_character_sheet},
    {'P', kHunter, kVampire, kFree, MenuAction::Place, list_players},
    {'Q', kHunter, kVampire, kFree, MenuAction::Quit, nullptr},
    {'X', kHunter, kVampire, kFree, MenuAction::Expert, nullptr},
    // Each door visited among the other places costs its own move, charged there.
    {'O', kHunter, kVampire, kFree, MenuAction::Place, visit_other_places},
    {'K', kHunter, kVampire, kFree, MenuAction::Place, despair_scene},
    {'?', kHunter, kVampire, kFree, MenuAction::ShowMenu, nullptr},
}};

}  // namespace

std::span<const MenuKey> menu_keys() {
  // The span points into a constant with static storage, so it stays valid for the whole run.
  return kMenuKeys;
}

std::string menu_key_set(bool vampire) {
  std::string keys;
  for (const MenuKey& k : kMenuKeys) {
    // Each path has its own column, so a key can belong to both sets, as W does, or to one, as C
    // does.
    if (vampire ? k.vampire : k.hunter) keys.push_back(k.key);
  }
  return keys;
}

const MenuKey* find_menu_key(char key) {
  // The path is not checked: C is found for a vampire too. The caller must first limit the key to
  // menu_key_set, as the menu does through get_answer. The returned pointer is into the static
  // table and must not be freed.
  for (const MenuKey& k : kMenuKeys) {
    if (k.key == key) return &k;
  }
  return nullptr;
}
