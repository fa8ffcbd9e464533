// The order's items as a part of their own, on a stand-in for the detail: a new item's refusal and
// defaults, the item validation on a post (a refusal leaves the item and the order as they were; an
// accepted item changes the order's value and is written), a deleted item taking its value and its own
// rows with it, the price row of a product and the price ceiling.
#include <map>

#include "order_detail/detalhe/ConsultasDoCliente.h"
#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "order_detail/detalhe/ItensDoPedido.h"
#include "tests/order_detail/DetalheDuplo.h"
#include "ui/Buttons.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

namespace {

class ItensDoPedido : public ParteDosItens {
  protected:
    ItensDoPedido() : ParteDosItens(3, "CAST(2700 AS NUMBER(15,2)) VALOR_TOTAL") {
        auto* atualiza = New<TUpdateSQL>(D.get());
        atualiza->DeleteSQL().SetText(
            "DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO");
        D->Itens->SetUpdateObject(atualiza);
        auto consulta = [this](const char* Nome, const String& Sql = "") {
            return dados::CriaQuery(D.get(), Nome, Sql);
        };
        nota = New<TPanel>(D.get());
        nota->SetVisible(false);
        itens = New<TItensDoPedido>(
            D.get(), *D,
            TDetalheDosItens{
                .Grava = [this] { ++chamadas["Grava"]; },
                .AbreItens = [this] { D->AbreItens(); },
                .AlterarPedido = [] { return true; },
                .VisualizaDescontos = [] {},
                .AtualizaCreditoCliente = [this] { ++chamadas["AtualizaCreditoCliente"]; },
                .PedeNovaAtualizacaoCredito = [this] { ++chamadas["PedeNovaAtualizacaoCredito"]; },
                .LimitesDoCliente =
                    [this](double Pendente, bool) {
                        pendentes.push_back(Pendente);
                        return TVeredito();
                    },
                .HabilitaCondicaoPagamento = [this] { ++chamadas["HabilitaCondicaoPagamento"]; },
                .AtualizaRestanteMix = [] {},
                .AtualizaPrecoMinimoItens = [this] { ++chamadas["AtualizaPrecoMinimoItens"]; },
                .PrecoMinimoItem = [](dados::Chave) { return 0.0; }},
            TEstadoDosItens{.Detalhe = estado,
                            .AlterandoItem = alterando,
                            .CategoriaAceita = categoria,
                            .LimiteItens = limiteItens,
                            .CodigoPaisEmpresa = pais,
                            .TotalItensNota = totalNota,
                            .ExigePedidoCompraXML = exigeXml,
                            .ExigeQtdeAuxiliar = exigeAuxiliar,
                            .AdiaPrecoMinimo = adia,
                            .Linha = linha,
                            .ProdutoAnterior = anterior,
                            .IndiceDolar = indiceDolar},
            TControlesItens{
                .UpdQ_Item_Pedido = atualiza,
                .Q_UpdateItemPedido = consulta("Q_UpdateItemPedido"),
                .Q_PPL_TABELA_PRECO = consulta("Q_PPL_TABELA_PRECO"),
                .Q_CALCULA_FATOR = consulta("Q_CALCULA_FATOR"),
                .Q_TipoComissao = consulta("Q_TipoComissao"),
                .Q_Valor = consulta("Q_Valor"),
                .Q_VerificaExpedicao = consulta("Q_VerificaExpedicao"),
                .Q_Credito_Cliente = consulta("Q_Credito_Cliente"),
                .Q_Peso = consulta("Q_Peso",
                                   "SELECT SUM(QUANTIDADE) PESO_BRUTO FROM TORVA_VEN.ITEM_PEDIDO WHERE "
                                   "SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                .Q_Categoria = consulta("Q_Categoria", consultas_detalhe::Categoria),
                .pnlNotaDevolucao = nota,
                .B_Adiciona = New<TSpeedButton>(D.get()),
                .B_Altera = New<TSpeedButton>(D.get()),
                .edtQuantidadePrevista = New<TEdit>(D.get()),
                .InicioDoCabecalho = {}});
        D->AbreItens();
    }
    void PedidoCom(const char* Coluna, const Variant& Valor) {
        D->Pedido->Edit();
        D->Pedido->FieldByName(Coluna)->SetValue(Valor);
        D->Pedido->Post();
    }
    double ValorDoPedido() { return D->Pedido->FieldByName("VALOR_TOTAL")->AsFloat(); }
    TEstadoDoDetalhe estado;
    bool alterando = false, categoria = true, adia = false;
    Integer limiteItens = 0, exigeXml = 0, exigeAuxiliar = 0;
    dados::Chave pais = 1058, linha = 0, anterior = 0, indiceDolar = 0;
    double totalNota = 0;
    TPanel* nota = nullptr;
    TItensDoPedido* itens = nullptr;
    std::map<String, int> chamadas;
    std::vector<double> pendentes;
};

// A customer blocked at the registry takes no new item; otherwise a new item gets its key from the
// sequence, the order's key and the defaults, shipped by load list unless the return invoice is asked.
TEST_F(ItensDoPedido, ANewItemsRefusalAndDefaults) {
    PedidoCom("SITUACAO_SINTEGRA", "B");
    ui.ExpectMessage("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz");
    EXPECT_THROW(D->Itens->Append(), EAbort);
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(D->Itens->State(), dsBrowse);
    PedidoCom("SITUACAO_SINTEGRA", "F");
    for (const auto& [pedeNota, modo] : {std::pair{false, "L"}, std::pair{true, "B"}}) {
        nota->SetVisible(pedeNota);
        D->Itens->Append();
        EXPECT_GT(D->Itens->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat(), 5);
        EXPECT_EQ(D->Itens->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), 3);
        EXPECT_EQ(D->Itens->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString(), "U");
        EXPECT_EQ(D->Itens->FieldByName("DESCONTO")->AsFloat(), 0);
        EXPECT_EQ(D->Itens->FieldByName("MODO_EMBARQUE")->AsString(), modo);
        D->Itens->Cancel();
    }
}

// A refused item stays in edit and the order's value as it was; an accepted one adds what it changes
// to the order's value, is written, and the detail's credit and payment condition follow.
TEST_F(ItensDoPedido, TheValidationOnThePost) {
    D->Itens->Edit();
    D->Itens->FieldByName("QUANTIDADE")->SetAsFloat(0);
    ui.ExpectMessage("Valor inválido para o campo quantidade.\rValor informado: 0");
    EXPECT_THROW(D->Itens->Post(), EAbort);
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(D->Itens->State(), dsEdit);
    EXPECT_DOUBLE_EQ(ValorDoPedido(), 2700);
    D->Itens->FieldByName("QUANTIDADE")->SetAsFloat(40);
    D->Itens->FieldByName("VALOR_TOTAL")->SetAsFloat(2160);
    D->Itens->Post();
    EXPECT_DOUBLE_EQ(ValorDoPedido(), 2700 - 540);
    EXPECT_EQ(Value("SELECT QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 5"),
              Variant(40));
    EXPECT_EQ(chamadas["HabilitaCondicaoPagamento"], 1);
    EXPECT_GE(chamadas["PedeNovaAtualizacaoCredito"], 1);
    EXPECT_GE(chamadas["AtualizaCreditoCliente"], 1);
    SemErros();
}

// A deleted item takes its value off the order and its boxes, pallets and shipping criteria with it.
TEST_F(ItensDoPedido, ADeletedItemTakesItsValueAndItsRows) {
    Exec(
        "INSERT INTO TORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO) VALUES (77, 5)");
    D->Itens->Delete();
    EXPECT_DOUBLE_EQ(ValorDoPedido(), 0);
    EXPECT_EQ(anterior, 3);  // the deleted item's product
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 5").AsInteger(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.CRITERIO_EXPEDICAO WHERE SEQUENCIAL_ITEM_PEDIDO = 5")
                  .AsInteger(),
              0);
    EXPECT_EQ(chamadas["HabilitaCondicaoPagamento"], 1);
    EXPECT_EQ(chamadas["Grava"], 1);  // the order, edited by the delete, saved with it
}

// The server's price row of product 3 on table 2 for the order; a price above the maximum is refused.
TEST_F(ItensDoPedido, ThePriceRowAndTheCeiling) {
    TDataSet* preco =
        itens->AbrePrecoTabela(2, 3, 1, 102, 2, 1, 2, 10, 2, 0, 0, 50, 5, 0, EncodeDate(2024, 3, 15));
    ASSERT_FALSE(preco->IsEmpty());
    EXPECT_GT(preco->FieldByName("PRECO_TABELA")->AsFloat(), 0);
    EXPECT_NO_THROW(itens->ValidaPrecoMaximo(10, 0, 0, 10));
    ui.ExpectMessage("O valor máximo permitido é de R$ 10,0000");
    EXPECT_THROW(itens->ValidaPrecoMaximo(10.5, 0, 0, 10), EAbort);
    EXPECT_TRUE(ui.AllMessagesShown());
}

}  // namespace
