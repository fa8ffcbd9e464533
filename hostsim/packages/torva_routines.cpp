// Schema-level routines of TORVA: NLS set-up, digits of a text, company permission.
#include <cctype>

#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::BindDir;
using ora::DataKind;

void RegisterTorvaRoutines(ora::Database& db) {
    // SET_NLS_PARAMETERS: puts the session in the host's Brazilian NLS settings. The engine formats
    // and reads dates and numbers with the ones ALTER SESSION sets; the package state keeps them all.
    db.RegisterProcedure("TORVA.SET_NLS_PARAMETERS", {}, [](ora::Session& s, std::span<Variant>) {
        s.Execute(
            "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY' NLS_NUMERIC_CHARACTERS = ',.' NLS_SORT = "
            "BINARY");
        s.SetState("NLS_LANGUAGE", "BRAZILIAN PORTUGUESE");
        s.SetState("NLS_TERRITORY", "BRAZIL");
        s.SetState("NLS_DATE_FORMAT", "DD/MM/YYYY");
        s.SetState("NLS_NUMERIC_CHARACTERS", ",.");
        s.SetState("NLS_SORT", "BINARY");
    });

    // SO_NUMERO(p_texto): the digits of a text, in order (NULL when it has none).
    db.RegisterFunction("TORVA.SO_NUMERO",
                        [](ora::Session&, std::span<const Variant> a) -> Variant {
                            const Variant v = Arg(a, 0);
                            if (v.IsNull() || v.IsEmpty()) return Null;
                            String digits;
                            for (char c : v.AsString())
                                if (c >= '0' && c <= '9') digits += c;
                            if (digits.empty()) return Null;
                            return digits;
                        },
                        DataKind::Text, {{"P_TEXTO", BindDir::In, DataKind::Text, std::nullopt}});

    // PERMISSAO_EMPRESA(p_empresa): 1 when the session's user may work in the company, else 0.
    db.RegisterFunction("TORVA.PERMISSAO_EMPRESA",
                        [](ora::Session& s, std::span<const Variant> a) -> Variant {
                            auto n = NumArg(Arg(a, 0));
                            if (!n) return Int64{0};
                            std::vector<ora::Bind> b{{"USERNAME", s.UserName()}, {"EMPRESA", *n}};
                            ora::Result r = s.Execute(
                                "SELECT COUNT(*) FROM TORVA.USUARIO_EMPRESA WHERE USERNAME = :USERNAME AND "
                                "CODIGO_EMPRESA = :EMPRESA",
                                b);
                            return Int64{!r.Rows.empty() && r.Rows[0][0].AsInt64() > 0 ? 1 : 0};
                        },
                        DataKind::Number, {{"P_EMPRESA", BindDir::In, DataKind::Number, std::nullopt}});
}

}  // namespace hostsim
