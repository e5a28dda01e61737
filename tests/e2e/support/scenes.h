// The walks every end-to-end scenario starts or ends with, so a change of the title
// menu or of the way out is mended in one place.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e/support/door_process.h"

namespace e2e {

// Past the intro's More prompt to the title menu's question.
::testing::AssertionResult reach_title_menu(ChildProcess& door);
// From the start through the title menu's E to the end of the main menu's prompt, for
// a caller who already has a character.
::testing::AssertionResult enter_main_menu(ChildProcess& door);
// Answers the next pages of a story, each ending in a More prompt, with a key each.
::testing::AssertionResult read_pages(ChildProcess& door, int pages);
// A new woman's setup after her gender, for a caller the drop file makes an adult: Rude
// words, the first roll, the prologue, and the vampire's path, through its last page.
::testing::AssertionResult become_a_vampire(ChildProcess& door);
// From the main menu to the ATM, and a transfer of amount to the player whose handle
// holds name, up to the moment it is typed.
::testing::AssertionResult transfer_money(ChildProcess& door, const std::string& name,
                                          const std::string& amount);
// The last line of the visit and the key it waits for.
::testing::AssertionResult return_to_bbs(ChildProcess& door);

}  // namespace e2e
