// TORVA_VEN.PKG_PEDIDO, the routines of an order paid by card through a payment link: the amount to
// pre-authorise, its percentage taken from the collection type, and the notice that a link is ready
// to be sent to the customer.
#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::BindDir;
using ora::DataKind;

void RegisterPkgPedidoCartao(ora::Database& db) {
    const std::vector<ora::RoutineParam> pedido{
        {"P_SEQUENCIAL_PEDIDO", BindDir::In, DataKind::Number, std::nullopt}};

    // BUSCA_VALOR_PRE_AUTORIZACAO(pedido): the items' value (each item's total as the order shows it)
    // raised by the order's pre-authorisation percentage, rounded to cents; NULL for an unknown order or one
    // without items.
    db.RegisterFunction(
        "TORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO",
        [](ora::Session& s, std::span<const Variant> a) -> Variant {
            auto p = NumArg(Arg(a, 0));
            if (!p) return Null;
            std::vector<ora::Bind> b{{"PEDIDO", *p}};
            ora::Result r = s.Execute("SELECT ROUND(SUM(" + String(kTotalDoItem) +
                                          ") * (1 + NVL(MAX(P.PERC_PRE_AUTORIZACAO), 0) / 100), 2) " +
                                          kItensDoPedido + " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO",
                                      b);
            return r.Rows.empty() ? Variant(Null) : r.Rows[0][0];
        },
        DataKind::Number, pedido);

    // ATUALIZA_PERC_PRE_AUTORIZACAO(pedido): the order takes the percentage of its collection type.
    db.RegisterProcedure("TORVA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO", pedido,
                         [](ora::Session& s, std::span<Variant> a) {
                             auto p = NumArg(Arg(a, 0));
                             if (!p) ora::RaiseOra(20001, "Pedido não informado.");
                             std::vector<ora::Bind> b{{"PEDIDO", *p}};
                             s.Execute(
                                 "UPDATE TORVA_VEN.PEDIDO P SET PERC_PRE_AUTORIZACAO = "
                                 " (SELECT NVL(E.PERC_PRE_AUTORIZACAO, 0) FROM TORVA_FIN.ESPECIE_COBRANCA E "
                                 "   WHERE E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA) "
                                 " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO",
                                 b);
                         });

    // INSERIR_NOTIFICACAO_LINK_PGTO(pedido): queues the order's current link for the customer.
    db.RegisterProcedure(
        "TORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO", pedido,
        [](ora::Session& s, std::span<Variant> a) {
            auto p = NumArg(Arg(a, 0));
            if (!p) ora::RaiseOra(20001, "Pedido não informado.");
            std::vector<ora::Bind> b{{"PEDIDO", *p}};
            s.Execute(
                "INSERT INTO TORVA_VEN.NOTIFICACAO_LINK_PGTO (ID_NOTIFICACAO_LINK_PGTO, "
                "SEQUENCIAL_PEDIDO, URL_LINK) SELECT TORVA_VEN.SQ_NOTIFICACAO_LINK_PGTO.NEXTVAL, "
                "SEQUENCIAL_PEDIDO, URL_LINK FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                b);
        });
}

}  // namespace hostsim
