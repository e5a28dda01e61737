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

::testing::AssertionResult return_to_bbs(ChildProcess& door) {
  if (auto shown = door.wait_for_output("Press Any Key to Return to "); !shown) return shown;
  door.type(" ");
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
