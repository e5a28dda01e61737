// The kit's log (DOOR.LOG by default): one time-stamped line per event.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace kit {

class Log {
 public:
  // Lines written before open() are kept and written once the log is opened.
  void open(const std::filesystem::path& file, std::string program_name, bool enabled);
  void write(std::time_t when, std::string_view event);
  bool enabled() const { return enabled_; }
  bool opened() const { return opened_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::string program_name_;
  std::string pending_;
  bool opened_ = false;
  bool enabled_ = true;
};

}  // namespace kit
