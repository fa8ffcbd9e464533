// Password hashes of the stand-in's users: PBKDF2-HMAC-SHA256 with a random salt, stored as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" (the engine's own form, oracle/Passwords.h).
// The password itself is never stored.
#pragma once

#include <optional>

#include "oracle/Engine.h"

namespace hostsim {

constexpr int kPasswordIterations = 20000;

// A new hash of password with a fresh random salt.
String HashPassword(const String& password, int iterations = kPasswordIterations);
// The hash of password with a given salt (hex); used to write fixed demo data.
String HashPasswordWithSalt(const String& password, const String& saltHex,
                            int iterations = kPasswordIterations);
// Whether password matches a stored hash; false for a malformed hash. Compares in constant time.
bool VerifyPassword(const String& password, const String& stored);

// The login check of the stand-in: the user's id when TORVA.USUARIO has an active row for the user
// name (case-insensitive) whose hash in TORVA.USUARIO_SENHA matches, nullopt otherwise. admin must
// be an administrator's connection: no ordinary user may read the hashes.
std::optional<Int64> CheckLogin(ora::Session& admin, const String& user, const String& password);

// Sets (or replaces) a user's password hash (an administrator's connection).
void SetPassword(ora::Session& session, const String& user, const String& password);

// The store of the login check's passwords, as the engine hands it CREATE USER ... IDENTIFIED BY,
// ALTER USER ... IDENTIFIED BY (a hash) and DROP USER (an empty hash: the password goes). Only a user
// of the host (a row of TORVA.USUARIO) has a password: another is refused with ORA-20001, saying to
// add the row first.
void StorePasswordHash(ora::Session& session, const String& user, const String& hash);

}  // namespace hostsim
