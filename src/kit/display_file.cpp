// door_send_file: display files in the variant the caller's terminal shows.
#include <fstream>
#include <iterator>

#include "kit/door_kit.h"

namespace kit {

bool DoorKit::send_file(std::string_view name) {
  ensure_started();
  std::string base(name);
  std::vector<std::string> candidates;
  if (base.find('.') != std::string::npos) {
    candidates.push_back(base);
  } else {
    if (session.rip_on) candidates.push_back(base + ".RIP");
    if (session.avatar_on) candidates.push_back(base + ".AVT");
    if (session.ansi_on) candidates.push_back(base + ".ANS");
    candidates.push_back(base + ".ASC");
  }
  for (const auto& candidate : candidates) {
    std::ifstream in(dir / candidate, std::ios::binary);
    if (!in) continue;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    send(bytes);
    return true;
  }
  return false;
}

}  // namespace kit
