// TORVA.PKG_TORVA: the host's session package (current company, per-screen permission flags,
// session language).
#include <cmath>

#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::BindDir;
using ora::DataKind;

namespace {

Int64 CompanyCode(const Variant& v) {
    auto n = NumArg(v);
    if (!n) ora::RaiseOra(20001, "Empresa não informada.");
    if (*n != std::floor(*n) || *n <= 0 || *n > 99999)
        ora::RaiseOra(20001, "Código de empresa inválido: " + v.AsString() + ".");
    return static_cast<Int64>(*n);
}

}  // namespace

int SessionLanguage(ora::Session& s) {
    Variant set = s.GetState(state::Idioma);
    if (!set.IsNull()) return set.AsInteger();
    std::vector<ora::Bind> b{{"USERNAME", s.UserName()}};
    ora::Result r = s.Execute("SELECT IDIOMA FROM TORVA.USUARIO WHERE USERNAME = :USERNAME", b);
    if (!r.Rows.empty() && !r.Rows[0][0].IsNull()) return r.Rows[0][0].AsInteger();
    return 1;
}

namespace {

// SET_EMPRESA(p_empresa): makes a registered company the session's current company.
void SetEmpresa(ora::Session& s, std::span<Variant> a) {
    const Int64 code = CompanyCode(Arg(a, 0));
    std::vector<ora::Bind> b{{"EMPRESA", code}};
    ora::Result r = s.Execute("SELECT COUNT(*) FROM TORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA", b);
    if (r.Rows.empty() || r.Rows[0][0].AsInt64() == 0)
        ora::RaiseOra(20001, "Empresa " + std::to_string(code) + " não cadastrada.");
    s.SetState(state::Empresa, code);
}

// SET_PROGRAMA(p_programa): the host opens a screen; the three flags come from the user's row
// of TORVA.PERMISSAO_TELA for it (every right when the user has no row).
void SetPrograma(ora::Session& s, std::span<Variant> a) {
    const String programa = Arg(a, 0).IsNull() ? String() : Arg(a, 0).AsString();
    if (programa.empty()) ora::RaiseOra(20001, "Programa não informado.");
    std::vector<ora::Bind> b{{"USERNAME", s.UserName()}, {"PROGRAMA", programa}};
    ora::Result r = s.Execute(
        "SELECT NO_INSERT, NO_UPDATE, NO_DELETE FROM TORVA.PERMISSAO_TELA "
        "WHERE USERNAME = :USERNAME AND PROGRAMA = UPPER(:PROGRAMA)",
        b);
    const bool row = !r.Rows.empty();
    s.SetState(state::Programa, programa);
    s.SetState(state::NoInsert, row ? FlagArg(r.Rows[0][0]) : 0);
    s.SetState(state::NoUpdate, row ? FlagArg(r.Rows[0][1]) : 0);
    s.SetState(state::NoDelete, row ? FlagArg(r.Rows[0][2]) : 0);
}

// SET_IDIOMA(p_idioma): the session's language (1 Portuguese, 2 Spanish, 3 English).
void SetIdioma(ora::Session& s, std::span<Variant> a) {
    auto n = NumArg(Arg(a, 0));
    if (!n || (*n != 1 && *n != 2 && *n != 3))
        ora::RaiseOra(20001, "Idioma inválido: " + Arg(a, 0).AsString() + ".");
    s.SetState(state::Idioma, static_cast<Int64>(*n));
}

}  // namespace

void RegisterPkgTorva(ora::Database& db) {
    db.RegisterProcedure("TORVA.PKG_TORVA.SET_EMPRESA",
                         {{"P_EMPRESA", BindDir::In, DataKind::Number, std::nullopt}}, SetEmpresa);
    // GET_EMPRESA: the session's current company, NULL before SET_EMPRESA.
    db.RegisterFunction(
        "TORVA.PKG_TORVA.GET_EMPRESA",
        [](ora::Session& s, std::span<const Variant>) { return s.GetState(state::Empresa); },
        DataKind::Number);

    const std::vector<ora::RoutineParam> flag{{"P_FLAG", BindDir::In, DataKind::Number, std::nullopt}};
    const std::pair<const char*, const char*> denials[] = {
        {"INSERT", state::NoInsert}, {"UPDATE", state::NoUpdate}, {"DELETE", state::NoDelete}};
    for (const auto& [operation, key] : denials) {
        // GET_NO_INSERT / GET_NO_UPDATE / GET_NO_DELETE: 1 when the host denied that operation on the
        // screen it opened, 0 when allowed, NULL when the host set nothing.
        db.RegisterFunction(
            String("TORVA.PKG_TORVA.GET_NO_") + operation,
            [key](ora::Session& s, std::span<const Variant>) { return s.GetState(key); }, DataKind::Number);
        // SET_NO_INSERT / SET_NO_UPDATE / SET_NO_DELETE(p_flag): the host sets one flag (1 denied).
        db.RegisterProcedure(
            String("TORVA.PKG_TORVA.SET_NO_") + operation, flag,
            [key](ora::Session& s, std::span<Variant> a) { s.SetState(key, FlagArg(Arg(a, 0))); });
    }

    db.RegisterProcedure("TORVA.PKG_TORVA.SET_PROGRAMA",
                         {{"P_PROGRAMA", BindDir::In, DataKind::Text, std::nullopt}}, SetPrograma);
    // GET_PROGRAMA: the screen last set by SET_PROGRAMA.
    db.RegisterFunction(
        "TORVA.PKG_TORVA.GET_PROGRAMA",
        [](ora::Session& s, std::span<const Variant>) { return s.GetState(state::Programa); },
        DataKind::Text);

    db.RegisterProcedure("TORVA.PKG_TORVA.SET_IDIOMA",
                         {{"P_IDIOMA", BindDir::In, DataKind::Number, std::nullopt}}, SetIdioma);
    // GET_IDIOMA: the session's language: as set, else the user's, else 1.
    db.RegisterFunction(
        "TORVA.PKG_TORVA.GET_IDIOMA",
        [](ora::Session& s, std::span<const Variant>) { return Variant(Int64{SessionLanguage(s)}); },
        DataKind::Number);
}

}  // namespace hostsim
