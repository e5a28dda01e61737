// The files shipped beside the program, looked at as a caller's terminal shows them:
// display files rendered through the kit's screen model, the guide and the samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/config.h"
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
  const std::string shipped = read_shipped(name);
  ASSERT_FALSE(shipped.empty());
  const std::string bytes = name.ends_with(".AVT") ? without_avatar_codes(shipped) : shipped;
  EXPECT_LE(shown_lines(bytes), max_lines);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << ": bare LF at byte " << i;
    } else if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n')
          << name << ": bare CR at byte " << i;
    }
    EXPECT_NE(bytes[i], '\x0c') << name << ": a display file never clears the screen";
  }
  const Rendered screen = render(shipped);
  for (size_t n = 0; n < screen.lines.size(); ++n) {
    EXPECT_EQ(screen.lines[n].end_row, 0) << name << " line " << n + 1 << " wraps";
    EXPECT_LE(screen.lines[n].end_col, kit::kScreenColumns) << name << " line " << n + 1;
  }
  EXPECT_TRUE(screen.lines.back().text.empty()) << name << ": text after the last line end";
  EXPECT_EQ(screen.final_attribute, 7) << name << ": attributes not reset at the end";
}

TEST(PlainVariants, AreSevenBitTextWithoutCodes) {
  for (const char* name : {"INTRO.ASC", "MENU1.ASC", "MENU2.ASC"}) {
    for (unsigned char c : read_shipped(name)) {
      EXPECT_TRUE((c >= 32 && c < 127) || c == '\r' || c == '\n') << name << ": byte " << int(c);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, DisplayFileTest,
                         testing::Values(DisplayFile{"INTRO.ANS", 50}, DisplayFile{"INTRO.AVT", 50},
                                         DisplayFile{"INTRO.ASC", 50}, DisplayFile{"MENU1.ANS", 20},
                                         DisplayFile{"MENU1.AVT", 20}, DisplayFile{"MENU1.ASC", 20},
                                         DisplayFile{"MENU2.ANS", 20}, DisplayFile{"MENU2.AVT", 20},
                                         DisplayFile{"MENU2.ASC", 20}),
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

TEST(SampleConfig, ReadsAsTheGameDefaultsAndLeavesLocalModeOff) {
  kit::KitConfig config;
  std::map<std::string, std::string> seen;
  ASSERT_TRUE(
      kit::read_config_file(kGameDir + "NOCTRA01.CFG", config,
                            [&](const std::string& k, const std::string& v) { seen[k] = v; }));
  EXPECT_EQ(seen["MOVES"], "25");
  EXPECT_EQ(seen["INACTIVEEXPIRE"], "30");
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
