#include "league/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "players/file_handle.h"

namespace league {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kBegin = "-----BEGIN PRIVATE KEY-----";
constexpr std::string_view kEnd = "-----END PRIVATE KEY-----";
// The DER of an Ed25519 PrivateKeyInfo (RFC 8410) up to its 32-byte seed.
constexpr std::array<unsigned char, 16> kPkcs8Prefix{
    0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x70, 0x04, 0x22, 0x04, 0x20};
constexpr std::size_t kPkcs8Size = kPkcs8Prefix.size() + kSeedSize;
// Far more than a key file needs; a larger file is not one.
constexpr std::size_t kLongestKeyFile = 4096;

std::string base64(const unsigned char* bytes, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; i += 3) {
    const unsigned v = (bytes[i] << 16) | (i + 1 < size ? bytes[i + 1] << 8 : 0) |
                       (i + 2 < size ? bytes[i + 2] : 0);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < size ? kAlphabet[v & 63] : '=';
  }
  return out;
}

// Strict base64: whole groups of four, padding only at the end.
std::optional<std::vector<unsigned char>> unbase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    unsigned v = 0;
    int padding = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      const bool last_group = i + 4 == text.size();
      if (c == '=' && last_group && j >= 2 && (j == 3 || text[i + 3] == '=')) {
        ++padding;
        v <<= 6;
        continue;
      }
      const auto at = kAlphabet.find(c);
      if (at == std::string_view::npos || padding > 0) return std::nullopt;
      v = (v << 6) | static_cast<unsigned>(at);
    }
    out.push_back(static_cast<unsigned char>(v >> 16));
    if (padding < 2) out.push_back(static_cast<unsigned char>(v >> 8));
    if (padding < 1) out.push_back(static_cast<unsigned char>(v));
  }
  return out;
}

void wipe(std::string& text) {
  ::explicit_bzero(text.data(), text.size());
  text.clear();
}

void wipe(std::vector<unsigned char>& bytes) {
  ::explicit_bzero(bytes.data(), bytes.size());
  bytes.clear();
}

std::string failure(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::string public_key_text(const PublicKey& key) {
  return base64(key.data(), key.size());
}

std::optional<PublicKey> parse_public_key(std::string_view text) {
  auto bytes = unbase64(text);
  if (!bytes || bytes->size() != kPublicKeySize) return std::nullopt;
  PublicKey key{};
  std::memcpy(key.data(), bytes->data(), key.size());
  return key;
}

std::string private_key_pem(const PrivateKey& key) {
  std::array<unsigned char, kPkcs8Size> der{};
  std::memcpy(der.data(), kPkcs8Prefix.data(), kPkcs8Prefix.size());
  std::memcpy(der.data() + kPkcs8Prefix.size(), key.seed().data(), kSeedSize);
  std::string body = base64(der.data(), der.size());
  ::explicit_bzero(der.data(), der.size());
  std::string text = std::string(kBegin) + "\n" + body + "\n" + std::string(kEnd) + "\n";
  wipe(body);
  return text;
}

std::optional<PrivateKey> parse_private_key_pem(std::string_view text) {
  const auto begin = text.find(kBegin);
  const auto end = text.find(kEnd);
  if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) {
    return std::nullopt;
  }
  std::string body;
  for (char c : text.substr(begin + kBegin.size(), end - begin - kBegin.size())) {
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') body += c;
  }
  auto der = unbase64(body);
  wipe(body);
  std::optional<PrivateKey> key;
  if (der && der->size() == kPkcs8Size &&
      std::memcmp(der->data(), kPkcs8Prefix.data(), kPkcs8Prefix.size()) == 0) {
    key.emplace(
        std::span<const unsigned char, kSeedSize>(der->data() + kPkcs8Prefix.size(), kSeedSize));
  }
  if (der) wipe(*der);
  return key;
}

bool write_new_key_file(const std::filesystem::path& path, const PrivateKey& key,
                        std::string& error) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    error = path.string() + " exists: a board keeps its key (see the README before making another)";
    return false;
  }
  // Written in full beside it, then linked into place: the link fails if the file
  // has appeared meanwhile, and no reader ever sees half a key.
  std::string temp = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = failure("cannot write", path);
    return false;
  }
  FileHandle file(real_file_system(), fd);
  std::string text = private_key_pem(key);
  bool ok = ::fchmod(fd, 0600) == 0 && file.write_all(text.data(), text.size()) && ::fsync(fd) == 0;
  wipe(text);
  ok = file.close() && ok;
  if (!ok) {
    error = failure("cannot write", path);
  } else if (::link(temp.c_str(), path.c_str()) != 0) {
    error = errno == EEXIST ? path.string() + " exists: a board keeps its key"
                            : failure("cannot write", path);
    ok = false;
  }
  ::unlink(temp.c_str());
  FileHandle dir = FileHandle::open(path.parent_path().empty() ? "." : path.parent_path(),
                                    O_RDONLY | O_DIRECTORY);
  if (ok && dir.is_open()) ::fsync(dir.fd());
  return ok;
}

bool read_key_file(const std::filesystem::path& path, PrivateKey& key, std::string& error) {
  FileHandle file = FileHandle::open(path, O_RDONLY);
  if (!file.is_open()) {
    error = failure("cannot read the league key file", path);
    return false;
  }
  std::string text(kLongestKeyFile + 1, '\0');
  std::size_t size = 0;
  ssize_t got = 0;
  while (size < text.size() &&
         (got = ::read(file.fd(), text.data() + size, text.size() - size)) > 0) {
    size += static_cast<std::size_t>(got);
  }
  auto parsed = got < 0 || size > kLongestKeyFile
                    ? std::nullopt
                    : parse_private_key_pem(std::string_view(text).substr(0, size));
  wipe(text);
  if (!parsed) {
    error = "the league key file " + path.string() +
            " holds no Ed25519 private key (an old shared league key?): this board's key is "
            "made by noctra-sysop league keygen";
    return false;
  }
  key = std::move(*parsed);
  return true;
}

}  // namespace league
