/*
 * Writes time-stamped lines to a log file, holding events in memory until open() supplies the
 * file, the label and whether logging is on.
 */
#include "kit/log.h"

#include <cstdio>

namespace kit {

// Held events keep their own times but take the label given here, and go out in one append. A
// disabled log drops them.
void Log::open(const std::filesystem::path& file, std::string label, bool enabled) {
  file_ = file;
  label_ = std::move(label);
  enabled_ = enabled;
  opened_ = true;
  if (enabled_ && !pending_.empty()) {
    std::string text;
    for (const auto& [when, event] : pending_) text += line(when, event);
    append(text);
  }
  pending_.clear();
}

void Log::write(std::time_t when, std::string_view event) {
  if (!opened_) {
    pending_.emplace_back(when, std::string(event));
    return;
  }
  if (enabled_) append(line(when, event));
}

std::string Log::line(std::time_t when, std::string_view event) const {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(stamp) + "  " + (label_.empty() ? std::string("DOOR") : label_) + "  " +
         std::string(event) + "\n";
}

void Log::append(const std::string& text) const {
  // The file is opened and closed for each append; if it cannot be opened, the text is skipped and
  // the caller is not told.
  if (std::FILE* f = std::fopen(file_.c_str(), "a")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
}

}  // namespace kit
