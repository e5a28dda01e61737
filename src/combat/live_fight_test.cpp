#include "combat/live_fight.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "combat/challenge.h"
#include "combat/combat_messages.h"
#include "combat/follow.h"
#include "combat/player_fight.h"
#include "players/news_file.h"
#include "players/node_claim.h"
#include "players/player_file.h"
#include "players/presence.h"
#include "support/combat_support.h"
#include "support/test_game.h"
#include "town/main_menu.h"

namespace {

// A caller's line on which, each time the door looks for keys (so also all through its
// waits), the other node may take its turn.
class TurnLine : public kit::ScriptedConnection {
 public:
  std::function<void()> meanwhile;
  std::optional<unsigned char> receive() override {
    if (meanwhile && !inside_) {
      inside_ = true;
      meanwhile();
      inside_ = false;
    }
    return ScriptedConnection::receive();
  }

 private:
  bool inside_ = false;
};

// One node of the fight: a game on the shared directory, playing from its presence file.
struct Node {
  Node(int16_t number, const std::filesystem::path& dir) {
    auto line = std::make_unique<TurnLine>();
    turns = line.get();
    t.line = line.get();
    t.door.use_connection(std::move(line));
    t.dir = t.game.dir = t.door.dir = dir;
    t.game.node_number = number;
    t.door.hooks.before_exit = [this] { before_exit(t.game); };
  }
  ~Node() { before_exit(t.game); }
  void seat(const PlayerRecord& record, int16_t slot) {
    t.game.current = record;
    t.game.current_slot = slot;
    t.game.current_bank_on_disk = record.bank;  // as entering the game leaves it
    claim_node(t.game);
    write_presence(t.game, slot);
  }
  bool has_mail() const {
    return std::filesystem::exists(t.game.path(combat_file_name(t.game.node_number)));
  }
  std::string text() const { return t.text(); }

  TestGame t;
  TurnLine* turns = nullptr;
};

// Plays one node's side a turn at a time, whenever a message for it has come: the other
// node, running its routine for real, calls it from its waits. It keeps what it read and
// sent, and the player file as its settlement left it.
class Stepped {
 public:
  Stepped(Node& node, bool challenged) : node_(node), challenged_(challenged) {}
  void turn_if_due() {
    if (done() || !node_.has_mail()) return;
    Game& game = node_.t.game;
    exit = node_.t.run([&] {
      if (!fight_) {
        if (challenged_ ? !take_challenge(game) : !await_combat_message(game)) {
          refused_ = true;
          return;
        }
        // The word that the challenge was taken up: the challenger's wait goes on.
        if (game.message.kind == kKindAccepted) {
          taken_up = true;
          return;
        }
        fight_ = open_live_fight(game);
      } else {
        await_combat_message(game);
      }
      received.push_back(game.message);
      outcome = play_live_turn(game, *fight_);
      if (game.message.sender_node == game.node_number) sent.push_back(game.message);
      if (outcome == FightOutcome::Fell) {
        settle_player_fight(game);
        settled = node_.t.read_file("NOCTRA.PLR");
      }
    });
    if (exit) settled = node_.t.read_file("NOCTRA.PLR");
  }
  bool done() const { return refused_ || outcome || exit; }

  bool taken_up = false;  // the challenger's side heard its challenge was taken up
  std::vector<CombatMessage> received;
  std::vector<CombatMessage> sent;
  std::optional<FightOutcome> outcome;
  std::optional<int> exit;
  std::string settled;  // NOCTRA.PLR right after this side settled

 private:
  Node& node_;
  bool challenged_;
  std::optional<LiveFight> fight_;
  bool refused_ = false;
};

// Lets the stepped side play from inside the real side's waits.
void plays_meanwhile(Node& real, Stepped& stepped) {
  real.turns->meanwhile = [&stepped] { stepped.turn_if_due(); };
}

// Fighters whose every strike lands and whose damage the generator does not change
// (fewer than 10 maximum hit points): the hunter's stake does 11, the vampire's bite 2,
// the hunter's cross 2.
PlayerRecord sure_hunter() {
  PlayerRecord r = make_player("Jonathan", "Helsing");
  r.hit_points = r.max_hit_points = 9;
  r.ingenuity = 20;
  r.weapon = 5;
  r.ammo = 3;
  r.ammo_count = 10;
  r.ward = 1;
  r.experience = 300;
  r.on_hand = 40;
  return r;
}

PlayerRecord sure_vampire() {
  PlayerRecord r = make_player("Lucy", "Fang", true);
  r.hit_points = r.max_hit_points = 9;
  r.ingenuity = 20;
  r.charisma = 0;
  r.thirst = 3;
  r.experience = 500;
  r.on_hand = 70;
  return r;
}

// The hunter on node 1 (slot 0) and the vampire on node 2 (slot 1), both in the game.
struct TwoNodes {
  TwoNodes(PlayerRecord hunter = sure_hunter(), PlayerRecord vampire = sure_vampire()) {
    a.t.write_players({hunter, vampire});
    a.seat(hunter, 0);
    b.seat(vampire, 1);
    // The hunter has found the vampire to follow.
    a.t.game.other = vampire;
    a.t.game.other_slot = 1;
  }
  void arm(Node& node, std::initializer_list<WantedDraw> draws) {
    auto seed = seed_giving(draws);
    ASSERT_TRUE(seed.has_value());
    node.t.game.random.set_seed(*seed);
  }
  std::vector<PlayerRecord> players() const { return a.t.players(); }

  TempDir shared;
  Node a{1, shared.path()};
  Node b{2, shared.path()};
};

// The hunter follows the vampire; the vampire's side is played from the hunter's waits.
struct Followed {
  explicit Followed(TwoNodes& n) : nodes(n), vampire(n.b, true) { plays_meanwhile(n.a, vampire); }
  std::optional<int> run() {
    return nodes.a.t.run([&] { follow_player(nodes.a.t.game); });
  }
  TwoNodes& nodes;
  Stepped vampire;
};

bool shows(const Node& node, const std::string& text) {
  return node.text().find(text) != std::string::npos;
}

// What the settlement moves, which both nodes must write alike.
struct Settled {
  int16_t experience, faith, thirst;
  int32_t on_hand;
  bool operator==(const Settled&) const = default;
};
Settled settled_of(const PlayerRecord& r) {
  return {r.experience, r.faith, r.thirst, r.on_hand};
}
std::vector<PlayerRecord> records_in(const std::string& bytes) {
  std::vector<PlayerRecord> records;
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    records.push_back(decode_player(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
  }
  return records;
}

TEST(LiveFight, TheWorkedExchangeEndsWithBothNodesSettlingAlike) {
  TwoNodes n;
  Followed f(n);
  n.b.t.types("ASHello, hunter\r ");  // bite; say; the key after the fall
  n.a.t.types("Fang\rYWA ");          // follow Fang; ward; stake; the More after winning

  EXPECT_EQ(f.run(), std::nullopt);

  // The challenge reached node 2, which acted first.
  ASSERT_FALSE(f.vampire.received.empty());
  EXPECT_EQ(f.vampire.received[0].kind, kKindChallenge);
  EXPECT_EQ(text_of(f.vampire.received[0].text), "Helsing");
  EXPECT_EQ(f.vampire.received[0].sender_node, 1);
  EXPECT_TRUE(shows(n.b,
                    "Waiting for response...\n\r\n\rHelsing on node 1 challenges you to "
                    "mortal combat!\n\r Your Hit Points: 9 / 9\n\rTheir Hit Points: 9 / 9"))
      << n.b.text();
  const std::string a = n.a.text();
  const auto waiting =
      a.find("You follow Fang down a dimly lit street.\n\rWaiting for response...");
  ASSERT_NE(waiting, std::string::npos) << a;
  const auto first = a.find_first_not_of('.', waiting + 66);
  const std::string answer = "\n\rThey inflict 2 HP of damage!\n\r Your Hit Points: 7 / 9";
  EXPECT_EQ(a.substr(first, answer.size()), answer) << a;

  // Each report is the drop the sender counted, shown to the receiver.
  EXPECT_TRUE(shows(n.a, " Your Hit Points: 7 / 9\n\rTheir Hit Points: 9 / 9\n\r\n\r"));
  EXPECT_TRUE(shows(n.b,
                    "They warded against you.\n\rYou sustained 2 HP of damage!\n\r"
                    " Your Hit Points: 7 / 9\n\rTheir Hit Points: 7 / 9"));
  EXPECT_TRUE(shows(n.a,
                    "They look at you and say,\n\r\"Hello, hunter\"\n\r\n\r Your Hit Points: "
                    "7 / 9\n\rTheir Hit Points: 7 / 9\n\r\n\rDo you: A)ttack, W)ard"));
  EXPECT_TRUE(shows(n.b, "They inflict 11 HP of damage!\n\r"));
  ASSERT_EQ(f.vampire.sent.size(), 3u);
  EXPECT_EQ(f.vampire.sent[0].kind, kKindAttack);
  EXPECT_EQ(text_of(f.vampire.sent[0].text), "2");
  EXPECT_EQ(f.vampire.sent[1].kind, kKindSay);
  EXPECT_EQ(f.vampire.sent[2].kind, kKindFallen);
  EXPECT_EQ(text_of(f.vampire.sent[2].text), "\n");
  ASSERT_EQ(f.vampire.received.size(), 3u);
  EXPECT_EQ(f.vampire.received[1].kind, kKindWard);
  EXPECT_EQ(text_of(f.vampire.received[1].text), "2");
  EXPECT_EQ(f.vampire.received[2].kind, kKindAttack);
  EXPECT_EQ(text_of(f.vampire.received[2].text), "11");

  // The vampire fell, said so, and settled its defeat; the hunter settled on reading it.
  EXPECT_EQ(f.vampire.outcome, FightOutcome::Fell);
  EXPECT_EQ(f.vampire.exit, 0);
  EXPECT_TRUE(shows(n.b, "You have been left for dead."));
  EXPECT_TRUE(shows(n.a,
                    "You survive and gain 50 experience.\n\rGoing through their pockets, "
                    "you find $70.\n\r\n\r"));
  const std::vector<PlayerRecord> last = n.players();
  const std::vector<PlayerRecord> first_write = records_in(f.vampire.settled);
  ASSERT_EQ(last.size(), 2u);
  ASSERT_EQ(first_write.size(), 2u);
  EXPECT_EQ(settled_of(last[0]), (Settled{350, 6, 0, 110}));
  EXPECT_EQ(settled_of(last[1]), (Settled{450, 0, 4, 0}));
  EXPECT_EQ(settled_of(first_write[0]), settled_of(last[0]));
  EXPECT_EQ(settled_of(first_write[1]), settled_of(last[1]));
  EXPECT_EQ(first_write[1].hit_points, 0);
  EXPECT_EQ(last[1].hit_points, 0);
  EXPECT_EQ(last[0].hit_points, 7);
  EXPECT_EQ(text_of(last[1].last_attacker), "Helsing");
  EXPECT_FALSE(n.a.has_mail());
  EXPECT_FALSE(n.b.has_mail());
}

// Both nodes settle a live fight, but the town hears of it once, from the challenger's;
// a flight is told by the one who fled.
TEST(LiveFight, TheTownHearsOfTheFightOnceAndOfAFlightFromTheOneWhoFled) {
  TwoNodes n;
  n.a.t.game.news_on = n.b.t.game.news_on = true;
  Followed f(n);
  n.b.t.types("ASHello, hunter\r ");
  n.a.t.types("Fang\rYWA ");
  EXPECT_EQ(f.run(), std::nullopt);
  ASSERT_EQ(f.vampire.exit, 0);
  NewsRead news = read_news(real_file_system(), n.a.t.path("NOCTRA.NWS"));
  ASSERT_EQ(news.events.size(), 1u);
  EXPECT_EQ(news_line(news.events[0]).substr(19), "|fight|Helsing|hunter|Fang|won|live|50|70\n");

  TwoNodes flight;
  flight.a.t.game.news_on = flight.b.t.game.news_on = true;
  flight.arm(flight.b, {{10, 5}});
  Stepped hunter(flight.a, false);
  plays_meanwhile(flight.b, hunter);
  flight.a.t.run([&] { send_challenge(flight.a.t.game, 2); });
  flight.b.t.types("F QY");
  flight.a.t.types(" ");
  EXPECT_EQ(flight.b.t.run([&] { main_menu(flight.b.t.game); }), std::nullopt);
  news = read_news(real_file_system(), flight.a.t.path("NOCTRA.NWS"));
  ASSERT_EQ(news.events.size(), 1u);
  EXPECT_EQ(news_line(news.events[0]).substr(19), "|fled|Fang|vampire|Helsing\n");
}

// Both nodes of a live fight settle it, in either order, while its records changed on
// disk since the hunter found the vampire: the vampire's node saved what it spent in a
// shop before it took the challenge, and a third node's ATM put money into both banks
// during the fight. The fight is settled once, on the records as stored, and each
// node's own changes (the hunter's stake) stay.
TEST(LiveFight, BothNodesSettleTheFightOnceOnTheRecordsAsStored) {
  struct Case {
    const char* name;
    bool vampire_wins;
    bool winner_first;
    bool vampire_shopped;  // $30 and 2 moves spent after the hunter read its record
    bool transfers;        // $500 into each bank during the fight
  };
  const Case cases[] = {
      {"the hunter wins, the loser's node first", false, false, true, true},
      {"the hunter wins, the winner's node first", false, true, true, true},
      {"the hunter wins, nothing changed meanwhile, the winner's node first", false, true, false,
       false},
      {"the vampire wins, the loser's node first", true, false, true, true},
      {"the vampire wins, the winner's node first", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoNodes n;
    Game& hunter = n.a.t.game;
    Game& vampire = n.b.t.game;
    hunter.news_on = vampire.news_on = true;
    if (c.vampire_shopped) {
      vampire.current.on_hand -= 30;
      vampire.current.moves -= 2;
      n.b.t.run([&] { save_current_player(vampire); });
    }
    vampire.other = n.a.t.record(0);  // read as it took the challenge
    vampire.other_slot = 0;
    if (c.transfers) {
      std::vector<PlayerRecord> stored = n.players();
      for (PlayerRecord& r : stored) r.bank += 500;
      n.a.t.write_players(stored);
    }
    // The hunter's stake has cost it one shot of ammunition; the last strike felled one
    // of them, by both nodes' counts.
    hunter.current.ammo_count = 9;
    const int16_t hunter_left = c.vampire_wins ? -1 : 7;
    const int16_t vampire_left = c.vampire_wins ? 5 : -2;
    hunter.current.hit_points = vampire.other.hit_points = hunter_left;
    hunter.other.hit_points = vampire.current.hit_points = vampire_left;
    n.a.t.types(" ");
    n.b.t.types(" ");
    const auto settle_hunter = [&] {
      EXPECT_EQ(n.a.t.run([&] { settle_attack(hunter, FightWay::Live); }),
                c.vampire_wins ? std::optional<int>(0) : std::nullopt);
    };
    const auto settle_vampire = [&] {
      EXPECT_EQ(n.b.t.run([&] { settle_player_fight(vampire); }),
                c.vampire_wins ? std::nullopt : std::optional<int>(0));
    };
    if (c.winner_first == c.vampire_wins) {
      settle_vampire();
      settle_hunter();
    } else {
      settle_hunter();
      settle_vampire();
    }

    const int32_t vampire_cash = c.vampire_shopped ? 40 : 70;
    const int32_t sent = c.transfers ? 500 : 0;
    const std::vector<PlayerRecord> last = n.players();
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].ammo_count, 9);
    EXPECT_EQ(last[0].bank, sure_hunter().bank + sent);
    EXPECT_EQ(last[1].moves, sure_vampire().moves - (c.vampire_shopped ? 2 : 0));
    EXPECT_EQ(last[1].bank, sure_vampire().bank + sent);
    std::string told;
    if (c.vampire_wins) {
      EXPECT_EQ(settled_of(last[0]), (Settled{270, 4, 0, 0}));
      EXPECT_EQ(settled_of(last[1]), (Settled{530, 0, 2, vampire_cash + 40}));
      EXPECT_EQ(last[0].hit_points, 0);
      EXPECT_EQ(last[1].hit_points, 5);
      EXPECT_EQ(text_of(last[0].last_attacker), "Fang");
      EXPECT_TRUE(shows(n.b,
                        "You survive and gain 30 experience.\n\rGoing through their "
                        "pockets, you find $40."))
          << n.b.text();
      EXPECT_TRUE(shows(n.a, "You have been left for dead."));
      told = "|fight|Helsing|hunter|Fang|lost|live|30|40\n";
    } else {
      EXPECT_EQ(settled_of(last[0]), (Settled{350, 6, 0, 40 + vampire_cash}));
      EXPECT_EQ(settled_of(last[1]), (Settled{450, 0, 4, 0}));
      EXPECT_EQ(last[0].hit_points, 7);
      EXPECT_EQ(last[1].hit_points, 0);
      EXPECT_EQ(text_of(last[1].last_attacker), "Helsing");
      EXPECT_TRUE(shows(n.a,
                        "You survive and gain 50 experience.\n\rGoing through their "
                        "pockets, you find $" +
                            std::to_string(vampire_cash) + "."))
          << n.a.text();
      EXPECT_TRUE(shows(n.b, "You have been left for dead."));
      told = "|fight|Helsing|hunter|Fang|won|live|50|" + std::to_string(vampire_cash) + "\n";
    }
    const NewsRead news = read_news(real_file_system(), n.a.t.path("NOCTRA.NWS"));
    ASSERT_EQ(news.events.size(), 1u);
    EXPECT_EQ(news_line(news.events[0]).substr(19), told);
  }
}

TEST(LiveFight, ReportsThatDoNothingAreShownAsSuch) {
  struct Case {
    const char* name;
    std::function<void(TwoNodes&)> setup;
    const char* vampire_keys;
    const char* hunter_keys;
    const Node TwoNodes::*viewer;
    const char* shown;
    const char* not_shown;
  };
  const Case cases[] = {
      {"a miss is reported as 0", [](TwoNodes& n) { n.b.t.game.current.weapon_bonus = -20; }, "A ",
       "Fang\rYA ", &TwoNodes::a, "Waiting for response....\n\rYou dodged their attack.\n\r",
       "They inflict 0"},
      {"a ward with nothing to ward with does nothing",
       [](TwoNodes& n) { n.a.t.game.current.ward = 0; }, "AA ", "Fang\rYWA ", &TwoNodes::b,
       "They attempted to ward you off but failed!\n\r", "They warded against you."},
      {"a flight stopped without damage costs nothing",
       [](TwoNodes& n) {
         n.arm(n.b, {{10, 1}, {5, 5}});
       },
       "F  ", "Fang\rYA ", &TwoNodes::a,
       "They tried to run away from you, but you managed to stop them.\n\r Your Hit Points: 9",
       "You also inflicted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoNodes n;
    c.setup(n);
    Followed f(n);
    n.b.t.types(c.vampire_keys);
    n.a.t.types(c.hunter_keys);
    EXPECT_EQ(f.run(), std::nullopt);
    const Node& viewer = n.*c.viewer;
    EXPECT_TRUE(shows(viewer, c.shown)) << viewer.text();
    EXPECT_FALSE(shows(viewer, c.not_shown));
    // Each of them then goes on to the hunter's winning stake.
    EXPECT_EQ(f.vampire.outcome, FightOutcome::Fell);
    EXPECT_TRUE(shows(n.a, "You survive and gain 50 experience."));
    ASSERT_FALSE(f.vampire.sent.empty());
    if (c.viewer == &TwoNodes::a) {
      EXPECT_EQ(text_of(f.vampire.sent[0].text), "0");
    }
  }
}

TEST(LiveFight, AnEscapeEndsBothSidesWithNothingSettled) {
  TwoNodes n;
  const std::string before = n.a.t.read_file("NOCTRA.PLR");
  n.arm(n.b, {{10, 5}});
  // The vampire answers from its main menu, where the challenge waits at the top of the
  // first pass; the hunter's side is played from the vampire's waits.
  Stepped hunter(n.a, false);
  plays_meanwhile(n.b, hunter);
  n.a.t.run([&] { send_challenge(n.a.t.game, 2); });
  n.b.t.types("F QY");  // flee; its More; quit
  n.a.t.types(" ");
  EXPECT_EQ(n.b.t.run([&] { main_menu(n.b.t.game); }), std::nullopt);

  const std::string b = n.b.text();
  const auto challenged = b.find("Helsing on node 1 challenges you to mortal combat!");
  ASSERT_NE(challenged, std::string::npos) << b;
  EXPECT_LT(challenged, b.find("moves left ]")) << "before anything of the menu";
  EXPECT_TRUE(shows(n.b, "You are able to escape."));
  EXPECT_EQ(count_of(b, "Waiting for response..."), 1) << "the one who escapes does not wait";
  EXPECT_TRUE(hunter.taken_up) << "told before the flight";
  ASSERT_EQ(hunter.received.size(), 1u);
  EXPECT_EQ(hunter.received[0].kind, kKindFlee);
  EXPECT_EQ(text_of(hunter.received[0].text), "-1");
  EXPECT_EQ(hunter.outcome, FightOutcome::Escaped);
  EXPECT_TRUE(shows(n.a, "They managed to run away from you.\n\r"));
  EXPECT_TRUE(hunter.sent.empty());
  EXPECT_EQ(n.a.t.read_file("NOCTRA.PLR"), before);
  EXPECT_FALSE(n.a.has_mail());
  EXPECT_FALSE(n.b.has_mail());
}

TEST(LiveFight, OneWhoFallsToTheStrikeThatStopsAFlightReportsItAndDoesNotWait) {
  TwoNodes n;
  n.arm(n.b, {{10, 1}, {5, 1}});  // the flight is stopped, with a strike: the stake's 11
  Stepped hunter(n.a, false);
  plays_meanwhile(n.b, hunter);
  n.a.t.run([&] { send_challenge(n.a.t.game, 2); });
  n.b.t.types("F  ");  // flee; its More; the key after the fall
  n.a.t.types(" ");
  EXPECT_EQ(n.b.t.run([&] { check_challenge(n.b.t.game); }), 0);

  EXPECT_TRUE(shows(n.b, "Your foe blocks your path of escape... They inflict 11 HP of damage!"));
  EXPECT_EQ(count_of(n.b.text(), "Waiting for response..."), 1);
  EXPECT_TRUE(shows(n.b, "You have been left for dead."));
  ASSERT_EQ(hunter.received.size(), 1u);
  EXPECT_EQ(hunter.received[0].kind, kKindFlee);
  EXPECT_EQ(text_of(hunter.received[0].text), "11");
  EXPECT_TRUE(shows(n.a,
                    "They tried to run away from you, but you managed to stop them.\n\r"
                    "You also inflicted 11 HP of damage!\n\r"));
  EXPECT_EQ(hunter.outcome, FightOutcome::Fell);
  EXPECT_TRUE(hunter.sent.empty()) << "the winner writes nothing more";
  EXPECT_TRUE(shows(n.a, "You survive and gain 50 experience."));
  const std::vector<PlayerRecord> last = n.players();
  EXPECT_EQ(settled_of(last[0]), (Settled{350, 6, 0, 110}));
  EXPECT_EQ(settled_of(last[1]), (Settled{450, 0, 4, 0}));
  EXPECT_EQ(records_in(hunter.settled).size(), 2u);
  EXPECT_FALSE(n.a.has_mail());
  EXPECT_FALSE(n.b.has_mail());
}

TEST(LiveFight, AFallTheFoeReportsIsItsFallHoweverThisNodeCountedIt) {
  // This node read the vampire's record before it lost hit points it never saved.
  TestGame t;
  t.write_players({sure_hunter(), sure_vampire()});
  t.game.current = sure_hunter();
  t.game.other = sure_vampire();
  t.game.other_slot = 1;
  t.game.message.sender_node = 2;
  t.game.message.kind = kKindFallen;
  set_text(t.game.message.text, "\n");
  t.types(" ");
  EXPECT_EQ(t.run([&] {
    EXPECT_EQ(live_fight(t.game), FightOutcome::Fell);
    settle_player_fight(t.game);
  }),
            std::nullopt);
  EXPECT_TRUE(t.text().find("You survive and gain 50 experience.") != std::string::npos);
  EXPECT_EQ(t.record(1).hit_points, 0);
}

// Another node may write to this node's file at any time (its own challenge, or a report
// from a fight that is over): only the node this side fights may move its fight on.
TEST(LiveFight, OnlyTheFoesNodeMovesTheFightOn) {
  TwoNodes n;
  CombatMessage stray;
  stray.sender_node = 3;
  stray.kind = kKindChallenge;
  set_text(stray.text, "Dracula");
  const auto bytes = encode_message(stray);
  n.a.t.write_file(combat_file_name(1), std::string(bytes.begin(), bytes.end()));
  Stepped vampire(n.b, true);
  plays_meanwhile(n.a, vampire);
  n.a.t.types("A ");  // the stake; the More after the victory
  n.b.t.types("A ");  // the bite; the key after the fall
  std::optional<FightOutcome> outcome;
  EXPECT_EQ(n.a.t.run([&] { outcome = challenge_node(n.a.t.game, 2); }), std::nullopt);

  EXPECT_EQ(outcome, FightOutcome::Fell);
  EXPECT_FALSE(n.a.t.exists(combat_file_name(3))) << "nothing is sent to the stray's node";
  ASSERT_FALSE(vampire.received.empty());
  EXPECT_EQ(vampire.received[0].kind, kKindChallenge);
  EXPECT_EQ(vampire.outcome, FightOutcome::Fell);
  const std::string a = n.a.text();
  const auto bitten = a.find("They inflict 2 HP of damage!");
  ASSERT_NE(bitten, std::string::npos) << a;
  EXPECT_LT(bitten, a.find("You inflict 11 HP of damage!")) << "the challenged side acts first";
}

// The hunter has just staked the vampire and waits for node 2's answer: node 2 ends
// meanwhile. Its record as stored (not the copy read at the challenge) fights on, with the
// hit points the hunter's node counted for it.
TEST(LiveFight, AFoeWhoseNodeEndsIsFoughtOnAgainstItsStoredRecord) {
  struct Case {
    const char* name;
    std::function<void(TwoNodes&)> node2;
  };
  const Case cases[] = {
      {"its door ended", [](TwoNodes& n) { before_exit(n.b.t.game); }},
      {"its door died and left its file",
       [](TwoNodes& n) {
         before_exit(n.b.t.game);
         n.a.t.write_file(presence_file_name(2), "1");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoNodes n;
    PlayerRecord stored = sure_vampire();
    stored.hit_points = stored.max_hit_points = 30;
    stored.experience = 600;
    stored.on_hand = 90;
    n.a.t.write_players({sure_hunter(), stored});
    Game& game = n.a.t.game;
    game.other = sure_vampire();  // as read at the challenge, and 5 hit points down since
    game.other.max_hit_points = 30;
    game.other.hit_points = 25;
    game.message = combat_message(2, kKindAttack, "0");
    n.a.turns->meanwhile = [&] {
      if (n.b.has_mail() && n.b.t.game.presence.held()) c.node2(n);
    };
    n.a.t.types("AAA ");  // the stake it waits after; two more against the record; More
    std::optional<FightOutcome> outcome;
    EXPECT_EQ(n.a.t.run([&] {
      outcome = live_fight(game);
      settle_player_fight(game);
    }),
              std::nullopt);

    EXPECT_EQ(outcome, FightOutcome::Fell);
    const std::string a = n.a.text();
    // Seen at the first pause; the vampire's answer to the stake comes first, then the
    // rounds go on from 14 of its hit points.
    EXPECT_TRUE(shows(n.a,
                      "You inflict 11 HP of damage!\n\r\n\r\n\rWaiting for response....\n\r\n\r"
                      "Your foe on node 2 is gone; you fight on against what they left behind.\n\r"
                      "They inflict 2 HP of damage!\n\r\n\r\n\r Your Hit Points: 7 / 9\n\r"
                      "Their Hit Points: 14 / 30\n\r\n\rDo you: A)ttack, W)ard, or F)lee?"))
        << a;
    EXPECT_TRUE(shows(n.a, "Their Hit Points: 3 / 30"));
    EXPECT_TRUE(shows(n.a,
                      "You survive and gain 60 experience.\n\rGoing through their pockets, "
                      "you find $90."));
    const std::vector<PlayerRecord> last = n.players();
    EXPECT_EQ(settled_of(last[0]), (Settled{360, 6, 0, 130}));
    EXPECT_EQ(settled_of(last[1]), (Settled{540, 0, 4, 0}));
    EXPECT_EQ(last[0].hit_points, 3);
    EXPECT_EQ(last[1].hit_points, 0);
    EXPECT_EQ(text_of(last[1].last_attacker), "Helsing");
    EXPECT_EQ(last[0].ammo_count, 7);
    EXPECT_FALSE(n.b.has_mail()) << "the stake it never read is taken back";
  }
}

// The vampire's node has taken the hunter's challenge up and asks its caller for the first
// turn when its door ends: the line drops, or the caller idles past the door's limit. The
// fight was on by then: the hunter fights on against the vampire's record as stored, and
// the fight is settled once and told once. A node that ends before it has read the
// challenge never answered it.
TEST(LiveFight, AChallengedNodeThatGoesAtItsFirstTurnIsAFoeGoneMidFight) {
  struct Case {
    const char* name;
    std::function<void(TwoNodes&)> arrange;
    bool takes_it_up;
    std::optional<int> vampire_exit;
  };
  const Case cases[] = {
      {"its line drops", [](TwoNodes& n) { n.b.t.line->drop_carrier_when_empty(); }, true,
       kit::kErrorlevelCarrierLost},
      {"its caller idles", [](TwoNodes& n) { n.b.t.door.times.inactivity_seconds = 60; }, true,
       kit::kErrorlevelInactivity},
      {"its door ends before it reads the challenge", [](TwoNodes&) {}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoNodes n;
    n.a.t.game.news_on = n.b.t.game.news_on = true;
    const std::string before = n.a.t.read_file("NOCTRA.PLR");
    c.arrange(n);
    Stepped vampire(n.b, true);
    n.a.turns->meanwhile = [&] {
      if (c.takes_it_up) {
        vampire.turn_if_due();
      } else if (n.b.has_mail() && n.b.t.game.presence.held()) {
        before_exit(n.b.t.game);
      }
    };
    n.a.t.types("Fang\rYA ");  // follow Fang; the stake; the More after winning
    EXPECT_EQ(n.a.t.run([&] { follow_player(n.a.t.game); }), std::nullopt);
    const std::string a = n.a.text();
    const NewsRead news = read_news(real_file_system(), n.a.t.path("NOCTRA.NWS"));

    if (!c.takes_it_up) {
      EXPECT_TRUE(shows(n.a, "\n\r\n\tNode 2 did not respond.\n\r")) << a;
      EXPECT_EQ(n.a.t.read_file("NOCTRA.PLR"), before) << "nothing settled";
      EXPECT_TRUE(news.events.empty());
      continue;
    }
    EXPECT_EQ(vampire.exit, c.vampire_exit);
    EXPECT_TRUE(shows(n.b,
                      "Helsing on node 1 challenges you to mortal combat!\n\r Your Hit Points: "
                      "9 / 9\n\rTheir Hit Points: 9 / 9\n\r\n\rDo you: A)ttack, F)lee"))
        << n.b.text();
    EXPECT_TRUE(vampire.received.size() == 1 && vampire.sent.empty()) << "no turn played";
    EXPECT_EQ(count_of(a, "did not respond"), 0) << a;
    EXPECT_EQ(count_of(a, "Waiting for response..."), 1) << a;
    EXPECT_TRUE(shows(n.a,
                      ".\n\r\n\rYour foe on node 2 is gone; you fight on against what they "
                      "left behind.\n\r Your Hit Points: 9 / 9\n\rTheir Hit Points: 9 / 9"))
        << a;
    EXPECT_TRUE(shows(n.a,
                      "You survive and gain 50 experience.\n\rGoing through their pockets, "
                      "you find $70."))
        << a;
    const std::vector<PlayerRecord> last = n.players();
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(settled_of(last[0]), (Settled{350, 6, 0, 110}));
    EXPECT_EQ(settled_of(last[1]), (Settled{450, 0, 4, 0}));
    EXPECT_EQ(last[1].hit_points, 0);
    EXPECT_EQ(text_of(last[1].last_attacker), "Helsing");
    ASSERT_EQ(news.events.size(), 1u);
    EXPECT_EQ(news_line(news.events[0]).substr(19), "|fight|Helsing|hunter|Fang|won|live|50|70\n");
    EXPECT_FALSE(n.a.has_mail());
    EXPECT_FALSE(n.b.has_mail());
  }
}

// The vampire, challenged, has bitten and waits for the hunter's answer when the hunter's
// node ends: the fight goes on against the hunter's stored record, and since the
// attacker's node cannot tell the town of it, the vampire's node does, once. A hunter's
// node that settled its own fall before it went (its report of the fall never came) has
// told it already; the vampire's node then only takes that settlement over. Money an ATM
// put into either bank meanwhile stays.
TEST(LiveFight, AFightWhoseAttackersNodeGoesIsToldOnceByTheNodeThatSettlesIt) {
  struct Case {
    const char* name;
    int16_t hunter_hit_points;
    bool hunter_settles_first;
    bool hunter_wins;
  };
  const Case cases[] = {
      {"the hunter's answer fells the vampire", 9, false, true},
      {"the bite fells the hunter", 2, false, false},
      {"the hunter's node settled its fall and went", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRecord stored_hunter = sure_hunter();
    stored_hunter.hit_points = c.hunter_hit_points;
    TwoNodes n(stored_hunter);
    Game& hunter = n.a.t.game;
    Game& vampire = n.b.t.game;
    hunter.news_on = vampire.news_on = true;
    vampire.message = combat_message(1, kKindChallenge, "Helsing");
    vampire.other = stored_hunter;
    vampire.other_slot = 0;
    bool gone = false;
    n.b.turns->meanwhile = [&] {
      if (gone || !n.a.has_mail()) return;
      gone = true;
      if (c.hunter_settles_first) {
        // It read the bite and fell, but its report of the fall was lost.
        std::filesystem::remove(n.a.t.path(combat_file_name(1)));
        hunter.current.hit_points = 0;
        n.a.t.types(" ");
        EXPECT_EQ(n.a.t.run([&] { settle_attack(hunter, FightWay::Live); }), 0);
      } else {
        before_exit(hunter);
      }
      // And a third node's ATM puts $500 into each bank.
      std::vector<PlayerRecord> stored = n.players();
      for (PlayerRecord& r : stored) r.bank += 500;
      n.a.t.write_players(stored);
    };
    vampire.current.hit_points = 9;
    n.b.t.types("A ");  // the bite; the key after the end
    const std::optional<int> exit = n.b.t.run([&] {
      EXPECT_EQ(live_fight(vampire), FightOutcome::Fell);
      settle_player_fight(vampire);
    });
    EXPECT_EQ(exit, c.hunter_wins ? std::optional<int>(0) : std::nullopt);

    if (!c.hunter_settles_first) {
      EXPECT_TRUE(shows(n.b,
                        "Your foe on node 1 is gone; you fight on against what they left "
                        "behind.\n\r"))
          << n.b.text();
    }
    const std::vector<PlayerRecord> last = n.players();
    ASSERT_EQ(last.size(), 2u);
    if (c.hunter_wins) {
      EXPECT_EQ(settled_of(last[0]), (Settled{350, 6, 0, 110}));
      EXPECT_EQ(settled_of(last[1]), (Settled{450, 0, 4, 0}));
      EXPECT_EQ(last[1].hit_points, 0);
    } else {
      EXPECT_TRUE(shows(n.b,
                        "You survive and gain 30 experience.\n\rGoing through their "
                        "pockets, you find $40."))
          << n.b.text();
      EXPECT_EQ(settled_of(last[0]), (Settled{270, 4, 0, 0}));
      EXPECT_EQ(settled_of(last[1]), (Settled{530, 0, 2, 110}));
      EXPECT_EQ(last[0].hit_points, 0);
    }
    EXPECT_EQ(last[0].bank, sure_hunter().bank + 500);
    EXPECT_EQ(last[1].bank, sure_vampire().bank + 500);
    const NewsRead news = read_news(real_file_system(), n.a.t.path("NOCTRA.NWS"));
    ASSERT_EQ(news.events.size(), 1u);
    EXPECT_EQ(news_line(news.events[0]).substr(19),
              c.hunter_wins ? "|fight|Helsing|hunter|Fang|won|live|50|70\n"
                            : "|fight|Helsing|hunter|Fang|lost|live|30|40\n");
  }
}

// A node that still runs but stays silent past its own inactivity limit (its door would
// have ended it) is stuck: given up as an escape, since it may yet come back and settle.
// The wait is not this caller's idling, however long it lasts.
TEST(LiveFight, AStuckFoeIsGivenUpAsAnEscapeWhileTheWaitIsNotIdling) {
  struct Case {
    const char* name;
    const char* config;
    int64_t given_up_after;  // seconds
  };
  const Case cases[] = {
      {"its limit is the kit's 200 seconds", "", 231},
      {"its configuration gives 300", "InactivityTimeout 300\r\n", 331},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoNodes n;
    if (*c.config) n.a.t.write_file("NOCTRA02.CFG", c.config);
    Game& game = n.a.t.game;
    game.message = combat_message(2, kKindAttack, "0");
    n.a.t.types("A ");
    std::optional<FightOutcome> outcome;
    EXPECT_EQ(n.a.t.run([&] { outcome = live_fight(game); }), std::nullopt);
    EXPECT_EQ(outcome, FightOutcome::Escaped);
    const std::string a = n.a.text();
    EXPECT_EQ(count_of(a, "Waiting for response..."), c.given_up_after / 120 + 1);
    EXPECT_GE(n.a.t.clock.waited_ms() / 1000, c.given_up_after);
    EXPECT_LE(n.a.t.clock.waited_ms() / 1000, c.given_up_after + 3);
    EXPECT_TRUE(shows(n.a, ".\n\r\n\rYour foe on node 2 is gone.\n\r")) << a;
    EXPECT_TRUE(shows(n.a, "More..."));
    EXPECT_EQ(count_of(a, "Are you still there?"), 0);
    EXPECT_EQ(n.a.t.record(1).hit_points, sure_vampire().hit_points) << "nothing settled";
  }
}

// The hunter's caller hangs up while the hunter waits on the vampire's second bite: the
// door ends as ever, and leaves the hunter's record as the fight left it, for the
// vampire's node to fight on against.
TEST(LiveFight, ACallerWhoHangsUpMidFightLeavesTheRecordAsTheFightLeftIt) {
  PlayerRecord vampire = sure_vampire();
  vampire.hit_points = vampire.max_hit_points = 30;
  TwoNodes n(sure_hunter(), vampire);
  Followed f(n);
  n.b.t.types("AA");       // two bites
  n.a.t.types("Fang\rY");  // follow Fang
  bool asked = false;
  n.a.turns->meanwhile = [&] {
    f.vampire.turn_if_due();
    if (!asked && shows(n.a, "[Attack] ")) {
      asked = true;
      n.a.t.types("A");  // one stake, and the line drops
      n.a.t.line->drop_carrier_when_empty();
    }
  };
  EXPECT_EQ(f.run(), kit::kErrorlevelCarrierLost);
  EXPECT_EQ(count_of(n.a.text(), "You inflict 11 HP of damage!"), 1);

  const PlayerRecord hunter = n.a.t.record(0);
  EXPECT_EQ(hunter.hit_points, 7) << "the first bite";
  EXPECT_EQ(hunter.ammo_count, 9) << "the stake";
  EXPECT_EQ(hunter.experience, 300);
  EXPECT_EQ(n.a.t.record(1).hit_points, 30) << "the vampire's record is its own node's";
  EXPECT_FALSE(n.a.t.exists(presence_file_name(1)));
}

// The hunter's stake has felled the vampire, whose node settles the fight, while the
// hunter's caller hangs up before the hunter's node reads of the fall: the door's save on
// its way out, before or after that settlement, leaves the fight settled once, and the
// vampire's node, which settled it, tells it once.
TEST(LiveFight, ADoorThatEndsAroundTheFoesSettlementKeepsTheFightSettledOnce) {
  struct Case {
    const char* name;
    bool hung_up_first;
    int16_t hunter_hit_points;  // what each order leaves it
  };
  const Case cases[] = {
      {"the vampire's node settled first", false, 7},
      {"the hunter's caller hung up first", true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoNodes n;
    Game& hunter = n.a.t.game;
    Game& vampire = n.b.t.game;
    hunter.fight_unsaved = true;  // its fight waits for the vampire's answer
    hunter.current.hit_points = 7;
    hunter.current.ammo_count = 9;
    hunter.other.hit_points = -2;
    vampire.other = n.a.t.record(0);
    vampire.other_slot = 0;
    vampire.other.hit_points = 7;
    vampire.current.hit_points = -2;
    hunter.news_on = vampire.news_on = true;
    n.b.t.types(" ");
    const auto settle_vampire = [&] {
      EXPECT_EQ(n.b.t.run([&] { settle_player_fight(vampire); }), 0);
    };
    if (c.hung_up_first) {
      before_exit(hunter);
      settle_vampire();
    } else {
      settle_vampire();
      before_exit(hunter);
    }

    const std::vector<PlayerRecord> last = n.players();
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(settled_of(last[0]), (Settled{350, 6, 0, 110}));
    EXPECT_EQ(settled_of(last[1]), (Settled{450, 0, 4, 0}));
    EXPECT_EQ(last[0].ammo_count, 9);
    EXPECT_EQ(last[0].hit_points, c.hunter_hit_points);
    EXPECT_EQ(last[1].hit_points, 0);
    EXPECT_FALSE(n.a.t.exists(presence_file_name(1)));
    const NewsRead news = read_news(real_file_system(), n.a.t.path("NOCTRA.NWS"));
    ASSERT_EQ(news.events.size(), 1u);
    EXPECT_EQ(news_line(news.events[0]).substr(19), "|fight|Helsing|hunter|Fang|won|live|50|70\n");
  }
}

// The vampire, challenged from its main menu, waits for the hunter's first answer; the
// hunter's node stopped waiting on its challenge just as the vampire took it up.
TEST(LiveFight, AChallengersGiveUpEndsTheFightOfTheOneWhoTookItAtItsNextPause) {
  TwoNodes n;
  const std::string before = n.a.t.read_file("NOCTRA.PLR");
  n.a.t.run([&] { send_challenge(n.a.t.game, 2); });
  bool given_up = false;
  n.b.turns->meanwhile = [&] {
    const std::optional<CombatMessage> bite = message_waiting_for(n.a.t.game, 1);
    if (given_up || !bite || bite->kind != kKindAttack) return;
    given_up = true;  // its wait ran out just as the bite came
    n.a.t.run([&] { give_up_challenge(n.a.t.game, 2); });
  };
  n.b.t.types("A ");  // the bite; the More after the give-up
  EXPECT_EQ(n.b.t.run([&] { check_challenge(n.b.t.game); }), std::nullopt);

  EXPECT_TRUE(shows(n.b,
                    "You inflict 2 HP of damage!\n\r\n\r\n\rWaiting for response....\n\r\n\r"
                    "Your foe on node 1 gave up waiting for you.\n\r"))
      << n.b.text();
  EXPECT_TRUE(shows(n.b, "More..."));
  EXPECT_EQ(n.a.t.read_file("NOCTRA.PLR"), before) << "nothing settled";
  EXPECT_FALSE(n.b.has_mail());
}

// A challenge that comes while the vampire's main menu waits for its key is answered at
// once, without a key, as the menu's next pass answers it.
TEST(LiveFight, AChallengeThatComesWhileTheMenuWaitsIsAnsweredWithoutAKey) {
  TwoNodes n;
  std::optional<int64_t> sent_at;
  std::optional<int64_t> seen_at;
  kit::FakeClock& clock = n.b.t.clock;
  n.b.turns->meanwhile = [&] {
    if (!sent_at && shows(n.b, "]> ")) {
      n.a.t.run([&] { send_challenge(n.a.t.game, 2); });
      sent_at = clock.millis();
    }
    if (!seen_at && shows(n.b, "challenges you")) {
      seen_at = clock.millis();
      n.b.t.line->drop_carrier();  // the rest of the fight is not this test's
    }
  };
  EXPECT_EQ(n.b.t.run([&] { main_menu(n.b.t.game); }), kit::kErrorlevelCarrierLost);

  ASSERT_TRUE(sent_at && seen_at) << n.b.text();
  EXPECT_LE(*seen_at - *sent_at, 1000);
  EXPECT_TRUE(shows(n.b,
                    "[$HEWFYPQXOK?]> \n\rWaiting for response...\n\r\n\rHelsing on node 1 "
                    "challenges you to mortal combat!\n\r"))
      << n.b.text();
}

}  // namespace
