// The order's situation without the form (TSituacaoDoPedido): whether the order may change, its
// text's colour, and what it enables in each state, on order 1003 read with the columns the list adds.
#include "framework/Rotinas_BD.h"
#include "order_detail/detalhe/SituacaoDoPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "tests/order_detail/ParteDoDetalhe.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

namespace {

class Situacao : public ParteDoDetalhe {
  protected:
    Situacao() {
        c.Q_BuscaSituacao = New<TQuery>(Dono.Get());
        c.txtSituacaoPedido = Controle<TDBText>("txtSituacaoPedido");
        c.B_FecharPedido = Controle<TSpeedButton>("B_FecharPedido");
        c.CheckBox1 = Controle<TCheckBox>("CheckBox1");
        c.pnlDataEntrega = Controle<TPanel>("pnlDataEntrega");
        c.AdrockDBDateTimeEdit1 = Controle<TcxDBDateEdit>("AdrockDBDateTimeEdit1");
        c.b_representante = Controle<TSpeedButton>("b_representante");
        c.B_Cliente = Controle<TSpeedButton>("B_Cliente");
        c.ckbDistribuicaoRede = Controle<TCheckBox>("ckbDistribuicaoRede");
        c.Q_Cliente = New<TQuery>(Dono.Get());
        c.DBEdit9 = Controle<TDBEdit>("DBEdit9");
        c.b_secao = Controle<TSpeedButton>("b_secao");
        c.Q_Item_Pedido = New<TQuery>(Dono.Get());
        c.DBEdit5 = Controle<TDBEdit>("DBEdit5");
        c.B_TabelaPreco = Controle<TSpeedButton>("B_TabelaPreco");
        c.cxGridDistribuicaoRedeDBBTV = New<TcxGridDBBandedTableView>(Dono.Get());
        c.cxGridItens = Controle<TcxGrid>("cxGridItens");
        c.btnSituacaoPagamento = Controle<TButton>("btnSituacaoPagamento");
        c.DBMemo5 = Controle<TDBMemo>("DBMemo5");
        c.DBEdit11 = Controle<TDBEdit>("DBEdit11");
        c.B_EspeciePagamento = Controle<TSpeedButton>("B_EspeciePagamento");
        c.DBMemo1 = Controle<TDBMemo>("DBMemo1");
        c.DBMemo2 = Controle<TDBMemo>("DBMemo2");
        c.DBMemo3 = Controle<TDBMemo>("DBMemo3");
        B_Grava = Controle<TSpeedButton>("B_Grava");
        B_Sair = Controle<TSpeedButton>("B_Sair");
    }
    // The part on the order row with the list's columns Colunas.
    TSituacaoDoPedido& Parte(const String& Colunas) {
        pedido = Pedido(Colunas);
        parte = New<TSituacaoDoPedido>(Dono.Get(), Estado, especie, c,
                                       TDetalheDaSituacao{
                                           .Pedido = [this] { return pedido; },
                                           .Parametros = [] { return TParametrosVenda{}; },
                                           .PossuiPedidosFilhos = [this] { return filhos; },
                                           .PedidoDistribuicaoRede = [this] { return distribuicaoRede; },
                                           .HabilitaCondicaoPagamento = [] {},
                                           .MostraItemAtual = [] {},
                                           .Detalhe = Dono.Get(),
                                           .B_Grava = B_Grava,
                                           .B_Sair = B_Sair,
                                       });
        return *parte;
    }

    TControlesSituacao c;
    TSpeedButton* B_Grava = nullptr;
    TSpeedButton* B_Sair = nullptr;
    TQuery* pedido = nullptr;
    TComponentRef<TSituacaoDoPedido> parte;
    Integer especie = 0;
    bool filhos = false;
    bool distribuicaoRede = false;
};

// The list's columns of an open order; each case changes one.
String Colunas(const char* Situacao = "'Pendente'", const char* Condicao = "'ABERTO'",
               const char* Lacre = "NULL") {
    return String("CAST(") + Situacao + " AS VARCHAR2(20)) SITUACAO_PED, CAST(" + Condicao +
           " AS VARCHAR2(20)) CONDICAO_PEDIDO, CAST(" + Lacre + " AS VARCHAR2(20)) NUMERO_LACRE";
}

TEST_F(Situacao, AnOrderMayChangeOnlyWhileOpenAndNoChild) {
    struct Caso {
        const char* nome;
        const char* atualizacao;  // of the stored order, before it is read
        String colunas;
        bool filhos;
        bool altera;
    } casos[] = {
        {"open", nullptr, Colunas(), false, true},
        {"closed", "FECHADO = 1", Colunas(), false, false},
        {"a child order", "SEQUENCIAL_PEDIDO_ORIGEM = 1", Colunas(), false, false},
        {"re-invoiced", "PEDIDO_REFATURADO = 1", Colunas(), false, false},
        {"shown invoiced", nullptr, Colunas("'Faturado'"), false, false},
        {"invoiced", nullptr, Colunas("'Pendente'", "'FATURADO'"), false, false},
        {"cancelled", nullptr, Colunas("'Cancelado'", "'CANCELADO'"), false, false},
        {"a cancelled network parent", nullptr, Colunas("'Cancelado'", "'CANCELADO'"), true, true},
        {"sealed", nullptr, Colunas("'Pendente'", "'ABERTO'", "'L-1'"), false, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, SEQUENCIAL_PEDIDO_ORIGEM = NULL, PEDIDO_REFATURADO = 0 "
            "WHERE SEQUENCIAL_PEDIDO = 3");
        if (caso.atualizacao)
            Exec(String("UPDATE TORVA_VEN.PEDIDO SET ") + caso.atualizacao + " WHERE SEQUENCIAL_PEDIDO = 3");
        filhos = caso.filhos;
        EXPECT_EQ(Parte(caso.colunas).alterarPedido(), caso.altera);
    }
}

TEST_F(Situacao, TheSituationsTextTakesItsColour) {
    const std::pair<const char*, TColor> cores[] = {
        {"Pendente", TColor(0xFF901E)},
        {"Incompleto", clRed},
        {"Em Expedição", TColor(0x71B33C)},
        {"Expedido", clGreen},
        {"Aprovado", clBlue},
        {"Cancelado", TColor(0x8C008C)},
        {"Faturado", clGray},
        {"Reprovado", TColor(0x286FFF)},
    };
    for (const auto& [texto, cor] : cores) {
        SCOPED_TRACE(texto);
        c.txtSituacaoPedido->Font()->SetColor(clBlack);
        Parte(Colunas(("'" + String(texto) + "'").c_str())).atualizaCorSituacaoPedido();
        EXPECT_EQ(c.txtSituacaoPedido->Font()->Color(), cor);
    }
    // a situation without a colour leaves the text's as it was
    c.txtSituacaoPedido->Font()->SetColor(clBlack);
    Parte(Colunas("'Outra'")).atualizaCorSituacaoPedido();
    EXPECT_EQ(c.txtSituacaoPedido->Font()->Color(), clBlack);
}

// An open order edited: everything enabled but its agent and customer; the price table while it has
// no items; the commercial section only while inserted.
TEST_F(Situacao, AnOpenOrderIsEnabledButItsFixedFields) {
    TSituacaoDoPedido& s = Parte(Colunas());
    HabilitaControles(Dono.Get(), false);
    pedido->Edit();
    s.HabilitaControlesPorSituacao();
    EXPECT_EQ(c.B_FecharPedido->Caption(), "&Fechar");
    EXPECT_TRUE(c.B_FecharPedido->Enabled());
    EXPECT_TRUE(c.DBMemo5->Enabled());
    EXPECT_FALSE(c.b_representante->Enabled());
    EXPECT_FALSE(c.B_Cliente->Enabled());
    EXPECT_FALSE(c.b_secao->Enabled());
    EXPECT_TRUE(c.B_TabelaPreco->Enabled());
    EXPECT_TRUE(c.ckbDistribuicaoRede->Enabled());
    pedido->Cancel();
}

// A closed order is disabled but for its items' grid, its payment situation and leaving; the close
// button reopens it; the minimum order's message no longer applies.
TEST_F(Situacao, AClosedOrderIsLockedButForItsGridAndReopening) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    TSituacaoDoPedido& s = Parte(Colunas());
    s.HabilitaControlesPorSituacao();
    EXPECT_EQ(c.B_FecharPedido->Caption(), "&Reabrir");
    EXPECT_TRUE(c.B_FecharPedido->Enabled());
    EXPECT_FALSE(c.DBMemo5->Enabled());
    EXPECT_FALSE(B_Grava->Enabled());
    EXPECT_FALSE(c.B_TabelaPreco->Enabled());
    EXPECT_TRUE(c.cxGridItens->Enabled());
    EXPECT_TRUE(c.btnSituacaoPagamento->Enabled());
    EXPECT_TRUE(B_Sair->Enabled());
    EXPECT_FALSE(Estado.AvisaPedidoMinimo);
}

// An invoiced order is not reopened; a cancelled one only when it distributes to a network.
TEST_F(Situacao, AnInvoicedOrCancelledOrderIsNotReopened) {
    struct Caso {
        const char* nome;
        const char* condicao;
        int distribuicao;
        bool reabre;
    } casos[] = {
        {"invoiced", "'FATURADO'", 0, false},
        {"cancelled", "'CANCELADO'", 0, false},
        {"a cancelled network distribution", "'CANCELADO'", 1, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, DISTRIBUICAO_REDE = :D WHERE SEQUENCIAL_PEDIDO = 3",
             {{"D", caso.distribuicao}});
        Parte(Colunas("'Pendente'", caso.condicao)).HabilitaControlesPorSituacao();
        EXPECT_EQ(c.B_FecharPedido->Enabled(), caso.reabre);
    }
}

// An order whose invoice the registry denied keeps its observation and its save open, and the minimum
// order's message applies again.
TEST_F(Situacao, AnOrderWithADeniedInvoiceMayStillSaveItsObservation) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    Exec("INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, SITUACAO) VALUES (900, 'D')");
    Exec(
        "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, NR_NF, ESPECIE, "
        "SERIE, DATA_EMISSAO, SITUACAO, SEQUENCIAL_NOTA) VALUES (900, 1, 3, 900, 'NF', '1', SYSDATE, 'A', 900)");
    Parte(Colunas()).HabilitaControlesPorSituacao();
    EXPECT_TRUE(c.DBMemo5->Enabled());
    EXPECT_TRUE(B_Grava->Enabled());
    EXPECT_TRUE(Estado.AvisaPedidoMinimo);
}

// A child order is closed with its parent: its close button stays disabled, its delivery date open.
// An order a transfer order made stays as the show step left it.
TEST_F(Situacao, AChildOrderKeepsOnlyItsDeliveryDateOpen) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    TSituacaoDoPedido& s = Parte(Colunas());
    HabilitaControles(Dono.Get(), false);
    s.HabilitaControlesPorSituacao();
    EXPECT_FALSE(c.B_FecharPedido->Enabled());
    EXPECT_FALSE(c.ckbDistribuicaoRede->Enabled());
    EXPECT_TRUE(c.pnlDataEntrega->Enabled());
    EXPECT_TRUE(c.AdrockDBDateTimeEdit1->Enabled());
    EXPECT_TRUE(c.CheckBox1->Checked());  // order 1003 has its delivery date

    c.pnlDataEntrega->SetEnabled(false);
    c.AdrockDBDateTimeEdit1->SetEnabled(false);
    Estado.GeradoPorTransferencia = true;
    s.HabilitaControlesPorSituacao();
    EXPECT_FALSE(c.pnlDataEntrega->Enabled());
    EXPECT_FALSE(c.AdrockDBDateTimeEdit1->Enabled());
}

// The observations of a network distribution's child order stay open whatever its state.
TEST_F(Situacao, TheObservationsOfANetworkChildStayOpen) {
    TSituacaoDoPedido& s = Parte(Colunas());
    for (TDBMemo* m : {c.DBMemo1, c.DBMemo2, c.DBMemo3, c.DBMemo5}) m->SetEnabled(false);
    s.HabilitaObservacoes();
    EXPECT_FALSE(c.DBMemo1->Enabled());
    distribuicaoRede = true;
    s.HabilitaObservacoes();
    for (TDBMemo* m : {c.DBMemo1, c.DBMemo2, c.DBMemo3, c.DBMemo5}) EXPECT_TRUE(m->Enabled());
}

TEST_F(Situacao, AChildOrderWithoutAnAuthorisedInvoice) {
    EXPECT_FALSE(Parte(Colunas() + ", CAST(900 AS NUMBER) NOTA_SAIDA").PedidoFilhoSemNotaAutorizada());
    Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    EXPECT_TRUE(Parte(Colunas() + ", CAST(900 AS NUMBER) NOTA_SAIDA").PedidoFilhoSemNotaAutorizada());
    Exec("INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, SITUACAO) VALUES (900, 'A')");
    EXPECT_FALSE(Parte(Colunas() + ", CAST(900 AS NUMBER) NOTA_SAIDA").PedidoFilhoSemNotaAutorizada());
}

}  // namespace
