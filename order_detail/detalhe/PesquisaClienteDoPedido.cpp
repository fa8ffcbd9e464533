// The customer lookup of the order header: its SQL for the order as it stands (by the agent, or by
// the agent's sales regions), and the lookup's button.
#include "order_detail/detalhe/PesquisaClienteDoPedido.h"

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/detalhe/CabecalhoDoPedido.h"
#include "orders/comum/ColunasPedido.h"
#include "ui/DBCtrls.h"

// The typing filter, the lookup function and the header are kept as references, not copies, so the
// objects passed in must outlive this component; a temporary string as FiltroDigitacao would
// dangle. In return, a filter the detail changes later is seen by the next call.
TPesquisaClienteDoPedido::TPesquisaClienteDoPedido(TComponent* Detalhe, std::function<TQuery*()> Pedido,
                                                   const String& FiltroDigitacao,
                                                   const TPesquisaGlobalDetalhe& PesquisaGlobal,
                                                   TCabecalhoDoPedido& Cabecalho, TDBEdit* DBEdit4)
    : TComponent(Detalhe),
      pedido_(std::move(Pedido)),
      filtroDigitacao_(FiltroDigitacao),
      pesquisaGlobal_(PesquisaGlobal),
      cabecalho_(Cabecalho),
      DBEdit4(DBEdit4) {}

String TPesquisaClienteDoPedido::SqlPesquisaCliente() {
    TQuery* const Pedido = pedido_();
    String sql =
        "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\", "
        "E.CPF_CNPJ \"CNPJ\" FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.CLIENTE C, "
        "TORVA_FIN.CLIENTE_REPRESENTANTE CR "
        "WHERE C.ID_ENTIDADE = E.ID_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE";
    // This tail stops at the equals sign, so whoever appends it must add the agent code straight
    // after. It also carries the test for live links, which is therefore absent when no agent
    // narrows the list.
    const String ativos =
        " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND CR.CODIGO_REPRESENTANTE = ";
    // The agent code and the region are numbers of the order row, written as whole numbers.
    auto inteiro = [](TField* f) { return IntToStr(static_cast<Int64>(f->AsFloat())); };
    TField* agente = pedido::Campo(Pedido, "CODIGO_REPRESENTANTE");
    // Any filter other than "R" narrows by agent alone, and an order without an agent lists the
    // customers of every agent.
    if (filtroDigitacao_ != "R") {
        if (!agente->IsNull()) sql += ativos + inteiro(agente);
    } else if (!pedido::Campo(Pedido, "CODIGO_ENTIDADE_REPRESENTANTE")->IsNull()) {
        // A region of 0 counts as no region, just like null. With region 7 on the order the text
        // ends in IN (7) and the server-side list is not touched.
        TField* regiao = pedido::Campo(Pedido, "SEQUENCIAL_REGIAO_VENDA");
        if (!regiao->IsNull() && regiao->AsFloat() != 0) {
            // "IN" with the number alone is no valid SQL: the number goes in parentheses.
            sql += ativos + inteiro(agente) + " AND C.SEQUENCIAL_REGIAO_VENDA IN (" + inteiro(regiao) + ")";
        } else {
            // Key 2 is cleared before it is filled, so regions left by an earlier lookup do not
            // widen this one. The returned text reads those rows only when it runs, so a later
            // call that refills key 2 also changes what an earlier text selects.
            LimpaClausulaIn(2);
            TOwned<TQuery> q = dados::Abre(
                "select /*PRG#270*/ sequencial_regiao_venda from torva_fin.regiao_representante "
                "where codigo_representante = :representante",
                {{"representante", agente->Value()}});
            // An agent without regions gets the single entry 0, so the subquery yields 0 and not
            // an empty set. An agent with regions 3 and 7 gets exactly those two rows.
            if (q->IsEmpty()) InsereClausulaIn(2, 0.0);
            for (; !q->Eof(); q->Next()) InsereClausulaIn(2, q->Fields().Fields(0)->AsFloat());
            sql += ativos + inteiro(agente) +
                   " AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2)";
        }
    }
    return sql + " ORDER BY E.FANTASIA";
}

void TPesquisaClienteDoPedido::B_ClienteClick(TObject*) {
    TQuery* const Pedido = pedido_();
    if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
    // This is the same test that selects the region branch in SqlPesquisaCliente, taken from the
    // row before the lookup opens and the customer is written.
    const bool porRegiaoDoAgente =
        filtroDigitacao_ == "R" && !pedido::Campo(Pedido, "CODIGO_ENTIDADE_REPRESENTANTE")->IsNull();
    const String sql = SqlPesquisaCliente();
    const TPesquisaGlobalDetalhe& pesquisa = pesquisaGlobal_;
    if (!pesquisa) throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
    // Column 1 is the entity code, which is why the answer goes into CODIGO_ENTIDADE_CLIENTE and
    // not into the customer code.
    const Variant escolhido = pesquisa(sql, 1, 2, 3);
    // A cancelled lookup leaves here before Edit, so the order row keeps both its state and its
    // customer.
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!dados::EmEdicao(Pedido)) Pedido->Edit();
    pedido::Campo(Pedido, "CODIGO_ENTIDADE_CLIENTE")->SetValue(escolhido);
    // The header has to run after the customer is on the row, because both paths complete the
    // order from that new value.
    if (porRegiaoDoAgente)
        cabecalho_.DBEdit4Exit(DBEdit4.Get());
    else
        cabecalho_.BuscaAgenteDoCliente();
}
