// A whole call typed by a random caller: the title menu, the game, the main menu and the
// places, fed any bytes (escape sequences, NUL, 0xFF, Backspace storms, long lines) on
// the fake clock. At every key the door reads, the player file must hold whole records
// with every field in range, and no lock may be held while the door waits for the caller.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "door/kit_hooks.h"
#include "door/title_menu.h"
#include "players/maintenance.h"
#include "players/node_claim.h"
#include "players/presence.h"
#include "support/make_player.h"
#include "support/record_checks.h"
#include "support/test_game.h"

namespace {

// The caller's line, checking the game directory each time the door takes a key.
class CheckingLine : public kit::ScriptedConnection {
 public:
  std::optional<unsigned char> receive() override {
    if (dir_ != nullptr) check();
    return kit::ScriptedConnection::receive();
  }
  void watch(const TestDoor* dir) { dir_ = dir; }

 private:
  void check() const {
    const std::string faults = player_file_faults(dir_->read_file("NOCTRA.PLR"));
    if (!faults.empty()) {
      std::fprintf(stderr, "NOCTRA.PLR damaged:\n%s", faults.c_str());
      std::abort();
    }
    if (dir_->exists("NOCTRA.PLX")) {
      std::fprintf(stderr, "NOCTRA.PLX held while waiting for the caller\n");
      std::abort();
    }
  }
  const TestDoor* dir_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  auto owned = std::make_unique<CheckingLine>();
  CheckingLine* line = owned.get();
  TestGame t(std::move(owned));
  PlayerRecord me = make_player("Test Caller", "Lucy");
  PlayerRecord hunter = make_player("Jonathan Harker", "Jonathan");
  PlayerRecord vampire = make_player("Count", "The Count", true);
  t.write_players({me, hunter, vampire});
  t.types(std::string_view(reinterpret_cast<const char*>(data), size));
  t.line->drop_carrier_when_empty();
  line->watch(&t);
  t.run([&] {
    install_kit_hooks(t.game);
    claim_node(t.game);
    run_maintenance(t.game);
    title_menu(t.game);
  });
  line->watch(nullptr);
  const std::string faults = player_file_faults(t.read_file("NOCTRA.PLR"));
  if (!faults.empty()) {
    std::fprintf(stderr, "NOCTRA.PLR damaged at the end:\n%s", faults.c_str());
    std::abort();
  }
  return 0;
}
