#include "hostsim/Passwords.h"

#include "oracle/Passwords.h"

namespace hostsim {

namespace {

String Upper(String s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

String HashPassword(const String& password, int iterations) {
    return ora::HashPassword(password, iterations);
}

String HashPasswordWithSalt(const String& password, const String& saltHex, int iterations) {
    return ora::HashPasswordWithSalt(password, saltHex, iterations);
}

bool VerifyPassword(const String& password, const String& stored) {
    return ora::VerifyPassword(password, stored);
}

std::optional<Int64> CheckLogin(ora::Session& admin, const String& user, const String& password) {
    std::vector<ora::Bind> binds{{"USERNAME", Upper(user)}};
    ora::Result r = admin.Execute(
        "SELECT U.ID_USUARIO, S.SENHA_HASH FROM TORVA.USUARIO U, TORVA.USUARIO_SENHA S "
        "WHERE U.USERNAME = :USERNAME AND U.ATIVO = 1 AND S.USERNAME = U.USERNAME",
        binds);
    if (r.Rows.empty()) {
        // Same work as for a known user, so that the answer time does not tell which users exist.
        ora::SpendVerificationTime(password);
        return std::nullopt;
    }
    if (!VerifyPassword(password, r.Rows[0][1].AsString())) return std::nullopt;
    return r.Rows[0][0].AsInt64();
}

void SetPassword(ora::Session& session, const String& user, const String& password) {
    StorePasswordHash(session, user, HashPassword(password));
}

void StorePasswordHash(ora::Session& session, const String& user, const String& hash) {
    if (hash.empty()) {
        std::vector<ora::Bind> binds{{"USERNAME", Upper(user)}};
        session.Execute("DELETE FROM TORVA.USUARIO_SENHA WHERE USERNAME = :USERNAME", binds);
        return;
    }
    std::vector<ora::Bind> binds{{"SENHA_HASH", hash}, {"USERNAME", Upper(user)}};
    ora::Result r = session.Execute(
        "UPDATE TORVA.USUARIO_SENHA SET SENHA_HASH = :SENHA_HASH WHERE USERNAME = :USERNAME", binds);
    if (r.RowsAffected == 0)
        r = session.Execute(
            "INSERT INTO TORVA.USUARIO_SENHA (USERNAME, SENHA_HASH) "
            "SELECT USERNAME, :SENHA_HASH FROM TORVA.USUARIO WHERE USERNAME = :USERNAME",
            binds);
    if (r.RowsAffected == 0)
        ora::RaiseOra(20001, "Usuário " + Upper(user) +
                                 " não cadastrado: inclua-o em TORVA.USUARIO antes de lhe dar uma senha.");
}

}  // namespace hostsim
