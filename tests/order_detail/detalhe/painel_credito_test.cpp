// The credit panel on its own, without the order detail: a plain form holds it, a stand-in detail
// gives it an order of the demo database (the order row as the order list reads it) and the queries of
// the order's customer, category and items. What it shows for each demo customer, the network's
// column, the limits' refusals with their texts, and its buttons without a customer.
#include <vector>

#include "Fixture.h"
#include "order_detail/detalhe/ConsultasDoCliente.h"
#include "order_detail/detalhe/PainelCredito.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

namespace {

// The order row as the order list reads it (the customer's entity, the collection type's kind), or
// without its customer (SEM_CLIENTE 1).
const char* const SqlPedido =
    R"SQL(SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.CODIGO_EMPRESA,
       DECODE(:SEM_CLIENTE, 1, NULL, P.CODIGO_CLIENTE) CODIGO_CLIENTE,
       DECODE(:SEM_CLIENTE, 1, NULL, E.CODIGO_ENTIDADE) CODIGO_ENTIDADE_CLIENTE, P.DATA_EMISSAO, P.DATA_ENTREGA,
       P.SEQUENCIAL_CONDICAO_PAGAMENTO, P.SEQUENCIAL_CATEGORIA_PEDIDO, EC.TIPO TIPO_ESPECIE_COBRANCA,
       P.VALOR VALOR_TOTAL, P.SITUACAO_SINTEGRA
  FROM TORVA_VEN.PEDIDO P
  LEFT JOIN TORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
  LEFT JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE
  LEFT JOIN TORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
 WHERE P.NUMERO_PEDIDO = :NUMERO_PEDIDO)SQL";

const char* const SqlItens =
    "SELECT SEQUENCIAL_ITEM_PEDIDO, LIMITE_CREDITO_CLIENTE FROM TORVA_VEN.ITEM_PEDIDO WHERE "
    "SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// The detail the panel asks: the order row, the saves it asked for, where it sent the focus.
class DetalheSubstituto : public TDetalheDoCredito {
  public:
    TQuery* Pedido = nullptr;
    int Gravacoes = 0;
    std::vector<bool> Focos;  // FocaCampoCliente's OuSeuPainel, a call each
    TQuery* PedidoDoDetalhe() const override { return Pedido; }
    void GravaPedido() override { ++Gravacoes; }
    void FocaCampoCliente(bool OuSeuPainel) override { Focos.push_back(OuSeuPainel); }
};

class PainelCredito : public FormsTest {
  protected:
    PainelCredito() { Permissoes(0, 0, 0); }
    ~PainelCredito() override {
        if (Janela) Janela->Free();
    }
    // The panel on a plain form, for the order of that number (its row and items open), or for that
    // order without its customer.
    void Abre(Int64 Numero, bool SemCliente = false) {
        if (Janela) Janela->Free();
        Janela = New<TForm>(nullptr);
        Janela->SetWidth(1016);
        Janela->SetHeight(712);
        TQuery* pedido = dados::CriaQuery(Janela, "Q_Pedido", SqlPedido);
        pedido->ParamByName("NUMERO_PEDIDO")->SetAsFloat(static_cast<double>(Numero));
        pedido->ParamByName("SEM_CLIENTE")->SetAsInteger(SemCliente ? 1 : 0);
        pedido->Open();
        ASSERT_FALSE(pedido->IsEmpty()) << Numero;
        detalhe.Pedido = pedido;
        TQuery* itens = Itens = dados::CriaQuery(Janela, "Q_Itens", SqlItens);
        itens->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido->FieldByName("SEQUENCIAL_PEDIDO")->Value());
        auto* escrita = New<TUpdateSQL>(Janela.Get());  // the item's edits stay in the dataset
        escrita->ModifySQL().SetText(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET LIMITE_CREDITO_CLIENTE = :LIMITE_CREDITO_CLIENTE WHERE "
            "SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO");
        itens->SetCachedUpdates(true);
        itens->SetUpdateObject(escrita);
        itens->Open();
        Painel = New<TPainelCredito>(
            Janela, detalhe,
            TDadosDoCredito{
                .Q_Cliente = dados::CriaQuery(Janela, "Q_Cliente", consultas_detalhe::Cliente),
                .Q_Categoria = dados::CriaQuery(Janela, "Q_Categoria", consultas_detalhe::Categoria),
                .Q_Item_Pedido = itens},
            pausa);
        Painel->AjustaPainelSituacaoCliente();
        Janela->Show();
    }
    const TControlesCredito& C() const { return Painel->Controles(); }
    TField* Credito(const char* Campo) const { return C().Q_Credito_Cliente->FieldByName(Campo); }

    DetalheSubstituto detalhe;
    TQuery* Itens = nullptr;  // the order's items, owned by the form
    TPausaCredito pausa = [](int) {};
    TComponentRef<TForm> Janela;
    TComponentRef<TPainelCredito> Painel;
};

// The panel's controls are the form's (its names, for the host and the scripts), the side panel on
// its right, the registry's group right below it.
TEST_F(PainelCredito, MakesTheSidePanelOnTheFormItIsGiven) {
    Abre(1003);
    for (const char* nome : {"gbSituacaoCliente",
                             "pnlSituacao",
                             "Label20",
                             "dbLimiteCreditoC",
                             "dbSaldoR",
                             "dbDescricaoSituacao",
                             "pnlVencimentos",
                             "B_SolicitaCredito",
                             "dbMinimoParcela",
                             "pnlSituacaoPagamento",
                             "btnSituacaoPagamento",
                             "btnAtualizaLimiteCredito",
                             "pnlLogoAnaliseCredito",
                             "imgFoto",
                             "dbObsAtualizacaoLimiteCredito",
                             "gbConsultaSefaz",
                             "txtSituacaoConsultaSefaz",
                             "btnHabilitaPedido",
                             "Q_Credito_Cliente",
                             "DsQ_Credito_Cliente",
                             "Q_CreditoCliente",
                             "Q_CreditoClienteRPL",
                             "prcAtualizaHistCreditoCliente",
                             "Q_LogoAnaliseCredito",
                             "Q_ValidaBotaoSolicitaCredito",
                             "Q_Pedidos_Dia"})
        EXPECT_NE(Janela->FindComponent(nome), nullptr) << nome;
    EXPECT_EQ(C().gbSituacaoCliente->Parent(), Janela.Get());
    EXPECT_EQ(C().gbSituacaoCliente->Align(), alRight);
    EXPECT_EQ(C().gbSituacaoCliente->Caption(), "Situação do Cliente ");
    EXPECT_EQ(C().Label20->Caption(), "Limite p/ Pedido");
    EXPECT_EQ(C().gbConsultaSefaz->Top(), C().gbSituacaoCliente->Top() + C().gbSituacaoCliente->Height());
    EXPECT_EQ(C().gbConsultaSefaz->Caption(), "Situação Cliente Sefaz");
    SemErros();
}

// Each demo customer on order 1003 (category 1: 10 % tolerance; the order's 2.700 counts among its
// pending orders): its limit, debit, pending orders, tolerance, balance (the limit and the tolerance
// less the debit and the pending orders) and situation, in its own column and its network's (every
// demo customer is its own head office), the balance navy while positive.
TEST_F(PainelCredito, ShowsTheFiguresOfEachDemoCustomer) {
    struct Caso {
        Int64 cliente;
        const char *limite, *debito, *pendente, *tolerancia, *saldo, *situacao;
        TColor corSaldo;
    };
    const Caso casos[] = {
        {100, "50.000,00", "2.900,00", "14.427,16", "5.000,00", "37.672,84", "NORMAL", clNavy},
        {101, "15.000,00", "1.200,00", "9.570,00", "1.500,00", "5.730,00", "NORMAL", clNavy},
        {102, "30.000,00", "0,00", "2.700,00", "3.000,00", "30.300,00", "NORMAL", clNavy},
        {103, "80.000,00", "0,00", "34.450,00", "8.000,00", "53.550,00", "NORMAL", clNavy},
        {104, "5.000,00", "0,00", "2.700,00", "500,00", "2.800,00", "BLOQUEADO FINANCEIRO", clNavy},
        {105, "3.000,00", "0,00", "2.700,00", "300,00", "600,00", "NORMAL", clNavy},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cliente);
        Exec("UPDATE TORVA_VEN.PEDIDO SET CODIGO_CLIENTE = :1 WHERE NUMERO_PEDIDO = 1003",
             {{"1", c.cliente}});
        Abre(1003);
        Painel->AtualizaCreditoCliente();
        ASSERT_TRUE(C().Q_Credito_Cliente->Active());
        EXPECT_EQ(C().dbLimiteCreditoC->Caption(), c.limite);
        EXPECT_EQ(C().dbLimiteCreditoR->Caption(), c.limite);
        EXPECT_EQ(C().dbDebitoC->Caption(), c.debito);
        EXPECT_EQ(C().dbPedPendenteC->Caption(), c.pendente);
        EXPECT_EQ(C().dbTolLimiteCreditoC->Caption(), c.tolerancia);
        EXPECT_EQ(C().dbSaldoC->Caption(), c.saldo);
        EXPECT_EQ(C().dbSaldoR->Caption(), c.saldo);
        EXPECT_EQ(C().dbDescricaoSituacao->Caption(), c.situacao);
        EXPECT_EQ(C().dbSaldoC->Font()->Color(), c.corSaldo);
        EXPECT_FALSE(C().dbSitVencimento->Caption().empty());
        EXPECT_TRUE(Painel->MostraColunasDoCliente());
        EXPECT_TRUE(C().dbSaldoR->Visible());
        EXPECT_FALSE(C().dbSaldoC->Visible());
        EXPECT_TRUE(C().dbDebitoC->Visible());  // neither column hides it
    }
    SemErros();
}

// A balance below zero shows red.
TEST_F(PainelCredito, ANegativeBalanceIsRed) {
    Exec("UPDATE TORVA_FIN.CLIENTE SET LIMITE_CREDITO = 0 WHERE CODIGO_CLIENTE = 102");
    Abre(1003);
    Painel->AtualizaCreditoCliente();
    EXPECT_EQ(C().dbSaldoC->Caption(), "-2.700,00");
    EXPECT_EQ(C().dbSaldoC->Font()->Color(), clRed);
    EXPECT_EQ(C().dbSaldoR->Font()->Color(), clRed);
    SemErros();
}

// The network's column for a customer whose head office is another with limits of its own, the
// customer's own for one without a head office or one that ignores its head office's limits.
TEST_F(PainelCredito, TheNetworksColumnIsTheHeadOfficesLimits) {
    struct Caso {
        const char* nome;
        const char* preparo;
        bool rede;
    } casos[] = {
        {"head office 100", "CGC_MATRIZ = '23.456.789/0001-01'", true},
        {"no head office", "CGC_MATRIZ = NULL", false},
        {"ignores the head office's limits",
         "CGC_MATRIZ = '23.456.789/0001-01', IGNORAR_LIMITE_CREDITO_MATRIZ = 1", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec(String("UPDATE TORVA_FIN.CLIENTE SET IGNORAR_LIMITE_CREDITO_MATRIZ = 0, ") + c.preparo +
             " WHERE CODIGO_CLIENTE = 102");
        Abre(1003);
        Painel->AtualizaCreditoCliente();
        EXPECT_EQ(Painel->MostraColunasDoCliente(), c.rede);
        EXPECT_EQ(C().dbLimitePedidoR->Visible(), c.rede);
        EXPECT_EQ(C().dbLimitePedidoC->Visible(), !c.rede);
        EXPECT_EQ(C().dbLimitePedidoC->Caption(), "15.000,00");
        if (c.rede) {
            EXPECT_EQ(C().dbLimitePedidoR->Caption(), "20.000,00");  // customer 100's
        }
    }
    SemErros();
}

// Order 1003, paid by bank slip, is worth 2.700 (its stored item); customer 102: credit 30.000 plus
// 3.000 of tolerance less the 2.700 pending, per-order limit 15.000. The first limit passed refuses,
// with its text; the credit only for a blocking customer of a blocking category.
TEST_F(PainelCredito, TheLimitsRefuseWithTheirTexts) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE NUMERO_PEDIDO = 1003");
    const String credito = "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !";
    const String porPedido = "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !";
    const String porDia = "Valor do Pedido Ultrapassou o limite por Dia do Cliente !";
    struct Caso {
        const char* nome;
        const char* cliente;    // customer 102's columns
        int bloqueiaCategoria;  // the category's BLOQUEIO_POR_LIMITE
        double pendente;
        String recusa;  // empty: none
    } casos[] = {
        {"within every limit", "BLOQUEIO_LIMITE = 0", 0, 12300, ""},
        {"a cent over the per-order limit", "BLOQUEIO_LIMITE = 0", 0, 12300.01, porPedido},
        {"over the credit, neither blocking", "BLOQUEIO_LIMITE = 0", 0, 40000, porPedido},
        {"over the credit, the category blocking only", "BLOQUEIO_LIMITE = 0", 1, 40000, porPedido},
        {"over the credit, both blocking", "BLOQUEIO_LIMITE = 1", 1, 30300.01, credito},
        {"the whole credit, both blocking", "BLOQUEIO_LIMITE = 1", 1, 30300, porPedido},
        {"over the credit, the customer blocking only", "BLOQUEIO_LIMITE = 1", 0, 40000, porPedido},
        {"no per-order limit", "BLOQUEIO_LIMITE = 0, LIMITE_PEDIDO = -1", 0, 1e6, ""},
        {"per day: the order alone over it", "TIPO_LIMITE_PEDIDO = 'D', LIMITE_PEDIDO = 2699.99", 0, 0,
         porDia},
        {"per day: the order alone within it", "TIPO_LIMITE_PEDIDO = 'D', LIMITE_PEDIDO = 2700", 0, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec(
            "UPDATE TORVA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 0, LIMITE_PEDIDO = 15000, TIPO_LIMITE_PEDIDO = NULL "
            "WHERE CODIGO_CLIENTE = 102");
        Exec(String("UPDATE TORVA_FIN.CLIENTE SET ") + c.cliente + " WHERE CODIGO_CLIENTE = 102");
        Exec("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = :1", {{"1", c.bloqueiaCategoria}});
        Abre(1003);
        Painel->AtualizaCreditoCliente();
        const TVeredito recusa = Painel->LimitesDoCliente(c.pendente, false);
        EXPECT_EQ(recusa ? recusa->Mensagem : String(), c.recusa);
    }
    SemErros();
}

// A card order (order 1003 is paid by credit card) exceeds neither the credit nor the per-order
// limit; the per-day one still counts.
TEST_F(PainelCredito, ACardOrderIsMeasuredPerDayOnly) {
    Exec(
        "UPDATE TORVA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 1, TIPO_LIMITE_PEDIDO = 'D', LIMITE_PEDIDO = 3000 WHERE "
        "CODIGO_CLIENTE = 102");
    Exec("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
    Abre(1003);
    Painel->AtualizaCreditoCliente();
    EXPECT_FALSE(Painel->UltrapassouLimiteCredito(1e9, false));
    EXPECT_FALSE(Painel->UltrapassouLimitePedido(1e9));
    EXPECT_FALSE(Painel->LimitesDoCliente(300, false));
    const TVeredito recusa = Painel->LimitesDoCliente(300.01, false);
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->Mensagem, "Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
    SemErros();
}

// The limits the dialogs ask for keep the available credit they saw in the current item (an order
// paid by bank slip: a card order's credit is not measured).
TEST_F(PainelCredito, TheDialogsLimitsKeepTheAvailableCreditInTheItem) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE NUMERO_PEDIDO = 1003");
    Abre(1003);
    Painel->AtualizaCreditoCliente();  // as the detail's show step does
    EXPECT_FALSE(Painel->LimitesComPendente(0));
    ASSERT_TRUE(C().Q_Credito_Cliente->Active());
    const double guardado = Itens->FieldByName("LIMITE_CREDITO_CLIENTE")->AsFloat();
    EXPECT_DOUBLE_EQ(guardado, Credito("VALOR_DISPONIVEL")->AsFloat());
    EXPECT_DOUBLE_EQ(guardado, 30300);
    SemErros();
}

// Without a customer on the order the refresh and the request refuse, and send the focus to the
// header's customer field (the refresh, else to its panel).
TEST_F(PainelCredito, TheButtonsRefuseWithoutACustomer) {
    Abre(1003, true);
    ui.ExpectMessage(
        "Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?", mrYes);
    ui.ExpectMessage("É necessário informar o cliente para poder atualizar a Situação !!");
    ui.Click(C().btnAtualizaLimiteCredito);
    EXPECT_EQ(detalhe.Focos, std::vector<bool>{true});
    EXPECT_FALSE(C().Q_Credito_Cliente->Active());
    ui.ExpectMessage("É Necessário Selecionar um Cliente Para Solicitar Crédito");
    C().B_SolicitaCredito->SetVisible(true);
    ui.Click(C().B_SolicitaCredito);
    EXPECT_EQ(detalhe.Focos, (std::vector<bool>{true, false}));
    EXPECT_EQ(detalhe.Gravacoes, 0);
    SemErros();
}

}  // namespace
