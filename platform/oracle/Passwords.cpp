/*
 * Turns passwords into self-describing text records and checks candidates against them. Creation
 * draws or decodes a salt, derives a key from it and writes scheme, iteration count, salt and key
 * as one "$"-separated string. Verification splits that string, validates each field and repeats
 * the derivation with the recorded salt and count, so records made with other counts still verify.
 * No state is kept between calls; the caller supplies the failure count for the delay.
 */
#include "oracle/Passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "oracle/Engine.h"

namespace ora {

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

String ToHex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    String s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

std::optional<std::vector<unsigned char>> FromHex(const String& s) {
    if (s.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> out;
    out.reserve(s.size() / 2);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        // The cast to unsigned char matters: tolower is undefined for negative char values, which
        // bytes above 127 can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = nibble(s[i]), lo = nibble(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half: "a7" gives 10 * 16 + 7 = 167.
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return out;
}

std::vector<unsigned char> Derive(const String& password, const std::vector<unsigned char>& salt,
                                  int iterations) {
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        RaiseOra(600, "internal error code, arguments: [password hash]");
    return out;
}

String Format(const std::vector<unsigned char>& salt, const std::vector<unsigned char>& hash,
              int iterations) {
    return String(kScheme) + "$" + std::to_string(iterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
           ToHex(hash.data(), hash.size());
}

}  // namespace

String HashPassword(const String& password, int iterations) {
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        RaiseOra(600, "internal error code, arguments: [password salt]");
    return Format(salt, Derive(password, salt, iterations), iterations);
}

String HashPasswordWithSalt(const String& password, const String& saltHex, int iterations) {
    auto salt = FromHex(saltHex);
    // An empty salt is refused here because VerifyPassword rejects any record that has one.
    if (!salt || salt->empty()) RaiseOra(600, "internal error code, arguments: [password salt]");
    return Format(*salt, Derive(password, *salt, iterations), iterations);
}

bool VerifyPassword(const String& password, const String& stored) {
    // scheme$iterations$salt$hash
    std::vector<String> parts;
    size_t start = 0;
    for (;;) {
        // Empty fields are kept, so the number of parts is one more than the number of "$" signs.
        size_t p = stored.find('$', start);
        parts.push_back(stored.substr(start, p == String::npos ? String::npos : p - start));
        if (p == String::npos) break;
        start = p + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    // One to seven digits keep stoi from throwing: the largest value, 9999999, fits an int.
    if (parts[1].empty() || parts[1].size() > 7 ||
        !std::all_of(parts[1].begin(), parts[1].end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int iterations = std::stoi(parts[1]);
    auto salt = FromHex(parts[2]);
    auto hash = FromHex(parts[3]);
    // The length check must come before the comparison, which reads kHashBytes from both buffers.
    if (iterations < 1 || !salt || salt->empty() || !hash || hash->size() != kHashBytes) return false;
    auto derived = Derive(password, *salt, iterations);
    return CRYPTO_memcmp(derived.data(), hash->data(), kHashBytes) == 0;
}

void SpendVerificationTime(const String& password) {
    // The derived key is dropped; only the work of computing it counts.
    Derive(password, std::vector<unsigned char>(kSaltBytes), kPasswordIterations);
}

std::chrono::milliseconds FailedPasswordDelay(int failures) {
    if (failures < 3) return std::chrono::milliseconds(0);
    // The third failure gives 100 * 1 = 100 ms, the twelfth 100 * 10 = 1000 ms, and later ones
    // stay there.
    return std::chrono::milliseconds(100 * std::min(failures - 2, 10));
}

}  // namespace ora
