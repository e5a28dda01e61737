#include "league/hmac.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace league {
namespace {

// The two functions the league uses, with the prototypes of OpenSSL's own headers.
struct Crypto {
  decltype(&::HMAC) hmac = nullptr;
  decltype(&::EVP_sha256) sha256 = nullptr;
  std::string problem;
};

const Crypto& crypto() {
  static const Crypto loaded = [] {
    Crypto c;
    void* library = nullptr;
    for (const char* name : {"libcrypto.so.3", "libcrypto.so"}) {
      if ((library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    }
    if (library == nullptr) {
      const char* why = ::dlerror();
      c.problem = std::string("the league's signatures need OpenSSL's libcrypto (libssl3): ") +
                  (why != nullptr ? why : "not found");
      return c;
    }
    c.hmac = reinterpret_cast<decltype(&::HMAC)>(::dlsym(library, "HMAC"));
    c.sha256 = reinterpret_cast<decltype(&::EVP_sha256)>(::dlsym(library, "EVP_sha256"));
    if (c.hmac == nullptr || c.sha256 == nullptr) {
      c.problem = "the libcrypto found has no HMAC or EVP_sha256";
    }
    return c;
  }();
  return loaded;
}

}  // namespace

bool hmac_available(std::string& why) {
  why = crypto().problem;
  return why.empty();
}

std::optional<Hmac> hmac_sha256(std::span<const unsigned char> bytes, std::string_view key) {
  const Crypto& c = crypto();
  if (!c.problem.empty()) return std::nullopt;
  Hmac mac{};
  unsigned int size = 0;
  if (c.hmac(c.sha256(), key.data(), static_cast<int>(key.size()), bytes.data(), bytes.size(),
             mac.data(), &size) == nullptr ||
      size != kHmacSize) {
    return std::nullopt;
  }
  return mac;
}

bool same_hmac(const unsigned char* a, const unsigned char* b) {
  unsigned char differ = 0;
  for (std::size_t i = 0; i < kHmacSize; ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

}  // namespace league
