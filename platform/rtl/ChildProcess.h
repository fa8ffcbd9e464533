// What a child program (the spooler, the document opener, a printer command) is handed.
#pragma once

#include <vector>

#include "rtl/SysUtils.h"

// The environment a child program gets ("NAME=VALUE"): the process's, less the variables that carry
// a secret of the library (IsSecretVariable). RunProgram hands children this one.
std::vector<String> ChildEnvironment();
// TORVA_PASSWORD, and any TORVA_ variable named for a password, a secret, a token or a key.
bool IsSecretVariable(const String& name);
