// Places that print a caller's or a drop file's text show its backquotes and at-signs as
// typed, and the game's own colours after it stay as written.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "output/exit_to_bbs.h"
#include "players/file_claim.h"
#include "players/find_other.h"
#include "players/node_claim.h"
#include "players/player_file.h"
#include "players/presence.h"
#include "progression/advancement_text.h"
#include "support/test_game.h"
#include "town/enter_game.h"

namespace {

// One name with both marks in it, so a row that prints it covers the two at once.
constexpr const char* kHandle = "Van `Helsing@";

// Each row sets up one place that prints outside text, runs it and looks for the line on the
// screen. The expected text goes on past the name, so a mark that upset the words after it would
// fail the row too.
TEST(TypedText, CallersTextIsShownAsTyped) {
  struct Case {
    const char* where;
    const char* keys;
    std::function<void(TestGame&)> run;
    std::string shown;
  };
  // In the node conflict row the test itself holds NODE0001.DAT while claim_node tries for node 1,
  // and the claim object lives until the row's function ends, so the node stays taken throughout.
  const Case cases[] = {
      {"attacker while away", "",
       [](TestGame& t) {
         PlayerRecord me = make_player("Test Caller", "Me");
         set_text(me.last_attacker, kHandle);
         t.write_players({me});
         enter_game(t.game, "Test Caller");
       },
       "While you were away, Van `Helsing@ attacked you!\n\r\n\r"},
      {"found player", "y",
       [](TestGame& t) {
         t.write_players({make_player("Test Caller", "Me"), make_player("Other", kHandle, true)});
         find_other_player(t.game, "van");
       },
       "Did you mean Van `Helsing@? (Y/N) "},
      {"what was typed", " ",
       [](TestGame& t) {
         t.write_players({make_player("Test Caller", "Me")});
         find_other_player(t.game, "`x@y");
       },
       "Sorry, can't find `x@y...\n\r"},
      {"initiation", "",
       [](TestGame& t) {
         set_text(t.game.current.handle, kHandle);
         show_ririzi_tattoo(t.game);
       },
       "\"Welcome, Van `Helsing@, to the Deuteronomy Ririzi!\"\n\r\n\r"},
      {"way back", " ",
       [](TestGame& t) {
         t.door.session.board_name = "The `Rainy@ City";
         exit_to_bbs(t.game);
       },
       "Press Any Key to Return to The `Rainy@ City...\n\r"},
      {"node conflict", " ",
       [](TestGame& t) {
         t.door.session.board_name = "The `Rainy@ City";
         FileClaim running;
         running.claim(t.path("NODE0001.DAT"));
         t.game.node_number = 1;
         claim_node(t.game);
       },
       "Press Any Key to Return to The `Rainy@ City...\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // A new game for each row, so that a handle, board name or player file set by one does not
    // reach the next.
    TestGame t;
    t.types(c.keys);
    t.run([&] { c.run(t); });
    // A failure prints the whole screen, since the name may be there in an altered form.
    EXPECT_NE(t.text().find(c.shown), std::string::npos) << t.text();
  }
}

}  // namespace
