// Handing a file to the FTN mailer the way binkd's BinkleyTerm-style outbound takes
// it: a line in the .flo file of the destination, under the mailer's busy flag.
#pragma once

#include <filesystem>
#include <string>

#include "league/league_config.h"

namespace league {

// The outbound name of a destination without its extension: outbound/NNNNnnnn for our
// own zone, outbound.zzz/NNNNnnnn for another, .../NNNNnnnn.pnt/0000pppp for a point
// (zone, net, node and point in lower-case hexadecimal).
std::filesystem::path outbound_base(const std::filesystem::path& outbound, uint16_t own_zone,
                                    const FtnAddress& to);

// While holding the destination's .bsy flag: adds "^sent" (sent, then deleted by the
// mailer) to its .flo file and then moves the file queued to sent. The line goes first:
// a crash between the two leaves the file queued, to be handed over again, never moved
// and unlisted. False with the reason when the mailer holds the flag (it is in a session
// with that board) or a file cannot be written; the file stays queued.
[[nodiscard]] bool hand_to_mailer(const std::filesystem::path& outbound, uint16_t own_zone,
                                  const FtnAddress& to, const std::filesystem::path& queued,
                                  const std::filesystem::path& sent, std::string& error);

}  // namespace league
