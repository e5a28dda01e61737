#include "kit/log.h"

#include <cstdio>

namespace kit {

void Log::open(const std::filesystem::path& file, std::string program_name, bool enabled) {
  file_ = file;
  program_name_ = std::move(program_name);
  enabled_ = enabled;
  opened_ = true;
  if (enabled_ && !pending_.empty()) {
    if (std::FILE* f = std::fopen(file_.c_str(), "a")) {
      std::fputs(pending_.c_str(), f);
      std::fclose(f);
    }
  }
  pending_.clear();
}

void Log::write(std::time_t when, std::string_view event) {
  if (opened_ && !enabled_) return;
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = std::string(stamp) + "  " +
                     (program_name_.empty() ? std::string("DOOR") : program_name_) + "  " +
                     std::string(event) + "\n";
  if (!opened_) {
    pending_ += line;
    return;
  }
  if (std::FILE* f = std::fopen(file_.c_str(), "a")) {
    std::fputs(line.c_str(), f);
    std::fclose(f);
  }
}

}  // namespace kit
