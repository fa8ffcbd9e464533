// What a child program (the spooler, the document opener, a printer command) is handed.
#pragma once

#include <vector>

#include "rtl/SysUtils.h"

// The environment a child program gets ("NAME=VALUE"): the process's, less the variables that carry
// a secret of the library (IsSecretVariable). RunProgram hands children this one.
std::vector<String> ChildEnvironment();
// A TORVA_ variable (in any case) one of whose words (split at "_", in any case) names a password, a
// secret, a token, a key or a credential, in English or Portuguese: TORVA_PASSWORD, TORVA_SENHA,
// TORVA_CERT_PASS, Torva_Password; never TORVA_KEYBOARD.
bool IsSecretVariable(const String& name);
