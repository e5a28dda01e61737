// The files shipped beside the program, looked at as a caller's terminal shows them:
// display files rendered through the kit's screen model, the guide and the samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/config.h"
#include "kit/cp437.h"
#include "kit/screen.h"

namespace {

const std::string kGameDir = NOCTRA_SOURCE_DIR "/gamedir/";

std::string read_shipped(const std::string& name) {
  std::ifstream in(kGameDir + name, std::ios::binary);
  EXPECT_TRUE(in) << "missing gamedir/" << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pieces between CR LF pairs; the last one is whatever follows the last line end.
std::vector<std::string> split_crlf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  lines.push_back(bytes.substr(start));
  return lines;
}

struct RenderedLine {
  std::vector<kit::Cell> cells;  // the 80 cells of the line
  std::string text;              // trailing blanks removed
  int end_row = 0;               // 0 unless the line wrapped onto another row
  int end_col = 0;
};

struct Rendered {
  std::vector<RenderedLine> lines;  // one per CR LF, plus the tail after the last
  uint8_t final_attribute = 7;
};

// Each line goes into a fresh model that starts with the colour the previous line
// left, so a file taller than the model keeps every line and a wrap shows as a row.
Rendered render(const std::string& bytes) {
  Rendered out;
  uint8_t attribute = 7;
  for (const auto& line : split_crlf(bytes)) {
    kit::ScreenModel screen;
    screen.set_attribute(attribute);
    screen.feed(line);
    RenderedLine rendered;
    for (int c = 0; c < kit::kScreenColumns; ++c) rendered.cells.push_back(screen.at(0, c));
    rendered.text = screen.row_text(0);
    rendered.end_row = screen.cursor_row();
    rendered.end_col = screen.cursor_col();
    out.lines.push_back(rendered);
    attribute = screen.attribute();
  }
  out.final_attribute = attribute;
  return out;
}

int shown_lines(const std::string& bytes) {
  return static_cast<int>(split_crlf(bytes).size()) - 1;
}

std::set<char> keys_named(const Rendered& screen) {
  std::set<char> keys;
  for (const auto& line : screen.lines) {
    const std::string& t = line.text;
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      if (t[i] == '(' && t[i + 2] == ')' && t[i + 1] != ' ') {
        EXPECT_TRUE(keys.insert(t[i + 1]).second) << "key named twice: " << t[i + 1];
      }
    }
  }
  return keys;
}

// The bytes that can end a line: AVATAR codes and their arguments removed, since an
// attribute or a repeat count may well be 10, 12 or 13.
std::string without_avatar_codes(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x19') {
      i += 2;  // ^Y character count
    } else if (bytes[i] == '\x16' && i + 1 < bytes.size()) {
      const char code = bytes[++i];
      if (code == '\x01')
        i += 1;  // ^V^A attribute
      else if (code == '\x08')
        i += 2;  // ^V^H row column
    } else {
      out.push_back(bytes[i]);
    }
  }
  return out;
}

// How each variant of a menu clears the screen before it draws: ANSI's erase and
// home, AVATAR's ^L, a form feed for a plain terminal.
std::string clear_of(const std::string& name) {
  if (name.ends_with(".ANS")) return "\x1b[0m\x1b[2J\x1b[H";
  if (name.ends_with(".AVT")) return "\x16\x01\x07\x0c";
  return "\x0c";
}

bool is_menu(const std::string& name) {
  return name.starts_with("MENU");
}

// The whole file on one screen, as a caller's terminal draws it.
kit::ScreenModel shown(const std::string& bytes) {
  kit::ScreenModel screen;
  screen.feed(bytes);
  return screen;
}

std::string utf8_row(const kit::ScreenModel& screen, int row) {
  std::string out;
  for (unsigned char c : screen.row_text(row)) out += kit::cp437_glyph(c);
  return out;
}

struct DisplayFile {
  std::string name;
  int max_lines;
};

void PrintTo(const DisplayFile& file, std::ostream* os) {
  *os << file.name;
}

class DisplayFileTest : public testing::TestWithParam<DisplayFile> {};

TEST_P(DisplayFileTest, FitsTheScreenWithCrLfLinesAndEndsInGrey) {
  const auto& [name, max_lines] = GetParam();
  std::string shipped = read_shipped(name);
  ASSERT_FALSE(shipped.empty());
  if (is_menu(name)) {
    ASSERT_TRUE(shipped.starts_with(clear_of(name))) << name << " does not clear the screen first";
    shipped.erase(0, clear_of(name).size());
  }
  const std::string bytes = name.ends_with(".AVT") ? without_avatar_codes(shipped) : shipped;
  EXPECT_LE(shown_lines(bytes), max_lines);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << ": bare LF at byte " << i;
    } else if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n')
          << name << ": bare CR at byte " << i;
    }
    EXPECT_NE(bytes[i], '\x0c') << name << ": a clear screen past the start";
  }
  const Rendered screen = render(shipped);
  for (size_t n = 0; n < screen.lines.size(); ++n) {
    EXPECT_EQ(screen.lines[n].end_row, 0) << name << " line " << n + 1 << " wraps";
    EXPECT_LE(screen.lines[n].end_col, kit::kScreenColumns) << name << " line " << n + 1;
  }
  EXPECT_TRUE(shipped.ends_with("\r\n"))
      << name << ": bytes after the last line end make one line more for the page prompt";
  EXPECT_EQ(screen.final_attribute, 7) << name << ": attributes not reset at the end";
}

TEST(PlainVariants, AreSevenBitTextWithoutCodes) {
  for (const char* name : {"INTRO.ASC", "MENU1.ASC", "MENU2.ASC"}) {
    std::string bytes = read_shipped(name);
    if (is_menu(name) && bytes.starts_with('\x0c')) bytes.erase(0, 1);  // the form feed
    for (unsigned char c : bytes) {
      EXPECT_TRUE((c >= 32 && c < 127) || c == '\r' || c == '\n') << name << ": byte " << int(c);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, DisplayFileTest,
                         // A menu leaves two rows of a 24-row screen for the prompt.
                         testing::Values(DisplayFile{"INTRO.ANS", 50}, DisplayFile{"INTRO.AVT", 50},
                                         DisplayFile{"INTRO.ASC", 50}, DisplayFile{"MENU1.ANS", 22},
                                         DisplayFile{"MENU1.AVT", 22}, DisplayFile{"MENU1.ASC", 22},
                                         DisplayFile{"MENU2.ANS", 22}, DisplayFile{"MENU2.AVT", 22},
                                         DisplayFile{"MENU2.ASC", 22}),
                         [](const testing::TestParamInfo<DisplayFile>& info) {
                           std::string id = info.param.name;
                           std::replace(id.begin(), id.end(), '.', '_');
                           return id;
                         });

class PictureTest : public testing::TestWithParam<std::string> {};

TEST_P(PictureTest, AnsiAndAvatarShowTheSameCellsInTheSameColours) {
  const Rendered ansi = render(read_shipped(GetParam() + ".ANS"));
  const Rendered avatar = render(read_shipped(GetParam() + ".AVT"));
  ASSERT_EQ(ansi.lines.size(), avatar.lines.size());
  for (size_t n = 0; n < ansi.lines.size(); ++n) {
    EXPECT_EQ(ansi.lines[n].text, avatar.lines[n].text) << "line " << n + 1;
    EXPECT_TRUE(ansi.lines[n].cells == avatar.lines[n].cells) << "colours differ on line " << n + 1;
  }
}

TEST_P(PictureTest, AnsiAndAvatarFillTheWholeScreenAlike) {
  const kit::ScreenModel ansi = shown(read_shipped(GetParam() + ".ANS"));
  const kit::ScreenModel avatar = shown(read_shipped(GetParam() + ".AVT"));
  for (int row = 0; row < kit::kScreenRows; ++row) {
    for (int col = 0; col < kit::kScreenColumns; ++col) {
      EXPECT_TRUE(ansi.at(row, col) == avatar.at(row, col))
          << "row " << row + 1 << " column " << col + 1;
    }
  }
  EXPECT_EQ(ansi.attribute(), avatar.attribute());
}

TEST_P(PictureTest, AsciiVariantKeepsEveryLetterOfTheAnsiPicture) {
  const Rendered ansi = render(read_shipped(GetParam() + ".ANS"));
  const Rendered ascii = render(read_shipped(GetParam() + ".ASC"));
  ASSERT_EQ(ansi.lines.size(), ascii.lines.size());
  for (size_t n = 0; n < ansi.lines.size(); ++n) {
    for (int c = 0; c < kit::kScreenColumns; ++c) {
      const unsigned char shown = ansi.lines[n].cells[c].ch;
      if (shown > ' ' && shown < 127) {
        EXPECT_EQ(ascii.lines[n].cells[c].ch, shown) << "line " << n + 1 << " column " << c + 1;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, PictureTest, testing::Values("INTRO", "MENU1", "MENU2"));

TEST(IntroScreen, CarriesTheTitleAndFitsOneScreenWithTheMorePrompt) {
  const std::string bytes = read_shipped("INTRO.ANS");
  std::string all;
  for (const auto& line : render(bytes).lines) all += line.text + "\n";
  EXPECT_NE(all.find("NOCTRA"), std::string::npos);
  EXPECT_NE(all.find("Sanguelle"), std::string::npos);
  EXPECT_LE(shown_lines(bytes), 23) << "the More prompt would push the sky off a 24-line screen";
}

TEST(MenuScreens, NameExactlyTheKeysOfTheirPath) {
  const std::map<std::string, std::string> keys_of = {{"MENU1", "$HECNWFGLSTYPQXOK?"},
                                                      {"MENU2", "$HEWFYPQXOK?"}};
  for (const auto& [base, keys] : keys_of) {
    for (const char* ext : {".ANS", ".AVT", ".ASC"}) {
      SCOPED_TRACE(base + ext);
      EXPECT_EQ(keys_named(render(read_shipped(base + ext))),
                std::set<char>(keys.begin(), keys.end()));
    }
  }
}

TEST(MenuScreens, HunterMenuNamesItsPlaces) {
  std::string all;
  for (const auto& line : render(read_shipped("MENU1.ANS")).lines) all += line.text + "\n";
  for (const char* place :
       {"ATM", "Hospital", "Church", "Bookstore", "Walk the streets", "Follow", "Grocery",
        "Lumberyard", "Sporting goods", "Toy store", "Deuteronomy Ririzi", "Your character",
        "Player list", "Quit", "eXpert", "Other places", "Know despair"}) {
    EXPECT_NE(all.find(place), std::string::npos) << place;
  }
}

TEST(MenuScreens, VampireMenuHasNoShopsButTheBloodbankAndTheMaster) {
  std::string all;
  for (const auto& line : render(read_shipped("MENU2.ANS")).lines) all += line.text + "\n";
  EXPECT_NE(all.find("bloodbank"), std::string::npos);
  EXPECT_NE(all.find("master"), std::string::npos);
  for (const char* shop : {"Church", "Bookstore", "Grocery", "Lumberyard", "Sporting", "Toy"}) {
    EXPECT_EQ(all.find(shop), std::string::npos) << shop;
  }
}

// Below the banner, the menus as a caller sees them: the keys grouped, the sign on
// the keys that cost a move, and its legend.
TEST(MenuScreens, HunterMenuBelowTheBanner) {
  const kit::ScreenModel screen = shown(read_shipped("MENU1.ANS"));
  std::string body;
  for (int row = 8; row < 22; ++row) body += utf8_row(screen, row) + "\n";
  EXPECT_EQ(body, R"(  THE TOWN ──────────────────────────     THE STREETS ───────────────────────
    ($) ATM machine                       ■ (W) Walk the streets
    (H) Hospital                          ■ (F) Follow another player
  ■ (C) Church
  ■ (N) Bookstore                         YOURSELF ──────────────────────────
  ■ (G) Grocery: the supermarket            (E) Seek the Deuteronomy Ririzi
  ■ (L) Lumberyard                          (Y) Your character
  ■ (S) Sporting goods                      (K) Know despair
  ■ (T) Toy store
    (O) Other places
───────────────────────────────────────────────────────────────────────────────
  THE GAME  (P) Player list  (X) eXpert mode  (?) Menu  (Q) Quit for tonight
  ■ costs one of tonight's moves

)");
}

TEST(MenuScreens, VampireMenuBelowTheBanner) {
  const kit::ScreenModel screen = shown(read_shipped("MENU2.ANS"));
  std::string body;
  for (int row = 8; row < 19; ++row) body += utf8_row(screen, row) + "\n";
  EXPECT_EQ(body, R"(  THE TOWN ──────────────────────────     YOURSELF ──────────────────────────
    ($) ATM machine                         (E) Your master's training
    (H) Hospital ... the bloodbank          (Y) Your character
    (O) Other places                        (K) Know despair: wait for dawn

  THE STREETS ───────────────────────
  ■ (W) Walk the streets
  ■ (F) Follow another player
───────────────────────────────────────────────────────────────────────────────
  THE GAME  (P) Player list  (X) eXpert mode  (?) Menu  (Q) Quit before dawn
  ■ costs one of tonight's moves
)");
}

// The sign stands before exactly the keys the main menu charges a move for, in one
// colour in every variant (a star in the plain one), and the legend explains it.
TEST(MenuScreens, MarkTheKeysThatCostAMove) {
  const std::map<std::string, std::string> paid_of = {{"MENU1", "CNWFGLST"}, {"MENU2", "WF"}};
  for (const auto& [base, paid] : paid_of) {
    for (const char* ext : {".ANS", ".AVT", ".ASC"}) {
      SCOPED_TRACE(base + ext);
      const kit::ScreenModel screen = shown(read_shipped(base + ext));
      const unsigned char sign = std::string(ext) == ".ASC" ? '*' : 0xFE;
      std::set<char> marked;
      std::set<int> colours;
      bool legend = false;
      for (int row = 0; row < kit::kScreenRows; ++row) {
        const std::string text = screen.row_text(row);
        for (size_t col = 0; col < text.size(); ++col) {
          if (static_cast<unsigned char>(text[col]) != sign) continue;
          colours.insert(screen.at(row, static_cast<int>(col)).attr);
          if (text.compare(col + 1, 2, " (") == 0 && col + 4 < text.size() &&
              text[col + 4] == ')') {
            marked.insert(text[col + 3]);
          } else if (text.compare(col + 1, 10, " costs one") == 0) {
            legend = true;
          }
        }
      }
      EXPECT_EQ(marked, std::set<char>(paid.begin(), paid.end()));
      EXPECT_TRUE(legend);
      EXPECT_EQ(colours.size(), 1u);
    }
  }
}

// Whatever the last screen left, the menu is drawn on a clean one.
TEST(MenuScreens, NeverLandOnTheLeftoversOfTheLastScreen) {
  for (const char* base : {"MENU1", "MENU2"}) {
    for (const char* ext : {".ANS", ".AVT", ".ASC"}) {
      SCOPED_TRACE(std::string(base) + ext);
      // A plain caller's screen has no colours to leave behind.
      const bool plain = std::string(ext) == ".ASC";
      kit::ScreenModel screen;
      for (int row = 0; row < 30; ++row) {
        screen.feed(plain ? "LEFTOVER LEFTOVER\r\n" : "\x1b[44mLEFTOVER LEFTOVER\r\n");
      }
      screen.feed(read_shipped(std::string(base) + ext));
      EXPECT_EQ(screen.text().find("LEFTOVER"), std::string::npos) << screen.text();
      for (int row = 0; row < kit::kScreenRows; ++row) {
        for (int col = 0; col < kit::kScreenColumns; ++col) {
          EXPECT_EQ(screen.at(row, col).attr & 0x70, 0) << "a blue cell at " << row << "," << col;
        }
      }
    }
  }
}

TEST(PlayersGuide, IsPlainAsciiInCrLfLinesOfAtMost79Columns) {
  const std::string doc = read_shipped("ONLINE.DOC");
  ASSERT_GT(doc.size(), 1000u);
  const auto lines = split_crlf(doc);
  EXPECT_TRUE(lines.back().empty()) << "the last line has no line end";
  for (size_t n = 0; n < lines.size(); ++n) {
    EXPECT_LE(lines[n].size(), 79u) << "line " << n + 1;
    for (unsigned char c : lines[n])
      EXPECT_TRUE(c >= 32 && c < 127) << "line " << n + 1 << " byte " << int(c);
  }
}

// The page breaks are kept by the text itself, not by runs of blank lines that leave
// a page nearly empty on a screen of another length.
TEST(PlayersGuide, HasNoBlankPadding) {
  const auto lines = split_crlf(read_shipped("ONLINE.DOC"));
  for (size_t n = 0; n + 1 < lines.size(); ++n) {
    EXPECT_FALSE(lines[n].empty() && lines[n + 1].empty()) << "blank lines at line " << n + 1;
  }
}

// The guide names the title menu's entries as the menu shows them.
TEST(PlayersGuide, NamesTheTitleMenuAsItIs) {
  const std::string doc = read_shipped("ONLINE.DOC");
  for (const char* entry :
       {"\r\n    (E)nter the game ", "\r\n    (L)ist the players ",
        "\r\n    (D)ocumentation on the game ", "\r\n    (Q)uit back to the BBS\r\n"}) {
    EXPECT_NE(doc.find(entry), std::string::npos) << entry;
  }
}

// Shown on a 24-line screen, the guide pauses every 22 lines; no section heading (and
// no place of the town) may be left at the foot of a page with its text on the next.
TEST(PlayersGuide, KeepsEveryHeadingOnThePageOfItsText) {
  constexpr size_t kPage = 22;
  const auto lines = split_crlf(read_shipped("ONLINE.DOC"));
  int headings = 0;
  for (size_t n = 0; n + 1 < lines.size(); ++n) {
    const std::string& next = lines[n + 1];
    const bool section = lines[n].starts_with("-----") && next.size() > 3 &&
                         std::isdigit(static_cast<unsigned char>(next[next[0] == ' ' ? 1 : 0]));
    const std::string& line = lines[n];  // a place: "  C THE CHURCH (hunters, one move)"
    const bool place = line.size() > 5 && line.starts_with("  ") && line[2] != ' ' &&
                       line[3] == ' ' && std::isupper(static_cast<unsigned char>(line[4])) &&
                       std::isupper(static_cast<unsigned char>(line[5])) &&
                       line.find('(') != std::string::npos;
    if (!section && !place) continue;
    ++headings;
    // A section: its rules, title, a blank line and two lines of text; a place: its
    // name and two lines.
    const size_t keep = section ? 6 : 3;
    EXPECT_LE(n % kPage + keep, kPage) << "line " << n + 2 << ": " << (section ? next : lines[n]);
  }
  EXPECT_EQ(headings, 10 + 9) << "the ten sections and the nine places";
}

TEST(SampleConfig, ReadsAsTheGameDefaultsAndLeavesLocalModeOff) {
  kit::KitConfig config;
  std::map<std::string, std::string> seen;
  ASSERT_TRUE(kit::read_config_file(
      kGameDir + "NOCTRA01.CFG", config,
      [&](const std::string& k, const std::string& v, const kit::ConfigPlace&) { seen[k] = v; }));
  EXPECT_EQ(seen["MOVES"], "25");
  EXPECT_EQ(seen["INACTIVEEXPIRE"], "30");
  EXPECT_EQ(seen["NEWS"], "On") << "a new board keeps the town's news";
  EXPECT_EQ(seen["NEWSDAYS"], "7");
  EXPECT_FALSE(config.local_mode) << "a shipped node must wait for its caller, not play locally";
  EXPECT_FALSE(config.disable_logging);
  EXPECT_EQ(config.log_file_name, "DOOR.LOG");
  EXPECT_EQ(config.inactivity_timeout, 200);
  EXPECT_TRUE(config.sysop_name.empty() && config.system_name.empty())
      << "the drop file's names stand";
}

TEST(SampleDoorList, OffersNothingUntilTheSysopUncommentsAnEntry) {
  // Only comment lines: a blank line where an entry may start would offer a nameless door.
  const auto lines = split_crlf(read_shipped("3RDPARTY.DAT"));
  EXPECT_TRUE(lines.back().empty());
  for (size_t n = 0; n + 1 < lines.size(); ++n) {
    EXPECT_TRUE(!lines[n].empty() && lines[n][0] == ';') << "line " << n + 1 << ": " << lines[n];
  }
}

}  // namespace
