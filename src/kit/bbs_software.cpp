/*
 * Turns the line by which a BBS package names itself into the record of how its drop files are to
 * be read. The lookup skips leading blanks and tries the table's names as prefixes, so version
 * text after the name plays no part.
 */
#include "kit/bbs_software.h"

#include <cctype>

namespace kit {
namespace {

const BbsQuirks kOther{BbsPackage::Other, "", CommTypeZero::Local, true, false};

// Only what a package does differently is written out; the rest follows the layout.
const BbsQuirks kPackages[] = {
    {BbsPackage::Synchronet, "Synchronet", CommTypeZero::Remote, false, false},
    {BbsPackage::Mystic, "Mystic", CommTypeZero::Local, true, false},
    {BbsPackage::Enigma, "ENiGMA", CommTypeZero::Local, true, false},
    {BbsPackage::Wwiv, "WWIV", CommTypeZero::LocalWithoutSpeed, true, true},
    {BbsPackage::Magicka, "Magicka", CommTypeZero::Local, true, false},
};

bool starts_with_in_either_case(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    // toupper takes only unsigned char values or EOF, so a byte above 127 must not reach it as a
    // negative char.
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(start[i])))
      return false;
  }
  return true;
}

}  // namespace

const BbsQuirks& bbs_quirks(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  for (const BbsQuirks& package : kPackages) {
    if (starts_with_in_either_case(line, package.name)) return package;
  }
  return kOther;
}

}  // namespace kit
