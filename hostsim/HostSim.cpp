#include "hostsim/HostSim.h"

#include <cstdint>
#include <vector>

#include "hostsim/EmbeddedSql.h"
#include "hostsim/SqlScript.h"

namespace hostsim {

namespace {

void RunScripts(ora::Session& session, std::string_view folder) {
    for (const SqlScript& s : EmbeddedScripts())
        if (s.Name.substr(0, folder.size()) == folder) RunScript(session, s.Name, s.Text);
}

// The demo company's logo as the host keeps logos: a bitmap file (120 x 40, 24 bits) of a blue
// field with a white band and a red mark.
String DemoLogo() {
    constexpr int width = 120, height = 40, stride = width * 3;
    String b = "BM";
    auto le = [&b](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le(54 + stride * height, 4), le(0, 4), le(54, 4);
    le(40, 4), le(width, 4), le(height, 4), le(1, 2), le(24, 2), le(0, 4), le(stride * height, 4);
    le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
    for (int y = 0; y < height; ++y)  // bottom row first
        for (int x = 0; x < width; ++x) {
            std::uint32_t rgb = 0x1F3A93;
            if (y >= 16 && y < 24) rgb = 0xFFFFFF;
            if (x >= 8 && x < 32 && y >= 8 && y < 32) rgb = 0xC62828;
            b += static_cast<char>(rgb & 0xFF), b += static_cast<char>((rgb >> 8) & 0xFF),
                b += static_cast<char>(rgb >> 16);
        }
    return b;
}

}  // namespace

void CreateSchema(ora::Session& session) {
    RunScripts(session, "schema/");
}

void LoadDemoData(ora::Session& session) {
    RunScripts(session, "data/");
    std::vector<ora::Bind> logo{ora::Bind("LOGOTIPO", DemoLogo(), ora::BindDir::In, ora::DataKind::Blob)};
    session.Execute("UPDATE TORVA_FIS.EMPRESA SET LOGOTIPO = :LOGOTIPO WHERE CODIGO_EMPRESA = 1", logo);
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
