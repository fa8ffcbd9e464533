// The customer lookup of the order header: its SQL for the order as it stands (by the agent, or by
// the agent's sales regions), and the lookup's button.
#include "db/DBTables.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/CabecalhoDoPedido.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/ColunasPedido.h"
#include "ui/DBCtrls.h"

String TF_DigitacaoPedidoDetalhe::SqlPesquisaCliente() {
    String sql =
        "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\", "
        "E.CPF_CNPJ \"CNPJ\" FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.CLIENTE C, "
        "TORVA_FIN.CLIENTE_REPRESENTANTE CR "
        "WHERE C.ID_ENTIDADE = E.ID_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE";
    const String ativos =
        " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND CR.CODIGO_REPRESENTANTE = ";
    // The agent code and the region are numbers of the order row, written as whole numbers.
    auto inteiro = [](TField* f) { return IntToStr(static_cast<Int64>(f->AsFloat())); };
    TField* agente = pedido::Campo(MainTable, "CODIGO_REPRESENTANTE");
    if (vFiltro_digitacao_pedido != "R") {
        if (!agente->IsNull()) sql += ativos + inteiro(agente);
    } else if (!pedido::Campo(MainTable, "CODIGO_ENTIDADE_REPRESENTANTE")->IsNull()) {
        TField* regiao = pedido::Campo(MainTable, "SEQUENCIAL_REGIAO_VENDA");
        if (!regiao->IsNull() && regiao->AsFloat() != 0) {
            // "IN" with the number alone is no valid SQL: the number goes in parentheses.
            sql += ativos + inteiro(agente) + " AND C.SEQUENCIAL_REGIAO_VENDA IN (" + inteiro(regiao) + ")";
        } else {
            LimpaClausulaIn(2);
            TOwned<TQuery> q = dados::Abre(
                "select /*PRG#270*/ sequencial_regiao_venda from torva_fin.regiao_representante "
                "where codigo_representante = :representante",
                {{"representante", agente->Value()}});
            if (q->IsEmpty()) InsereClausulaIn(2, 0.0);
            for (; !q->Eof(); q->Next()) InsereClausulaIn(2, q->Fields().Fields(0)->AsFloat());
            sql += ativos + inteiro(agente) +
                   " AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2)";
        }
    }
    return sql + " ORDER BY E.FANTASIA";
}

void TF_DigitacaoPedidoDetalhe::B_ClienteClick(TObject*) {
    if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
    const bool porRegiaoDoAgente = vFiltro_digitacao_pedido == "R" &&
                                   !pedido::Campo(MainTable, "CODIGO_ENTIDADE_REPRESENTANTE")->IsNull();
    const String sql = SqlPesquisaCliente();
    const TPesquisaGlobalDetalhe& pesquisa = PesquisaGlobal;
    if (!pesquisa) throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
    const Variant escolhido = pesquisa(sql, 1, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) MainTable->Edit();
    pedido::Campo(MainTable, "CODIGO_ENTIDADE_CLIENTE")->SetValue(escolhido);
    if (porRegiaoDoAgente)
        cabecalho_->DBEdit4Exit(DBEdit4);
    else
        cabecalho_->BuscaAgenteDoCliente();
}
