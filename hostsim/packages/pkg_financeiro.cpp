// TORVA_FIN.PKG_FINANCEIRO: the company's business days (weekends and TORVA_FIN.FERIADO are not).
#include <cmath>

#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::BindDir;
using ora::DataKind;

void RegisterPkgFinanceiro(ora::Database& db) {
    // VENCIMENTO_PRORROGADO(codigo_empresa, data): the first business day of the company on or after
    // the date (its time dropped); a Null date gives Null.
    db.RegisterFunction("TORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO",
                        [](ora::Session& s, std::span<const Variant> a) -> Variant {
                            const Variant data = Arg(a, 1);
                            if (data.IsNull() || data.IsEmpty()) return Null;
                            double dia = std::floor(data.AsDateTime());
                            const Variant empresa = Arg(a, 0);
                            for (int guarda = 0; guarda < 3660; ++guarda, dia += 1) {
                                // 1899-12-30 was a Saturday: day 0
                                const int semana = static_cast<int>(std::fmod(std::fmod(dia, 7) + 7, 7));
                                if (semana == 0 || semana == 1) continue;
                                ora::Result r = s.Execute(
                                    "SELECT COUNT(*) FROM TORVA_FIN.FERIADO WHERE TRUNC(DATA) = :DIA "
                                    "   AND (CODIGO_EMPRESA IS NULL OR CODIGO_EMPRESA = :EMPRESA)",
                                    {{"DIA", TDateTime(dia), BindDir::In, DataKind::Date},
                                     {"EMPRESA", empresa, BindDir::In, DataKind::Number}});
                                if (r.Rows.empty() || r.Rows[0][0].AsInt64() == 0) return TDateTime(dia);
                            }
                            return TDateTime(dia);
                        },
                        DataKind::Date,
                        {{"P_CODIGO_EMPRESA", BindDir::In, DataKind::Number, std::nullopt},
                         {"P_DATA", BindDir::In, DataKind::Date, std::nullopt}});
}

}  // namespace hostsim
