/*
 * Turns a command line into a playable game directory. init_command fills a LayoutRequest, finds
 * the installed files from the path of the running program and calls lay_out_game_dir, which makes
 * or refuses the directory and then looks up its owner and mode for the DirectoryWriter. The steps
 * run in a fixed order: shipped files, door link, start script where the BBS needs one, node
 * configurations. They share one Layout, in which they note what they did, and one error text; the
 * first that fails ends the chain. Only after all have succeeded does report print the Layout and
 * the set-up lines.
 */
#include "sysop/game_dir_layout.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "game/game.h"
#include "players/player_file.h"
#include "sysop/command.h"
#include "sysop/directory_writer.h"
#include "sysop/sysop.h"

namespace sysop {
namespace {

namespace fs = std::filesystem;

// Names the door keeps its game in: a directory holding either has a game already.
bool is_node_config(std::string_view name) {
  // The fixed parts take 6 and 4 characters, so a name needs at least 11 to have a digit. Without
  // the length test NOCTRA.CFG would pass, since all_of is true for an empty range. NOCTRA123.CFG
  // yields the digits 123.
  if (name.size() <= 10 || !name.starts_with("NOCTRA") || !name.ends_with(".CFG")) return false;
  const std::string_view digits = name.substr(6, name.size() - 10);
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string config_file_name_for(int node) {
  char name[32];
  // Two digits are the least, not the most: node 7 gives NOCTRA07.CFG and node 123 gives
  // NOCTRA123.CFG.
  std::snprintf(name, sizeof name, "NOCTRA%02d.CFG", node);
  return name;
}

// Looks at the name itself and does not follow a link, so a link whose target is missing still
// counts as there. The door link can be such a link when the program is not installed yet.
bool exists_here(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// Directory order is unspecified, so the names are sorted to make the copying, the report and the
// game named in a refusal come out the same each time. A directory that cannot be opened gives an
// empty list.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> game_held_in(const fs::path& dir) {
  if (exists_here(dir / kPlayerFile)) return std::string(kPlayerFile);
  for (const std::string& name : names_in(dir)) {
    if (is_node_config(name)) return name;
  }
  return std::nullopt;
}

// Nothing means the file could not be opened, which callers tell apart from an empty file: it
// stops the copying of a shipped file, but for a node configuration it means there is no old one
// to keep.
std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string shell_quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string replaced(std::string text, std::string_view mark, std::string_view by) {
  // The search goes on behind the inserted text. as_comment depends on this, because its
  // replacement contains the newline it looks for and would otherwise be found again without end.
  // The mark must not be empty.
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
    text.replace(at, mark.size(), by);
  }
  return text;
}

std::string as_comment(std::string_view text) {
  std::string lines = "; " + replaced(std::string(text), "\n", "\n; ");
  return lines + "\n";
}

// The shipped sample with its first line (which names node 1) in place of a header of
// this node's own, and the BBS's settings at the end, where they win over the sample's.
std::string node_config(const BbsProfile& bbs, int node, const std::optional<std::string>& sample,
                        const fs::path& sample_path) {
  char header[128];
  std::snprintf(header, sizeof header, "; NOCTRA: Sanguelle v%s -- configuration for node %d\n",
                kVersion, node);
  std::string text = header;
  text += "; Laid out by noctra-sysop init for " + std::string(bbs.title) + ".\n";
  if (sample) {
    // For a sample starting with "; a" and a newline at position 3, the copy begins at 4. A sample
    // that does not begin with a remark gives 0 and is kept whole, and one that is a single remark
    // without a newline adds nothing.
    const std::size_t first_line = sample->starts_with(';') ? sample->find('\n') : 0;
    if (first_line != std::string::npos) text += sample->substr(first_line + (first_line > 0));
  } else {
    text += "; Every keyword is described in noctra(6); the sample " + sample_path.string() +
            " is missing.\n";
  }
  if (!text.ends_with('\n')) text += '\n';
  text += "\n; ---------------------------------------------------------------- ";
  text += std::string(bbs.title) + "\n\n" + as_comment(bbs.why_bbs_dir);
  if (!bbs.bbs_dir.empty()) text += "BBSDir " + std::string(bbs.bbs_dir) + "\n";
  if (!bbs.more.empty()) text += "\n" + std::string(bbs.more);
  return text;
}

// For a BBS that runs the door as "<command> <node> ...": the door reads its node from a
// switch, and its configuration in the directory it starts in.
std::string start_script(const BbsProfile& bbs, const fs::path& dir) {
  // The cd must come first, as the door is started by a relative path, and a failed cd ends the
  // script before anything runs elsewhere. With exec the door takes the shell's place, so the BBS
  // gets the door's own exit status.
  return "#!/bin/sh\n# " + std::string(bbs.title) +
         " runs this with the node number first; the door takes it from -N\n"
         "# (laid out by noctra-sysop init).\n"
         "cd " +
         shell_quoted(dir.string()) + " || exit 1\nexec ./" + kDoorLink + " -N\"$1\"\n";
}

struct Layout {
  std::vector<std::string> copied, kept, configs, replaced;
  bool linked = false;
};

bool copy_shipped(DirectoryWriter& writer, const LayoutRequest& r, const fs::path& dir,
                  Layout& done, std::string& error) {
  for (const std::string& name : names_in(r.from.shipped)) {
    const fs::path from = r.from.shipped / name;
    std::error_code ec;
    // Node configurations are left to write_configs, which makes them to measure, and a player
    // file is never copied into a new game.
    if (!fs::is_regular_file(from, ec) || is_node_config(name) || name == kPlayerFile) continue;
    if (exists_here(dir / name)) {
      done.kept.push_back(name);
      continue;
    }
    const auto bytes = read_file(from);
    if (!bytes) {
      error = file_failure("cannot read", from, errno);
      return false;
    }
    // Only the owner's execute bit is asked for; it decides whether the copy is written as a
    // program.
    const bool program =
        (fs::status(from, ec).permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (!writer.write(name, *bytes, program, error)) return false;
    done.copied.push_back(name);
  }
  return true;
}

// The door finds its game directory beside the path the BBS started it by: a link there
// to the installed program. One already there (a link, or a copy of the program) stays.
bool link_door(DirectoryWriter& writer, const LayoutRequest& r, const fs::path& dir, Layout& done,
               std::string& error) {
  if (exists_here(dir / kDoorLink)) {
    done.kept.push_back(kDoorLink);
    return true;
  }
  if (!writer.link(kDoorLink, r.from.door, error)) return false;
  done.linked = true;
  return true;
}

bool write_configs(DirectoryWriter& writer, const LayoutRequest& r, const fs::path& dir,
                   Layout& done, std::string& error) {
  // Every node's configuration starts from the sample for node 1, so it is read once before the
  // loop.
  const fs::path sample_path = r.from.shipped / config_file_name_for(1);
  const auto sample = read_file(sample_path);
  for (int node = 1; node <= r.nodes; ++node) {
    const std::string name = config_file_name_for(node);
    const std::string text = node_config(*r.bbs, node, sample, sample_path);
    const auto old = read_file(dir / name);
    // The old file is set aside before the write that replaces it, and only if its text differs.
    // Laying out again with the same request therefore makes no .old files.
    if (old && *old != text) {
      if (!writer.keep_old(name, error)) return false;
      done.replaced.push_back(name);
    }
    if (!writer.write(name, text, false, error)) return false;
    done.configs.push_back(name);
  }
  return true;
}

void print_names(std::ostream& out, const char* what, const std::vector<std::string>& names) {
  if (names.empty()) return;
  out << "  " << what << ":";
  for (const auto& n : names) out << " " << n;
  out << "\n";
}

// The directory made where there is none, and refused where it holds the installed
// files or (unless forced) a game.
int make_room(const fs::path& dir, const LayoutRequest& r, std::ostream& err) {
  std::error_code ec;
  // The first test sees the name itself and the second follows links, so a link to a directory is
  // accepted while a file or a dangling link is refused.
  if (exists_here(dir) && !fs::is_directory(dir, ec)) {
    err << "noctra-sysop: init: " << dir.string() << " is not a directory\n";
    return kFileError;
  }
  // A false result alone is no failure: it is also returned when the directory was there already,
  // so the error code decides.
  if (!fs::create_directories(dir, ec) && ec) {
    err << "noctra-sysop: init: cannot make " << dir.string() << ": " << ec.message() << "\n";
    return kFileError;
  }
  // This compares the directories themselves, not their paths, so a link to the installed files is
  // caught too. It needs both to exist, hence its place after the creation, and --force does not
  // get past it.
  if (fs::equivalent(dir, r.from.shipped, ec)) {
    err << "noctra-sysop: init: " << dir.string()
        << " holds the installed game files; lay the game out in a directory of its own\n";
    return kRefused;
  }
  if (const auto held = game_held_in(dir); held && !r.force) {
    err << "noctra-sysop: init: " << dir.string() << " already holds " << *held
        << "; --force lays it out again (NOCTRA.PLR is never touched)\n";
    return kRefused;
  }
  return kDone;
}

void report(std::ostream& out, const LayoutRequest& r, const fs::path& dir, const Layout& done) {
  const BbsProfile& bbs = *r.bbs;
  out << "Laid out " << dir.string() << " for " << bbs.title << ", " << r.nodes
      << (r.nodes == 1 ? " node" : " nodes") << ":\n";
  out << "  game files copied from " << r.from.shipped.string() << ": " << done.copied.size()
      << "\n";
  if (done.linked) out << "  " << kDoorLink << ": a link to " << r.from.door.string() << "\n";
  print_names(out, "kept as they were", done.kept);
  print_names(out, "node configurations", done.configs);
  print_names(out, "replaced, the old one kept as .old", done.replaced);
  fs::path door = dir / kDoorLink;
  if (bbs.node == NodeArgument::BareFirst) {
    out << "  start script: " << kStartScript << " (" << bbs.title
        << " gives the node first; the script passes it on as -N<node>)\n";
    door = dir / kStartScript;
  }
  if (!bbs.bbs_dir.empty()) {
    out << "  BBSDir " << bbs.bbs_dir << " in each: change it if " << bbs.title
        << " writes its drop files elsewhere\n";
  }
  out << "\n" << bbs.where << "\n\n";
  const std::string setup =
      replaced(replaced(std::string(bbs.setup), "{door}", door.string()), "{dir}", dir.string());
  // Only text that ends in a newline is printed, so the last line of a profile's set-up needs one
  // as well.
  std::size_t start = 0;
  for (auto end = setup.find('\n'); end != std::string::npos; end = setup.find('\n', start)) {
    out << "    " << setup.substr(start, end - start) << "\n";
    start = end + 1;
  }
}

}  // namespace

std::optional<Installation> find_installation(const fs::path& self, std::string& looked) {
  const fs::path bin = self.parent_path();
  looked.clear();
  // The installed place is tried first and wins when both hold ONLINE.DOC. Each place that fails
  // is added to looked, which ends up as "A and B".
  for (const fs::path& shipped : {bin / NOCTRA_SHIPPED_FROM_BIN, bin / ".." / "gamedir"}) {
    const fs::path at = shipped.lexically_normal();
    if (exists_here(at / "ONLINE.DOC")) return Installation{at, bin / "noctra"};
    looked += (looked.empty() ? "" : " and ") + at.string();
  }
  return std::nullopt;
}

int lay_out_game_dir(FileSystem& files, const LayoutRequest& r, std::ostream& out,
                     std::ostream& err) {
  std::error_code ec;
  // The path goes into the start script and the set-up lines, which are used from other working
  // directories, so it has to be absolute.
  fs::path dir = fs::absolute(r.dir, ec).lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();  // "/srv/noctra/" is /srv/noctra
  if (const int refused = make_room(dir, r, err); refused != kDone) return refused;
  struct stat info {};
  if (files.stat(dir, &info) != 0) {
    err << "noctra-sysop: init: " << file_failure("cannot look at", dir, errno) << "\n";
    return kFileError;
  }
  DirectoryWriter writer(files, dir, info);
  Layout done;
  std::string error;
  bool ok = copy_shipped(writer, r, dir, done, error) && link_door(writer, r, dir, done, error);
  if (ok && r.bbs->node == NodeArgument::BareFirst) {
    ok = writer.write(kStartScript, start_script(*r.bbs, dir), true, error);
  }
  ok = ok && write_configs(writer, r, dir, done, error);
  if (!ok) {
    err << "noctra-sysop: init: " << error << "\n";
    return kFileError;
  }
  // A missing door is only a warning: the link is already made and begins to work once the program
  // is put there.
  if (!exists_here(r.from.door)) {
    err << "noctra-sysop: init: warning: there is no door program at " << r.from.door.string()
        << "\n";
  }
  report(out, r, dir, done);
  return kDone;
}

int init_command(Command& c) {
  LayoutRequest request;
  request.dir = c.operands.at(0);
  request.force = c.has("--force");
  if (c.has("--nodes")) {
    const std::string& text = c.options["--nodes"];
    const auto [end, fault] =
        std::from_chars(text.data(), text.data() + text.size(), request.nodes);
    // The whole text must be used up, or 2x would pass as 2. A value such as -3 parses well and is
    // caught by the lower limit, 10000 by the upper one, and a number too large for an int by the
    // fault.
    if (fault != std::errc() || end != text.data() + text.size() || request.nodes < 1 ||
        request.nodes > kMostNodes) {
      c.err << "noctra-sysop: init: --nodes takes a number from 1 to " << kMostNodes << "\n";
      return kUsage;
    }
  }
  request.bbs = find_bbs_profile(c.has("--bbs") ? c.options["--bbs"] : "none");
  if (request.bbs == nullptr) {
    c.err << "noctra-sysop: init: no BBS called \"" << c.options["--bbs"] << "\"; --bbs takes";
    for (const BbsProfile& p : bbs_profiles()) c.err << " " << p.name;
    c.err << "\n";
    return kUsage;
  }
  std::error_code ec;
  std::string looked;
  const auto installed = find_installation(fs::read_symlink("/proc/self/exe", ec), looked);
  if (!installed) {
    c.err << "noctra-sysop: init: the game's files are not installed: looked in " << looked << "\n";
    return kFileError;
  }
  request.from = *installed;
  return lay_out_game_dir(real_file_system(), request, c.out, c.err);
}

}  // namespace sysop
