// The BBS's drop files: every format's parser, and the search that reads one from disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/fuzz_input.h"
#include "kit/drop_file.h"
#include "support/temp_dir.h"

namespace {

using Parser = kit::DropFileResult (*)(std::string_view, kit::DoorSession&);
const Parser kParsers[] = {kit::parse_door32_sys, kit::parse_door_sys, kit::parse_dorinfo};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static TempDir* dir = new TempDir("noctra-fuzz");
  FuzzInput in(data, size);
  const uint8_t format = in.byte();
  const std::string text(in.rest());
  for (Parser parse : kParsers) {
    kit::DoorSession session;
    parse(text, session);
  }
  // From disk under the name the format byte picks.
  const auto names = kit::drop_file_names(1);
  const std::filesystem::path file = dir->path() / names[format % names.size()];
  {
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  kit::DoorSession session;
  kit::read_drop_file(dir->path(), 1, session);
  std::filesystem::remove(file);
  return 0;
}
