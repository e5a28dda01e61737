// 3RDPARTY.DAT as the sysop (or a damaged disk) left it: the list read for either path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "town/other_places.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (bool vampire : {false, true}) {
    std::istringstream list(bytes);
    const auto places = read_other_places(list, vampire, 7);
    if (places.size() > static_cast<std::size_t>(kMostOtherPlaces)) std::abort();
  }
  return 0;
}
