// NOCTRA.PLR as found on disk, any bytes: the start-up maintenance, the player list and the
// search by name read it; afterwards the file holds only whole records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_input.h"
#include "players/find_other.h"
#include "players/maintenance.h"
#include "players/player_file.h"
#include "players/player_list.h"
#include "support/test_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * kPlayerRecordSize) return -1;  // the loops are per record; keep runs quick
  FuzzInput in(data, size);
  const std::string search(in.piece());
  TestGame t;
  t.write_file("NOCTRA.PLR", in.rest());
  t.line->drop_carrier_when_empty();
  t.types(search.substr(0, 8));  // answers to the list's pauses and the search's offers
  t.run([&] {
    run_maintenance(t.game);
    list_players(t.game);
    find_other_player(t.game, search);
  });
  const std::size_t stored = t.read_file("NOCTRA.PLR").size();
  if (stored % kPlayerRecordSize != 0) {
    std::fprintf(stderr, "NOCTRA.PLR left with %zu bytes\n", stored);
    std::abort();
  }
  if (t.exists("NOCTRA.PLX")) {
    std::fprintf(stderr, "the lock outlived the operations\n");
    std::abort();
  }
  return 0;
}
