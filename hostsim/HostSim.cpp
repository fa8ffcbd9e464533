#include "hostsim/HostSim.h"

#include "hostsim/EmbeddedSql.h"
#include "hostsim/SqlScript.h"

namespace hostsim {

namespace {

void RunScripts(ora::Session& session, std::string_view folder) {
    for (const SqlScript& s : EmbeddedScripts())
        if (s.Name.substr(0, folder.size()) == folder) RunScript(session, s.Name, s.Text);
}

}  // namespace

void CreateSchema(ora::Session& session) {
    RunScripts(session, "schema/");
}

void LoadDemoData(ora::Session& session) {
    RunScripts(session, "data/");
}

bool ValidRolePassword(const String& password) {
    if (password.empty() || password.size() > 30) return false;
    for (char c : password)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

void InitializeDatabase(ora::Database& db, const String& rolePassword, bool demoData) {
    if (!ValidRolePassword(rolePassword))
        throw Exception(String("The password of the role ") + kUserRole +
                        " must be 1 to 30 upper-case letters and digits.");
    RegisterPackages(db);
    auto admin = db.ConnectAs("SYS");
    admin->StartTransaction();
    try {
        admin->Execute(String("CREATE ROLE ") + kUserRole + " IDENTIFIED BY " + rolePassword);
        CreateSchema(*admin);
        if (demoData) LoadDemoData(*admin);
        admin->Commit();
    } catch (...) {
        admin->Rollback();
        throw;
    }
}

void EnableRole(ora::Session& session, const String& rolePassword) {
    // checked first: the password goes into the statement's text
    if (!ValidRolePassword(rolePassword))
        ora::RaiseOra(1979, String("missing or invalid password for role '") + kUserRole + "'");
    session.Execute(String("SET ROLE ") + kUserRole + " IDENTIFIED BY " + rolePassword);
}

std::vector<String> ScriptNames() {
    std::vector<String> names;
    for (const SqlScript& s : EmbeddedScripts()) names.emplace_back(s.Name);
    return names;
}

}  // namespace hostsim
