/*
 * Works out where the mailer looks for a destination's files and hands a queued packet over there.
 * The busy flag is taken first, the line is added to the list and flushed, the packet is moved,
 * and the flag is removed last.
 */
#include "league/outbound.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "players/player_io.h"

namespace league {
namespace {

std::string hex(unsigned value, int digits) {
  // The width is a minimum with leading zeros: 250 in four digits is 00fa.
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

}  // namespace

// With own zone 2, 2:250/12 gives outbound/00fa000c, 1:250/12 gives outbound.001/00fa000c, and
// point 3 of 2:250/12 gives outbound/00fa000c.pnt/00000003.
std::filesystem::path outbound_base(const std::filesystem::path& outbound, uint16_t own_zone,
                                    const FtnAddress& to) {
  std::filesystem::path zone_dir = outbound;
  if (to.zone != own_zone) zone_dir = outbound.string() + "." + hex(to.zone, 3);
  const std::string node = hex(to.net, 4) + hex(to.node, 4);
  if (to.point == 0) return zone_dir / node;
  return zone_dir / (node + ".pnt") / ("0000" + hex(to.point, 4));
}

bool hand_to_mailer(const std::filesystem::path& outbound, uint16_t own_zone, const FtnAddress& to,
                    const std::filesystem::path& queued, const std::filesystem::path& sent,
                    std::string& error) {
  const std::filesystem::path base = outbound_base(outbound, own_zone, to);
  std::error_code made;
  std::filesystem::create_directories(base.parent_path(), made);
  std::filesystem::create_directories(sent.parent_path(), made);
  const std::string flag_name = base.string() + ".bsy";
  // O_EXCL makes testing for the flag and creating it one step, so two programs cannot both get
  // it.
  FileHandle flag = FileHandle::open(flag_name, O_WRONLY | O_CREAT | O_EXCL);
  if (!flag.is_open()) {
    error = errno == EEXIST ? "the mailer is busy with " + address_text(to) + " (" + flag_name + ")"
                            : "cannot write " + flag_name + ": " + std::strerror(errno);
    return false;
  }
  const std::string flo = base.string() + ".flo";
  const std::string line = "^" + std::filesystem::absolute(sent).lexically_normal().string() + "\n";
  FileHandle list = FileHandle::open(flo, O_WRONLY | O_CREAT | O_APPEND);
  // Flushed to disk before the rename below, to keep the line ahead of the move even across a
  // crash.
  bool ok = list.is_open() && list.write_all(line.data(), line.size()) && ::fsync(list.fd()) == 0;
  ok = list.close() && ok;
  if (!ok) {
    error = "cannot write " + flo + ": " + std::strerror(errno);
  } else if (std::rename(queued.c_str(), sent.c_str()) != 0) {
    // The line names a file that is not there: the mailer passes over it.
    error = "cannot move " + queued.string() + " to " + sent.string() + ": " + std::strerror(errno);
    ok = false;
  }
  // Reached on success and failure alike once the flag is ours; the early return above leaves
  // another holder's flag alone.
  flag.close();
  ::unlink(flag_name.c_str());
  return ok;
}

}  // namespace league
