// Closing and reopening without the form (TFechamentoPedido), on order 1003 (open, one item): the close
// stores the order closed and marks the row; its refusals leave the order open; reopening stores it open
// again and enables what a reopened order may change; the close button closes the form after a close.
#include "framework/Dados.h"
#include "order_detail/detalhe/FechamentoPedido.h"
#include "tests/order_detail/ParteDoDetalhe.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

namespace {

// What closing asks of the detail, answered as the test sets it.
class DetalheDeTeste : public TDetalheDoFechamento {
  public:
    TQuery* pedido = nullptr;
    TQuery* itens = nullptr;
    TVeredito limite;
    bool filhos = false;
    int minimos = 0, precosMinimos = 0, mostrado = 0, itensAbertos = 0;

    TQuery* PedidoDoDetalhe() const override { return pedido; }
    void SalvaEVoltaAEditar() override {
        if (dados::EmEdicao(pedido)) pedido->Post();
        dados::AplicaAlteracoes(pedido);  // as the record editor saves
        pedido->CommitUpdates();
        pedido->Edit();
    }
    void AbreItens() override { ++itensAbertos; }
    void ValidaPedidoMinimoAoFechar() override { ++minimos; }
    bool QtdeNegociadaMix() const override { return false; }
    bool ProducaoSobEncomenda() const override { return false; }
    bool PossuiPedidosFilhos() override { return filhos; }
    void AtualizaPrecoMinimoItens() override { ++precosMinimos; }
    void MostraFechamento() override { ++mostrado; }
};

class Fechamento : public ParteDoDetalhe {
  protected:
    Fechamento() {
        c.Detalhe = Dono.Get();
        c.cxGridItens = Controle<TcxGrid>("cxGridItens");
        c.Panel2 = Controle<TPanel>("Panel2");
        c.pnlDataEntrega = Controle<TPanel>("pnlDataEntrega");
        dataEntrega = Cria<TCheckBox>(Dono.Get(), c.pnlDataEntrega.Get(), "CheckBox1");
        dataEntrega->SetChecked(true);
        c.CheckBox1 = dataEntrega;
        c.B_FecharPedido = Controle<TSpeedButton>("B_FecharPedido");
        c.tabRemessaContaOrdem = Controle<TTabSheet>("tabRemessaContaOrdem");
        c.tabRemessaContaOrdem->SetTabVisible(false);
        c.edtQuantidadePrevista = Controle<TDBEdit>("edtQuantidadePrevista");
        c.btnCalcular = Controle<TButton>("btnCalcular");
        c.Q_ItemDistribuicaoRede = New<TQuery>(Dono.Get());
        c.Q_BuscaSituacao = New<TQuery>(Dono.Get());
        auto* especie = New<TQuery>(Dono.Get());
        especie->SetDatabaseName("Data_Base");
        especie->SQL().SetText(
            "SELECT TIPO, ID_INTEGRACAO_API, TIPO_INTEGRACAO_API, ID_AUTO_TEXTO_INTEGRACAO FROM "
            "TORVA_FIN.ESPECIE_COBRANCA "
            "WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA");
        c.Q_EspecieCobranca = especie;
        Itens(
            "SELECT 5 SEQUENCIAL_ITEM_PEDIDO, 0 TOTAL_PRODUTO_ENCOMENDA, 50 TOTAL_QUANTIDADE_ITEM FROM DUAL");
        detalhe.pedido = Pedido("");
        detalhe.pedido->Edit();
        parte = New<TFechamentoPedido>(
            Dono.Get(), detalhe, Estado, c, [this] { return detalhe.limite; }, link);
    }
    void Itens(const String& Sql) {
        c.Q_Item_Pedido = Consulta(Sql);
        detalhe.itens = c.Q_Item_Pedido;
    }
    int Fechado() {
        return dados::Inteiro(Value("SELECT FECHADO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3"));
    }

    TControlesFechamento c;
    TCheckBox* dataEntrega = nullptr;
    DetalheDeTeste detalhe;
    TLinkPagamentoPedido link;
    TComponentRef<TFechamentoPedido> parte;
};

TEST_F(Fechamento, AnOrderWithItemsIsStoredClosed) {
    c.btnCalcular->SetEnabled(true);
    parte->FecharPedido();
    EXPECT_EQ(Fechado(), 1);
    EXPECT_EQ(Value("SELECT SITUACAO_PRODUCAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsString(),
              "ES");
    EXPECT_EQ(detalhe.pedido->FieldByName("FECHADO")->AsInteger(), 1);
    EXPECT_EQ(c.B_FecharPedido->Caption(), "&Reabrir");
    EXPECT_FALSE(c.btnCalcular->Enabled());
    EXPECT_FALSE(Estado.AvisaPedidoMinimo);
    EXPECT_EQ(detalhe.precosMinimos, 1);
}

// Each refusal is told with its text and leaves the order open; the minimum prices are read again and
// the minimum order's message no longer applies either way.
TEST_F(Fechamento, ARefusedCloseLeavesTheOrderOpen) {
    struct Caso {
        const char* nome;
        const char* itens;
        TVeredito limite;
        String mensagem;
    } casos[] = {
        {"without items", "SELECT 5 SEQUENCIAL_ITEM_PEDIDO FROM DUAL WHERE 1 = 0", std::nullopt,
         "Atenção! É Necessário informar os itens do pedido."},
        {"above the customer's limit",
         "SELECT 5 SEQUENCIAL_ITEM_PEDIDO, 0 TOTAL_PRODUTO_ENCOMENDA, 50 TOTAL_QUANTIDADE_ITEM FROM DUAL",
         TRecusa{"Limite de crédito excedido.", mtWarning, ""}, "Limite de crédito excedido."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Itens(caso.itens);
        parte = New<TFechamentoPedido>(
            Dono.Get(), detalhe, Estado, c, [this] { return detalhe.limite; }, link);
        detalhe.limite = caso.limite;
        Estado.AvisaPedidoMinimo = true;
        const int precos = detalhe.precosMinimos;
        ui.ExpectMessage(caso.mensagem);
        EXPECT_THROW(parte->FecharPedido(), EAbort);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Fechado(), 0);
        EXPECT_EQ(c.B_FecharPedido->Caption(), "");
        EXPECT_EQ(detalhe.precosMinimos, precos + 1);
        EXPECT_FALSE(Estado.AvisaPedidoMinimo);
    }
    EXPECT_EQ(detalhe.itensAbertos, 1);  // the empty items were opened again once
}

// The close button checks the minimum order, creates the card order's payment link first, closes and
// closes the form.
TEST_F(Fechamento, TheCloseButtonClosesTheOrderAndTheForm) {
    std::vector<String> links;
    link.Criar = [&](const String& Pedido) {
        links.push_back(Pedido);
        return TRespostaLinkPagamento{"OK",
                                      "L-1",
                                      "https://c.io/1",
                                      {{"ID_LINK", "L-1"},
                                       {"URL_LINK", "https://c.io/1"},
                                       {"SITUACAO", "E"},
                                       {"CARTAO_SITUACAO", "P"}}};
    };
    int fechamentos = 0;
    Dono->OnClose = [&](TObject*, TCloseAction&) { ++fechamentos; };
    c.B_FecharPedido->SetCaption("&Fechar");
    parte->B_FecharPedidoClick(c.B_FecharPedido.Get());
    EXPECT_EQ(detalhe.minimos, 1);
    EXPECT_EQ(Fechado(), 1);
    EXPECT_EQ(fechamentos, 1);
    EXPECT_EQ(detalhe.mostrado, 1);
    EXPECT_EQ(links, std::vector<String>{"3"});
}

// Reopening stores the order open, to be validated again, and enables what the order may change; a
// child order only its delivery date.
TEST_F(Fechamento, AReopenedOrderIsTypedAgain) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    for (const bool filho : {false, true}) {
        SCOPED_TRACE(filho ? "a child order" : "an order");
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, SEQUENCIAL_PEDIDO_ORIGEM = :O WHERE SEQUENCIAL_PEDIDO = 3",
            {{"O", filho ? Variant(1) : Variant()}});
        detalhe.pedido = Pedido("");
        detalhe.pedido->Edit();
        c.cxGridItens->SetEnabled(false);
        dataEntrega->SetEnabled(false);
        c.B_FecharPedido->SetCaption("&Reabrir");
        Estado.AvisaPedidoMinimo = false;
        parte->B_FecharPedidoClick(c.B_FecharPedido.Get());
        EXPECT_EQ(Fechado(), 0);
        EXPECT_EQ(dados::Inteiro(
                      Value("SELECT REVALIDAR_PEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3")),
                  1);
        EXPECT_EQ(detalhe.pedido->FieldByName("FECHADO")->AsInteger(), 0);
        EXPECT_EQ(c.B_FecharPedido->Caption(), "&Fechar");
        EXPECT_TRUE(Estado.AvisaPedidoMinimo);
        EXPECT_EQ(c.cxGridItens->Enabled(), !filho);
        EXPECT_TRUE(dataEntrega->Enabled());
        detalhe.pedido->Cancel();
        Exec("UPDATE TORVA_VEN.PEDIDO SET REVALIDAR_PEDIDO = 0 WHERE SEQUENCIAL_PEDIDO = 3");
    }
}

// An order not being edited is not reopened: the button only takes its caption back.
TEST_F(Fechamento, AnOrderNotEditedIsNotReopened) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    detalhe.pedido = Pedido("");
    c.B_FecharPedido->SetCaption("&Reabrir");
    Estado.AvisaPedidoMinimo = false;
    parte->ReabrirPedido();
    EXPECT_EQ(Fechado(), 1);
    EXPECT_EQ(c.B_FecharPedido->Caption(), "&Fechar");
    EXPECT_TRUE(Estado.AvisaPedidoMinimo);
}

}  // namespace
