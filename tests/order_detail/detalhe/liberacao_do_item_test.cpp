// The price release of the detail's current item as a part of its own, on a stand-in for the detail
// that owns a stand-in for the hidden release list: the release found for the item's conditions (the
// one tied to the item first) or a new one filled from the item, the mix refusal, and the items read
// again afterwards, also when the release fails.
#include <optional>

#include "framework/Abridor.h"
#include "order_detail/comum/ListaLiberacaoPreco.h"
#include "order_detail/detalhe/LiberacaoDoItem.h"
#include "tests/order_detail/DetalheDuplo.h"

namespace {

// The release list as the release reads it: what it was asked to show, find and open.
class TListaDupla : public TComponent, public TListaLiberacaoPreco {
  public:
    using TComponent::TComponent;
    void MostraLiberacoesDaEmpresa(const Variant& Empresa) override { empresa = Empresa; }
    bool LocalizaLiberacao(const Variant& Id) override {
        procurada = Id;
        return mostra;
    }
    void AlteraLiberacao(const TLiberacaoTelaPedido& Item, const regras::TOfertaLiberacao&) override {
        Abre(Item, true);
    }
    void NovaLiberacao(const TLiberacaoTelaPedido& Item, const regras::TOfertaLiberacao&) override {
        Abre(Item, false);
    }

    Variant empresa, procurada;
    bool mostra = true, falha = false;
    std::optional<TLiberacaoTelaPedido> aberta;
    bool alterada = false;

  private:
    void Abre(const TLiberacaoTelaPedido& Item, bool Alterada) {
        aberta = Item;
        alterada = Alterada;
        if (falha) throw Exception("O editor falhou.");
    }
};

class LiberacaoDoItem : public ParteDosItens {
  protected:
    LiberacaoDoItem()
        : ParteDosItens(3,
                        "'001' NUMERO_TABELA, 'I' TIPO_QTDE_NEGOCIADA, '002' CODIGO_CONDICAO_PAGAMENTO, 1003 "
                        "CODIGO_ENTIDADE_CLIENTE, 10 CODIGO_ENTIDADE_REPRESENTANTE, CAST(0 AS NUMBER(15,3)) "
                        "RESTANTE_MIX_PRODUTO") {
        consulta = dados::CriaQuery(D.get(), "Q_LiberacaoPreco", "");
        liberacao = New<TLiberacaoDoItem>(D.get(), *D, TControlesLiberacao{.Q_LiberacaoPreco = consulta});
        lista = New<TListaDupla>(D.get());
        D->AbreItens();
    }
    void InsereLiberacao(int Id, const char* Item) {
        Exec(
            String(
                "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, "
                "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, "
                "SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, PESO_MINIMO_LIBERACAO, "
                "SEQUENCIAL_ITEM_PEDIDO) VALUES (:1, 102, 1, 10, 2, 2, 3, 54, 52, "
                "TO_DATE('15/03/2024', 'DD/MM/YYYY'), 0, ") +
                Item + ")",
            {{"1", Id}});
    }
    TQuery* consulta = nullptr;
    TLiberacaoDoItem* liberacao = nullptr;
    TListaDupla* lista = nullptr;
};

// Without a release for its conditions the item opens a new one filled from the item and the order.
TEST_F(LiberacaoDoItem, ANewReleaseIsFilledFromTheItem) {
    liberacao->btnLiberarPrecoVendaClick(nullptr);
    ASSERT_TRUE(lista->aberta);
    EXPECT_FALSE(lista->alterada);
    EXPECT_EQ(lista->empresa, Variant(1));
    const TLiberacaoTelaPedido& r = *lista->aberta;
    EXPECT_EQ(r.CODIGO_CLIENTE, 1003);
    EXPECT_EQ(r.CODIGO_EMPRESA, 1);
    EXPECT_EQ(r.CODIGO_REPRESENTANTE, 10);
    EXPECT_EQ(r.SEQUENCIAL_TABELA_PRECO, 2);
    EXPECT_EQ(r.NUMERO_TABELA, "001");
    EXPECT_EQ(r.CODIGO_PRODUTO, 1003);
    EXPECT_DOUBLE_EQ(r.PRECO_LIBERADO, 54);
    EXPECT_DOUBLE_EQ(r.PESO_MINIMO_LIBERACAO, D->Itens->FieldByName("QUANTIDADE_ITEM_FATOR")->AsFloat());
    EXPECT_EQ(r.SEQUENCIAL_CONDICAO_PAGAMENTO, 2);
    EXPECT_EQ(r.CODIGO_CONDICAO_PAGAMENTO, "002");
    EXPECT_EQ(r.SEQUENCIAL_ITEM_PEDIDO, 5);
    EXPECT_TRUE(D->Itens->Active());
}

// The release tied to the item comes before a general one; one the list does not show opens as new.
TEST_F(LiberacaoDoItem, TheReleaseTiedToTheItemIsOpenedFirst) {
    InsereLiberacao(1, "NULL");
    InsereLiberacao(2, "5");
    liberacao->btnLiberarPrecoVendaClick(nullptr);
    EXPECT_EQ(lista->procurada, Variant(2));
    ASSERT_TRUE(lista->aberta);
    EXPECT_TRUE(lista->alterada);
    EXPECT_DOUBLE_EQ(lista->aberta->PRECO_LIBERADO, 54);
    EXPECT_EQ(lista->aberta->SEQUENCIAL_ITEM_PEDIDO, 0);  // only the price is handed over
    lista->mostra = false;
    liberacao->btnLiberarPrecoVendaClick(nullptr);
    EXPECT_FALSE(lista->alterada);
    EXPECT_EQ(lista->aberta->SEQUENCIAL_ITEM_PEDIDO, 5);
}

// A mix quantity left to place refuses the release; a failing editor still has the items read again.
TEST_F(LiberacaoDoItem, AMixQuantityLeftRefusesAndAFailureStillReadsTheItemsAgain) {
    D->Pedido->Edit();
    D->Pedido->FieldByName("RESTANTE_MIX_PRODUTO")->SetAsFloat(5);
    ui.ExpectMessage(
        "Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero");
    liberacao->btnLiberarPrecoVendaClick(nullptr);
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_FALSE(lista->aberta);
    D->Pedido->FieldByName("RESTANTE_MIX_PRODUTO")->SetAsFloat(0);
    lista->falha = true;
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 55 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    EXPECT_THROW(liberacao->btnLiberarPrecoVendaClick(nullptr), Exception);
    EXPECT_DOUBLE_EQ(D->Itens->FieldByName("VALOR_UNITARIO")->AsFloat(), 55);
}

// The hidden list is the detail's: made with it and freed with it.
TEST_F(LiberacaoDoItem, TheHiddenListIsMadeAndFreedWithTheDetail) {
    lista->Free();
    EXPECT_EQ(Proprio<TListaLiberacaoPreco>(D.get()), nullptr);
    liberacao->CriaLista();
    EXPECT_NE(Proprio<TListaLiberacaoPreco>(D.get()), nullptr);
    liberacao->LiberaLista();
    EXPECT_EQ(Proprio<TListaLiberacaoPreco>(D.get()), nullptr);
}

}  // namespace
