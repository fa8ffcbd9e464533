// Password hashes: PBKDF2-HMAC-SHA256 with a random salt, kept as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". The password itself is never stored. The
// engine keeps the passwords of its users and roles this way; a host may use the same for its own.
#pragma once

#include "rtl/System.h"

namespace ora {

constexpr int kPasswordIterations = 20000;

// A new hash of password with a fresh random salt.
String HashPassword(const String& password, int iterations = kPasswordIterations);
// The hash of password with a given salt (hex), for fixed data.
String HashPasswordWithSalt(const String& password, const String& saltHex,
                            int iterations = kPasswordIterations);
// Whether password matches a stored hash; false for a malformed hash. Compares in constant time.
bool VerifyPassword(const String& password, const String& stored);
// Spends the time of one verification, so that a refusal for an unknown name takes as long as one
// for a wrong password.
void SpendVerificationTime(const String& password);

}  // namespace ora
