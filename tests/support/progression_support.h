// Keys that drive a training session in the progression and town tests.
#pragma once

#include <string>

// 50 / 5 / 20 / 20 / 20 / 5 hours on A to F: balances at zero; the last space
// answers the session's More prompt.
inline const std::string kBalancedSession = "A50\ryB5\ryC20\ryD20\ryE20\ryF5\ry ";
