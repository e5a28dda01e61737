/*
 * Plays the despair scene with scripted keys and checks what it shows, how it leaves and what it
 * writes. Scene does the whole run in its constructor, so each test just picks the side and the
 * keys and then looks at the results.
 */
#include "progression/despair.h"

#include <gtest/gtest.h>

#include "players/news_file.h"
#include "support/test_game.h"

namespace {

// The player sits in slot 1 behind a bystander in slot 0, so a write to the wrong record shows.
// exit stays empty when the scene returns normally and holds the exit code when it leaves the
// game.
struct Scene {
  TestGame t;
  PlayerRecord before;
  std::optional<int> exit;

  Scene(bool vampire, const std::string& keys, bool news_on = false) {
    t.game.news_on = news_on;
    before = make_player("Ann Caller", "Nightshade", vampire);
    // A new character has 25 moves, so 3 tells this record from a freshly made one.
    before.moves = 3;
    t.write_players({make_player("Someone", "Else"), before});
    t.game.current = before;
    t.game.current_slot = 1;
    t.types(keys);
    exit = t.run([&] { despair_scene(t.game); });
  }
  bool shows(const std::string& part) const { return t.text().find(part) != std::string::npos; }
};

// The scene opens this text with a cyan tag, which doesn't appear in the output.
const char* kChoice = " (E)nd it all!\n\r (S)nap out of it! Don't do it!\n\r\n\r What do you do?";

TEST(Despair, SnappingOutOfItChangesNothing) {
  for (bool vampire : {false, true}) {
    Scene s(vampire, "xs ");  // keys outside E and S are ignored
    EXPECT_EQ(s.exit, std::nullopt);
    EXPECT_TRUE(s.shows(kChoice));
    EXPECT_TRUE(s.shows(vampire ? "Besides, who's innocent anymore?\n\r\n\r[ More... ]"
                                : "you head back into town.\n\r\n\r[ More... ]"));
    EXPECT_FALSE(s.shows("THE END"));
    EXPECT_TRUE(encode_player(s.t.game.current) == encode_player(s.before));
    EXPECT_TRUE(encode_player(s.t.record(1)) == encode_player(s.before));
  }
}

TEST(Despair, EachPathHasItsOwnText) {
  Scene hunter(false, "s ");
  Scene vampire(true, "s ");
  const char* hunter_start =
      "   As you drive down the rain-drenched street, the light from a passed\n\r";
  const char* vampire_start =
      "   The pressures of Immortality begin to weigh down on you.  But more\n\r";
  EXPECT_TRUE(hunter.shows(hunter_start));
  EXPECT_FALSE(hunter.shows(vampire_start));
  EXPECT_TRUE(vampire.shows(vampire_start));
  EXPECT_FALSE(vampire.shows(hunter_start));
  EXPECT_TRUE(hunter.shows(
      "\n\r\n\r   You get a grip on your senses.  You pull the car off to the side of the\n\r"));
  EXPECT_TRUE(vampire.shows(
      "\n\r\n\r   As you comtemplate your existence, you remember WHY you chose this\n\r"));
}

TEST(Despair, EndingItAllShowsTheEndAndLeaves) {
  struct Case {
    bool vampire;
    const char* last_road;
  };
  for (const Case& c :
       {Case{false,
             "\n\r\n\r   You drive up to Widow's Peak, the most notorious road you know.\n\r"},
        Case{true,
             "\n\r\n\r   You decide to end it all by waiting until sunrise, watching it in all "
             "of\n\r"
             "its glory... one last time...\n\r\n\r\n\r"}}) {
    // The capital E shows that case doesn't matter. The two spaces answer the More prompt and then
    // the key prompt on the way out.
    Scene s(c.vampire, "E  ");
    EXPECT_EQ(s.exit, std::optional<int>(0));
    const std::string text = s.t.text();
    const auto road = text.find(c.last_road);
    const auto end =
        text.find("\n\r                                  THE END...\n\r\n\r[ More... ]");
    // ASSERT ends the test here if either text is absent, because the substr below needs both
    // positions.
    ASSERT_NE(road, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(road, end);
    // A form feed between the two texts would mean the screen was cleared before THE END.
    EXPECT_EQ(text.substr(road, end - road).find('\f'), std::string::npos) << "one screen";
    EXPECT_NE(text.find("Press Any Key to Return to", end), std::string::npos);
  }
}

TEST(Despair, EndingItAllMarksTheRecordDeleted) {
  for (bool vampire : {false, true}) {
    Scene s(vampire, "e  ");
    EXPECT_EQ(std::string(text_of(s.t.record(1).bbs_name)).substr(0, kDeletedMark.size()),
              kDeletedMark);
    EXPECT_EQ(std::string(text_of(s.t.record(0).bbs_name)), "Someone");
  }
}

TEST(Despair, OnlyEndingItAllIsNews) {
  const Scene snapped(false, "s ", true);
  // News is switched on in both runs, so the absent file comes from the choice and not from the
  // setting.
  EXPECT_FALSE(snapped.t.exists("NOCTRA.NWS"));
  const Scene ended(true, "e  ", true);
  const NewsRead news = read_news(real_file_system(), ended.t.path("NOCTRA.NWS"));
  ASSERT_EQ(news.events.size(), 1u);
  // The first 19 characters of the line are skipped; the event kind, the handle and the side are
  // compared.
  EXPECT_EQ(news_line(news.events[0]).substr(19), "|fallen|Nightshade|vampire\n");
}

}  // namespace
