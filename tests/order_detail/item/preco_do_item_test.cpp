// The price of one item (TPrecoDoItem) on order 1003's item 5 (50 kg of product 1003, 5 kg a unit, at
// 54.00) as the detail's item query reads it, without the item form: the average weight and its labels,
// the price the detail's price lookup proposes and what the lookup is asked, and the quantity's exit
// that proposes the price again and works out the total.
#include <vector>

#include "order_detail/comum/DetalheDoItem.h"
#include "order_detail/detalhe/ItensDoPedido.h"
#include "order_detail/item/PrecoDoItem.h"
#include "tests/order_detail/ParteDoItem.h"
#include "ui/DBCtrls.h"
#include "ui/StdCtrls.h"

namespace {

// The detail's price lookup, answering one price row, and what it was asked.
class DetalheDoPreco : public TDetalheDoItem {
  public:
    struct Pergunta {
        dados::Chave Tabela, Produto;
        double Peso;
    };
    TQuery* PedidoDoDetalhe() const override { return nullptr; }
    TDataSource* FonteItens() const override { return nullptr; }
    bool alterarPedido() override { return true; }
    bool PedeNotaDevolucao() const override { return false; }
    bool ProducaoSobEncomenda() const override { return false; }
    bool ValidaCotaEstoqueComercial() const override { return false; }
    bool ExigePedidoCompraXML() const override { return false; }
    bool ExigeQtdeAuxiliar() const override { return false; }
    dados::Chave IndiceDolar() const override { return 0; }
    String alimentaSqlTabelaPreco(const String&) override { return ""; }
    TDataSet* AbrePrecoTabela(dados::Chave Tabela, dados::Chave Produto, dados::Chave, dados::Chave,
                              dados::Chave, dados::Chave, dados::Chave, dados::Chave, dados::Chave,
                              dados::Chave, double Peso, double, dados::Chave, dados::Chave,
                              TDateTime) override {
        Perguntas.push_back({Tabela, Produto, Peso});
        Linha->Close();
        Linha->Open();
        return Linha;
    }
    dados::Chave LinhaDoProduto() const override { return 0; }
    void DefineLinhaProduto(dados::Chave) override {}
    void DefineProdutoAnterior(dados::Chave) override {}
    void ItemFechado() override {}

    TQuery* Linha = nullptr;
    std::vector<Pergunta> Perguntas;
};

class PrecoDoItem : public ParteDoItem {
  protected:
    PrecoDoItem() {
        AbreItem();
        // The item as the detail reads it (the columns the price reads), kept in memory.
        Item = dados::CriaQuery(Dono.Get(), "Q_Item_Pedido", SqlItemPedido());
        Item->ParamByName("V_INDICE_DOLAR")->SetDataType(ftFloat);
        Item->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(3);
        Item->SetCachedUpdates(true);
        Item->OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& Acao) { Acao = uaApplied; };
        Item->Open();
        detalhe_.Linha = dados::CriaQuery(
            Dono.Get(), "Q_PPL_TABELA_PRECO",
            "SELECT 50 PRECO_MINIMO, 52 PRECO_TABELA, 0 PRECO_LIBERADO, 49.5 PRECO_PROMOCAO, 0 PRECO_ACORDO "
            "FROM DUAL");
        c_.lbDescMedia = New<TLabel>(Dono.Get());
        c_.lbMedia = New<TLabel>(Dono.Get());
        c_.lb_descricao_preco = New<TLabel>(Dono.Get());
        c_.Codigo_Produto = New<TDBEdit>(Dono.Get());
    }

    // The part over the item, with the detail (or none), the item's product and table.
    std::unique_ptr<TPrecoDoItem> Parte(bool ComDetalhe = true) {
        TVisaoDoItem v = Visao();
        if (ComDetalhe) v.Detalhe = [this] { return static_cast<TDetalheDoItem*>(&detalhe_); };
        auto p = std::make_unique<TPrecoDoItem>(v, c_);
        p->Produto = [] { return dados::Chave(3); };
        p->Tabela = [] { return dados::Chave(2); };
        return p;
    }
    TField* Campo(const char* Nome) { return Item->FieldByName(Nome); }

    DetalheDoPreco detalhe_;
    TControlesPreco c_;
};

// A weight item shows its average units (its kilos over the product's weight per unit, or the units it
// shipped); a unit item of a product sold by the kilo the weight per unit.
TEST_F(PrecoDoItem, TheAverageOfAWeightItemAndOfAUnitItem) {
    struct Caso {
        const char* Tipo;
        double Quantidade;
        bool Expedido;
        const char* Legenda;
        const char* Media;
        Integer Unidades;
    } casos[] = {
        {"P", 50, false, "Unidade Média :", "10", 10},
        {"P", 2, false, "Unidade Média :", "1", 1},    // at least one unit
        {"P", 50, true, "Unidade Média :", "12", 12},  // the units shipped
        {"U", 4, false, "Peso Médio :", "5,000", 0},
        {"U", 4, true, "Peso Médio :", "4,000", 0},  // the weight shipped over the units shipped
    };
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = 48, QUANTIDADE_EXPEDIDO = 12 WHERE "
        "SEQUENCIAL_ITEM_PEDIDO = 5");
    auto p = Parte();
    Item->Edit();
    for (const Caso& c : casos) {
        Campo("TIPO_UNIDADE_MEDIDA")->SetAsString(c.Tipo);
        Campo("QUANTIDADE")->SetAsFloat(c.Quantidade);
        Campo("EXPEDIDO_ITEM")->SetAsInteger(c.Expedido ? 1 : 0);
        p->CalculaPesoMedio();
        EXPECT_EQ(c_.lbDescMedia->Caption(), c.Legenda) << c.Tipo << c.Quantidade << c.Expedido;
        EXPECT_EQ(c_.lbMedia->Caption(), c.Media) << c.Tipo << c.Quantidade << c.Expedido;
        EXPECT_EQ(p->UnidadesDaMedia(), c.Unidades) << c.Tipo << c.Quantidade << c.Expedido;
    }
    EXPECT_DOUBLE_EQ(p->PesoMedio(), 4);
    EXPECT_DOUBLE_EQ(p->MediaExibida(), 4);
}

// The lookup is asked for the item's table and product and the kilos the item weighs (a unit item's
// units times the weight per unit); the promotional price over the minimum one is proposed and
// described. Without a detail there is no price.
TEST_F(PrecoDoItem, ThePriceLookupIsAskedForTheItemsKilosAndProposesItsPrice) {
    auto p = Parte();
    EXPECT_DOUBLE_EQ(p->BuscaPrecoTabelaItem("1003"), 49.5);
    EXPECT_EQ(c_.lb_descricao_preco->Caption(), "(*Preço Promocional*) - Valor Tabela: 50,0000");
    Item->Edit();
    Campo("TIPO_UNIDADE_MEDIDA")->SetAsString("U");
    Campo("QUANTIDADE")->SetAsFloat(4);
    p->CalculaPesoMedio();
    p->BuscaPrecoTabelaItem("1003");
    ASSERT_EQ(detalhe_.Perguntas.size(), 2U);
    for (const auto& [pergunta, peso] :
         {std::pair{detalhe_.Perguntas[0], 50.0}, {detalhe_.Perguntas[1], 20.0}}) {
        EXPECT_EQ(pergunta.Tabela, 2);
        EXPECT_EQ(pergunta.Produto, 3);
        EXPECT_DOUBLE_EQ(pergunta.Peso, peso);
    }
    auto semDetalhe = Parte(false);
    EXPECT_EQ(semDetalhe->BuscaPrecoTabelaItem("1003"), 0);
    EXPECT_EQ(c_.lb_descricao_preco->Caption(), "");
    EXPECT_EQ(detalhe_.Perguntas.size(), 2U);
}

// Leaving a changed quantity of an item without a price asks the table again, unless the table lets
// the price be typed; the total follows the quantity either way. An unchanged quantity asks nothing.
TEST_F(PrecoDoItem, AChangedQuantityProposesThePriceAgainAndTheTotal) {
    struct Caso {
        double Quantidade;
        bool PrecoLivre;
        size_t Perguntas;
        double Unitario;
    } casos[] = {{50, false, 0, 0}, {60, true, 0, 0}, {60, false, 1, 49.5}};
    for (const Caso& c : casos) {
        detalhe_.Perguntas.clear();
        auto p = Parte();
        p->DefineAlteraPreco(c.PrecoLivre);
        Item->Edit();
        Campo("VALOR_UNITARIO")->Clear();
        p->EntraQuantidade();
        Campo("QUANTIDADE")->SetAsFloat(c.Quantidade);
        p->SaiQuantidade();
        EXPECT_EQ(detalhe_.Perguntas.size(), c.Perguntas) << c.Quantidade << c.PrecoLivre;
        EXPECT_DOUBLE_EQ(Campo("VALOR_UNITARIO")->AsFloat(), c.Unitario) << c.Quantidade << c.PrecoLivre;
        if (c.Perguntas > 0) {
            EXPECT_DOUBLE_EQ(Campo("VALOR_TOTAL")->AsFloat(), 60 * 49.5);
        }
        Item->Cancel();
    }
}

}  // namespace
