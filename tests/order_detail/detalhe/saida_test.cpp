// Leaving the order detail without the form (TSaidaDoDetalhe): the close question, the automatic close
// of an order a load list holds, the customer's purchase order a save demands, and an order a transfer
// order made.
#include "order_detail/detalhe/SaidaDoDetalhe.h"
#include "tests/order_detail/ParteDoDetalhe.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"

namespace {

class Saida : public ParteDoDetalhe {
  protected:
    Saida() {
        c.Detalhe = Dono.Get();
        c.B_FecharPedido = Controle<TSpeedButton>("B_FecharPedido");
        c.B_FecharPedido->SetCaption("&Fechar");
        c.B_FecharPedido->OnClick = [this](TObject*) { ++fechou; };
        c.B_Sair = Controle<TSpeedButton>("B_Sair");
        c.Q_Item_Pedido = Consulta("SELECT 5 SEQUENCIAL_ITEM_PEDIDO FROM DUAL");
        parte = New<TSaidaDoDetalhe>(Dono.Get(), Estado, gravando, c,
                                     TDetalheDaSaida{
                                         .Pedido = [this] { return pedido; },
                                         .ValidaPedidoMinimoEspecie =
                                             [this] {
                                                 ++minimos;
                                                 return minimoPassa;
                                             },
                                         .ExigePedidoCompraXML = [this] { return exigePedidoCliente; },
                                         .SaiDoPedidoCliente = [] {},
                                     });
    }

    TControlesSaida c;
    TQuery* pedido = nullptr;
    TComponentRef<TSaidaDoDetalhe> parte;
    bool gravando = false;
    int fechou = 0;   // clicks of the close button
    int minimos = 0;  // minimum order checks
    bool minimoPassa = true;
    bool exigePedidoCliente = false;
};

// Without an order nothing is asked; a closed order closes by the state's PermiteFechar alone; an open
// one asks the minimum order value first.
TEST_F(Saida, TheCloseQuestionGoesByTheOrdersState) {
    bool pode = true;
    parte->FormCloseQuery(pode);
    EXPECT_TRUE(pode);
    EXPECT_TRUE(Estado.Saindo);
    EXPECT_TRUE(gravando);
    EXPECT_EQ(minimos, 0);

    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    pedido = Pedido("");
    Estado.PermiteFechar = false;
    parte->FormCloseQuery(pode);
    EXPECT_FALSE(pode);
    EXPECT_EQ(minimos, 0);

    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 3");
    pedido = Pedido("");
    Estado.PermiteFechar = true;
    pode = false;
    minimoPassa = false;
    parte->FormCloseQuery(pode);
    EXPECT_FALSE(pode);  // the minimum's question kept the form open
    minimoPassa = true;
    parte->FormCloseQuery(pode);
    EXPECT_TRUE(pode);
    EXPECT_EQ(minimos, 2);
}

// The order another user put on a load list is closed by the close button, once it is the order shown
// and still open; the row is put in edit for the close.
TEST_F(Saida, AnOrderALoadListHoldsIsClosedAtOnce) {
    struct Caso {
        const char* nome;
        bool naLista;
        const char* legenda;
        bool exibido;
        int fecha;
    } casos[] = {
        {"on a load list", true, "&Fechar", true, 1},
        {"on no load list", false, "&Fechar", true, 0},
        {"already closed", true, "&Reabrir", true, 0},
        {"not the order shown", true, "&Fechar", false, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 3");
        pedido = caso.exibido ? Pedido("") : Pedido("", 2);
        parte->GuardaPedidoExibido();
        pedido = Pedido("");
        if (caso.naLista)
            Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
        c.B_FecharPedido->SetCaption(caso.legenda);
        fechou = 0;
        parte->ValidaFecharAutomatico();
        EXPECT_EQ(fechou, caso.fecha);
        EXPECT_EQ(pedido->State() == dsEdit, caso.fecha == 1);
        pedido->Cancel();
    }
}

TEST_F(Saida, TheShownOrderIsTheListsRowWhenShown) {
    EXPECT_FALSE(parte->ChaveDaLinha());
    pedido = Pedido("");
    EXPECT_EQ(parte->ChaveDaLinha(), std::optional<Int64>(3));
    EXPECT_FALSE(parte->MostraOPedidoExibido());
    parte->GuardaPedidoExibido();
    EXPECT_TRUE(parte->MostraOPedidoExibido());
    pedido = Pedido("", 2);
    EXPECT_FALSE(parte->MostraOPedidoExibido());
}

// Where the company demands the customer's purchase order, an order with items is saved only with one
// ("S/N" is none); the refusal keeps the form open.
TEST_F(Saida, ASaveDemandsTheCustomersPurchaseOrder) {
    const String recusa =
        "Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!";
    pedido = Pedido("");  // order 1003: "S/N"
    EXPECT_TRUE(parte->ValidaPedidoCliente());

    exigePedidoCliente = true;
    gravando = true;
    ui.ExpectMessage(recusa);
    EXPECT_THROW(parte->ValidaPedidoCliente(), EAbort);
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_FALSE(Estado.PermiteFechar);
    EXPECT_FALSE(Estado.Saindo);
    EXPECT_FALSE(gravando);

    pedido->Edit();
    pedido->FieldByName("PEDIDO_CLIENTE")->SetAsString("OC-77");
    EXPECT_TRUE(parte->ValidaPedidoCliente());
    EXPECT_TRUE(Estado.PermiteFechar);
    EXPECT_TRUE(Estado.Saindo);
    pedido->Cancel();

    // an order without items saves without one
    c.Q_Item_Pedido = Consulta("SELECT 5 SEQUENCIAL_ITEM_PEDIDO FROM DUAL WHERE 1 = 0");
    TComponentRef<TSaidaDoDetalhe> semItens =
        New<TSaidaDoDetalhe>(Dono.Get(), Estado, gravando, c,
                             TDetalheDaSaida{.Pedido = [this] { return pedido; },
                                             .ValidaPedidoMinimoEspecie = [] { return true; },
                                             .ExigePedidoCompraXML = [] { return true; },
                                             .SaiDoPedidoCliente = [] {}});
    EXPECT_TRUE(semItens->ValidaPedidoCliente());
}

// An order a transfer order made is only shown: the form is disabled but for leaving, and says so.
TEST_F(Saida, AnOrderATransferOrderMadeIsOnlyShown) {
    auto* campo = Controle<TDBEdit>("DBEdit4");
    auto* botao = Controle<TSpeedButton>("B_Cliente");
    parte->VerificaOrdemTransferencia(3);
    EXPECT_FALSE(Estado.GeradoPorTransferencia);
    parte->BloqueiaPedidoTransferencia();
    EXPECT_FALSE(campo->ReadOnly());
    EXPECT_TRUE(botao->Enabled());

    Exec(
        "INSERT INTO TORVA_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, CODIGO_EMPRESA_ORIGEM, "
        "CODIGO_EMPRESA_DESTINO, TRANSF_SEQUENCIAL_PEDIDO) VALUES (1, 1, 2, 3)");
    parte->VerificaOrdemTransferencia(3);
    EXPECT_TRUE(Estado.GeradoPorTransferencia);
    c.B_Sair->SetEnabled(false);
    ui.ExpectMessage(
        "Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido visualizar os dados");
    parte->BloqueiaPedidoTransferencia();
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_TRUE(campo->ReadOnly());
    EXPECT_FALSE(botao->Enabled());
    EXPECT_TRUE(c.B_Sair->Enabled());
}

}  // namespace
