// Password hashes: PBKDF2-HMAC-SHA256 with a random salt, kept as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". The password itself is never stored. The
// engine keeps the passwords of its users and roles this way; a host may use the same for its own.
#pragma once

#include <chrono>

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
// How long a session waits before it is told that its n-th wrong password (n from 1) was wrong, as
// Oracle slows failed logons: nothing for the first two, then 100 ms more for each further one, up
// to a second (50 wrong guesses wait over 40 seconds). A right password never waits.
std::chrono::milliseconds FailedPasswordDelay(int failures);

}  // namespace ora
