// noctra-league: the league's send, receive and bulletin for the sysop and cron.
#include <iostream>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "league/league_tool.h"

int main(int argc, char** argv) {
  kit::RealClock clock;
  return league::run_tool(std::vector<std::string>(argv + 1, argv + argc), clock, std::cout,
                          std::cerr);
}
