// The price table of one order item: the multi-table mode, the table chosen and its checks.
#include "order_detail/item/TabelaPrecoDoItem.h"

#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/comum/DetalheDoItem.h"
#include "order_detail/regras/PrecoItem.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"

using consultas_item::TabelasPreco;
using dados::ChaveDe;
using dados::Inteiro;

// Settles which price table the item uses and keeps its key in vSequencialTabelaPreco. Configura
// must run first: it reads the mode, opens the offered tables where they apply and sets the key,
// which Escolhe later moves when another row is picked. ConfereTabela reads the query's current
// row, while PermiteAlterarPreco uses the stored key, so cursor and key have to move together.
TTabelaPrecoDoItem::TTabelaPrecoDoItem(TVisaoDoItem Visao) : v_(std::move(Visao)) {
    Q_TabelaPreco = dados::CriaQuery(v_.Dono, "Q_TabelaPreco", "");
    dsTabelaPreco = New<TDataSource>(v_.Dono);
    dsTabelaPreco->SetName("dsTabelaPreco");
    dsTabelaPreco->SetDataSet(Q_TabelaPreco);
}

bool TTabelaPrecoDoItem::Oferecidas() const {
    // Repeats the two conditions under which Configura opens the query rather than testing the
    // query, so the answer means something only after Configura.
    return vMultiTabelaAppPedido && v_.Detalhe() != nullptr;
}

void TTabelaPrecoDoItem::Configura() {
    TQuery* pedido = v_.Pedido();
    TDetalheDoItem* d = v_.Detalhe();
    vMultiTabelaAppPedido = Inteiro(LeConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
    const dados::Chave tabelaPedido =
        dados::ChaveDe(pedido::Campo(pedido, "SEQUENCIAL_TABELA_PRECO")).value_or(0);
    if (!vMultiTabelaAppPedido || d == nullptr) {
        vSequencialTabelaPreco = tabelaPedido;
        return;
    }
    Q_TabelaPreco->Close();
    // The detail's SELECT is wrapped as a derived table so that the filters apply to its result
    // columns, whatever its own WHERE holds.
    String sql = "SELECT TMP.* FROM (" + d->alimentaSqlTabelaPreco("P") +
                 ") TMP WHERE TMP.VARIACAO_UNIDADE_VENDIDA = :VARIACAO_UNIDADE_VENDIDA";
    // The second filter needs the order to have the field with value 1. The same flag guards the
    // binding below, because the parameter exists in the SQL only then.
    const bool porTipo = pedido->FindField("VARIACAO_UNIDADE_VENDIDA") != nullptr &&
                         pedido::Campo(pedido, "VARIACAO_UNIDADE_VENDIDA")->AsInteger() == 1;
    if (porTipo) sql += " AND TMP.TIPO_QTDE_NEGOCIADA = :TIPO_QTDE_NEGOCIADA";
    Q_TabelaPreco->SQL().SetText(sql);
    TField* variacao = pedido->FindField("VARIACAO_UNIDADE_VENDIDA");
    Q_TabelaPreco->ParamByName("VARIACAO_UNIDADE_VENDIDA")
        ->SetValue(variacao != nullptr ? variacao->Value() : Variant(0));
    if (porTipo)
        Q_TabelaPreco->ParamByName("TIPO_QTDE_NEGOCIADA")
            ->SetValue(pedido::Campo(pedido, "TIPO_QTDE_NEGOCIADA")->Value());
    Q_TabelaPreco->Open();
    if (v_.Inserindo()) {
        // With order table 7 and offered tables 3 and 5, in that order, Locate fails, the cursor
        // goes to 3 and the new item takes 3. An empty list writes nothing to the item, and the
        // key falls back to the order's 7.
        if (!Q_TabelaPreco->Locate("SEQUENCIAL_TABELA_PRECO", tabelaPedido)) Q_TabelaPreco->First();
        if (!Q_TabelaPreco->IsEmpty()) {
            item_pedido::Campo(v_.Item(), "SEQUENCIAL_TABELA_PRECO")
                ->SetValue(colunas::Campo<TabelasPreco>(Q_TabelaPreco, "SEQUENCIAL_TABELA_PRECO")->Value());
        }
    } else {
        Q_TabelaPreco->Locate("SEQUENCIAL_TABELA_PRECO",
                              item_pedido::Campo(v_.Item(), "SEQUENCIAL_TABELA_PRECO")->Value());
    }
    vSequencialTabelaPreco =
        Q_TabelaPreco->IsEmpty()
            ? tabelaPedido
            : dados::ChaveDe(colunas::Campo<TabelasPreco>(Q_TabelaPreco, "SEQUENCIAL_TABELA_PRECO"))
                  .value_or(0);
}

bool TTabelaPrecoDoItem::Escolhe(const Variant& Escolhida) {
    if (!vMultiTabelaAppPedido || !Q_TabelaPreco->Active() || Q_TabelaPreco->IsEmpty()) return false;
    // A null or empty choice leaves the cursor in place, and the current row is compared instead.
    if (!Escolhida.IsNull() && !Escolhida.IsEmpty())
        Q_TabelaPreco->Locate("SEQUENCIAL_TABELA_PRECO", Escolhida);
    const dados::Chave atual =
        dados::ChaveDe(colunas::Campo<TabelasPreco>(Q_TabelaPreco, "SEQUENCIAL_TABELA_PRECO")).value_or(0);
    // The combo calls this on close-up and again on exit. Going from 3 to 5, the first call stores
    // 5 and returns true; the second finds 5 equal to 5 and leaves the product alone.
    if (atual == vSequencialTabelaPreco) return false;
    vSequencialTabelaPreco = atual;
    // The row must be in edit or insert state before its fields can be cleared. The table column
    // is not written here, as the combo is bound to it.
    if (!v_.EmEdicaoOuInsercao()) v_.Item()->Edit();
    item_pedido::Campo(v_.Item(), "CODIGO_PRODUTO")->Clear();
    item_pedido::Campo(v_.Item(), "NOME")->Clear();
    return true;
}

// The item's own table (the one chosen in the list, else the order's) refused by its rule.
TVeredito TTabelaPrecoDoItem::ConfereTabela() const {
    TQuery* pedido = v_.Pedido();
    regras::TTabelaDoItem tabela;
    // The rule takes the table's number, not its key; without an open, filled list the order
    // supplies it.
    tabela.NumeroTabela = Q_TabelaPreco->Active() && !Q_TabelaPreco->IsEmpty()
                              ? colunas::Campo<TabelasPreco>(Q_TabelaPreco, "NUMERO_TABELA")->Value()
                              : pedido::Campo(pedido, "NUMERO_TABELA")->Value();
    tabela.CondicaoPagamento = ChaveDe(pedido::Campo(pedido, "SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    tabela.Cliente = ChaveDe(pedido::Campo(pedido, "CODIGO_CLIENTE")->Value());
    tabela.Representante = ChaveDe(pedido::Campo(pedido, "CODIGO_REPRESENTANTE")->Value());
    tabela.Empresa = ChaveDe(pedido::Campo(pedido, "CODIGO_EMPRESA")->Value());
    TListaPedidos* lista = v_.Lista();
    tabela.Descentralizada = lista != nullptr && lista->ParametrosVenda().TabelaPrecoDescentralizada;
    return regras::TabelaPrecoDoItem(tabela);
}

bool TTabelaPrecoDoItem::PermiteAlterarPreco() const {
    const Variant v = dados::Primeiro(
        "SELECT /*PRG#271*/ NVL(TP.PERMITIR_ALTERAR_PRECO, 1) PERMITE FROM TORVA_VEN.TABELA_PRECO T "
        "LEFT JOIN TORVA_VEN.TIPO_TABELA TP ON TP.ID_TIPO_TABELA = T.ID_TIPO_TABELA "
        "WHERE T.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
        {{"SEQUENCIAL_TABELA_PRECO", vSequencialTabelaPreco}});
    // Only a value other than 1 forbids the change. A table without a kind gets 1 from the outer
    // join and NVL, and a key that finds no row also permits it.
    return v.IsNull() || v.IsEmpty() || v.AsInteger() == 1;
}
