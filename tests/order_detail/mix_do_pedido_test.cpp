// A mix order's minimum prices and planned quantity as a part of their own, on a stand-in for the
// detail whose price lookup answers one price row: the minimum price kept per item, the quantity still
// missing, and "Calcular", which reprices the items at their minimum.
#include <cmath>

#include "DetalheDuplo.h"
#include "order_detail/DetalheDoItem.h"
#include "order_detail/MixDoPedido.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

namespace {

class MixDoPedido : public ParteDosItens, public TDetalheDoItem, public TDetalheDoMix {
  protected:
    MixDoPedido()
        : ParteDosItens(3, "0 VARIACAO_UNIDADE_VENDIDA, CAST(0 AS NUMBER(15,3)) RESTANTE_MIX_PRODUTO") {
        calcular = New<TButton>(D.get());
        aviso = New<TPanel>(D.get());
        preco = dados::CriaQuery(
            D.get(), "Q_PPL_TABELA_PRECO",
            "SELECT 51.2345 PRECO_MINIMO, 48 PESO_MINIMO_NEGOCIADO, 50 PRECO_MINIMO_TABELA FROM DUAL");
        mix = New<TMixDoPedido>(D.get(), *this, *this, alterando,
                                TControlesMix{.btnCalcular = calcular,
                                              .cxGridItens = New<TPanel>(D.get()),
                                              .pnlMensagemGrid = aviso,
                                              .Q_Item_Pedido = D->Itens});
        D->AbreItens();
    }
    // ---- the detail's faces, as far as the mix reads them ----
    TQuery* PedidoDoDetalhe() const override { return D->Pedido; }
    TDataSource* FonteItens() const override { return D->Fonte; }
    bool alterarPedido() override { return podeAlterar; }
    bool PedeNotaDevolucao() const override { return false; }
    bool ProducaoSobEncomenda() const override { return false; }
    bool ValidaCotaEstoqueComercial() const override { return false; }
    bool ExigePedidoCompraXML() const override { return false; }
    bool ExigeQtdeAuxiliar() const override { return false; }
    dados::Chave IndiceDolar() const override { return 0; }
    String alimentaSqlTabelaPreco(const String&) override { return ""; }
    TDataSet* AbrePrecoTabela(dados::Chave, dados::Chave Produto, dados::Chave, dados::Chave, dados::Chave,
                              dados::Chave, dados::Chave, dados::Chave, dados::Chave, dados::Chave, double,
                              double Quantidade, dados::Chave ItemPedido, dados::Chave, TDateTime) override {
        perguntas.push_back({Produto, Quantidade, ItemPedido});
        preco->Close();
        preco->Open();
        return preco;
    }
    dados::Chave LinhaDoProduto() const override { return 0; }
    void DefineLinhaProduto(dados::Chave) override {}
    void DefineProdutoAnterior(dados::Chave) override {}
    void ItemFechado() override {}
    bool QtdeNegociadaMix() const override { return negociaMix; }
    Int64 EmpresaDaLista() const override { return 1; }
    void GravaPedido() override {
        ++gravado;
        alterandoAoGravar = alterando;
        D->Pedido->Post();
    }

    struct Pergunta {
        dados::Chave Produto;
        double Quantidade;
        dados::Chave Item;
    };
    Variant Item5(const char* Coluna) {
        return Value(String("SELECT ") + Coluna +
                     " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    }
    TButton* calcular = nullptr;
    TPanel* aviso = nullptr;
    TQuery* preco = nullptr;
    TMixDoPedido* mix = nullptr;
    bool alterando = false, alterandoAoGravar = false, podeAlterar = true, negociaMix = false;
    int gravado = 0;
    std::vector<Pergunta> perguntas;
};

// Each item's minimum price for the item's own quantity, or, in a mix, for the planned quantity when
// it is above the items' total; a closed order keeps what it had.
TEST_F(MixDoPedido, TheMinimumPriceOfEachItemForItsQuantity) {
    EXPECT_EQ(mix->PrecoMinimoItem(5), 0);
    const double fator = D->Itens->FieldByName("QUANTIDADE_ITEM_FATOR")->AsFloat();
    mix->AtualizaPrecoMinimoItens();
    EXPECT_DOUBLE_EQ(mix->PrecoMinimoItem(5), 51.2345);
    EXPECT_EQ(mix->PrecoMinimoItem(6), 0);
    ASSERT_EQ(perguntas.size(), 1U);
    EXPECT_EQ(perguntas[0].Produto, 3);
    EXPECT_EQ(perguntas[0].Item, 5);
    EXPECT_DOUBLE_EQ(perguntas[0].Quantidade, fator);
    negociaMix = true;
    D->Pedido->Edit();
    D->Pedido->FieldByName("QUANTIDADE_PREVISTA")->SetAsFloat(fator + 100);
    D->Pedido->Post();
    mix->AtualizaPrecoMinimoItens();
    EXPECT_DOUBLE_EQ(perguntas.back().Quantidade, fator + 100);
    D->Pedido->Edit();
    D->Pedido->FieldByName("FECHADO")->SetAsInteger(1);
    D->Pedido->Post();
    mix->AtualizaPrecoMinimoItens();
    EXPECT_EQ(perguntas.size(), 2U);
    EXPECT_DOUBLE_EQ(mix->PrecoMinimoItem(5), 51.2345);
}

// What is missing for the planned quantity, never below 0.
TEST_F(MixDoPedido, TheRemainingQuantityIsWhatThePlannedOneStillMisses) {
    const double fator = D->Itens->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat();
    for (const auto& [prevista, restante] : {std::pair{fator + 7, 7.0}, std::pair{fator - 1, 0.0}}) {
        D->Pedido->Edit();
        D->Pedido->FieldByName("QUANTIDADE_PREVISTA")->SetAsFloat(prevista);
        mix->AtualizaRestanteMix();
        EXPECT_NEAR(D->Pedido->FieldByName("RESTANTE_MIX_PRODUTO")->AsFloat(), restante, 0.5) << prevista;
    }
}

// "Calcular" reprices the items at their minimum price; an order that may no longer change is not.
TEST_F(MixDoPedido, CalculateRepricesTheItemsAtTheirMinimum) {
    podeAlterar = false;
    mix->btnCalcularClick(calcular);
    EXPECT_EQ(Item5("VALOR_UNITARIO"), Variant(54));
    podeAlterar = true;
    mix->btnCalcularClick(calcular);
    EXPECT_EQ(Item5("VALOR_UNITARIO"), Variant(51.2345));
    EXPECT_EQ(Item5("VALOR_UNITARIO_MINIMO"), Variant(51.2345));
    EXPECT_EQ(Item5("PESO_MINIMO_NEGOCIADO"), Variant(48));
    EXPECT_EQ(Item5("VALOR_UNITARIO_TABELA"), Variant(50));
    EXPECT_DOUBLE_EQ(D->Itens->FieldByName("VALOR_UNITARIO")->AsFloat(), 51.2345);  // read again
    EXPECT_EQ(gravado, 0);
}

// A planned quantity not reached asks first: No leaves everything as it was; Yes makes the items'
// total the planned quantity, saved while the item quantity counts as being changed.
TEST_F(MixDoPedido, APlannedQuantityNotReachedAsksToTakeTheTotal) {
    const String pergunta =
        "ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista e prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade prevista).";
    D->Pedido->Edit();
    D->Pedido->FieldByName("RESTANTE_MIX_PRODUTO")->SetAsFloat(10);
    ui.ExpectMessage(pergunta, mrNo);
    EXPECT_THROW(mix->btnCalcularClick(calcular), EAbort);
    EXPECT_EQ(Item5("VALOR_UNITARIO"), Variant(54));
    ui.ExpectMessage(pergunta, mrYes);
    mix->btnCalcularClick(calcular);
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(gravado, 2);
    EXPECT_FALSE(alterando);
    EXPECT_DOUBLE_EQ(D->Pedido->FieldByName("RESTANTE_MIX_PRODUTO")->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(D->Pedido->FieldByName("QUANTIDADE_PREVISTA")->AsFloat(),
                     std::round(D->Itens->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat()));
    EXPECT_EQ(Item5("VALOR_UNITARIO"), Variant(51.2345));
}

}  // namespace
