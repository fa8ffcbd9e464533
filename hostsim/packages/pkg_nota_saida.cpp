// TORVA_VEN.PKG_NOTA_SAIDA: the company's billing date; TORVA_FRO.DESCRICAO_EQUIPAMENTO: the
// description of a load list's vehicle, as the certificates print it.
#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::BindDir;
using ora::DataKind;

void RegisterPkgNotaSaida(ora::Database& db) {
    // DATA_FATURAMENTO(empresa): the date the company is invoicing on (PARAMETROS.DATA_FATURAMENTO);
    // NULL for a company without one or without parameters.
    db.RegisterFunction(
        "TORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO",
        [](ora::Session& s, std::span<const Variant> a) -> Variant {
            auto empresa = NumArg(Arg(a, 0));
            if (!empresa) return Null;
            ora::Result r =
                s.Execute("SELECT DATA_FATURAMENTO FROM TORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA",
                          {{"EMPRESA", *empresa}});
            return r.Rows.empty() ? Variant(Null) : r.Rows[0][0];
        },
        DataKind::Date, {{"P_CODIGO_EMPRESA", BindDir::In, DataKind::Number, std::nullopt}});

    // DESCRICAO_EQUIPAMENTO(veiculo): the vehicle's kind of equipment; NULL without a vehicle.
    db.RegisterFunction(
        "TORVA_FRO.DESCRICAO_EQUIPAMENTO",
        [](ora::Session& s, std::span<const Variant> a) -> Variant {
            auto veiculo = NumArg(Arg(a, 0));
            if (!veiculo) return Null;
            ora::Result r =
                s.Execute("SELECT DESCRICAO_EQUIPAMENTO FROM TORVA_FRO.VEICULO WHERE CODIGO_VEICULO = :V",
                          {{"V", *veiculo}});
            return r.Rows.empty() ? Variant(Null) : r.Rows[0][0];
        },
        DataKind::Text, {{"P_CODIGO_VEICULO", BindDir::In, DataKind::Number, std::nullopt}});
}

}  // namespace hostsim
