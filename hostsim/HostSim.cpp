#include "hostsim/HostSim.h"

#include <cstdint>
#include <string_view>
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

// The outside credit analyst's logo as its screens keep it: a JPEG (24 x 12, three vertical bands of
// red, white and blue), written here as hexadecimal.
String DemoAnalystLogo() {
    static constexpr std::string_view hex =
        "FFD8FFE000104A46494600010100000100010000FFDB0043000D090A0B0A080D0B0A0B0E0E0D0F13201513121213271C"
        "1E17202E2931302E292D2C333A4A3E333646372C2D405741464C4E525352323E5A615A50604A51524FFFDB0043010E0E"
        "0E131113261515264F352D354F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F4F"
        "4F4F4F4F4F4F4F4F4F4F4F4F4F4FFFC0001108000C001803012200021101031101FFC4001F0000010501010101010100"
        "000000000000000102030405060708090A0BFFC400B5100002010303020403050504040000017D010203000411051221"
        "31410613516107227114328191A1082342B1C11552D1F02433627282090A161718191A25262728292A3435363738393A"
        "434445464748494A535455565758595A636465666768696A737475767778797A838485868788898A9293949596979899"
        "9AA2A3A4A5A6A7A8A9AAB2B3B4B5B6B7B8B9BAC2C3C4C5C6C7C8C9CAD2D3D4D5D6D7D8D9DAE1E2E3E4E5E6E7E8E9EAF1"
        "F2F3F4F5F6F7F8F9FAFFC4001F0100030101010101010101010000000000000102030405060708090A0BFFC400B51100"
        "020102040403040705040400010277000102031104052131061241510761711322328108144291A1B1C109233352F015"
        "6272D10A162434E125F11718191A262728292A35363738393A434445464748494A535455565758595A63646566676869"
        "6A737475767778797A82838485868788898A92939495969798999AA2A3A4A5A6A7A8A9AAB2B3B4B5B6B7B8B9BAC2C3C4"
        "C5C6C7C8C9CAD2D3D4D5D6D7D8D9DAE2E3E4E5E6E7E8E9EAF2F3F4F5F6F7F8F9FAFFDA000C03010002110311003F00C2"
        "AF62AF1DAF62AE7C3F53D8CDBEC7CFF43C428A28AFA93E5CFFD9";
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    String b;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        b += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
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
    std::vector<ora::Bind> analista{
        ora::Bind("LOGOTIPO", DemoAnalystLogo(), ora::BindDir::In, ora::DataKind::Blob)};
    session.Execute(
        "UPDATE TORVA_FIN.TIPO_ANALISE_CREDITO SET SUPPLIER_LOGOTIPO = :LOGOTIPO WHERE "
        "ID_TIPO_ANALISE_CREDITO = 1",
        analista);
}

bool ValidRolePassword(const String& password) {
    if (password.size() < kRolePasswordLength || password.size() > 30) return false;
    for (char c : password)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

void InitializeDatabase(ora::Database& db, const String& rolePassword, bool demoData) {
    if (!ValidRolePassword(rolePassword))
        throw Exception(String("The password of the role ") + kUserRole + " must be " + kRolePasswordForm +
                        ".");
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
        ora::RaiseOra(1979, String("missing or invalid password for role '") + kUserRole + "' (it must be " +
                                kRolePasswordForm + ")");
    session.Execute(String("SET ROLE ") + kUserRole + " IDENTIFIED BY " + rolePassword);
}

std::vector<String> ScriptNames() {
    std::vector<String> names;
    for (const SqlScript& s : EmbeddedScripts()) names.emplace_back(s.Name);
    return names;
}

}  // namespace hostsim
