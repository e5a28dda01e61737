// noctra-sysop: the sysop's tool, run in the game directory or with --dir.
#include <iostream>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "sysop/sysop.h"

int main(int argc, char** argv) {
  kit::RealClock clock;
  return sysop::run(std::vector<std::string>(argv + 1, argv + argc), clock, std::cout, std::cerr);
}
