#include "league/key_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "support/league_support.h"
#include "support/temp_dir.h"

namespace league {
namespace {

// The first test vector of RFC 8032: its secret key, public key and the signature of
// the empty message.
constexpr unsigned char kSeed[kSeedSize] = {
    0x9d, 0x61, 0xb1, 0x9d, 0xef, 0xfd, 0x5a, 0x60, 0xba, 0x84, 0x4a, 0xf4, 0x92, 0xec, 0x2c, 0xc4,
    0x44, 0x49, 0xc5, 0x69, 0x7b, 0x32, 0x69, 0x19, 0x70, 0x3b, 0xac, 0x03, 0x1c, 0xae, 0x7f, 0x60};
constexpr const char* kPublicText = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
// The same key as `openssl pkey` reads it (and `openssl genpkey -algorithm ed25519`
// writes one).
constexpr const char* kPem =
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VwBCIEIJ1hsZ3v/VpguoRK9JLsLMREScVpezJpGXA7rAMcrn9g\n"
    "-----END PRIVATE KEY-----\n";
constexpr unsigned char kEmptySignature[kSignatureSize] = {
    0xe5, 0x56, 0x43, 0x00, 0xc3, 0x60, 0xac, 0x72, 0x90, 0x86, 0xe2, 0xcc, 0x80, 0x6e, 0x82, 0x8a,
    0x84, 0x87, 0x7f, 0x1e, 0xb8, 0xe5, 0xd9, 0x74, 0xd8, 0x73, 0xe0, 0x65, 0x22, 0x49, 0x01, 0x55,
    0x5f, 0xb8, 0x82, 0x15, 0x90, 0xa3, 0x3b, 0xac, 0xc6, 0x1e, 0x39, 0x70, 0x1c, 0xf9, 0xb4, 0x6b,
    0xd2, 0x5b, 0xf5, 0xf0, 0x59, 0x5b, 0xbe, 0x24, 0x65, 0x51, 0x41, 0x43, 0x8e, 0x7a, 0x10, 0x0b};

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LeagueKeys, SignAndCheckAsTheStandardSaysWithKeysInTheirUsualText) {
  const PrivateKey key{std::span<const unsigned char, kSeedSize>(kSeed)};
  const auto public_key = public_key_of(key);
  ASSERT_TRUE(public_key);
  EXPECT_EQ(public_key_text(*public_key), kPublicText);
  EXPECT_EQ(parse_public_key(kPublicText), public_key);
  EXPECT_EQ(private_key_pem(key), kPem);
  const auto read = parse_private_key_pem(kPem);
  ASSERT_TRUE(read);
  EXPECT_TRUE(std::equal(read->seed().begin(), read->seed().end(), kSeed));

  const auto empty = sign({}, key);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(std::equal(empty->begin(), empty->end(), kEmptySignature));

  const std::vector<unsigned char> message{'n', 'i', 'g', 'h', 't'};
  const auto signature = sign(message, key);
  ASSERT_TRUE(signature);
  EXPECT_EQ(signed_by(message, *signature, *public_key), true);
  std::vector<unsigned char> altered = message;
  altered[0] ^= 1;
  EXPECT_EQ(signed_by(altered, *signature, *public_key), false);
  EXPECT_EQ(signed_by(message, *signature, league_public_key('b')), false);
}

TEST(LeagueKeys, APublicKeyIsExactlyFortyFourCharactersOfBase64) {
  for (const char* bad : {"", "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo",
                          "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo==",
                          "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcH=Ro=",
                          "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHUR!=",
                          "MC4CAQAwBQYDK2VwBCIEIJ1hsZ3v/VpguoRK9JLsLMREScVpezJpGXA7rAMcrn9g"}) {
    EXPECT_FALSE(parse_public_key(bad)) << bad;
  }
}

TEST(LeagueKeys, TheKeyFileIsNewReadableOnlyByItsOwnerAndNeverOverwritten) {
  TempDir dir;
  const auto file = dir.path() / "LEAGUE.KEY";
  const mode_t mask = ::umask(0);  // even so, no one else may read it
  std::string error;
  const bool wrote = write_new_key_file(file, league_private_key('a'), error);
  ::umask(mask);
  ASSERT_TRUE(wrote) << error;
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string text = file_text(file);
  EXPECT_EQ(text, private_key_pem(league_private_key('a')));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "no temporary file is left beside it";

  EXPECT_FALSE(write_new_key_file(file, league_private_key('b'), error));
  EXPECT_NE(error.find("exists"), std::string::npos) << error;
  EXPECT_EQ(file_text(file), text);

  PrivateKey read;
  ASSERT_TRUE(read_key_file(file, read, error)) << error;
  EXPECT_EQ(public_key_of(read), league_public_key('a'));
}

TEST(LeagueKeys, AnOldSharedKeyOrAnyOtherTextIsNoKeyAndIsNeverRepeated) {
  TempDir dir;
  const auto file = dir.path() / "KEY.TXT";
  const std::string shared = "a shared key of the whole league";
  for (const std::string& text : {shared, std::string(kPem).substr(0, 60),
                                  std::string("-----BEGIN PRIVATE KEY-----\n") + kPublicText +
                                      "\n-----END PRIVATE KEY-----\n"}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    PrivateKey key;
    std::string error;
    EXPECT_FALSE(read_key_file(file, key, error));
    EXPECT_NE(error.find("holds no Ed25519 private key (an old shared league key?)"),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find(shared), std::string::npos);
    EXPECT_EQ(error.find("MC4C"), std::string::npos);
  }
  PrivateKey key;
  std::string error;
  EXPECT_FALSE(read_key_file(dir.path() / "none", key, error));
  EXPECT_NE(error.find("cannot read the league key file"), std::string::npos) << error;
}

}  // namespace
}  // namespace league
