// The lines of the news, by kind of event and content level. In a line, {w} is the
// one the event is about, {t} the other player, {x} the experience, {m} the dollars
// and {l} the level.
#include "players/news_text.h"

#include <algorithm>
#include <ctime>
#include <span>
#include <string_view>
#include <vector>

namespace {

using Texts = std::span<const char* const>;

// Lines for every reader, then the ones Rude adds, then the ones Lewd adds.
struct Lines {
  // Must hold at least one line, since news_text falls back on its first one; the other two may be
  // empty.
  Texts clean;
  Texts rude;
  Texts lewd;
};

// In these tables, adding or removing a line changes the number of lines to choose from, so events
// already in NOCTRA.NWS may then read differently.
constexpr const char* kNewHunterClean[] = {
    "A new face in the rain: {w}, with a hunter's hard eyes and a borrowed stake.",
    "{w} bought a cheap umbrella and a sharper stake. One more hunter walks the night.",
    "The city took in one more soul tonight: {w}, a hunter with nothing left to lose.",
};
constexpr const char* kNewVampireClean[] = {
    "{w} gave in to the kiss. One more thirst walks the wet streets.",
    "Somewhere under the streetlamps, {w} woke up cold, pale and hungry.",
    "The night has a new child: {w}, with rain in the hair and blood on the lips.",
};
// Shared by hunters and vampires, so the wording must suit both paths; the same goes for the rude
// and lewd lines of the levels, the endings and the fallen.
constexpr const char* kNewRude[] = {
    "Another damn fool out in the rain: {w}.",
};
constexpr const char* kNewLewd[] = {
    "Fresh meat on the streets tonight: {w}. Somebody will want a taste.",
};

// For fights against a stored record, where the other player was not there. Lines with ${m} or {x}
// drop out when that figure is zero, so each clean list needs at least one line without either,
// like the third here.
constexpr const char* kWonAbsentClean[] = {
    "{w} followed {t} into the rain and left them in the gutter, ${m} lighter.",
    "{w} caught {t} asleep and left them bleeding, {x} experience poorer.",
    "Blood in the puddles tonight: {w} cut {t} down where they lay.",
};
constexpr const char* kLostAbsentClean[] = {
    "{w} went after {t} in the dark and came back broken, ${m} poorer.",
    "{w} picked a fight with a sleeping {t} and lost. The rain washed the blood away.",
    "{t} was not as helpless as {w} thought. The rain hid the long crawl home.",
};
// For fights between two nodes, where both players were present.
constexpr const char* kWonLiveClean[] = {
    "{w} met {t} face to face under the streetlamps, and walked away alone.",
    "{w} challenged {t} to mortal combat and won, ${m} richer for it.",
    "Steel and teeth on Lamp Street: {w} beat {t} in a fair fight.",
};
constexpr const char* kLostLiveClean[] = {
    "{w} challenged {t} to mortal combat and was left for dead.",
    "{w} came for {t} face to face and lost, and ${m} with it.",
    "{t} was waiting for {w} in the rain. It did not go well.",
};
// Used for live and absent fights alike, so a line here must not say whether the other player was
// there.
constexpr const char* kWonRude[] = {
    "{w} beat the hell out of {t} and walked off with ${m}.",
};
constexpr const char* kLostRude[] = {
    "{w} went after {t} and got their ass handed to them.",
};
constexpr const char* kWonLewd[] = {
    "{w} fucked {t} up good and took ${m} off the body.",
};
constexpr const char* kLostLewd[] = {
    "{w} tried to fuck with {t} and bled for it.",
};

// Told to the one who was attacked, who is "you" and needs no {t}. {w} is still the attacker, and
// here the attacker won.
constexpr const char* kYouLostClean[] = {
    "{w} found you while you were away and left you bleeding in the rain. They took ${m}.",
    "{w} came for you while you were gone. You lost the fight and {x} experience.",
    "You wake up in a puddle, pockets turned out. {w} did this to you.",
};
// The attacker lost, so the figures are what the reader gained.
constexpr const char* kYouWonClean[] = {
    "{w} came for you in the dark and met more than they bargained for. You took ${m}.",
    "{w} tried to take you while you were away. You fought them off and gained {x} experience.",
    "{w} followed you into an alley and left it crawling. You are still standing.",
};
constexpr const char* kYouLostRude[] = {
    "That bastard {w} jumped you while you were away and took ${m}.",
};
constexpr const char* kYouWonRude[] = {
    "{w} came for you and got one hell of a beating for it.",
};
constexpr const char* kYouLostLewd[] = {
    "{w} fucked you over while you were away: ${m} and {x} experience, gone.",
};
constexpr const char* kYouWonLewd[] = {
    "{w} tried to fuck with you and bled for it. ${m} of theirs is yours.",
};

constexpr const char* kFledClean[] = {
    "{w} ran from {t} through the rain, and lived to run again.",
    "In the middle of the fight, {w} bolted from {t} into the dark.",
    "{w} took one look at {t} and fled into the night.",
};
constexpr const char* kFledRude[] = {
    "{w} ran from {t} like a bat out of hell.",
};
constexpr const char* kFledLewd[] = {
    "{w} ran from {t}, scared shitless.",
};

// Here the figures are what {w} lost, as no other player is involved.
constexpr const char* kDeadClean[] = {
    "{w} was left for dead in the streets, ${m} and {x} experience the poorer.",
    "They found {w} face down in a puddle, pockets turned out.",
    "The streets took a bite out of {w} tonight: left for dead in the rain.",
};
constexpr const char* kDeadRude[] = {
    "{w} got the hell kicked out of them in an alley. ${m} gone.",
};
constexpr const char* kDeadLewd[] = {
    "The streets fucked {w} up tonight and left them for dead.",
};

constexpr const char* kLevelHunterClean[] = {
    "The Deuteronomy Ririzi nodded: {w} is a level {l} hunter now.",
    "{w} came out of the old brownstone at level {l}, eyes colder than the rain.",
    "{w} trained through the night and rose to level {l}. The vampires should worry.",
};
constexpr const char* kLevelVampireClean[] = {
    "The master smiled on {w}: level {l}, and hungrier than ever.",
    "{w} learned new tricks from the master. Level {l} now, and the hunters should worry.",
    "The thirst grows in {w}, risen to level {l}.",
};
constexpr const char* kLevelRude[] = {
    "Damn. {w} is level {l} now.",
};
constexpr const char* kLevelLewd[] = {
    "{w} is level {l} now, one mean son of a bitch.",
};

constexpr const char* kEndingHunterClean[] = {
    "{w} hunted down the one that took their love. The rain stopped for them, for good.",
    "A vampire burned tonight. {w}'s story is over, and it ended well.",
    "{w} walked out of the night with their love at their side.",
};
constexpr const char* kEndingVampireClean[] = {
    "{w} won their beloved back from the master, forever. The night is theirs now.",
    "The master let {w} go: free, and never alone again.",
    "{w} reached the top of the night. Somewhere, two shadows walk together.",
};
constexpr const char* kEndingRude[] = {
    "One hell of a night: {w} saw the story through to the end.",
};
constexpr const char* kEndingLewd[] = {
    "{w} got the happy fucking ending. Lucky bastard.",
};

constexpr const char* kFallenHunterClean[] = {
    "{w}'s car went over the edge at Widow's Peak. The rain keeps falling.",
    "The doubt won. {w} drove the last curve the wrong way.",
    "One hunter fewer: {w} gave up the fight tonight.",
};
constexpr const char* kFallenVampireClean[] = {
    "{w} waited on a rooftop for the sunrise, and watched it, one last time.",
    "A little ash on a rooftop is all that is left of {w}.",
    "{w} stopped running from the sun.",
};
constexpr const char* kFallenRude[] = {
    "Damn shame about {w}. They ended it all tonight.",
};
constexpr const char* kFallenLewd[] = {
    "{w} said fuck it and ended it all.",
};

// The bare handle, for a kind that has no text of its own.
constexpr const char* kNothing[] = {"{w}"};

// Picks the lists by kind, then by path, outcome or reader. Only a fight looks at the reader;
// other kinds read the same for everyone. The spans point into the constant arrays above, which
// last as long as the program, so they stay valid after the return.
Lines lines_for(const NewsEvent& e, NewsReader reader) {
  switch (e.kind) {
    case NewsKind::NewCharacter:
      // The Texts around both branches keep the length with the list. Bare arrays of different
      // lengths would decay to plain pointers in the conditional, and no span could be made from
      // those.
      return {e.vampire ? Texts(kNewVampireClean) : Texts(kNewHunterClean), kNewRude, kNewLewd};
    case NewsKind::Fight:
      // won is told from the attacker's side, so it is turned round for the target: won means that
      // "you" lost.
      if (reader == NewsReader::Target) {
        return e.won ? Lines{kYouLostClean, kYouLostRude, kYouLostLewd}
                     : Lines{kYouWonClean, kYouWonRude, kYouWonLewd};
      }
      if (e.won)
        return {e.live ? Texts(kWonLiveClean) : Texts(kWonAbsentClean), kWonRude, kWonLewd};
      return {e.live ? Texts(kLostLiveClean) : Texts(kLostAbsentClean), kLostRude, kLostLewd};
    case NewsKind::Fled:
      return {kFledClean, kFledRude, kFledLewd};
    case NewsKind::LeftForDead:
      return {kDeadClean, kDeadRude, kDeadLewd};
    case NewsKind::Level:
      return {e.vampire ? Texts(kLevelVampireClean) : Texts(kLevelHunterClean), kLevelRude,
              kLevelLewd};
    case NewsKind::Ending:
      return {e.vampire ? Texts(kEndingVampireClean) : Texts(kEndingHunterClean), kEndingRude,
              kEndingLewd};
    case NewsKind::Fallen:
      return {e.vampire ? Texts(kFallenVampireClean) : Texts(kFallenHunterClean), kFallenRude,
              kFallenLewd};
    case NewsKind::Visit:
      break;
  }
  // Reached by a visit, which marks an entry into the game and is no news.
  return {kNothing, {}, {}};
}

// A line that names a figure of nothing ("took $0") is left out.
bool fits(std::string_view text, const NewsEvent& e) {
  // With no money but 5 experience, a won absent fight keeps two of its three clean lines and
  // loses the rude and the lewd one, which both name ${m}.
  return (e.money > 0 || text.find("{m}") == std::string_view::npos) &&
         (e.experience > 0 || text.find("{x}") == std::string_view::npos);
}

// FNV-1a over what the event holds, so the same event always reads the same.
class Mix {
 public:
  void add(std::string_view text) {
    // Reads the bytes as unsigned. A signed char above 0x7f would be widened with its sign and
    // flip the upper bits of the hash as well, giving different results on different platforms.
    for (unsigned char c : text) add_byte(c);
    // Closes each piece with a zero byte, so that "ab" and "c" do not hash like "a" and "bc".
    add_byte(0);
  }
  void add(int64_t n) { add(std::to_string(n)); }
  uint64_t value() const { return hash_; }

 private:
  void add_byte(unsigned char c) {
    hash_ ^= c;
    // The product is meant to overflow; unsigned arithmetic wraps at 64 bits. Another constant, or
    // multiplying before the exclusive or, would give old events other lines.
    hash_ *= 1099511628211ull;
  }
  uint64_t hash_ = 14695981039346656037ull;
};

// What the event's line holds, and its day: an event reads the same from memory as
// from NOCTRA.NWS.
uint64_t mix_of(const NewsEvent& e) {
  std::tm local{};
  localtime_r(&e.when, &local);
  Mix mix;
  mix.add(news_kind_name(e.kind));
  // Takes the fields as the line writes them, not the raw members: a control byte in a handle is
  // "?" in the file, and hashing the raw byte would make the event read differently once it is
  // read back.
  for (const NewsField& field : news_fields(e)) mix.add(field.value);
  // The day of the year is at most 365, so a factor of 400 keeps the days of different years
  // apart: 24 December 2026 gives 126 * 400 + 357 = 50757. The hour is left out, so equal events
  // on one day share their line.
  mix.add(int64_t{local.tm_year} * 400 + local.tm_yday);
  return mix.value();
}

std::string shown_handle(std::string_view handle) {
  std::string out(handle);
  for (char& c : out) {
    // Without the cast, CP437 letters above 0x7f would be negative where char is signed, count as
    // below 0x20 and turn into "?".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

// Goes through the text once and never looks again at what it has put in, so a handle that itself
// contains "{m}" is shown as it stands.
std::string filled(std::string_view text, const NewsEvent& e) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both characters after the brace must exist before they are read. A brace that does not start
    // a three-character mark is copied like other text, while a mark with an unknown letter
    // vanishes.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
      switch (text[i + 1]) {
        case 'w':
          out += shown_handle(e.who);
          break;
        case 't':
          out += shown_handle(e.whom);
          break;
        case 'x':
          out += std::to_string(e.experience);
          break;
        case 'm':
          out += std::to_string(e.money);
          break;
        case 'l':
          out += std::to_string(e.level);
          break;
      }
      // Together with the loop's own step this passes the whole mark: in "{w} ran" the index goes
      // from 0 to 3, the space.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Gathers the lines that the language level allows and the figures fit, then lets the event's hash
// choose among them. Nothing is random, so the same event, level and reader give the same text on
// every node and at every reading.
std::string news_text(const NewsEvent& event, int16_t language_level, NewsReader reader) {
  const Lines lines = lines_for(event, reader);
  std::vector<const char*> choice;
  auto take = [&](Texts texts) {
    for (const char* t : texts) {
      if (fits(t, event)) choice.push_back(t);
    }
  };
  take(lines.clean);
  // The levels add up: an event with three clean lines that all fit chooses among 3, 4 or 5 at
  // levels 0, 1 and 2. The same event may therefore read differently to players with different
  // levels.
  if (language_level >= 1) take(lines.rude);
  if (language_level >= 2) take(lines.lewd);
  // Keeps the remainder below from dividing by zero; the first clean line is then used even if it
  // names a figure of nothing.
  if (choice.empty()) return filled(lines.clean.front(), event);
  return filled(choice[mix_of(event) % choice.size()], event);
}

std::vector<std::string> wrap_words(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  // A width of 0 would cut off nothing in each round and never end.
  width = std::max<std::size_t>(width, 1);
  while (text.size() > width) {
    // The search includes the position just past the width, so a word that fills the line exactly
    // stays whole: "abc def" at width 3 gives "abc" and "def".
    std::size_t cut = text.rfind(' ', width);
    // A space at the very start does not count, as breaking there would give an empty line.
    const bool at_space = cut != std::string_view::npos && cut > 0;
    // A word longer than the line is cut hard: "abcdefgh" at width 3 becomes "abc", "def" and
    // "gh".
    if (!at_space) cut = width;
    lines.emplace_back(text.substr(0, cut));
    // Only the one space at the break is dropped; further spaces stay at the start of the next
    // line.
    text.remove_prefix(at_space ? cut + 1 : cut);
  }
  // Empty text still gives one empty line, so a caller gets at least one. A rest that is empty
  // after a break adds none.
  if (!text.empty() || lines.empty()) lines.emplace_back(text);
  return lines;
}
