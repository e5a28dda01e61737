// Many nodes at once on one game directory, played by random callers for SOAK_SECONDS
// (SOAK_NODES copies of the real program, 16 by default), while random copies are killed
// with SIGKILL and others lose their line. Now and then a node's caller is another
// node's (the same caller on two nodes), or a newcomer whom another node may be making
// at the same moment. At checkpoints and at the end the shared files must hold: whole
// records with every field in range (no negative bank or purse), no two live records of
// one BBS name and every player's record once, no lock left behind for ten seconds, and
// no call that meets the node conflict screen. In the second half only the ATM is used,
// kills included, and the board's money must come out as it went in: none of it is made
// or spent there. SOAK_KILLS=0 plays without the kills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/support/door_process.h"
#include "e2e/support/game_dir.h"
#include "players/file_claim.h"
#include "players/file_handle.h"
#include "players/news_file.h"
#include "support/make_player.h"
#include "support/record_checks.h"
#include "support/text_checks.h"

namespace {

using e2e::GameDir;
using e2e::StdioDoor;

long setting(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 10) : fallback;
}

// today_stamp's form for the machine's date: the characters entered the game today, so
// the maintenance at every start keeps them all.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%d", local.tm_mon + 1, local.tm_mday,
                local.tm_year);
  return stamp;
}

std::string handle_of(int node) {
  return "Player " + std::to_string(node);
}

// What a caller types next: a few keys of one place, the rest left to the door to ignore.
std::string random_keys(std::mt19937& rng, int nodes) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string someone = handle_of(1 + pick(nodes));
  const std::string amount = std::to_string(1 + pick(60));
  switch (pick(40)) {
    case 0:
      return "W" + std::string(1 + pick(8), 'A') + "F\r \r";
    case 1:
      return "F" + someone + "\rY" + std::string(pick(6), 'A') + "\r \r";
    case 2:
      return "$D" + amount + "\r\r";
    case 3:
      return "$W" + amount + "\r\r";
    case 4:
      return "$T" + someone + "\rY" + amount + "\r\r";
    case 5:
      return "H" + std::string(1, "YN"[pick(2)]) + "\r \r";
    case 6:
      return "C1\r2\r\r \r";
    case 7:
      return "P    ";
    case 8:
      return "Y \r";
    case 9:
      return "E\r \r";  // from the title menu into the game
    case 10:
      return "QY";  // leave the game, then the title menu
    default:
      return std::string(1, " \r?\x1b\x08"[pick(5)]);
  }
}

// The money phase answers what the door asks, read off its screen, so no key typed ahead
// lands on a menu that would send the caller into the streets.
std::string money_keys(std::string_view shown, std::mt19937& rng, int nodes) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::pair<const char*, int> asks[] = {{"Which do you choose? ", 0},
                                              {"How much do you want to", 1},
                                              {"transfer money to?", 2},
                                              {"(Y/N)", 3},
                                              {"]> ", 4},
                                              {"More", 5}};
  std::size_t latest = 0;
  int ask = -1;
  for (const auto& [text, kind] : asks) {
    const std::size_t at = shown.rfind(text);
    if (at != std::string_view::npos && (ask < 0 || at > latest)) {
      latest = at;
      ask = kind;
    }
  }
  switch (ask) {
    case 0:
      return std::string(1, "DWTTQ"[pick(5)]);
    case 1:
      return std::to_string(1 + pick(60)) + "\r";
    case 2:
      return handle_of(1 + pick(nodes)) + "\r";
    case 3:
      return "Y";
    case 4:
      return pick(10) == 0 ? "QY" : "$";
    case 5:
      return " ";
    default:
      return "\r";
  }
}

// A newcomer's setup, answered from what the door asks: a handle, a woman, Rude words,
// the first roll, the pages of the prologue and the vampire's path.
std::string setup_keys(std::string_view shown) {
  const std::pair<const char*, const char*> asks[] = {
      {"Please enter a handle to use in the game: ", "Newcomer\r"},
      {"(Y/N)", "Y"},
      {"What gender is your character?", "F"},
      {"If you offend easily, choose this", "R"},
      {"More", " "},
      {" What do you do?", "G"}};
  std::size_t latest = 0;
  const char* keys = "\r";  // nothing asked that the setup knows: Enter
  for (const auto& [text, answer] : asks) {
    const std::size_t at = shown.rfind(text);
    if (at != std::string_view::npos && at >= latest) {
      latest = at;
      keys = answer;
    }
  }
  return keys;
}

// The BBS names of the newcomers: few, so that two nodes often make one at once.
constexpr const char* kNewcomers[] = {"Newcomer One", "Newcomer Two"};

struct Node {
  int number = 0;
  std::string caller;     // this call's caller, as the drop file names them
  bool newcomer = false;  // with no character at the start of the call
  std::unique_ptr<StdioDoor> door;
  bool killed = false;      // the running copy got SIGKILL
  bool was_killed = false;  // the last call ended by SIGKILL: this call takes over its file
  bool hung_up = false;
  bool entered = false;      // E typed at the title menu
  std::size_t answered = 0;  // the output's length when the caller last typed
  std::chrono::steady_clock::time_point typed_at;
  std::size_t last_size = 0;  // the output's length when it last grew, and when
  std::chrono::steady_clock::time_point grew_at;
};

struct Tally {
  long calls = 0;
  long kills = 0;
  long hang_ups = 0;
  long checkpoints = 0;
  long takeovers = 0;
  long in_game = 0;            // calls that reached the main menu
  long atm_visits = 0;         // calls that used the ATM
  long transfers = 0;          // transfers asked for (to whom)
  long news_lines = 0;         // in NOCTRA.NWS at the last checkpoint
  long doubled = 0;            // calls as a caller already in the game elsewhere, turned away
  long newcomers = 0;          // calls of a newcomer
  long newcomers_in_game = 0;  // of them, the calls that reached the main menu
};

class Soak {
 public:
  Soak(int nodes, bool kills) : kills_(kills), nodes_(static_cast<std::size_t>(nodes)) {
    std::vector<PlayerRecord> players;
    for (int n = 1; n <= nodes; ++n) {
      PlayerRecord r = make_player("Caller " + std::to_string(n), handle_of(n), n % 2 == 0);
      set_text(r.last_played, today());
      r.sex = n % 2 == 0 ? 'F' : 'M';
      players.push_back(r);
      const std::string folder = "bbs" + std::to_string(n);
      std::filesystem::create_directories(dir_.path(folder));
      dir_.write_config(n, {"BBSDir " + folder, "INACTIVEEXPIRE 30", "News On"});
      nodes_[static_cast<std::size_t>(n - 1)].number = n;
    }
    dir_.write_players(players);
  }

  // Half the time every place, then half the time the ATM alone, after which the money
  // must add up to what it was when every node had ended its call: the ATM makes and
  // spends none, whoever is killed in the middle of a transfer.
  void run(std::chrono::seconds length) {
    play(length / 2);
    end_every_call();
    const long long before = money();
    money_phase_ = true;
    play(length - length / 2);
    end_every_call();
    EXPECT_EQ(money(), before) << "the ATM made or lost money";
    finish();
  }

  const Tally& tally() const { return tally_; }

 private:
  void step(Node& node) {
    if (node.door) {
      node.door->pump(0);
      if (node.door->raw_output().size() != node.last_size) {
        node.last_size = node.door->raw_output().size();
        node.grew_at = std::chrono::steady_clock::now();
      }
    }
    if (node.door && !node.door->running()) end_call(node);
    if (!node.door) {
      start_call(node);
      return;
    }
    if (node.hung_up || !answered(node)) return;
    const std::size_t seen = node.answered;
    node.answered = node.door->raw_output().size();
    node.typed_at = std::chrono::steady_clock::now();
    const int roll = static_cast<int>(rng_() % 100);
    if (kills_ && roll < 2) {
      ::kill(node.door->pid(), SIGKILL);
      node.killed = true;
      ++tally_.kills;
      end_call(node);
    } else if (roll < 4) {
      node.door->hang_up();
      node.hung_up = true;
      ++tally_.hang_ups;
    } else if (!node.entered) {
      // Past the intro and whatever the start shows to the title menu, then into the game.
      node.entered = node.door->raw_output().find("What do you want to do") != std::string::npos;
      node.door->type(node.entered ? "E\r \r" : " ");
    } else if (node.newcomer && !in_game(node)) {
      const std::string shown = strip_codes(std::string_view(node.door->raw_output()).substr(seen));
      node.door->type(setup_keys(shown));
    } else if (money_phase_) {
      const std::string shown = strip_codes(std::string_view(node.door->raw_output()).substr(seen));
      node.door->type(money_keys(shown, rng_, static_cast<int>(nodes_.size())));
    } else {
      node.door->type(random_keys(rng_, static_cast<int>(nodes_.size())));
    }
  }

  // The caller types again once the door has answered the last keys and paused (as a
  // caller reads before typing), or after two quiet seconds (keys the door ignored).
  static bool answered(const Node& node) {
    const auto now = std::chrono::steady_clock::now();
    return (node.door->raw_output().size() > node.answered &&
            now - node.grew_at > std::chrono::milliseconds(100)) ||
           now - node.typed_at > std::chrono::seconds(2);
  }

  static bool in_game(const Node& node) {
    return node.door->raw_output().find(" moves left ][") != std::string::npos;
  }

  // Mostly the node's own caller; now and then another node's, or (before the money is
  // counted) a newcomer.
  void choose_caller(Node& node, bool own) {
    const int roll = own ? 99 : static_cast<int>(rng_() % 100);
    const auto nodes = static_cast<unsigned>(nodes_.size());
    node.newcomer = !money_phase_ && roll < 6;
    if (node.newcomer) {
      node.caller = kNewcomers[rng_() % 2];
      ++tally_.newcomers;
    } else {
      node.caller = "Caller " + std::to_string(roll < 16 ? 1 + rng_() % nodes : node.number);
    }
    e2e::DoorSys caller;
    caller.node = node.number;
    caller.caller_name = node.caller;
    dir_.write("bbs" + std::to_string(node.number) + "/DOOR.SYS", caller.text());
  }

  void start_call(Node& node, bool own_caller = false) {
    if (node.was_killed) ++tally_.takeovers;
    choose_caller(node, own_caller);
    node.door =
        std::make_unique<StdioDoor>(dir_, e2e::with_args({"-N" + std::to_string(node.number)}));
    node.hung_up = false;
    node.entered = false;
    node.last_size = 0;
    node.grew_at = node.typed_at;
    node.answered = 0;
    node.typed_at = std::chrono::steady_clock::now();
    ++tally_.calls;
  }

  // The call is over (or just killed): what it showed is checked, its copy reaped.
  void end_call(Node& node) {
    if (!node.killed) {
      node.door->hang_up();
      EXPECT_TRUE(node.door->wait_exit(30).has_value()) << "node " << node.number << " hangs";
    } else {
      node.door->wait_exit(30);
    }
    node.door->pump(0);
    EXPECT_EQ(node.door->raw_output().find("node numbering conflict"), std::string::npos)
        << "node " << node.number << (node.was_killed ? " after a kill" : "")
        << " met the conflict screen";
    const std::string& out = node.door->raw_output();
    if (std::getenv("SOAK_DEBUG") != nullptr)
      std::fprintf(stderr, "---- node %d\n%s\n", node.number, out.c_str());
    if (out.find(" moves left ][") != std::string::npos) {
      ++tally_.in_game;
      if (node.newcomer) ++tally_.newcomers_in_game;
    }
    if (out.find("peer around you") != std::string::npos) ++tally_.atm_visits;
    if (out.find("You are already walking these streets on node") != std::string::npos) {
      ++tally_.doubled;
    }
    tally_.transfers += count_of(out, "transfer money to?");
    node.was_killed = node.killed;
    node.killed = false;
    node.door.reset();
  }

  void checkpoint() {
    ++tally_.checkpoints;
    const std::string faults = player_file_faults(dir_.read("NOCTRA.PLR"));
    EXPECT_EQ(faults, "") << "at checkpoint " << tally_.checkpoints;
    // A lock a running copy holds is live; one nobody holds is taken over by the next copy
    // that wants it, which with this many nodes is never ten seconds away.
    struct stat lock {};
    if (::stat(dir_.path("NOCTRA.PLX").c_str(), &lock) == 0 && !lock_held()) {
      EXPECT_LE(std::time(nullptr) - lock.st_mtime, 10) << "NOCTRA.PLX left for ten seconds";
    }
    check_characters();
    // Every node appends to the news at once: each line whole, none run into another.
    if (dir_.exists("NOCTRA.NWS")) {
      const NewsRead news = read_news(real_file_system(), dir_.path("NOCTRA.NWS"));
      EXPECT_EQ(news.damaged, 0) << "a torn or mixed line in NOCTRA.NWS";
      tally_.news_lines = static_cast<long>(news.events.size());
    }
  }

  void play(std::chrono::seconds length) {
    const auto end = std::chrono::steady_clock::now() + length;
    auto next_checkpoint = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end && !::testing::Test::HasFailure()) {
      for (Node& node : nodes_) step(node);
      if (std::chrono::steady_clock::now() >= next_checkpoint) {
        checkpoint();
        next_checkpoint += std::chrono::seconds(2);
      }
    }
  }

  void end_every_call() {
    for (Node& node : nodes_) {
      if (node.door) end_call(node);
    }
  }

  bool lock_held() const {
    FileHandle file = FileHandle::open(dir_.path("NOCTRA.PLX"), O_RDONLY);
    return file.is_open() && held_by_running_copy(real_file_system(), file.fd());
  }

  // No BBS name has two live records (its caller could only ever play the first), and
  // every player of the start is there once, live or marked deleted (their handle stays).
  void check_characters() {
    std::map<std::string, int> names;
    std::map<std::string, int> handles;
    for (const PlayerRecord& r : dir_.players()) {
      if (text_of(r.bbs_name) != kDeletedMark) ++names[std::string(text_of(r.bbs_name))];
      ++handles[std::string(text_of(r.handle))];
    }
    for (const auto& [name, count] : names) {
      EXPECT_EQ(count, 1) << "two live records of " << name << " at checkpoint "
                          << tally_.checkpoints;
    }
    for (std::size_t n = 1; n <= nodes_.size(); ++n) {
      EXPECT_EQ(handles[handle_of(static_cast<int>(n))], 1)
          << handle_of(static_cast<int>(n)) << " lost or doubled";
    }
  }

  long long money() const {
    long long sum = 0;
    for (const PlayerRecord& r : dir_.players()) sum += static_cast<long long>(r.bank) + r.on_hand;
    return sum;
  }

  void finish() {
    // Every node once more, quietly: a call that follows any ending meets no conflict.
    for (Node& node : nodes_) {
      start_call(node, true);
      node.door->type("QYQY");
      end_call(node);
    }
    checkpoint();
    for (const std::string& name : dir_.files()) {
      EXPECT_FALSE(name.starts_with("NODE") || name.starts_with("FITE") || name == "NOCTRA.PLX" ||
                   name == "NOCTRA.NWT")
          << name << " left behind with every node gone";
    }
  }

  GameDir dir_;
  bool kills_;
  bool money_phase_ = false;
  std::vector<Node> nodes_;
  std::mt19937 rng_{static_cast<unsigned>(setting("SOAK_SEED", 16))};
  Tally tally_;
};

TEST(Soak, ManyNodesWithKillsAndHangUps) {
  const int nodes = static_cast<int>(setting("SOAK_NODES", 16));
  Soak soak(nodes, setting("SOAK_KILLS", 1) != 0);
  soak.run(std::chrono::seconds(setting("SOAK_SECONDS", 20)));
  const Tally& t = soak.tally();
  std::printf(
      "soak: %d nodes, %ld calls (%ld in the game, %ld at the ATM, %ld transfers asked), %ld "
      "kills, %ld hang-ups, "
      "%ld calls after a kill, %ld checkpoints, %ld news lines, %ld calls turned away as "
      "in the game on another node, %ld newcomers' calls (%ld in the game)\n",
      nodes, t.calls, t.in_game, t.atm_visits, t.transfers, t.kills, t.hang_ups, t.takeovers,
      t.checkpoints, t.news_lines, t.doubled, t.newcomers, t.newcomers_in_game);
  EXPECT_GT(t.in_game, nodes);
}

}  // namespace
