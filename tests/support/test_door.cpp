#include "support/test_door.h"

#include <fstream>
#include <iterator>

TestDoor::TestDoor() {
  dir = temp_.path();
  auto scripted = std::make_unique<kit::ScriptedConnection>();
  line = scripted.get();
  door.use_connection(std::move(scripted));
  door.dir = dir;
  door.settings.read_door_information = false;
  door.settings.program_name = "NOCTRA";
  door.session.caller_name = "Test Caller";
  door.session.board_name = "Test BBS";
  door.session.kit_node = 1;
  door.session.connect_speed = 38400;
  door.session.ansi_on = true;
  door.session.minutes_left = 60;
  door.init();
}

std::string TestDoor::text() const {
  return strip_codes(output());
}

void TestDoor::write_file(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestDoor::read_file(std::string_view name) const {
  std::ifstream in(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TestDoor::exists(std::string_view name) const {
  return std::filesystem::exists(path(name));
}
