// Runs a fuzz target over the files it is given (or the files of the folders it is given)
// once each, so the committed corpora are replayed by the ordinary build's test run.
// Options in libFuzzer's -name=value form are accepted and ignored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

void replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  // A heap copy of exactly the input's size, so a read past its end is caught under
  // AddressSanitizer as libFuzzer would catch it.
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  LLVMFuzzerTestOneInput(data.data(), data.size());
}

}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("-")) continue;
    if (std::filesystem::is_directory(arg)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        replay(file);
        ++replayed;
      }
    } else if (std::filesystem::is_regular_file(arg)) {
      replay(arg);
      ++replayed;
    } else {
      std::fprintf(stderr, "no such file or folder: %s\n", arg.c_str());
      return 1;
    }
  }
  std::printf("replayed %d inputs\n", replayed);
  // An empty corpus proves nothing: fail rather than pass on no input.
  return replayed > 0 ? 0 : 1;
}
