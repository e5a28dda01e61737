/*
 * Picks the drop file that belongs to the current call and fills a DoorSession from it.
 * read_drop_file settles which formats are allowed, files_present finds their files and puts them
 * in trying order, and read_one runs each through its parser until one is accepted. Facts go into
 * a trial copy first, so a refused file leaves nothing in the caller's session, and its reason is
 * kept for the log or the final error. The directory is looked at afresh on each call; no state is
 * held between calls.
 */
#include "kit/drop_file.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "kit/drop_text.h"

namespace kit {
namespace {

// The entry of dir whose name is name in either letter case (BBSes on Linux write
// door32.sys as well as DOOR.SYS); the exact name is taken first when both exist.
std::filesystem::path find_in_either_case(const std::filesystem::path& dir,
                                          const std::string& name) {
  // With an error_code, a directory that cannot be opened ends as an empty path, "not found",
  // instead of an exception.
  std::error_code error;
  if (std::filesystem::is_regular_file(dir / name, error)) return dir / name;
  // When several spellings exist and none is exact, the first one the directory lists is taken,
  // and that order is unspecified.
  const std::string wanted = upper(name);
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (upper(entry.path().filename().string()) == wanted && entry.is_regular_file(error)) {
      return entry.path();
    }
  }
  return {};
}

// At most kDropFileLimit + 1 bytes: a bigger file is refused without reading it all.
bool read_bytes(const std::filesystem::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.resize(kDropFileLimit + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Reading past the end sets the stream's fail state, but gcount still holds the bytes received.
  // An empty file therefore gives true and no bytes, and refusing it is left to the parser.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

// Parses into a copy: session changes only when the file is read and its line usable.
DropFileResult read_one(const std::filesystem::path& file, const DropFormat& format,
                        DoorSession& session, const DropFileOptions& options) {
  std::string bytes;
  DropFileResult r;
  DoorSession trial = session;
  if (!read_bytes(file, bytes)) {
    r.message = "cannot be read";
  } else if (bytes.size() > kDropFileLimit) {
    r.message = "is larger than any drop file (" + std::to_string(kDropFileLimit) + " bytes)";
  } else {
    r = format.parse(bytes, trial, options);
  }
  // Asked only about a file that parsed, and about the trial facts, so a refusal here also keeps
  // them out of session.
  if (r.ok && options.line_problem) {
    if (std::string problem = options.line_problem(trial); !problem.empty()) {
      r.ok = false;
      r.message = problem;
    }
  }
  if (r.ok) session = trial;
  // Set after parsing because the parser's result replaces r as a whole.
  r.file = file;
  return r;
}

// format points into the vector passed to files_present, so that vector must outlive the list and
// stay unchanged.
struct Found {
  const DropFormat* format;
  std::filesystem::path file;
  std::filesystem::file_time_type written;
};

// "sub/MYDROP.TXT" is looked for as MYDROP.TXT in dir/sub; an absolute name replaces dir
// altogether. Only the last part is matched in either case, the directories must be spelled
// exactly.
std::filesystem::path where_to_look(const std::filesystem::path& dir, const std::string& name) {
  // The custom file and DropFile's may be named with their own directory.
  const std::filesystem::path named(name);
  return find_in_either_case(named.has_parent_path() ? (dir / named).parent_path() : dir,
                             named.filename().string());
}

// The files present, in the order they are tried: the files written last (within
// kSameCallSeconds of the newest) in the order of formats, then the older ones, newest
// first. A file whose time cannot be read counts as old.
std::vector<Found> files_present(const std::filesystem::path& dir,
                                 const std::vector<DropFormat>& formats) {
  const auto unknown = std::filesystem::file_time_type::min();
  std::vector<Found> found;
  for (const DropFormat& format : formats) {
    const std::filesystem::path file = where_to_look(dir, format.name);
    if (file.empty()) continue;
    std::error_code error;
    auto written = std::filesystem::last_write_time(file, error);
    if (error) written = unknown;
    // A custom file that shares a built-in name is listed once for each format, the sysop's layout
    // first.
    found.push_back({&format, file, written});
  }
  if (found.empty()) return found;
  const auto newest =
      std::max_element(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.written < b.written;
      })->written;
  // Here no file has a readable time, so the order of formats stands. Going on would subtract from
  // the smallest time there is and overflow.
  if (newest == unknown) return found;
  const auto same_call = newest - std::chrono::seconds(kSameCallSeconds);
  const auto recent = [&](const Found& f) { return f.written >= same_call; };
  // Both steps must be stable: the recent files keep the order of formats, and older ones with
  // equal times do too. With the newest at 12:00:10 and a window of 2 seconds, a file of 12:00:08
  // is recent and one of 12:00:07 is older.
  auto older = std::stable_partition(found.begin(), found.end(), recent);
  std::stable_sort(older, found.end(),
                   [](const Found& a, const Found& b) { return a.written > b.written; });
  return found;
}

std::string names_of(const std::vector<Found>& found) {
  std::string names;
  for (const Found& f : found) names += (names.empty() ? "" : ", ") + f.file.filename().string();
  return names;
}

// An index above 0 means that files ahead of this one were tried and refused, hence "usable".
std::string why_chosen(const DropFileOptions& options, const std::vector<Found>& found,
                       std::size_t index) {
  if (!options.only_file.empty()) return "named by DropFile";
  if (found.size() == 1) return "the only drop file found";
  return (index == 0 ? "the newest of " : "the newest usable of ") + names_of(found);
}

// DORINFO, one to five letters or digits, .DEF (the name in upper case).
bool is_dorinfo_name(std::string_view file) {
  // The comparison is exact, so the caller must pass the name in upper case. DORINFO.DEF fails on
  // the size test, since nothing stands between the two parts.
  constexpr std::string_view kStart = "DORINFO";
  constexpr std::string_view kEnd = ".DEF";
  if (file.size() <= kStart.size() + kEnd.size() || !file.starts_with(kStart) ||
      !file.ends_with(kEnd))
    return false;
  const std::string_view middle =
      file.substr(kStart.size(), file.size() - kStart.size() - kEnd.size());
  return middle.size() <= 5 && std::all_of(middle.begin(), middle.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) != 0;
         });
}

std::string looked_for(const std::vector<DropFormat>& formats) {
  std::string text;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    // The last name is joined by "or": three names give "A, B or C".
    if (i > 0) text += i + 1 < formats.size() ? ", " : " or ";
    text += formats[i].name;
  }
  return text;
}

}  // namespace

std::vector<std::string> dorinfo_names(int node) {
  std::vector<std::string> middles = {std::to_string(node)};
  if (node >= 10) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(node));
    middles.emplace_back(hex);
  }
  // These letters run one behind the hexadecimal digits: node 11 is B above and a here, node 36 is
  // z.
  if (node >= 10 && node <= 36)
    middles.emplace_back(1, node == 10 ? '0' : static_cast<char>('a' + (node - 11)));
  middles.emplace_back("1");
  std::vector<std::string> names;
  for (const std::string& middle : middles) {
    const std::string name = "DORINFO" + middle + ".DEF";
    // Node 1 yields "1" twice; without this check its file would be tried and reported twice.
    const bool again = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& n) { return upper(n) == upper(name); });
    if (!again) names.push_back(name);
  }
  return names;
}

// The position in this list decides between files of one call, so moving an entry can change which
// file wins.
std::vector<DropFormat> drop_formats(int node, const DropFileOptions& options) {
  std::vector<DropFormat> formats;
  if (!options.custom_file.empty()) formats.push_back({options.custom_file, parse_custom_file});
  formats.push_back({"DOOR32.SYS", parse_door32_sys});
  formats.push_back({"DOOR.SYS", parse_door_sys});
  for (const std::string& name : dorinfo_names(node)) formats.push_back({name, parse_dorinfo});
  formats.push_back({"EXITINFO.BBS", parse_exitinfo_bbs});
  formats.push_back({"CHAIN.TXT", parse_chain_txt});
  formats.push_back({"SFDOORS.DAT", parse_sfdoors_dat});
  formats.push_back({"CALLINFO.BBS", parse_callinfo_bbs});
  return formats;
}

std::optional<DropFormat> drop_format_named(const std::string& name,
                                            const DropFileOptions& options) {
  const std::string file = upper(std::filesystem::path(name).filename().string());
  // Tested before the built-in names, so a custom file called DOOR.SYS is read by the sysop's
  // layout.
  if (!options.custom_file.empty() &&
      file == upper(std::filesystem::path(options.custom_file).filename().string())) {
    return DropFormat{name, parse_custom_file};
  }
  static const DropFormat kFixed[] = {
      {"DOOR32.SYS", parse_door32_sys},     {"DOOR.SYS", parse_door_sys},
      {"EXITINFO.BBS", parse_exitinfo_bbs}, {"CHAIN.TXT", parse_chain_txt},
      {"SFDOORS.DAT", parse_sfdoors_dat},   {"CALLINFO.BBS", parse_callinfo_bbs}};
  for (const DropFormat& format : kFixed) {
    // The name goes back as the sysop wrote it, directory included, because where_to_look needs
    // that part.
    if (file == format.name) return DropFormat{name, format.parse};
  }
  if (is_dorinfo_name(file)) return DropFormat{name, parse_dorinfo};
  return std::nullopt;
}

DropFileResult read_drop_file(const std::filesystem::path& dir, int node, DoorSession& session,
                              const DropFileOptions& options) {
  std::vector<DropFormat> formats;
  if (options.only_file.empty()) {
    formats = drop_formats(node, options);
  } else if (std::optional<DropFormat> format = drop_format_named(options.only_file, options)) {
    formats.push_back(*format);
  } else {
    // An unknown name is refused before the directory is searched, so the message speaks of the
    // setting and not of a missing file.
    DropFileResult r;
    r.message = "DropFile " + options.only_file +
                " names no drop file the door reads (DOOR32.SYS, DOOR.SYS, DORINFO<n>.DEF, "
                "EXITINFO.BBS, CHAIN.TXT, SFDOORS.DAT, CALLINFO.BBS or the CustomFileName file)";
    return r;
  }
  const std::vector<Found> found = files_present(dir, formats);
  std::vector<std::string> passed_over;
  for (std::size_t i = 0; i < found.size(); ++i) {
    DropFileResult r = read_one(found[i].file, *found[i].format, session, options);
    if (r.ok) {
      r.chosen_because = why_chosen(options, found, i);
      r.passed_over = std::move(passed_over);
      return r;
    }
    passed_over.push_back(found[i].file.string() + ", " + r.message);
  }
  DropFileResult none;
  none.message = "no usable door information file (" + looked_for(formats) + ") in " + dir.string();
  // The reasons are appended before the list is moved into the result, which empties it.
  for (const std::string& problem : passed_over) none.message += "; " + problem;
  none.passed_over = std::move(passed_over);
  return none;
}

std::string with_node_number(std::string dir, int node) {
  static constexpr std::string_view kPlaceholder = "{NODE}";
  // The search runs on an upper-cased copy while the replacement is made in dir, so upper must
  // keep every position. For "/bbs/{NODE}/temp{Node}" and node 12 the first match is at 5, the
  // search resumes at 7 and finds the second at 12.
  for (std::size_t at = 0; (at = upper(dir).find(kPlaceholder, at)) != std::string::npos;) {
    const std::string number = std::to_string(node);
    dir.replace(at, kPlaceholder.size(), number);
    at += number.size();
  }
  return dir;
}

}  // namespace kit
