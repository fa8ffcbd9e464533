#include "hostsim/torva-host/Settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

#include "hostsim/HostSim.h"
#include "rtl/IniFiles.h"

namespace torvahost {

String SettingsFile() {
    if (const char* p = std::getenv("TORVA_VENDAS_CONFIG"); p != nullptr && *p != '\0') return p;
    String base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x != '\0')
        base = x;
    else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0')
        base = String(h) + "/.config";
    else
        return String();
    if (base.back() != '/') base += '/';
    return base + "torva-vendas/torva_vendas.ini";
}

String RolePassword() {
    const String file = SettingsFile();
    const String fix = String(" (the line Password=... under [") + hostsim::kUserRole +
                       "]: " + hostsim::kRolePasswordForm + "; keep the file private with chmod 600)";
    if (file.empty())
        throw std::runtime_error(
            "no settings file: set TORVA_VENDAS_CONFIG to the file holding the password of the role " +
            String(hostsim::kUserRole) + fix + "; scripts/settings makes one");
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw std::runtime_error("settings file " + file +
                                 " not found: it must hold the password of the role " +
                                 String(hostsim::kUserRole) + fix + "; scripts/settings makes it");
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw std::runtime_error("settings file " + file +
                                 " can be read by other users; make it private with: chmod 600 " + file);
    TMemIniFile ini(file);
    String password = ini.ReadString(hostsim::kUserRole, "Password", "");
    if (!hostsim::ValidRolePassword(password))
        throw std::runtime_error("settings file " + file + " has no valid password for the role " +
                                 String(hostsim::kUserRole) + fix);
    return password;
}

}  // namespace torvahost
