// The price table of one item (TTabelaPrecoDoItem) on order 1003 (table 2, "TABELA ATACADO GO") and
// its item 5, without the item form: the order's table, the tables of the multi-table mode and the
// one chosen, whether a table lets the price change, and the table's rule.
#include "order_detail/comum/DetalheDoItem.h"
#include "order_detail/item/TabelaPrecoDoItem.h"
#include "tests/order_detail/ParteDoItem.h"

namespace {

// The detail as the multi-table mode reads it: the tables it offers (here, company 1's, every column
// as a subquery takes them).
class DetalheDasTabelas : public TDetalheDoItem {
  public:
    TQuery* PedidoDoDetalhe() const override { return nullptr; }
    TDataSource* FonteItens() const override { return nullptr; }
    bool alterarPedido() override { return true; }
    bool PedeNotaDevolucao() const override { return false; }
    bool ProducaoSobEncomenda() const override { return false; }
    bool ValidaCotaEstoqueComercial() const override { return false; }
    bool ExigePedidoCompraXML() const override { return false; }
    bool ExigeQtdeAuxiliar() const override { return false; }
    dados::Chave IndiceDolar() const override { return 0; }
    String alimentaSqlTabelaPreco(const String&) override {
        return "SELECT T.* FROM TORVA_VEN.TABELA_PRECO T WHERE T.CODIGO_EMPRESA = 1 ORDER BY "
               "T.SEQUENCIAL_TABELA_PRECO";
    }
    TDataSet* AbrePrecoTabela(dados::Chave, dados::Chave, dados::Chave, dados::Chave, dados::Chave,
                              dados::Chave, dados::Chave, dados::Chave, dados::Chave, dados::Chave, double,
                              double, dados::Chave, dados::Chave, TDateTime) override {
        return nullptr;
    }
    dados::Chave LinhaDoProduto() const override { return 0; }
    void DefineLinhaProduto(dados::Chave) override {}
    void DefineProdutoAnterior(dados::Chave) override {}
    void ItemFechado() override {}
};

class TabelaPrecoDoItem : public ParteDoItem {
  protected:
    // The view with the detail double.
    TVisaoDoItem ComDetalhe() {
        TVisaoDoItem v = Visao();
        v.Detalhe = [this] { return static_cast<TDetalheDoItem*>(&detalhe_); };
        return v;
    }

  private:
    DetalheDasTabelas detalhe_;
};

// Outside the multi-table mode the item's table is the order's, and so it is without a detail; a
// table's kind decides whether the price may change (it may, for a table of no kind).
TEST_F(TabelaPrecoDoItem, TheOrdersTableAndWhetherItsPriceMayChange) {
    TTabelaPrecoDoItem t(ComDetalhe());
    t.Configura();
    EXPECT_FALSE(t.MultiTabela());
    EXPECT_FALSE(t.Oferecidas());
    EXPECT_EQ(t.Sequencial(), 2);
    EXPECT_FALSE(t.Escolhe(Variant(1)));  // nothing to choose from
    EXPECT_TRUE(t.PermiteAlterarPreco());
    Exec(
        "INSERT INTO TORVA_VEN.TIPO_TABELA (ID_TIPO_TABELA, DESCRICAO, PERMITIR_ALTERAR_PRECO) VALUES (7, "
        "'FECHADA', 0)");
    Exec("UPDATE TORVA_VEN.TABELA_PRECO SET ID_TIPO_TABELA = 7 WHERE SEQUENCIAL_TABELA_PRECO = 2");
    EXPECT_FALSE(t.PermiteAlterarPreco());
    EXPECT_EQ(Dono->FindComponent("Q_TabelaPreco"), t.Q_TabelaPreco);
}

// In the multi-table mode a new item takes the order's table among those offered; choosing another
// empties the item's product, choosing the same changes nothing.
TEST_F(TabelaPrecoDoItem, AnotherTableChosenEmptiesTheProduct) {
    Exec("UPDATE TORVA.CONFIG_TORVA SET MULTI_TABELA_APP_PEDIDO = 1");
    TTabelaPrecoDoItem t(ComDetalhe());
    Item->Insert();
    t.Configura();
    ASSERT_TRUE(t.Oferecidas());
    EXPECT_EQ(t.Q_TabelaPreco->RecordCount(), 3);  // company 1's
    EXPECT_EQ(t.Sequencial(), 2);
    EXPECT_EQ(Item->FieldByName("SEQUENCIAL_TABELA_PRECO")->AsInteger(), 2);
    Item->FieldByName("CODIGO_PRODUTO")->SetAsString("1003");
    EXPECT_FALSE(t.Escolhe(Variant(2)));
    EXPECT_EQ(Item->FieldByName("CODIGO_PRODUTO")->AsString(), "1003");
    EXPECT_TRUE(t.Escolhe(Variant(1)));
    EXPECT_EQ(t.Sequencial(), 1);
    EXPECT_TRUE(Item->FieldByName("CODIGO_PRODUTO")->IsNull());
    // A stored item keeps its own table.
    Item->Cancel();
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_TABELA_PRECO = 4 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    AbreItem();
    t.Configura();
    EXPECT_EQ(t.Sequencial(), 4);
}

// The item's table follows the table's rule: order 1003's is the customer's; a blocked one is refused.
// Without a detail the multi-table mode offers no tables: the table is the order's.
TEST_F(TabelaPrecoDoItem, TheItemsTableFollowsItsRule) {
    Exec("UPDATE TORVA.CONFIG_TORVA SET MULTI_TABELA_APP_PEDIDO = 1");
    TTabelaPrecoDoItem t(Visao());
    t.Configura();
    EXPECT_TRUE(t.MultiTabela());
    EXPECT_FALSE(t.Oferecidas());
    EXPECT_EQ(t.Sequencial(), 2);
    EXPECT_FALSE(t.ConfereTabela());
    Exec(
        "INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, "
        "DATA, SITUACAO) VALUES (900, 2, SYSDATE, 'B')");
    const TVeredito recusa = t.ConfereTabela();
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->Mensagem, "Não é possível realizar esta operação com uma Tabela Bloqueada!");
}

}  // namespace
