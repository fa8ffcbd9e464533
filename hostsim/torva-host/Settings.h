// The installation's settings that torva-host shares with the library: the library's settings file
// and, in it, the password of the role TORVA_USER ([TORVA_USER] Password=...). The password is a
// secret: it is read from there only, never taken from the command line, printed or logged.
#pragma once

#include "rtl/System.h"

namespace torvahost {

// $TORVA_VENDAS_CONFIG when set, else $XDG_CONFIG_HOME/torva-vendas/torva_vendas.ini (~/.config
// when XDG_CONFIG_HOME is not set), as the library finds it; empty when neither HOME nor
// XDG_CONFIG_HOME is set.
String SettingsFile();

// The role password from the settings file. Raises std::runtime_error, with a message that names
// the file and says how to fix it (never the password), when the file is missing, can be read by
// other users, or holds no valid password (29 upper-case letters and digits: hostsim::ValidRolePassword).
String RolePassword();

}  // namespace torvahost
