// A mix order's minimum prices and planned quantity as a part of their own, on a stand-in for the
// detail whose price lookup answers one price row: the minimum price kept per item, the quantity still
// missing, and "Calcular", which reprices the items at their minimum.
#include <algorithm>
#include <cmath>
#include <map>

#include "order_detail/comum/DetalheDoItem.h"
#include "order_detail/detalhe/MixDoPedido.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "tests/order_detail/DetalheDuplo.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

namespace {

using dados::Inteiro;
using dados::Real;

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
    // The server's price lookup answers every item the price row of the stand-in and tells what it was
    // asked (the refresh of the minimum prices asks the server, not the detail).
    void PrecoNoServidor() {
        const auto colunas = host().db().FindRoutine("TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO")->Columns;
        host().db().RegisterTableFunction(
            "TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", colunas,
            [this, colunas](ora::Session&, std::span<const Variant> a) {
                perguntas.push_back({Inteiro(a[1]), a[12].AsFloat(), Inteiro(a[13])});
                ora::Row r(colunas.size(), Variant(Null));
                for (size_t c = 0; c < colunas.size(); ++c)
                    if (colunas[c].Name == "PRECO_MINIMO") r[c] = 51.2345;
                return std::vector<ora::Row>{r};
            });
    }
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
    PrecoNoServidor();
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

// The minimum prices of an order of several items (one with a table of its own, a unit item, a shipped
// one, a cancelled one, a product without a price on the order's table) are those each item's own
// price lookup gives, for the item's quantity and in a mix: the server's lookup, and one whose price
// tells every argument it was given.
TEST_F(MixDoPedido, EveryItemsMinimumPriceIsTheOneItsOwnLookupGives) {
    Exec("UPDATE TORVA_VEN.ITEM_PRECO SET FATOR = 2.5 WHERE SEQUENCIAL_ITEM_PRECO = 8");
    Exec("DELETE FROM TORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_ITEM_PRECO = 13");  // product 5 on table 2
    Exec("UPDATE TORVA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 5 WHERE SEQUENCIAL_PEDIDO = 3");
    for (const char* item :
         {"901, 3, 1, 10, 'P', NULL, 0, NULL, NULL", "902, 3, 2, 4, 'U', 1, 0, NULL, NULL",
          "903, 3, 4, 30, 'P', NULL, 1, 7, NULL", "904, 3, 1, 3, 'P', NULL, 0, NULL, 'CANCELADO'",
          "905, 3, 5, 2, 'P', NULL, 0, NULL, NULL"})
        Exec(String("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                    "SEQUENCIAL_PRODUTO, QUANTIDADE, TIPO_UNIDADE_MEDIDA, SEQUENCIAL_TABELA_PRECO, EXPEDIDO, "
                    "QUANTIDADE_EXPEDIDO, ROTULO, VALOR_UNITARIO, MODO_EMBARQUE) VALUES (") +
             item + ", 50, 'C')");
    D->Pedido->Close();
    D->Pedido->Open();
    D->AbreItens();
    ASSERT_EQ(D->Itens->RecordCount(), 6);
    // What the lookup of each item gives, asked item by item as the grid's rows hold it.
    auto porItem = [this] {
        std::map<dados::Chave, double> r;
        TQuery* it = D->Itens;
        auto pedido = [this](const char* c) {
            return Variant(dados::ChaveDe(D->Pedido->FieldByName(c)).value_or(0));
        };
        auto chave = [it](const char* c) { return Variant(dados::ChaveDe(it->FieldByName(c)).value_or(0)); };
        for (it->First(); !it->Eof(); it->Next()) {
            const double prevista = D->Pedido->FieldByName("QUANTIDADE_PREVISTA")->AsFloat();
            const double total = it->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat();
            const double quantidade =
                negociaMix ? std::max(prevista, total) : it->FieldByName("QUANTIDADE_ITEM_FATOR")->AsFloat();
            auto q = dados::Abre(regras::SqlPrecoTabela,
                                 {{"SEQ_TABELA_PRECO", chave("SEQUENCIAL_TABELA_PRECO")},
                                  {"SEQ_PRODUTO", chave("SEQUENCIAL_PRODUTO")},
                                  {"CODIGO_EMPRESA", pedido("CODIGO_EMPRESA")},
                                  {"CODIGO_CLIENTE", pedido("CODIGO_CLIENTE")},
                                  {"SEQ_CONDICAO_PAGAMENTO", pedido("SEQUENCIAL_CONDICAO_PAGAMENTO")},
                                  {"DATA", Variant(D->Pedido->FieldByName("DATA_EMISSAO")->AsDateTime())},
                                  {"SEQUENCIAL_LINHA", chave("SEQUENCIAL_LINHA")},
                                  {"SEQUENCIAL_REGIAO_VENDA", pedido("SEQUENCIAL_REGIAO_VENDA")},
                                  {"CODIGO_REPRESENTANTE", pedido("CODIGO_REPRESENTANTE")},
                                  {"SEQ_ESPECIE_COBRANCA", pedido("ID_ESPECIE_COBRANCA")},
                                  {"ID_SECAO_COMERCIAL", pedido("ID_SECAO_COMERCIAL")},
                                  {"PESO", Variant(0.0)},
                                  {"QUANTIDADE_PREVISTA", Variant(quantidade)},
                                  {"SEQUENCIAL_ITEM_PEDIDO", chave("SEQUENCIAL_ITEM_PEDIDO")},
                                  {"ID_CAMPANHA_FIFO", chave("ID_CAMPANHA_FIFO")}});
            r[*dados::ChaveDe(it->FieldByName("SEQUENCIAL_ITEM_PEDIDO"))] =
                q->IsEmpty() ? 0 : Real(q->FieldByName("PRECO_MINIMO")->Value());
        }
        it->First();
        return r;
    };
    auto confere = [&](const char* Caso) {
        for (const bool negocia : {false, true}) {
            negociaMix = negocia;
            const std::map<dados::Chave, double> esperado = porItem();
            mix->AtualizaPrecoMinimoItens();
            for (const auto& [item, preco] : esperado)
                EXPECT_DOUBLE_EQ(mix->PrecoMinimoItem(item), preco)
                    << Caso << " mix " << negocia << " item " << item;
        }
    };
    confere("the server's lookup");
    EXPECT_GT(mix->PrecoMinimoItem(901), 0);
    EXPECT_EQ(mix->PrecoMinimoItem(905), 0);  // no price on the order's table
    // A lookup whose price is its arguments (all but the order's, the same for every item), and that
    // has no row for product 5.
    const auto colunas = host().db().FindRoutine("TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO")->Columns;
    host().db().RegisterTableFunction("TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", colunas,
                                      [colunas](ora::Session&, std::span<const Variant> a) {
                                          if (Inteiro(a[1]) == 5) return std::vector<ora::Row>{};
                                          auto n = [&a](size_t i) {
                                              return a[i].IsNull() ? -1.0 : a[i].AsFloat();
                                          };
                                          ora::Row r(colunas.size(), Variant(Null));
                                          for (size_t c = 0; c < colunas.size(); ++c)
                                              if (colunas[c].Name == "PRECO_MINIMO")
                                                  r[c] = n(0) * 1e7 + n(1) * 1e6 + n(6) * 1e5 + n(11) * 1e4 +
                                                         n(12) + n(13) * 1e-3 + n(14) * 1e-6;
                                          return std::vector<ora::Row>{r};
                                      });
    confere("a lookup that tells its arguments");
}

}  // namespace
