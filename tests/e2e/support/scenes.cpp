/*
 * Walks through the door's screens by waiting for a prompt and typing the key that answers it. The
 * first wait that fails ends the walk and is returned, so later keys aren't typed at the wrong
 * prompt. The longer walks build on the shorter: enter_main_menu starts with reach_title_menu, and
 * become_a_vampire turns its pages with read_pages.
 */
#include "e2e/support/scenes.h"

namespace e2e {

::testing::AssertionResult reach_title_menu(ChildProcess& door) {
  if (auto shown = door.wait_for_output("More..."); !shown) return shown;
  door.type(" ");
  return door.wait_for_output("What do you want to do");
}

::testing::AssertionResult enter_main_menu(ChildProcess& door) {
  if (auto shown = reach_title_menu(door); !shown) return shown;
  door.type("E");
  if (auto shown = door.wait_for_output(" moves left ][ "); !shown) return shown;
  return door.wait_for_output("]> ");
}

::testing::AssertionResult read_pages(ChildProcess& door, int pages) {
  // With pages at 0 nothing is awaited or typed, and the result is success.
  for (int i = 0; i < pages; ++i) {
    if (auto shown = door.wait_for_output("More..."); !shown) return shown;
    door.type(" ");
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult become_a_vampire(ChildProcess& door) {
  if (auto shown = door.wait_for_output("If you offend easily, choose this"); !shown) {
    return shown;
  }
  door.type("R");
  if (auto shown = door.wait_for_output("Is this roll to your liking? (Y/N) "); !shown)
    return shown;
  door.type("y");
  // Opening, anniversary, the empty car and the man in black, then the choice.
  if (auto shown = read_pages(door, 2); !shown) return shown;
  if (auto shown = door.wait_for_output("\"Dammit!\" you groan to yourself."); !shown) {
    return shown;
  }
  if (auto shown = read_pages(door, 2); !shown) return shown;
  if (auto shown = door.wait_for_output(" What do you do?"); !shown) return shown;
  door.type("G");
  if (auto shown = door.wait_for_output("\"My Childe, you may Kiss your bride.\""); !shown) {
    return shown;
  }
  return read_pages(door, 2);
}

::testing::AssertionResult transfer_money(ChildProcess& door, const std::string& name,
                                          const std::string& amount) {
  // Typed without a wait, so the door must already be at the main menu's prompt, where
  // enter_main_menu leaves it.
  door.type("$");
  if (auto shown = door.wait_for_output("Which do you choose? "); !shown) return shown;
  door.type("T");
  if (auto shown = door.wait_for_output("Who do you want to transfer money to?: "); !shown) {
    return shown;
  }
  // The name and the amount need a carriage return to end them; the menu choices around them are
  // single keys.
  door.type(name + "\r");
  if (auto shown = door.wait_for_output("Did you mean "); !shown) return shown;
  door.type("Y");
  if (auto shown = door.wait_for_output("How much do you want to transfer from your bank? ");
      !shown) {
    return shown;
  }
  door.type(amount + "\r");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult return_to_bbs(ChildProcess& door) {
  if (auto shown = door.wait_for_output("Press Any Key to Return to "); !shown) return shown;
  // Success means the key was sent, not that the door has ended; a test must wait for the exit
  // itself.
  door.type(" ");
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
