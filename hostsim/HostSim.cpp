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

void CreateSchema(ora::Session& session) { RunScripts(session, "schema/"); }

void LoadDemoData(ora::Session& session) { RunScripts(session, "data/"); }

void InitializeDatabase(ora::Database& db, bool demoData) {
    RegisterPackages(db);
    auto admin = db.ConnectAs("SYS");
    admin->StartTransaction();
    try {
        CreateSchema(*admin);
        if (demoData) LoadDemoData(*admin);
        admin->Commit();
    } catch (...) {
        admin->Rollback();
        throw;
    }
}

std::vector<String> ScriptNames() {
    std::vector<String> names;
    for (const SqlScript& s : EmbeddedScripts()) names.emplace_back(s.Name);
    return names;
}

}  // namespace hostsim
