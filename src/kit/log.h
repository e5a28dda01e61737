// The kit's log (DOOR.LOG by default): one time-stamped line per event.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

class Log {
 public:
  // Lines written before open() are kept and written once the log is opened. The label
  // (program and node) starts every line: nodes of one game often share one log.
  void open(const std::filesystem::path& file, std::string label, bool enabled);
  void write(std::time_t when, std::string_view event);
  bool enabled() const { return enabled_; }
  bool opened() const { return opened_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::string line(std::time_t when, std::string_view event) const;
  void append(const std::string& text) const;

  std::filesystem::path file_;
  std::string label_;
  std::vector<std::pair<std::time_t, std::string>> pending_;
  bool opened_ = false;
  bool enabled_ = true;
};

}  // namespace kit
