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

// The customer's credit position now: limit, open receivables, orders not invoiced.
struct CreditPosition {
    double Limite = 0, Debito = 0, Pendentes = 0;
};

CreditPosition Position(ora::Session& s, Int64 cliente) {
    CreditPosition p;
    p.Limite = Sum(s, "SELECT TORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(:C) FROM DUAL", {{"C", cliente}});
    p.Debito = Sum(s, "SELECT TORVA_FIN.PKG_CLIENTE.VALOR_DEBITO(:C) FROM DUAL", {{"C", cliente}});
    p.Pendentes =
        Sum(s, "SELECT TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:C, 0, 0) FROM DUAL", {{"C", cliente}});
    return p;
}

namespace {

// LIMITE_CREDITO(cliente): the customer's credit limit (0 without one).
Variant LimiteCredito(ora::Session& s, std::span<const Variant> a) {
    return Sum(s, "SELECT LIMITE_CREDITO FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C",
               {{"C", Key(Arg(a, 0))}});
}

// VALOR_DEBITO(cliente): what the customer still owes on open receivable titles.
Variant ValorDebito(ora::Session& s, std::span<const Variant> a) {
    return Sum(s,
               "SELECT SUM(VALOR - NVL(VALOR_PAGO, 0)) FROM TORVA_FIN.TITULO_RECEBER "
               " WHERE CODIGO_CLIENTE = :C AND SITUACAO = 'A'",
               {{"C", Key(Arg(a, 0))}});
}

// PEDIDOS_PENDENTES(cliente, pedido, empresa): the value of the customer's orders entered or
// approved and not yet invoiced, leaving out the order `pedido` (0: none) and, when `empresa` is
// not 0, the other companies' orders. Items count at their total as the order shows it
// (PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL, as the order list and detail compute it: by the unit type,
// the shipped quantity, and the cent's half to even).
Variant PedidosPendentes(ora::Session& s, std::span<const Variant> a) {
    std::vector<ora::Bind> b{{"C", Key(Arg(a, 0))}, {"P", Key(Arg(a, 1))}, {"E", Key(Arg(a, 2))}};
    return Sum(s,
               "SELECT SUM(" + String(kTotalDoItem) + ") " + kItensDoPedido +
                   " WHERE P.CODIGO_CLIENTE = :C AND P.SITUACAO IN ('E', 'A') "
                   "   AND P.SEQUENCIAL_PEDIDO <> :P AND (:E = 0 OR P.CODIGO_EMPRESA = :E) "
                   "   AND NVL(I.ROTULO, ' ') <> 'CANCELADO' "
                   "   AND NOT EXISTS (SELECT 1 FROM TORVA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = "
                   "P.SEQUENCIAL_PEDIDO)",
               b);
}

// TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(p_codigo_cliente, p_atualizou IN OUT, p_empresa_local):
// records the customer's credit position now as the latest history row and sets p_atualizou to 1
// (0 for an unknown customer).
void AtualizaHistCreditoCliente(ora::Session& s, std::span<Variant> a) {
    const Int64 cliente = Key(Arg(a, 0));
    if (a.size() > 1) a[1] = Int64{0};
    std::vector<ora::Bind> c{{"C", cliente}};
    if (s.Execute("SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C", c)
            .Rows[0][0]
            .AsInt64() == 0)
        return;
    const CreditPosition p = Position(s, cliente);
    std::vector<ora::Bind> b{{"C", cliente},
                             {"LIMITE", p.Limite},
                             {"DEBITO", p.Debito},
                             {"PENDENTES", p.Pendentes},
                             {"TOTAL", p.Debito + p.Pendentes},
                             {"DISPONIVEL", p.Limite - p.Debito - p.Pendentes},
                             {"EMPRESA", Arg(a, 2), BindDir::In, DataKind::Number}};
    s.Execute(
        "INSERT INTO TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO, "
        "CODIGO_CLIENTE, "
        "DATA_ATUALIZACAO, VALOR_CREDITO_TOTAL, VALOR_DEBITO_FINANCEIRO, "
        "VALOR_DEBITO_PEDIDOS_PENDENTES, "
        "VALOR_DEBITO_TOTAL, VALOR_DISPONIVEL, OBSERVACAO_ATUALIZACAO, SITUACAO_ATUALIZACAO, "
        "CODIGO_EMPRESA) "
        "VALUES (TORVA_VEN.SQ_HISTORICO_LIMITE_CREDITO.NEXTVAL, :C, SYSDATE, :LIMITE, :DEBITO, "
        ":PENDENTES, :TOTAL, "
        ":DISPONIVEL, 'LIMITE ATUALIZADO', 1, :EMPRESA)",
        b);
    if (a.size() > 1) a[1] = Int64{1};
}

}  // namespace

void RegisterPkgCliente(ora::Database& db) {
    db.RegisterFunction("TORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO", LimiteCredito, DataKind::Number,
                        {{"P_CODIGO_CLIENTE", BindDir::In, DataKind::Number, std::nullopt}});

    db.RegisterFunction("TORVA_FIN.PKG_CLIENTE.VALOR_DEBITO", ValorDebito, DataKind::Number,
                        {{"P_CODIGO_CLIENTE", BindDir::In, DataKind::Number, std::nullopt}});

    db.RegisterFunction("TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES", PedidosPendentes, DataKind::Number,
                        {{"P_CODIGO_CLIENTE", BindDir::In, DataKind::Number, std::nullopt},
                         {"P_SEQUENCIAL_PEDIDO", BindDir::In, DataKind::Number, Variant(Int64{0})},
                         {"P_CODIGO_EMPRESA", BindDir::In, DataKind::Number, Variant(Int64{0})}});

    db.RegisterProcedure("TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE",
                         {{"P_CODIGO_CLIENTE", BindDir::In, DataKind::Number, std::nullopt},
                          {"P_ATUALIZOU", BindDir::InOut, DataKind::Number, std::nullopt},
                          {"P_EMPRESA_LOCAL", BindDir::In, DataKind::Number, Variant(Null)}},
                         AtualizaHistCreditoCliente);
}

}  // namespace hostsim
