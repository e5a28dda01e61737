// The BBS's drop files: every format's parser (the sysop's own layout among them, its
// line types from the input too), and the search that reads one from disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/fuzz_input.h"
#include "kit/drop_file.h"
#include "support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static TempDir* dir = new TempDir("noctra-fuzz");
  FuzzInput in(data, size);
  const uint8_t format = in.byte();
  kit::DropFileOptions options;
  options.use_handle = (format & 0x80) != 0;
  options.custom_file = "CUSTOM.DAT";
  std::string_view types = in.piece();  // the custom layout's line types, comma separated
  while (!types.empty() && options.custom_lines.size() < 64) {
    const std::size_t comma = types.find(',');
    options.custom_lines.emplace_back(types.substr(0, comma));
    types.remove_prefix(comma == std::string_view::npos ? types.size() : comma + 1);
  }
  const std::string text(in.rest());
  const auto formats = kit::drop_formats(1, options);
  for (const kit::DropFormat& f : formats) {
    kit::DoorSession session;
    f.parse(text, session, options);
  }
  // From disk under the name the format byte picks.
  const std::filesystem::path file = dir->path() / formats[format % formats.size()].name;
  {
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  kit::DoorSession session;
  kit::read_drop_file(dir->path(), 1, session, options);
  std::filesystem::remove(file);
  return 0;
}
