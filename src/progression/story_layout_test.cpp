// The story screens must fit an 80x24 terminal: no line wider than 78 characters,
// no screen taller than 24 lines with its More prompt.
#include <gtest/gtest.h>

#include "progression/advancement_text.h"
#include "progression/despair.h"
#include "progression/despair_text.h"
#include "support/test_game.h"

namespace {

constexpr size_t kWidth = 78;
constexpr size_t kHeight = 24;

// The visible lines of what was sent after the last clear screen.
std::vector<std::string> lines_of(const std::string& text) {
  std::string screen =
      text.substr(text.rfind('\f') == std::string::npos ? 0 : text.rfind('\f') + 1);
  std::vector<std::string> lines(1);
  for (char c : screen) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back().push_back(c);
    }
  }
  return lines;
}

void expect_fits(const std::string& what, const std::vector<std::string>& lines, size_t extra) {
  EXPECT_LE(lines.size() + extra, kHeight) << what;
  for (const auto& line : lines) EXPECT_LE(line.size(), kWidth) << what << ": " << line;
}

// The longest handle and both partners, so every filled word is at its widest.
PlayerRecord widest(char sex, bool vampire) {
  PlayerRecord p = make_player("Ann Caller", "Abcdefghijklmnopqrstuvwxy", vampire);
  p.sex = sex;
  return p;
}

TEST(StoryLayout, AdvancementScreensFit) {
  struct Screen {
    const char* name;
    void (*show)(Game&);
  };
  const Screen screens[] = {
      {"arrival", show_ririzi_arrival},        {"creed", show_ririzi_creed},
      {"tattoo", show_ririzi_tattoo},          {"master", show_master_first_meeting},
      {"hunt", show_hunter_ending_hunt},       {"reunion", show_hunter_ending_reunion},
      {"vampire ending", show_vampire_ending},
  };
  for (const Screen& s : screens) {
    for (char sex : {'M', 'F'}) {
      TestGame t;
      t.game.current = widest(sex, false);
      s.show(t.game);
      expect_fits(std::string(s.name) + " " + sex, lines_of(t.text()), 1);  // + the More line
    }
  }
}

TEST(StoryLayout, DespairScreensFit) {
  for (bool vampire : {false, true}) {
    for (const char* keys : {"e  ", "s "}) {
      TestGame t;
      t.game.current = widest('M', vampire);
      t.write_players({t.game.current});
      t.types(keys);
      t.run([&] { despair_scene(t.game); });
      expect_fits(std::string(vampire ? "vampire " : "hunter ") + keys, lines_of(t.text()), 0);
    }
  }
}

}  // namespace
