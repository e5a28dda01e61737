/*
 * Checks that each supported package is recognised by how its line starts, and that other lines
 * fall back to Other.
 */
#include "kit/bbs_software.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(BbsSoftware, KnownByTheNameOnDoor32sFourthLine) {
  struct Case {
    const char* line;
    BbsPackage package;
  };
  // Synchro is only part of a name, and A Test BBS 1.0 starts with none, so both must miss.
  const Case cases[] = {
      {"Synchronet BBS for Linux  Version 3.22a", BbsPackage::Synchronet},
      {"SYNCHRONET BBS for Win32 Version 3.19b", BbsPackage::Synchronet},
      {"  Synchronet", BbsPackage::Synchronet},
      {"Mystic BBS v1.12 A48", BbsPackage::Mystic},
      {"ENiGMA 1/2 v0.0.14-beta", BbsPackage::Enigma},
      {"WWIV 5.9", BbsPackage::Wwiv},
      {"Magicka 0.9", BbsPackage::Magicka},
      {"Synchro", BbsPackage::Other},
      {"A Test BBS 1.0", BbsPackage::Other},
      {"", BbsPackage::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(bbs_quirks(c.line).package, c.package) << c.line;
}

}  // namespace
}  // namespace kit
