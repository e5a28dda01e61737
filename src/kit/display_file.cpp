// door_send_file: display files in the variant the caller's terminal shows, with the
// page prompt between screens.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kit/door_kit.h"

namespace kit {
namespace {

constexpr std::string_view kPagePrompt = "Continue? [Y/n/=]";

// A display file found, open at its start.
struct DisplayFile {
  std::string name;
  std::ifstream in;
};

// Files are read in pieces of this size, which stay in the cache between the read, the
// line and the local screen.
constexpr std::size_t kPiece = 64 * 1024;

// Reads the rest of in, each piece passed to take as it comes.
template <class Take>
void read_pieces(std::ifstream& in, Take&& take) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
  while (in) {
    in.read(buffer.get(), static_cast<std::streamsize>(kPiece));
    if (in.gcount() <= 0) break;
    take(std::string_view(buffer.get(), static_cast<std::size_t>(in.gcount())));
  }
}

// A whole file's bytes, in storage the read fills without its being cleared first.
struct WholeFile {
  std::unique_ptr<char[]> storage;
  std::size_t size = 0;
  std::string_view bytes() const { return {storage.get(), size}; }
};

WholeFile read_whole(std::ifstream& in) {
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0));
  in.seekg(0);
  WholeFile file{std::make_unique_for_overwrite<char[]>(size), 0};
  in.read(file.storage.get(), static_cast<std::streamsize>(size));
  file.size = static_cast<std::size_t>(in.gcount());
  return file;
}

// Whether bytes hold an ANSI or AVATAR code, which set the caller's colour.
bool has_colour_codes(std::string_view bytes) {
  return std::memchr(bytes.data(), 0x1b, bytes.size()) != nullptr ||
         std::memchr(bytes.data(), 0x16, bytes.size()) != nullptr;
}

bool is_rip_name(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".RIP";
}

// The text variants a terminal shows, best first; .RIP comes before them for RIP.
std::vector<std::string> variants(const std::string& base, const DoorSession& session,
                                  bool with_rip) {
  std::vector<std::string> names;
  if (with_rip && session.rip_on) names.push_back(base + ".RIP");
  if (session.avatar_on) names.push_back(base + ".AVT");
  if (session.ansi_on) names.push_back(base + ".ANS");
  names.push_back(base + ".ASC");
  return names;
}

std::optional<DisplayFile> open_first(const std::filesystem::path& dir,
                                      const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::filesystem::path path = dir / name;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) continue;
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    return DisplayFile{name, std::move(in)};
  }
  return std::nullopt;
}

// Length of the AVATAR code starting at bytes[i] (0 when none starts there). Its
// argument bytes may be 10 or 13 and are no line ends: a page prompt between them
// would break the code.
std::size_t avatar_code_length(std::string_view bytes, std::size_t i) {
  if (bytes[i] == 0x19) return 3;  // ^Y char count
  if (bytes[i] != 0x16 || i + 1 >= bytes.size()) return 0;
  switch (bytes[i + 1]) {
    case 1:
      return 3;  // ^V^A attribute
    case 8:
      return 4;  // ^V^H row column
    default:
      return 2;
  }
}

// Where the line starting at `at` ends (past its line end), and whether it has one.
// CR LF is one line end; so is LF CR, the order the game's own texts use.
std::size_t line_end(std::string_view bytes, std::size_t at, bool& has_end) {
  has_end = false;
  std::size_t i = at;
  while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') {
    const std::size_t code = avatar_code_length(bytes, i);
    i += code > 0 ? code : 1;
  }
  if (i >= bytes.size()) return bytes.size();
  has_end = true;
  const char partner = bytes[i] == '\r' ? '\n' : '\r';
  return (i + 1 < bytes.size() && bytes[i + 1] == partner) ? i + 2 : i + 1;
}

}  // namespace

bool DoorKit::send_file(std::string_view name) {
  return send_file(name, session.screen_lines);
}

bool DoorKit::send_file(std::string_view name, int page_lines) {
  ensure_started();
  const std::string given(name);
  const bool as_named = given.find('.') != std::string::npos;
  auto file =
      open_first(dir, as_named ? std::vector<std::string>{given} : variants(given, session, true));
  if (!file) return false;
  if (is_rip_name(file->name)) {
    // RIP scenes mean nothing to the local screen: it shows the text variant instead.
    read_pieces(file->in, [this](std::string_view piece) { to_line(piece); });
    const std::string base = file->name.substr(0, file->name.size() - 4);
    if (auto local = open_first(dir, variants(base, session, false)))
      read_pieces(local->in, [this](std::string_view piece) { screen_.feed(piece); });
    last_sent_attribute_ = -1;
    return true;
  }
  bool coloured = false;
  if (session.page_pausing || console_) {
    // Pages are counted over the whole file, and the sysop's mirror of AVATAR codes
    // redraws once for all of them.
    const WholeFile whole = read_whole(file->in);
    send_paged(whole.bytes(), page_lines);
    coloured = has_colour_codes(whole.bytes());
  } else {
    read_pieces(file->in, [&](std::string_view piece) {
      send(piece);
      coloured = coloured || has_colour_codes(piece);
    });
  }
  // The file's own colour codes changed the caller's colour behind the kit's back; the
  // local screen read the same bytes, so its colour is now the caller's.
  if (coloured) last_sent_attribute_ = screen_.attribute();
  return true;
}

void DoorKit::send_paged(std::string_view bytes, int page_lines) {
  bool pausing = session.page_pausing;
  int lines = 2;
  std::size_t unsent = 0;
  // Once nothing pauses, the rest goes as it is: its lines need not be counted.
  for (std::size_t at = 0; pausing && at < bytes.size();) {
    if (lines == page_lines) {
      send(bytes.substr(unsent, at - unsent));
      unsent = at;
      const char answer = page_prompt();
      if (answer == 'N') return;
      if (answer == '=') pausing = false;
      lines = 2;
    }
    bool has_end = false;
    at = line_end(bytes, at, has_end);
    if (has_end) ++lines;
  }
  send(bytes.substr(unsent));
}

char DoorKit::page_prompt() {
  const uint8_t attribute = screen_.attribute();
  const auto colour = config.colours.find("PAGEPROMPTCOLOUR");
  const bool coloured = colour != config.colours.end();
  if (coloured) {
    last_sent_attribute_ = -1;  // the file may have set any colour: send this one whole
    send_attribute(colour->second);
  }
  send(kPagePrompt);
  char answer = 0;
  while (answer == 0) {
    switch (get_key(true)) {
      case 'Y':
      case 'y':
      case '\r':
      case '\n':
        answer = 'Y';
        break;
      case '=':
        answer = '=';
        break;
      case 'N':
      case 'n':
      case 'S':
      case 's':
      case 3:
      case 11:
      case 24:
        answer = 'N';
        break;
      default:
        break;
    }
  }
  if (coloured) send_attribute(attribute);
  send("\r" + std::string(kPagePrompt.size(), ' ') + "\r");
  return answer;
}

}  // namespace kit
