// The caller's keys at a question and on a typed line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_door.h"

namespace kit {
namespace {

TEST(GetAnswer, TakesOnlyKeysOfTheSetAndReturnsThemAsWritten) {
  struct Case {
    const char* set;
    const char* keys;
    char answer;
  } cases[] = {
      {"YN", "xqy", 'Y'},     {"yn", "N", 'n'},        {"ELDQ", "1d", 'D'},
      {"AF\n\r", "\r", '\r'}, {"AF\n\r", "z\n", '\n'}, {"$HE", "?$", '$'},
  };
  for (const auto& c : cases) {
    TestDoor t;
    t.types(c.keys);
    EXPECT_EQ(t.door.get_answer(c.set), c.answer) << c.set << " / " << c.keys;
    EXPECT_EQ(t.output(), "") << "no echo";
  }
}

// What the game does while a question waits: asked at least once a second, and able to
// end the wait without a key; a key that is there is answered first.
TEST(GetAnswer, IdleWorkRunsWhileNoKeyComesAndMayEndTheWait) {
  TestDoor t;
  int calls = 0;
  const auto third_call_ends = [&] { return ++calls == 3; };
  t.types("x");  // outside the set
  EXPECT_EQ(t.door.get_answer("YN", third_call_ends), '\0');
  EXPECT_EQ(calls, 3);
  EXPECT_LE(t.clock.waited_ms(), 2000);
  t.types("n");
  EXPECT_EQ(t.door.get_answer("YN", [&] { return ++calls > 0; }), 'N');
  EXPECT_EQ(calls, 3);
}

TEST(GetAnswer, CursorKeysPickNoAnswer) {
  // Up, right, a function key and an application-mode down arrow spell A, C, ~ and B.
  TestDoor t;
  t.types("\x1b[A\x1b[C\x1b[15~\x1bOBw");
  EXPECT_EQ(t.door.get_answer("ABCW~"), 'W');
}

TEST(GetAnswer, EscapeOnItsOwnLeavesTheNextKey) {
  TestDoor t;
  t.types("\x1by");
  EXPECT_EQ(t.door.get_answer("YN"), 'Y');
}

TEST(GetKey, CursorAndFunctionKeysAreOneKeyEach) {
  // As terminals send them: up, F5, F1 in application mode, shift-F4, then a letter; an
  // escape on its own before a letter stays two keys.
  TestDoor t;
  t.types("\x1b[A\x1b[15~\x1bOP\x1b[1;2Sx\x1by");
  for (int expected : std::vector<int>{27, 27, 27, 27, 'x', 27, 'y'})
    EXPECT_EQ(t.door.get_key(true), expected);
  EXPECT_EQ(t.door.get_key(false), 0);
}

TEST(GetKey, LineFeedIsPartOfAnEnterOnlyRightAfterItsCarriageReturn) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string first;  // typed at once; its CR is read
    std::string later;  // typed ms_later after that
    int ms_later;
    std::vector<int> keys;  // every key read, up to the z that ends each case
  };
  const Case cases[] = {
      {"CR LF in one go", "\r\n", "z", 0, {'\r', 'z'}},
      {"CR NUL in one go", "\r\0"s, "z", 0, {'\r', 'z'}},
      {"LF in the next packet", "\r", "\nz", 30, {'\r', 'z'}},
      {"LF typed at the next prompt", "\r", "\nz", 5000, {'\r', '\n', 'z'}},
      {"NUL typed much later", "\r", "\0z"s, 5000, {'\r', 0, 'z'}},
      {"LF after another key", "\r", "a\nz", 0, {'\r', 'a', '\n', 'z'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDoor t;
    t.types(c.first);
    std::vector<int> keys{t.door.get_key(true)};
    t.clock.advance_ms(c.ms_later);
    t.types(c.later);
    while (keys.back() != 'z' && keys.size() < 8) keys.push_back(t.door.get_key(false));
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(InputStr, EchoesKeepsTheRangeAndTheLengthAndEndsTheLine) {
  TestDoor t;
  t.types(
      "1a2\x08"
      "34567\r");
  EXPECT_EQ(t.door.input_str(3, '0', '9'), "134");
  EXPECT_EQ(t.output(), "12\b \b34\r\n");
}

TEST(InputStr, BackspaceOnAnEmptyLineAndCursorKeysChangeNothing) {
  TestDoor t;
  t.types("\x7f\x1b[DVlad\x1b[A\r");
  EXPECT_EQ(t.door.input_str(25, ' ', 'z'), "Vlad");
  EXPECT_EQ(t.output(), "Vlad\r\n");
}

}  // namespace
}  // namespace kit
