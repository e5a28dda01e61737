#include "kit/drop_file.h"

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
  std::error_code error;
  if (std::filesystem::is_regular_file(dir / name, error)) return dir / name;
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
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

DropFileResult read_one(const std::filesystem::path& file, const DropFormat& format,
                        DoorSession& session, const DropFileOptions& options) {
  std::string bytes;
  DropFileResult r;
  if (!read_bytes(file, bytes)) {
    r.message = "cannot be read";
  } else if (bytes.size() > kDropFileLimit) {
    r.message = "is larger than any drop file (" + std::to_string(kDropFileLimit) + " bytes)";
  } else {
    r = format.parse(bytes, session, options);
  }
  r.file = file;
  return r;
}

}  // namespace

std::vector<DropFormat> drop_formats(int node, const DropFileOptions& options) {
  std::vector<DropFormat> formats;
  if (!options.custom_file.empty()) formats.push_back({options.custom_file, parse_custom_file});
  formats.push_back({"DOOR32.SYS", parse_door32_sys});
  formats.push_back({"DOOR.SYS", parse_door_sys});
  const std::string dorinfo = "DORINFO" + std::to_string(node) + ".DEF";
  formats.push_back({dorinfo, parse_dorinfo});
  if (dorinfo != "DORINFO1.DEF") formats.push_back({"DORINFO1.DEF", parse_dorinfo});
  formats.push_back({"EXITINFO.BBS", parse_exitinfo_bbs});
  formats.push_back({"CHAIN.TXT", parse_chain_txt});
  formats.push_back({"SFDOORS.DAT", parse_sfdoors_dat});
  formats.push_back({"CALLINFO.BBS", parse_callinfo_bbs});
  return formats;
}

DropFileResult read_drop_file(const std::filesystem::path& dir, int node, DoorSession& session,
                              const DropFileOptions& options) {
  std::string problems;
  std::string looked_for;
  const std::vector<DropFormat> formats = drop_formats(node, options);
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const DropFormat& format = formats[i];
    if (!looked_for.empty()) looked_for += i + 1 < formats.size() ? ", " : " or ";
    looked_for += format.name;
    // The custom file may be named with its own directory.
    const std::filesystem::path named(format.name);
    const std::filesystem::path file = find_in_either_case(
        named.has_parent_path() ? (dir / named).parent_path() : dir, named.filename().string());
    if (file.empty()) continue;
    DropFileResult r = read_one(file, format, session, options);
    if (r.ok) return r;
    problems += "; " + file.string() + ", " + r.message;
  }
  DropFileResult none;
  none.message =
      "no usable door information file (" + looked_for + ") in " + dir.string() + problems;
  return none;
}

std::string with_node_number(std::string dir, int node) {
  static constexpr std::string_view kPlaceholder = "{NODE}";
  for (std::size_t at = 0; (at = upper(dir).find(kPlaceholder, at)) != std::string::npos;) {
    const std::string number = std::to_string(node);
    dir.replace(at, kPlaceholder.size(), number);
    at += number.size();
  }
  return dir;
}

}  // namespace kit
