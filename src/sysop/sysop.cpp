// The command line of noctra-sysop: options, the command table and --help.
#include "sysop/sysop.h"

#include <array>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "game/game.h"
#include "kit/door_kit.h"
#include "players/file_failure.h"
#include "sysop/command.h"

namespace sysop {
namespace {

// One row of the command table, which drives the look-up, the checks of the command line and the
// help text. Operands are the words after the command's name, so "edit Lucy level=3" has two.
struct CommandEntry {
  std::string_view name;
  int (*run)(Command&);
  std::string_view usage;
  std::string_view options;  // the options it takes, space-separated
  int least_operands;
  int most_operands;  // -1: any number
  std::string_view help;
};

// The size must match the number of rows: with too few, the rest would be entries with an empty
// name and a null run. Each option listed in a row must also be known to parse, either through
// kValueOptions or as one of its two flags, or it is refused as unknown before the row is
// consulted. The help prints the rows in this order.
constexpr std::array<CommandEntry, 13> kCommands{{
    {"init", init_command, "init DIR [--nodes N] [--bbs NAME] [--force]", "--nodes --bbs --force",
     1, 1,
     "lays out a new game directory from the installed game files: one NOCTRA<nn>.CFG\n"
     "      for each of N nodes (default 1) fitting the BBS NAME (synchronet, mystic,\n"
     "      enigma, wwiv, magicka, talisman or none, the default), and prints the lines for\n"
     "      the BBS's door set-up. Refused where a game is laid out unless --force; never\n"
     "      touches NOCTRA.PLR"},
    {"list", list_command, "list [--sort experience|level|last-played] [--json]", "--sort --json",
     0, 0,
     "every player: slot, BBS name, handle, path, level, experience, money, last played,\n"
     "      deleted or fallen, and the node they are playing on"},
    {"show", show_command, "show NAME|SLOT [--json]", "--json", 1, 1,
     "every field of one player's record (NAME: a handle or BBS name, any case)"},
    {"edit", edit_command, "edit NAME|SLOT FIELD=VALUE... [--force]", "--force", 2, -1,
     "sets fields by name, each checked against its type and range; all or nothing,\n"
     "      under the player file's lock. Refused for a player in the game unless --force"},
    {"fields", fields_command, "fields", "", 0, 0, "the fields edit knows, with their ranges"},
    {"delete", delete_command, "delete NAME|SLOT [--force]", "--force", 1, 1,
     "marks the record deleted, as the game does; the next maintenance removes it"},
    {"reset", reset_command, "reset", "", 0, 0,
     "a new game: NOCTRA.PLR is kept as NOCTRA-<date>.PLR (never overwritten) and emptied;\n"
     "      refused while a player is in the game"},
    {"nodes", nodes_command, "nodes [--json]", "--json", 0, 0,
     "every presence file with its node, the slot it holds and whether a running node\n"
     "      holds it or it was left behind; the lock file and fight messages. A file no\n"
     "      node holds that is younger than a minute may be a door's that is starting:\n"
     "      clear-stale keeps it until it is a minute old"},
    {"clear-stale", clear_stale_command, "clear-stale", "", 0, 0,
     "removes presence files and a NOCTRA.PLX that no running copy holds, and fight\n"
     "      messages for nodes that are not running, each at least a minute old (a door\n"
     "      that is starting makes its presence file a moment before it holds it); prints\n"
     "      what it removed and what it kept for that reason"},
    {"maintenance", maintenance_command, "maintenance [--expire DAYS] [--config FILE]",
     "--expire --config", 0, 0,
     "the door's start-up clean-up now: deleted players and players away more than DAYS\n"
     "      (INACTIVEEXPIRE of FILE, default NOCTRA01.CFG, else 30) are removed; nothing\n"
     "      is moved while a player is in the game. What cannot be read as a player goes\n"
     "      into NOCTRA.BAD; a dated copy is kept before more than half is removed. Exit\n"
     "      status 5 when it could not be done"},
    {"bulletin", bulletin_command, "bulletin [--out DIR] [--top N] [--config FILE]",
     "--out --top --config", 0, 0,
     "writes SCORES.ANS, SCORES.ASC and SCORES.HTML into DIR (default the game directory):\n"
     "      the best N players (default 10, at most 100) and hunters against vampires; on a\n"
     "      board in a league (settings of FILE, default NOCTRA01.CFG) also LEAGUE.ANS and\n"
     "      LEAGUE.ASC, and the league's standings in SCORES.HTML"},
    {"league", league_command,
     "league COMMAND [BOARD] [--config FILE] [--out DIR] [--top N] [--json]",
     "--config --out --top --json", 1, 2,
     "the inter-board league (README: Joining a league), with the settings of FILE\n"
     "      (default NOCTRA01.CFG). COMMAND: keygen (this board's key pair), send, receive,\n"
     "      bulletin, daily (receive, send once a day, bulletins: as cron runs it), status\n"
     "      [--json] (each board's last packet and the refused ones), forget BOARD (lets go\n"
     "      of what was taken from the board at that address)"},
    {"news", news_command, "news [--days N] [--json]", "--days --json", 0, 0,
     "the town's news of the last N days (default 1, the day the bulletins show) from\n"
     "      NOCTRA.NWS, one event a line in the bulletins' words; --json gives every field"},
}};

// Options that take the next argument as their value. One missing here would be refused as
// unknown, even if a command's row lists it.
constexpr std::array<std::string_view, 9> kValueOptions{
    "--dir", "--sort", "--out", "--top", "--expire", "--config", "--days", "--nodes", "--bbs"};

void print_help(std::ostream& out) {
  out << "noctra-sysop: the sysop's tool for a NOCTRA game directory\n\n"
         "usage: noctra-sysop [--dir GAMEDIR] COMMAND [ARGUMENTS]\n\n"
         "  --dir GAMEDIR   the game directory (default: the current directory)\n"
         "  --help          this text\n"
         "  --version       the version\n\n"
         "Commands:\n";
  for (const CommandEntry& c : kCommands) {
    out << "  " << c.usage << "\n      " << c.help << "\n";
  }
  out << "\nExit status:\n"
         "  0 done    1 refused, nothing written    2 bad command line\n"
         "  3 no such player    4 the player is in the game    5 a game file could not be\n"
         "  read or written    6 a league packet was refused (LEAGUE.LOG says why)\n";
}

// Command names must match exactly, letter case included; an unknown one gives nullptr, which run
// turns into a usage error.
const CommandEntry* find_command(std::string_view name) {
  for (const CommandEntry& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

bool takes_value(std::string_view option) {
  for (auto o : kValueOptions) {
    if (o == option) return true;
  }
  return false;
}

bool allows(const CommandEntry& c, const std::string& option) {
  // The game directory is dealt with by run itself, before any command starts, so no row needs to
  // list it.
  if (option == "--dir") return true;
  std::string_view list = c.options;
  while (!list.empty()) {
    const auto space = list.find(' ');
    // Compares whole words, so a part of an option's name does not count. For "--sort --json" the
    // first pass tests "--sort", the prefix is cut off after the space, and the second tests
    // "--json". With no space left, substr takes the rest of the list.
    if (list.substr(0, space) == option) return true;
    if (space == std::string_view::npos) break;
    list.remove_prefix(space + 1);
  }
  return false;
}

// The command line taken apart but not yet judged: words[0] is the command and the others are its
// operands. Options are keyed with their dashes, and a flag is stored with an empty value, so its
// presence in the map is what counts.
struct Parsed {
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
  bool help = false;
  bool version = false;
};

// Options may stand anywhere; "--" ends them, for a player whose handle starts with "-".
std::optional<std::string> parse(const std::vector<std::string>& args, Parsed& parsed) {
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only words that start with two dashes are options; "-x" or a single "-" is an ordinary word.
    // After "--" everything is a word, even "--json".
    if (options_done || a.size() < 2 || a[0] != '-' || a[1] != '-') {
      parsed.words.push_back(a);
    } else if (a == "--") {
      options_done = true;
    } else if (a == "--help") {
      parsed.help = true;
    } else if (a == "--version") {
      parsed.version = true;
    } else if (takes_value(a)) {
      if (i + 1 == args.size()) return a + " needs a value";
      // The next argument is taken whatever it looks like, so "--out --json" sets the output to
      // "--json". An option given twice keeps its last value.
      parsed.options[a] = args[++i];
    } else if (a == "--json" || a == "--force") {
      parsed.options[a] = "";
    } else {
      return "unknown option " + a;
    }
  }
  return std::nullopt;
}

// Returns the status as well as printing the reason, so that callers can tell and leave in one
// statement.
int usage_error(std::ostream& err, const std::string& why) {
  err << "noctra-sysop: " << why << " (noctra-sysop --help lists the commands)\n";
  return kUsage;
}

std::optional<std::string> check_operands(const CommandEntry& c, const Parsed& parsed) {
  // The command's own name is not counted, so words must not be empty; run has dealt with that
  // case before calling.
  const int operands = static_cast<int>(parsed.words.size()) - 1;
  // Options are judged before operands, so a command line wrong in both ways is told about the
  // option first.
  for (const auto& [option, value] : parsed.options) {
    if (!allows(c, option)) return std::string(c.name) + " does not take " + option;
  }
  // A most_operands of -1 means no upper limit, as edit needs for its list of assignments.
  if (operands < c.least_operands || (c.most_operands >= 0 && operands > c.most_operands)) {
    return "usage: noctra-sysop " + std::string(c.usage);
  }
  // An empty NAME would be part of every handle: it names nobody, not everybody.
  for (std::size_t i = 1; i < parsed.words.size(); ++i) {
    if (parsed.words[i].empty()) {
      return "an empty argument names nothing; usage: noctra-sysop " + std::string(c.usage);
    }
  }
  return std::nullopt;
}

}  // namespace

int run(const std::vector<std::string>& args, kit::Clock& clock, std::ostream& out,
        std::ostream& err, FileSystem& files) {
  Parsed parsed;
  // A malformed option is reported even when --help is also given, because parsing must succeed
  // before either flag is looked at.
  if (auto why = parse(args, parsed)) return usage_error(err, *why);
  // When both are given, --help wins over --version.
  if (parsed.version && !parsed.help) {
    out << "noctra-sysop " << kVersion << "\n";
    return kDone;
  }
  if (parsed.help || parsed.words.empty()) {
    // Help that was asked for goes to out and counts as success. With no command at all the same
    // text goes to err with the status for a bad command line, so a script does not take it for a
    // result.
    print_help(parsed.help ? out : err);
    return parsed.help ? kDone : kUsage;
  }
  const CommandEntry* entry = find_command(parsed.words[0]);
  if (entry == nullptr) return usage_error(err, "no command \"" + parsed.words[0] + "\"");
  if (auto why = check_operands(*entry, parsed)) return usage_error(err, *why);
  const std::filesystem::path dir = parsed.options.count("--dir") ? parsed.options["--dir"] : ".";
  std::error_code error;
  // The form with an error code does not throw; a path that cannot be examined is treated like one
  // that is no directory.
  if (!std::filesystem::is_directory(dir, error)) {
    err << "noctra-sysop: no game directory " << dir.string() << "\n";
    return kFileError;
  }
  ToolGame tool(clock, absolute_dir(dir),
                parsed.options.count("--config") ? parsed.options["--config"] : "NOCTRA01.CFG");
  // Set before the command runs, so that the game's file access goes through the file system the
  // caller passed in. It is only a pointer: files must outlive the command.
  tool.game().file_system = &files;
  bool file_error_told = false;
  // The maintenance's own lines stay in the log only: its command reports the same in
  // its own words.
  tool.game().on_log_line = [&](std::string_view line) {
    if (!line.starts_with("maintenance: ")) err << "noctra-sysop: " << line << "\n";
    // Remembered for the handler below, which then adds no second message about a failure already
    // logged.
    if (line.starts_with(kFileErrorMark)) file_error_told = true;
  };
  Command command{tool,
                  clock,
                  out,
                  err,
                  std::vector<std::string>(parsed.words.begin() + 1, parsed.words.end()),
                  parsed.options};
  try {
    // The command's status becomes the program's result unchanged. Only DoorExit is caught here;
    // any other exception passes on to the caller.
    return entry->run(command);
  } catch (const kit::DoorExit&) {
    // The game's routine gave up where a door would have returned to the BBS. What it
    // logged names the file and the reason; the lines it had for a caller (and their
    // "Press Any Key") are no sysop's.
    if (!file_error_told) err << "noctra-sysop: " << tool.shown() << "\n";
    // Whatever made the game's routine give up, the sysop gets the one status for game files that
    // could not be read or written.
    return kFileError;
  }
}

}  // namespace sysop
