// TORVA_FIN.PKG_CLIENTE: a customer's credit position: limit, open receivables and orders not yet
// invoiced.
#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::BindDir;
using ora::DataKind;

namespace {

double Sum(ora::Session& s, const String& sql, std::vector<ora::Bind> b) {
    ora::Result r = s.Execute(sql, b);
    return r.Rows.empty() || r.Rows[0][0].IsNull() ? 0.0 : r.Rows[0][0].AsFloat();
}

Int64 Key(const Variant& v) {
    auto n = NumArg(v);
    return n ? static_cast<Int64>(*n) : 0;
}

}  // namespace

void RegisterPkgCliente(ora::Database& db) {
    // LIMITE_CREDITO(cliente): the customer's credit limit (0 without one).
    db.RegisterFunction(
        "TORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO",
        [](ora::Session& s, std::span<const Variant> a) -> Variant {
            return Sum(s, "SELECT LIMITE_CREDITO FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C", {{"C", Key(Arg(a, 0))}});
        },
        DataKind::Number, {{"P_CODIGO_CLIENTE", BindDir::In, DataKind::Number, std::nullopt}});

    // VALOR_DEBITO(cliente): what the customer still owes on open receivable titles.
    db.RegisterFunction(
        "TORVA_FIN.PKG_CLIENTE.VALOR_DEBITO",
        [](ora::Session& s, std::span<const Variant> a) -> Variant {
            return Sum(s,
                       "SELECT SUM(VALOR - NVL(VALOR_PAGO, 0)) FROM TORVA_FIN.TITULO_RECEBER "
                       " WHERE CODIGO_CLIENTE = :C AND SITUACAO = 'A'",
                       {{"C", Key(Arg(a, 0))}});
        },
        DataKind::Number, {{"P_CODIGO_CLIENTE", BindDir::In, DataKind::Number, std::nullopt}});

    // PEDIDOS_PENDENTES(cliente, pedido, empresa): the value of the customer's orders entered or
    // approved and not yet invoiced, leaving out the order `pedido` (0: none) and, when `empresa` is
    // not 0, the other companies' orders. Items count at their total as in the order list.
    db.RegisterFunction(
        "TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES",
        [](ora::Session& s, std::span<const Variant> a) -> Variant {
            std::vector<ora::Bind> b{{"C", Key(Arg(a, 0))}, {"P", Key(Arg(a, 1))}, {"E", Key(Arg(a, 2))}};
            return Sum(s,
                       "SELECT SUM(ROUND(I.QUANTIDADE * I.VALOR_UNITARIO, 2)) "
                       "  FROM TORVA_VEN.PEDIDO P, TORVA_VEN.ITEM_PEDIDO I "
                       " WHERE P.CODIGO_CLIENTE = :C AND P.SITUACAO IN ('E', 'A') "
                       "   AND P.SEQUENCIAL_PEDIDO <> :P AND (:E = 0 OR P.CODIGO_EMPRESA = :E) "
                       "   AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND NVL(I.ROTULO, ' ') <> 'CANCELADO' "
                       "   AND NOT EXISTS (SELECT 1 FROM TORVA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)",
                       b);
        },
        DataKind::Number,
        {{"P_CODIGO_CLIENTE", BindDir::In, DataKind::Number, std::nullopt},
         {"P_SEQUENCIAL_PEDIDO", BindDir::In, DataKind::Number, Variant(Int64{0})},
         {"P_CODIGO_EMPRESA", BindDir::In, DataKind::Number, Variant(Int64{0})}});
}

}  // namespace hostsim
