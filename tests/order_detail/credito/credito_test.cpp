// The order detail's credit limits and credit panel on order 1003 (customer 102), opened from the
// order list: the credit, per-order and per-day limits at their edges, card orders, and the
// replicated credit history whose server refresh fails.
#include "Fixture.h"
// clang-format off
#include <cstdio>  // before jpeglib.h, which needs FILE and size_t
#include <jpeglib.h>
// clang-format on

#include <cstdlib>

#include "framework/RegistroBiblioteca.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "order_detail/credito/U_Solicita_Alteracao_Limite_Credito.h"
#include "order_detail/detalhe/DistribuicaoDoPedido.h"
#include "order_detail/detalhe/PainelCredito.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/historico/U_HistoricoTransacaoPagamento.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "rtl/DateUtils.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"
#include "ui/cxEdits.h"
#include "ui/cxGrid.h"

namespace {

// Runs a test's actions inside the real modal detail form. The list is opened first, the detail is
// created from its row, and the script given to Altera runs while AlteraRegistro holds the dialog
// open. Lista and D are references that turn false once their form is freed, which the tests rely
// on when they free a form themselves and let a later step or the destructor check again.
class Credito : public FormsTest {
  protected:
    Credito() { Permissoes(0, 0, 0); }
    // The list, on this month's orders (the sales parameters as they then are).
    void AbreLista() {
        // The application's global form variable is pointed at this list too, so code that reaches
        // the order list through the global finds the one the test is using.
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        ui.Pick(Ui(*Lista).ComboPeriodo, "Este Mês");
        ui.Click(Lista->B_Localiza);
    }
    ~Credito() override {
        // The detail goes before the list because it was created from the list and works on the
        // list's MainTable. Either may already be gone when a test freed it, hence the checks.
        if (D) D->Free();
        if (Lista) Lista->Free();
    }
    // The detail on the list's row, its pauses recorded instead of waited.
    void CriaDetalhe() {
        TForm* f = CriaDetalhePedido(Lista.Get()).Editor;
        D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(f);
        // The hook has to be in place before AlteraRegistro: the credit refresh already runs while
        // the form opens, and its pauses would otherwise be real waits and be missing from pausas.
        D->PausaCredito = [this](int ms) { pausas.push_back(ms); };
    }
    // Alterou: the script changed the order row, so leaving asks whether to save it (no).
    void Altera(Int64 Numero, const std::function<void()>& Acoes, bool Alterou = true) {
        // The list opens on first use, after the statements a test ran before calling here, so it
        // reads the data and parameters as the test prepared them. A test that needs the list
        // opened earlier or anew calls AbreLista itself.
        if (!Lista) AbreLista();
        // A failed ASSERT leaves just this helper, not the calling test. The script is then not
        // run, and the test goes on to its own checks after the call.
        ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) << Numero;
        CriaDetalhe();
        // The handler is registered before the form is shown, since AlteraRegistro does not return
        // until the dialog closes. The handler must therefore close it: the click on B_Sair comes
        // last, and the save question is announced before that click because the click is what
        // raises it.
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) {
            Acoes();
            if (Alterou) ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
            ui.Click(D->B_Sair);
        });
        D->AlteraRegistro(Lista->MainTable);
    }
    // Gives a field of the list's current row. AlteraRegistro receives this same dataset, so a
    // value set here is what the open detail works with, and it counts as a change to the order,
    // which is why such a script keeps Alterou true.
    TField* Pedido(const char* Campo) { return Lista->MainTable->FieldByName(Campo); }

    TComponentRef<TF_DigitacaoPedido> Lista;
    TComponentRef<TF_DigitacaoPedidoDetalhe> D;
    std::vector<int> pausas;
};

// The order is worth 400 (50 kg at 8,00), and a limit is exceeded only above it, not at it. With a
// per-order limit of 0 the network's 500 applies: 400 + 100 = 500 passes and 400 + 100,01 fails.
// With 450, a pending 50,01 gives 450,01 and fails. A negative limit switches off both the
// per-order and the per-day check.
TEST_F(Credito, TheLimitsAtTheirEdges) {
    // Customer 102 and the category block by credit limit; its head office is customer 100.
    Exec(
        "UPDATE TORVA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 1, CGC_MATRIZ = '23.456.789/0001-01' WHERE "
        "CODIGO_CLIENTE = 102");
    Exec("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
    // Customer 100 is the head office named by the tax number above. Its 500 is what decides the
    // cases in which customer 102 has a per-order limit of 0.
    Exec("UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 500 WHERE CODIGO_CLIENTE = 100");
    // Another order of customer 102 on the day of order 1003, worth more than any per-day limit below.
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 102, DATA_EMISSAO = TO_DATE('15/03/2024', "
        "'DD/MM/YYYY'), "
        "SITUACAO = 'E' WHERE SEQUENCIAL_PEDIDO = 4");
    struct Caso {
        const char* nome;
        double limitePedido;  // customer 102's LIMITE_PEDIDO
        const char* especie;  // the order's collection type
        double pendente;      // passed to the check (the order's stored total is 400)
        bool credito, pedido, dia;
    } casos[] = {
        {"per-order 0, network 500: 400 + 100", 0, "BO", 100, false, false, true},
        {"per-order 0, network 500: 400 + 100.01", 0, "BO", 100.01, false, true, true},
        {"negative per-order: no limit", -1, "BO", 1000, false, false, false},
        {"per-order 450", 450, "BO", 50.01, false, true, true},
        {"card orders never exceed the credit or per-order limit", 450, "CT", 1e9, false, false, true},
    };
    // the limits read the order's value from its stored items: 50 kg at 8,00
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 8 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    // Alterou stays true here, because the script writes the collection type into the order row
    // and leaving the form then asks whether to save.
    Altera(1003, [&] {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            Exec("UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = :1 WHERE CODIGO_CLIENTE = 102",
                 {{"1", c.limitePedido}});
            Pedido("TIPO_ESPECIE_COBRANCA")->SetAsString(c.especie);
            // Both the customer's limit and the order's collection type have just changed, so the
            // credit data is reloaded before the checks; without this a case would be judged on
            // the figures of the case before it.
            D->AtualizaCreditoCliente();
            EXPECT_EQ(D->UltrapassouLimitePedido(c.pendente), c.pedido);
            EXPECT_EQ(D->UltrapassouLimiteDia(c.pendente), c.dia);
            if (c.especie == String("CT")) {
                EXPECT_FALSE(D->UltrapassouLimiteCredito(c.pendente, false));
            }
        }
        // The credit: a pending value equal to the available credit passes, a cent more fails; a
        // category that does not block never fails.
        Pedido("TIPO_ESPECIE_COBRANCA")->SetAsString("BO");
        D->AtualizaCreditoCliente();
        // The edge is taken from the loaded figure instead of a constant, so the check stays at
        // the exact boundary whatever limit, tolerance and pending orders the base data gives.
        const double disponivel = Ui(*D).Q_Credito_Cliente->FieldByName("VALOR_DISPONIVEL")->AsFloat();
        EXPECT_FALSE(D->UltrapassouLimiteCredito(disponivel, false));
        EXPECT_TRUE(D->UltrapassouLimiteCredito(disponivel + 0.01, false));
        // The credit is deliberately not reloaded after this update: the next check has to notice
        // the category's new setting by itself, even with 1000 more than the available credit.
        Exec("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 0");
        EXPECT_FALSE(D->UltrapassouLimiteCredito(disponivel + 1000, false));
    });
    SemErros();
}

// Without other orders that day, the per-day limit is measured on the order alone.
TEST_F(Credito, ThePerDayLimitCountsTheDaysOtherOrders) {
    // The limit of 500 is marked as a per-day one with type 'D'. The order alone is worth 400, so
    // 100 more reaches exactly 500 and passes, while 100,01 goes over.
    Exec(
        "UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 500, TIPO_LIMITE_PEDIDO = 'D' WHERE CODIGO_CLIENTE = "
        "102");
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 8 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Altera(
        1003,
        [&] {
            D->AtualizaCreditoCliente();
            EXPECT_FALSE(D->UltrapassouLimiteDia(100));
            EXPECT_TRUE(D->UltrapassouLimiteDia(100.01));
            // Order 4 moves to the same customer and day with a time of 10:00, so the day's orders
            // have to be found by date whatever the time stored with it.
            Exec(
                "UPDATE TORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 102, DATA_EMISSAO = TO_DATE('15/03/2024 10:00', "
                "'DD/MM/YYYY HH24:MI'), SITUACAO = 'E' WHERE SEQUENCIAL_PEDIDO = 4");
            // AtualizaCreditoCliente is not called between the updates and the checks from here
            // on, so the day's other orders have to be read at the time of the check.
            EXPECT_TRUE(D->UltrapassouLimiteDia(0.01));  // the day is already over the limit
            Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 4");
            EXPECT_FALSE(D->UltrapassouLimiteDia(100));  // a cancelled order does not count
        },
        false);
    SemErros();
}

// The server's history refresh fails three times (its key is taken): the panel still opens on the
// history as it is, after three pauses, and the refresh is not tried again in this showing.
TEST_F(Credito, AFailingHistoryRefreshStillOpensThePanel) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_LIMITE_CREDITO_RPL = 1");
    // The three rows share one date and differ in their available value, 100, 200 and 300 for ids
    // 1 to 3. The date alone cannot tell them apart, and the 300 expected below shows that the row
    // with the highest id is the one displayed.
    for (int id = 1; id <= 3; ++id)
        Exec(
            "INSERT INTO TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO, "
            "CODIGO_CLIENTE, "
            "DATA_ATUALIZACAO, VALOR_CREDITO_TOTAL, VALOR_DISPONIVEL, OBSERVACAO_ATUALIZACAO) VALUES (:1, "
            "102, "
            "TO_DATE('01/03/2024', 'DD/MM/YYYY'), 1000, :2, 'ATUALIZADO EM MARÇO')",
            {{"1", id}, {"2", 100 * id}});
    Altera(
        1003,
        [&] {
            // The pauses are already recorded when the script starts, which shows that the
            // attempts belong to opening the form and not to anything the script does.
            EXPECT_EQ(pausas, (std::vector<int>{1000, 1000, 1000}));
            ASSERT_TRUE(Ui(*D).Q_Credito_Cliente->Active());
            EXPECT_EQ(Ui(*D).Q_Credito_Cliente->FieldByName("OBSERVACAO_ATUALIZACAO")->AsString(),
                      "ATUALIZADO EM MARÇO");
            EXPECT_DOUBLE_EQ(Ui(*D).Q_Credito_Cliente->FieldByName("VALOR_DISPONIVEL")->AsFloat(),
                             300 + Ui(*D).Q_Credito_Cliente->FieldByName("VALOR_TOLERANCIA_CTG")->AsFloat());
            // The credit counts as refreshed although the attempts failed. That mark is what keeps
            // the next AtualizaCreditoCliente from trying again, so the number of pauses stays at
            // three.
            EXPECT_TRUE(PainelDeCredito(*D).CreditoAtualizado());
            D->AtualizaCreditoCliente();
            EXPECT_EQ(pausas.size(), 3u);
        },
        false);
    // Still the three rows inserted above: the failed attempts left no row of their own behind.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL").AsInteger(), 3);
    SemErros();
}

// Order 1003 paid by bank slip, its own value over the credit of customer 102 (no limit).
TEST_F(Credito, AnOrderOverTheCreditOfABlockingCustomerExceedsIt) {
    // The collection type belongs to the order row, so it is set before the list reads that row.
    // The customer's and category's settings can follow after the list is open, because the detail
    // reads them later.
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE NUMERO_PEDIDO = 1003");
    AbreLista();
    Exec("UPDATE TORVA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 1, LIMITE_CREDITO = 0 WHERE CODIGO_CLIENTE = 102");
    Exec("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1");
    ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", 1003));
    CriaDetalhe();
    ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) {
        D->AtualizaCreditoCliente();
        ASSERT_LT(Ui(*D).Q_Credito_Cliente->FieldByName("VALOR_DISPONIVEL")->AsFloat(), 0);
        // The pending value passed is 0 and the check still fails: the order's own value is
        // already counted in the available credit, which the line above requires to be below zero,
        // and 0 is more than a negative amount.
        EXPECT_TRUE(D->UltrapassouLimiteCredito(0, false));
        ui.Click(D->B_Sair);
    });
    D->AlteraRegistro(Lista->MainTable);
    SemErros();
}

// Order 1003 (customer 102, limit 30.000, its 2.700 pending, 10 % tolerance of category 1): the
// panel shows every figure with two decimals, in the customer's column or, for a customer whose
// limits are its head office's, in the network's; the due dates of the payment condition; and its
// panels sized to what they show.
TEST_F(Credito, ThePanelShowsTheCustomersOrItsNetworksFiguresFormatted) {
    struct Caso {
        const char* nome;
        const char* preparo;
        bool rede;
        const char* limiteRede;  // the head office's per-order limit (102 is its own head office)
    };
    // The cases build on each other, because nothing undoes a preparation. The second clears the
    // head office, and the third has to set it again from the customer's own tax number before it
    // can show that the ignore flag alone brings back the customer's column.
    const Caso casos[] = {
        {"a head office's tax number", "", true, "15.000,00"},
        {"no head office", "UPDATE TORVA_FIN.CLIENTE SET CGC_MATRIZ = NULL WHERE CODIGO_CLIENTE = 102", false,
         "0,00"},
        {"ignoring the head office's limit",
         "UPDATE TORVA_FIN.CLIENTE SET CGC_MATRIZ = CGC, IGNORAR_LIMITE_CREDITO_MATRIZ = 1 WHERE "
         "CODIGO_CLIENTE = 102",
         false, "15.000,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.preparo) Exec(c.preparo);
        // The detail of the previous case is freed and Altera creates a new one on the list that
        // is still open, so the panel is built afresh from the customer's changed data.
        if (D) D->Free();
        Altera(
            1003,
            [&] {
                // Pairs of the same figure, the customer's column first and the network's second.
                // Exactly one of the two may be visible, so a change to how the column is chosen
                // has to switch the whole set together.
                const std::pair<TDBText*, TDBText*> colunas[] = {
                    {Ui(*D).dbLimiteCreditoC, Ui(*D).dbLimiteCreditoR},
                    {Ui(*D).dbSaldoC, Ui(*D).dbSaldoR},
                    {Ui(*D).dbLimitePedidoC, Ui(*D).dbLimitePedidoR},
                    {Ui(*D).dbPedPendenteC, Ui(*D).dbPedPendenteR},
                    {Ui(*D).dbTolLimiteCreditoC, Ui(*D).dbTolLimiteCreditoR}};
                for (const auto& [cliente, rede] : colunas) {
                    EXPECT_EQ(cliente->Visible(), !c.rede) << cliente->Name();
                    EXPECT_EQ(rede->Visible(), c.rede) << rede->Name();
                }
                EXPECT_TRUE(Ui(*D).dbDebitoC->Visible());  // neither column hides it
                EXPECT_EQ(Ui(*D).dbDebitoR->Visible(), c.rede);
                // The balance is the limit plus the tolerance less the pending orders: 30.000 + 10
                // % (3.000) - 2.700 = 30.300,00. The captions of the hidden column are compared as
                // well, since both columns are filled whichever one is shown.
                const std::pair<TDBText*, const char*> textos[] = {{Ui(*D).dbLimiteCreditoC, "30.000,00"},
                                                                   {Ui(*D).dbLimiteCreditoR, "30.000,00"},
                                                                   {Ui(*D).dbDebitoC, "0,00"},
                                                                   {Ui(*D).dbDebitoR, "0,00"},
                                                                   {Ui(*D).dbSaldoC, "30.300,00"},
                                                                   {Ui(*D).dbSaldoR, "30.300,00"},
                                                                   {Ui(*D).dbLimitePedidoC, "15.000,00"},
                                                                   {Ui(*D).dbPedPendenteC, "2.700,00"},
                                                                   {Ui(*D).dbPedPendenteR, "2.700,00"},
                                                                   {Ui(*D).dbTolLimiteCreditoC, "3.000,00"},
                                                                   {Ui(*D).dbTolLimiteCreditoR, "3.000,00"}};
                for (const auto& [texto, esperado] : textos)
                    EXPECT_EQ(texto->Caption(), esperado) << texto->Name();
                EXPECT_EQ(Ui(*D).dbLimitePedidoR->Caption(), c.limiteRede);
                EXPECT_EQ(Ui(*D).dbDescricaoSituacao->Caption(), "NORMAL");
                EXPECT_EQ(Ui(*D).dbSitVencimento->Caption(),
                          Ui(*D).Q_Credito_Cliente->FieldByName("VENCIMENTOS")->AsString());
                // Keeps the comparison above from passing on two empty texts.
                EXPECT_FALSE(Ui(*D).dbSitVencimento->Caption().empty());
                // as the customer cascade chooses the column: network distribution only for a network
                // (the show step's enabling by the order's state comes after it)
                Partes(*D).Distribuicao.ExibeLimitesMatrizRede(PainelDeCredito(*D).MostraColunasDoCliente());
                EXPECT_EQ(Ui(*D).ckbDistribuicaoRede->Enabled(), c.rede);
                // no request button: the due dates' line is that much lower, and the registry's group
                // sits right below the panel
                EXPECT_FALSE(Ui(*D).B_SolicitaCredito->Visible());
                // The panel is 35 high with the request button and shrinks by the button's height
                // when it is hidden. The group's height and the position of the registry group
                // below follow from this value, so these checks hold together as a chain.
                EXPECT_EQ(Ui(*D).pnlVencimentos->Height(), 35 - Ui(*D).B_SolicitaCredito->Height());
                // The fixed part of 168 grows by the due dates' panel, and by the payment panel
                // only when that one is visible.
                EXPECT_EQ(
                    Ui(*D).gbSituacaoCliente->Height(),
                    168 + Ui(*D).pnlVencimentos->Height() +
                        (Ui(*D).pnlSituacaoPagamento->Visible() ? Ui(*D).pnlSituacaoPagamento->Height() : 0));
                EXPECT_EQ(Ui(*D).gbConsultaSefaz->Top(),
                          Ui(*D).gbSituacaoCliente->Top() + Ui(*D).gbSituacaoCliente->Height());
                EXPECT_EQ(Ui(*D).btnAtualizaLimiteCredito->Hint(), "Atualizar Situação do Cliente");
                EXPECT_EQ(Ui(*D).btnSituacaoPagamento->Hint(),
                          "Consultar Histórico das Transações de Pagamento");
            },
            false);
    }
    SemErros();
}

// The pending orders in the panel count each item at the total the order shows: 5 kg at 64,125 is
// 320,62 (the half to the even cent), and 10 units of an 8 kg product at 22,90 a kilo are 1.832,00.
TEST_F(Credito, ThePendingOrdersCountEachItemAtTheTotalTheOrderShows) {
    struct Caso {
        const char* nome;
        const char* item;
        const char* pendente;
    } casos[] = {
        {"a tie by the kilo", "QUANTIDADE = 5, VALOR_UNITARIO = 64.125", "320,62"},
        {"units of a kilo product", "TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 10, VALOR_UNITARIO = 22.90",
         "1.832,00"},
    };
    // The weight matters for the second case, where units are priced by the kilo: 10 units x 8 kg
    // x 22,90 = 1.832,00. The first case is already in kilos: 5 x 64,125 = 320,625, shown as
    // 320,62.
    Exec("UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = 8 WHERE SEQUENCIAL_PRODUTO = 3");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec(String("UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P', ") + c.item +
             " WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
        // The order's total comes from the list's row, so the list has to be reopened after the
        // item changed, not just the detail. The detail is freed first because it works on the
        // list's dataset.
        if (D) D->Free();
        if (Lista) Lista->Free();
        AbreLista();
        Altera(
            1003,
            [&] {
                // The total in the list and the pending figure in the panel are compared with the
                // same text, so a difference in rounding between the two calculations shows up as
                // a cent.
                EXPECT_EQ(FormatFloat("#,##0.00", Pedido("VALOR_TOTAL")->AsFloat()), c.pendente);
                EXPECT_EQ(Ui(*D).dbPedPendenteC->Caption(), c.pendente);
            },
            false);
    }
    SemErros();
}

// Form of analysis '2' hands the customer's credit to an outside analyst. The refresh button, the
// request button and the refresh note are then hidden, and the logo panel takes its place with the
// picture stored for the analyst's type.
TEST_F(Credito, ACustomerAnalysedOutsideShowsTheAnalystsLogoAndNoRefreshOrRequest) {
    Exec(
        "UPDATE TORVA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = '2', ID_TIPO_ANALISE_CREDITO = 1 WHERE "
        "CODIGO_CLIENTE = 102");
    Altera(
        1003,
        [&] {
            EXPECT_TRUE(Ui(*D).pnlLogoAnaliseCredito->Visible());
            EXPECT_FALSE(Ui(*D).btnAtualizaLimiteCredito->Visible());
            EXPECT_FALSE(Ui(*D).B_SolicitaCredito->Visible());
            EXPECT_FALSE(Ui(*D).dbObsAtualizacaoLimiteCredito->Visible());
            ASSERT_TRUE(Ui(*D).Q_LogoAnaliseCredito->Active());
            EXPECT_EQ(Ui(*D).Q_LogoAnaliseCredito->FieldByName("ID_TIPO_ANALISE_CREDITO")->AsInteger(), 1);
            // the analyst's JPEG, decoded into the panel's image
            EXPECT_EQ(Ui(*D).imgFoto->Parent(), Ui(*D).pnlLogoAnaliseCredito);
            EXPECT_EQ(Ui(*D).imgFoto->Graphic().Width(), 24);
            EXPECT_EQ(Ui(*D).imgFoto->Graphic().Height(), 12);
            // Three bytes per pixel with no padding at the end of a row: 24 x 12 x 3 = 864 bytes.
            EXPECT_EQ(Ui(*D).imgFoto->Graphic().Pixels().size(), 24u * 12u * 3u);
        },
        false);
    SemErros();
}

// A greyscale JPEG of that size, written a row at a time: a logo far larger than any screen.
String JpegGrande(int lado) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    // The error handler has to be set before jpeg_create_compress, because libjpeg already uses it
    // to report a failure there.
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    // Starting from a null buffer and size 0 makes jpeg_mem_dest allocate the memory and enlarge
    // it as needed. The buffer then belongs to the caller, who releases it with free.
    unsigned char* buffer = nullptr;
    unsigned long tamanho = 0;
    jpeg_mem_dest(&c, &buffer, &tamanho);
    c.image_width = static_cast<JDIMENSION>(lado);
    c.image_height = static_cast<JDIMENSION>(lado);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on the input colour space, so they are set after it and before the
    // compression starts.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    // One row serves for the whole picture, its left half dark and its right half mid-grey. For a
    // side of 16 384 that is 16 KB in memory instead of 268 MB for the full image.
    std::string linha(static_cast<size_t>(lado), '\x80');
    for (int x = 0; x < lado / 2; ++x) linha[static_cast<size_t>(x)] = '\x20';
    // jpeg_write_scanlines advances next_scanline itself, so the loop ends once as many rows as
    // the image height have been taken.
    while (c.next_scanline < c.image_height) {
        auto* l = reinterpret_cast<JSAMPROW>(linha.data());
        jpeg_write_scanlines(&c, &l, 1);
    }
    // Finishing writes out what is still held back. Only after it do buffer and tamanho describe
    // the complete file, so the bytes are copied below this point and before the free.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    String bytes(reinterpret_cast<const char*>(buffer), tamanho);
    std::free(buffer);
    return bytes;
}

// An analyst's logo of 16 384 x 16 384 pixels is decoded at the size the panel shows it, not at its
// own (805 MB of pixels): the order opens with the logo shown.
TEST_F(Credito, AHugeAnalystLogoIsDecodedAtThePanelsSizeAndTheOrderOpens) {
    Exec(
        "UPDATE TORVA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = '2', ID_TIPO_ANALISE_CREDITO = 1 WHERE "
        "CODIGO_CLIENTE = 102");
    // The picture goes in as a bound blob, since its bytes could not be written inside the SQL
    // text.
    std::vector<ora::Bind> logo{ora::Bind("L", JpegGrande(16384), ora::BindDir::In, ora::DataKind::Blob)};
    host().Admin()->Execute("UPDATE TORVA_FIN.TIPO_ANALISE_CREDITO SET SUPPLIER_LOGOTIPO = :L", logo);
    Altera(
        1003,
        [&] {
            const TDBImage* logo = Ui(*D).imgFoto;
            EXPECT_TRUE(Ui(*D).pnlLogoAnaliseCredito->Visible());
            EXPECT_EQ(logo->PictureError(), "");
            // An eighth of the original side, 16 384 / 8 = 2048. At three bytes per pixel that is
            // about 12,6 MB. The two checks at the end require the result to be no smaller than
            // the control, so the picture is shrunk for display and not enlarged.
            EXPECT_EQ(logo->Graphic().Width(), 2048);
            EXPECT_EQ(logo->Graphic().Height(), 2048);
            EXPECT_GE(logo->Graphic().Width(), logo->Width());
            EXPECT_GE(logo->Graphic().Height(), logo->Height());
        },
        false);
    SemErros();
}

// The stored logo is cut to its first 300 bytes, so it cannot be decoded. The order has to open
// all the same: the panel stays visible, the picture is empty and the reason is kept in
// PictureError.
TEST_F(Credito, ADamagedAnalystLogoLeavesThePanelWithoutAPictureAndTheOrderOpens) {
    Exec(
        "UPDATE TORVA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = '2', ID_TIPO_ANALISE_CREDITO = 1 WHERE "
        "CODIGO_CLIENTE = 102");
    host().Admin()->Execute(
        "UPDATE TORVA_FIN.TIPO_ANALISE_CREDITO SET SUPPLIER_LOGOTIPO = SUBSTR(SUPPLIER_LOGOTIPO, 1, 300)");
    Altera(
        1003,
        [&] {
            EXPECT_TRUE(Ui(*D).pnlLogoAnaliseCredito->Visible());
            EXPECT_TRUE(Ui(*D).imgFoto->Graphic().Empty());
            EXPECT_NE(Ui(*D).imgFoto->PictureError(), "");
        },
        false);
    SemErros();
}

// The agent's account holds a credit of 81 (3 % of 2700) and a debit of 16,20 (3 % of 540) for the
// order, so the total is 81 - 16,20 = 64,80. Adding both without regard to the operation would
// give 97,20.
TEST_F(Credito, TheCommissionTabSumsCreditsLessDebits) {
    Exec(
        "INSERT INTO TORVA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, CODIGO_REPRESENTANTE, "
        "SEQUENCIAL_PEDIDO, "
        "ID_ESPECIE_COMISSAO, OPERACAO, VALOR_BASE, ALIQUOTA_COMISSAO, VALOR) VALUES (1, 10, 3, 1, 'C', "
        "2700, 3, 81)");
    Exec(
        "INSERT INTO TORVA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, CODIGO_REPRESENTANTE, "
        "SEQUENCIAL_PEDIDO, "
        "ID_ESPECIE_COMISSAO, OPERACAO, VALOR_BASE, ALIQUOTA_COMISSAO, VALOR) VALUES (2, 10, 3, 2, 'D', 540, "
        "3, 16.2)");
    Altera(
        1003,
        [&] {
            D->AbreComissao();
            ASSERT_EQ(Ui(*D).Q_ItemComissao->RecordCount(), 2);
            EXPECT_DOUBLE_EQ(Ui(*D).Q_ItemComissao->FieldByName("VALOR_COMISSAO_TOTAL")->AsFloat(), 64.8);
            EXPECT_EQ(Ui(*D).Q_ItemComissao->FieldByName("NOME")->AsString(), "COMISSÃO VENDA");
        },
        false);
    SemErros();
}

// ---- credit-limit requests --------------------------------------------------------------------------------

TEST_F(Credito, ARequestFromTheOrderIsStoredWithItsOrigin) {
    String motivo = "AUMENTO DE COMPRAS NA ALTA TEMPORADA";
    // The reason is padded with dots to exactly the 128 characters the field takes, so the 22
    // further characters typed later must all be dropped and the stored text can be compared
    // whole.
    motivo += String(128 - motivo.size(), '.');
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1");
    // The rights are emptied before the insert, so that ANA's right to request is the only row and
    // the result does not depend on the base data.
    Exec("DELETE FROM TORVA_VEN.PERMISSAO_ANALISE_CREDITO");
    Exec(
        "INSERT INTO TORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES "
        "(1, 'ANA', 1)");
    Altera(
        1003,
        [&] {
            ui.OnModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(
                [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& f) {
                    // The customer comes from the order, so the code cannot be changed in a
                    // request started there. The origin is filled in too, and is stored below as
                    // 'PD'.
                    EXPECT_FALSE(Ui(f).DBE_Codigo->Enabled());
                    EXPECT_EQ(Ui(f).DBT_Origem->Field()->AsString(), "Pedido Desktop");
                    EXPECT_EQ(Ui(f).DBT_RazaoSocial->Field()->AsString(), "Churrascaria Planalto Ltda");
                    EXPECT_EQ(Ui(f).DBE_LimiteSolicitado->Field()->AsFloat(), 0);
                    ui.Type(Ui(f).DBE_LimiteSolicitado, "45.000,00");  // read back with its separator
                    // the reason takes 128 characters: the rest of a longer text is not typed
                    ui.Type(Ui(f).DBM_Motivo, motivo + String(22, 'X'));
                    EXPECT_EQ(Ui(f).DBM_Motivo->Text(), motivo);
                    ui.Click(f.B_Grava);
                });
            ui.Click(Ui(*D).B_SolicitaCredito);
            // The editor was opened straight from the order, so the global reference to the
            // request list must still be empty.
            EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito.Get(), nullptr);
        },
        false);
    SemErros();
    ora::Result r = Exec(
        "SELECT CODIGO_CLIENTE, ORIGEM, SITUACAO, USUARIO, VALOR_SOLICITADO, MOTIVO FROM "
        "TORVA_FIN.LIMITE_SOLICITACAO");
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0][0].AsInteger(), 102);
    EXPECT_EQ(r.Rows[0][1].AsString(), "PD");
    EXPECT_EQ(r.Rows[0][2].AsString(), "P");
    EXPECT_EQ(r.Rows[0][3].AsString(), "ANA");
    EXPECT_DOUBLE_EQ(r.Rows[0][4].AsFloat(), 45000);
    EXPECT_EQ(r.Rows[0][5].AsString(), motivo);
}

// The request button is hidden for a customer whose credit an outside service analyses and for a
// user without a credit-analysis right, the company's control being on.
TEST_F(Credito, TheRequestButtonIsHiddenOutsideTheAnalysisOrWithoutTheRight) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1");
    struct Caso {
        const char* forma;
        bool direito;
        bool visivel;
    };
    // The button needs both the inside form of analysis and the right. The first case has both,
    // and the other two each take away one, so either condition alone is shown to hide it.
    for (const Caso& c : {Caso{"1", true, true}, Caso{"2", true, false}, Caso{"1", false, false}}) {
        SCOPED_TRACE(String("forma ") + c.forma + (c.direito ? " com direito" : " sem direito"));
        Exec("DELETE FROM TORVA_VEN.PERMISSAO_ANALISE_CREDITO");
        if (c.direito)
            Exec(
                "INSERT INTO TORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, "
                "SOLICITAR_CREDITO) "
                "VALUES (1, 'ANA', 1)");
        Exec(String("UPDATE TORVA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = '") + c.forma +
             "', ID_TIPO_ANALISE_CREDITO = 1 WHERE CODIGO_CLIENTE = 102");
        Altera(
            1003, [&] { EXPECT_EQ(Ui(*D).B_SolicitaCredito->Visible(), c.visivel); }, false);
        // The detail is freed so that the next case opens a new one, which reads the customer and
        // the rights again. The list can stay open, as nothing changed in the order itself.
        D->Free();
    }
    SemErros();
}

// For the request list opened by itself, without an order. The form is made without an owner, so
// the destructor frees it through the global reference unless the test has already done so.
class Solicitacoes : public FormsTest {
  protected:
    ~Solicitacoes() override {
        if (F_Solicita_Alteracao_Limite_Credito) F_Solicita_Alteracao_Limite_Credito->Free();
    }
    TF_Solicita_Alteracao_Limite_Credito* Lista() {
        return New<TF_Solicita_Alteracao_Limite_Credito>(nullptr);
    }
};

// The same form is shown three times while the rights change: with no row for the user, with a row
// that denies the request, and with one that grants it. The first two give different messages and
// close the form, so the right has to be read at each show and not once at creation.
TEST_F(Solicitacoes, TheListClosesForAUserWithoutTheRight) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1");
    Exec("DELETE FROM TORVA_VEN.PERMISSAO_ANALISE_CREDITO");
    ui.ExpectMessage(
        "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise de Crédito\" estiver marcado. Por favor, verifique!");
    TF_Solicita_Alteracao_Limite_Credito* f = Lista();
    // Act gives the form the chance to finish what it put off until after the show. Inside it the
    // form is still visible, and after it the form is closed.
    ui.Act(f, [&] {
        f->Show();
        EXPECT_TRUE(f->Visible());  // closed once the show has returned
    });
    EXPECT_FALSE(f->Visible());
    Exec(
        "INSERT INTO TORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES "
        "(1, 'ANA', 0)");
    ui.ExpectMessage(
        "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito.");
    ui.Act(f, [&] { f->Show(); });
    EXPECT_FALSE(f->Visible());
    Exec("UPDATE TORVA_VEN.PERMISSAO_ANALISE_CREDITO SET SOLICITAR_CREDITO = 1");
    f->Show();
    EXPECT_TRUE(f->Visible());
    EXPECT_TRUE(ui.AllMessagesShown());
    SemErros();
}

// A period of one day lists that day's requests and those stamped at midnight of the next.
TEST_F(Solicitacoes, APeriodOfOneDayReachesMidnightOfTheNext) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1");
    Exec("DELETE FROM TORVA_VEN.PERMISSAO_ANALISE_CREDITO");
    Exec(
        "INSERT INTO TORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES "
        "(1, 'ANA', 1)");
    // The period runs from 01/03 00:00 to 02/03 00:00 with both ends included. The first two
    // stamps fall inside it, while 00:01 is a minute past the end, which leaves two rows.
    const char* datas[] = {"01/03/2024 10:00", "02/03/2024 00:00", "02/03/2024 00:01"};
    for (int i = 0; i < 3; ++i)
        Exec(String("INSERT INTO TORVA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, "
                    "ORIGEM) "
                    "VALUES (:1, 102, TO_DATE('") +
                 datas[i] + "', 'DD/MM/YYYY HH24:MI'), 'MA')",
             {{"1", i + 1}});
    TF_Solicita_Alteracao_Limite_Credito* f = Lista();
    f->Show();
    Ui(*f).edtDataInicial->SetDate(EncodeDate(2024, 3, 1));
    Ui(*f).edtDataFinal->SetDate(EncodeDate(2024, 3, 1));
    ui.Click(f->B_Localiza);
    EXPECT_EQ(f->MainTable->RecordCount(), 2);
    EXPECT_EQ(Ui(*f).lblCliente->Caption(), "< Todos >");
    SemErros();
}

// The requests found show in the list's grid, figures formatted, a pending one in red; a double click
// opens the request in the editor, its figures formatted too.
TEST_F(Solicitacoes, TheGridShowsTheRequestsFoundAndTheEditorTheirFigures) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1");
    Exec("DELETE FROM TORVA_VEN.PERMISSAO_ANALISE_CREDITO");
    Exec(
        "INSERT INTO TORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES "
        "(1, 'ANA', 1)");
    Exec(
        "INSERT INTO TORVA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
        "VALOR_SOLICITADO, SITUACAO, ORIGEM, VALOR_APROVADO, USUARIO_APROVACAO) VALUES (1, 100, "
        "TO_DATE('15/03/2024 09:00', 'DD/MM/YYYY HH24:MI'), 'ANA', 1234567.5, 'A', 'MA', 1000000, 'CARLA')");
    Exec(
        "INSERT INTO TORVA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
        "VALOR_SOLICITADO, SITUACAO, ORIGEM, MOTIVO) VALUES (2, 102, TO_DATE('15/03/2024 10:00', 'DD/MM/YYYY "
        "HH24:MI'), 'ANA', 30000, 'P', 'PD', 'TEMPORADA')");
    TF_Solicita_Alteracao_Limite_Credito* f = Lista();
    f->Show();
    ui.Keys("F9");  // Localiza
    TcxGridDBBandedTableView* v = Ui(*f).gridManutencaoCreditoDBBandedTableView1;
    ASSERT_EQ(v->RowCount(), 2);
    // The cells are painted here first, because DrawnCells returns the result of that painting:
    // the formatted texts and the colours.
    v->DrawCells();
    // Finds the cell by field name among the visible columns, so the checks do not depend on the
    // order of the columns. The field asked for must be one that the grid shows.
    auto celula = [&](int linha, const char* campo) {
        int coluna = 0;
        while (v->VisibleColumns(coluna)->FieldName != campo) ++coluna;
        return v->DrawnCells()[linha][coluna];
    };
    const std::tuple<int, const char*, const char*> textos[] = {
        {0, "VALOR_SOLICITADO", "1.234.567,50"}, {0, "VALOR_APROVADO", "1.000.000,00"},
        {0, "USUARIO_APROVACAO", "CARLA"},       {0, "RAZAO_SOCIAL", "Supermercado Bom Preço Ltda"},
        {0, "ORIGEM_SOLICITACAO", "Manual"},     {0, "INFO_SITUACAO", "Aprovada"},
        {1, "VALOR_SOLICITADO", "30.000,00"},    {1, "ORIGEM_SOLICITACAO", "Pedido Desktop"},
        {1, "INFO_SITUACAO", "Pendente"},
    };
    for (const auto& [linha, campo, texto] : textos) EXPECT_EQ(celula(linha, campo).Text, texto) << campo;
    // the selected row white on dark blue, every cell of a pending one in red
    EXPECT_EQ(celula(0, "MOTIVO").FontColor, clWhite);
    EXPECT_EQ(celula(0, "MOTIVO").BrushColor, static_cast<TColor>(6956042));
    EXPECT_EQ(celula(1, "MOTIVO").FontColor, clRed);
    EXPECT_EQ(celula(1, "VALOR_SOLICITADO").FontColor, clRed);
    // The expectations on the editor are inside its handler. Without this flag the test would also
    // pass if the double click opened nothing.
    bool aberto = false;
    ui.OnModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(
        [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& e) {
            aberto = true;
            EXPECT_EQ(Ui(e).DBE_LimiteSolicitado->Text(), "30.000,00");
            EXPECT_EQ(Ui(e).dbLimiteCreditoC->Caption(), "30.000,00");
            EXPECT_EQ(Ui(e).dbPedPendenteC->Caption(), "2.700,00");
            // In the editor the balance leaves out the category's tolerance: 30.000 - 2.700 =
            // 27.300,00, whereas the order's panel adds the 3.000 and shows 30.300,00.
            EXPECT_EQ(Ui(e).dbSaldoC->Caption(), "27.300,00");
            ui.Click(e.B_Sair);
        });
    ui.DblClickCell(Ui(*f).gridManutencaoCredito, 1);
    EXPECT_TRUE(aberto);
    SemErros();
}

// Ana's editor shows pending request 2 when another session approves it: her new value is refused as
// a stale save, and the request stays approved with the value it was approved for; alone, the same
// change of a pending request saves.
TEST_F(Solicitacoes, ARequestAnotherSessionApprovedMeanwhileIsNotChanged) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1");
    Exec("DELETE FROM TORVA_VEN.PERMISSAO_ANALISE_CREDITO");
    Exec(
        "INSERT INTO TORVA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES "
        "(1, 'ANA', 1)");
    std::unique_ptr<ora::Session> outra = host().Admin();
    // The second round makes the same change without the other session, which proves that the
    // refusal in the first comes from the approval and not from the edit itself.
    for (const bool aprova : {true, false}) {
        SCOPED_TRACE(aprova ? "approved meanwhile" : "alone");
        Exec("DELETE FROM TORVA_FIN.LIMITE_SOLICITACAO");
        Exec(
            "INSERT INTO TORVA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
            "VALOR_SOLICITADO, SITUACAO, ORIGEM, MOTIVO) VALUES (2, 102, TO_DATE('15/03/2024 10:00', "
            "'DD/MM/YYYY HH24:MI'), 'ANA', 30000, 'P', 'PD', 'TEMPORADA')");
        TF_Solicita_Alteracao_Limite_Credito* f = Lista();
        f->Show();
        ui.Keys("F9");
        ui.OnModal<
            TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe&
                                                                  e) {
            // The approval has to come after the editor has read the request and before it saves.
            // Done earlier, the editor would load an approved request and there would be no stale
            // data to refuse.
            if (aprova)
                outra->Execute(
                    "UPDATE TORVA_FIN.LIMITE_SOLICITACAO SET SITUACAO = 'A', VALOR_APROVADO = 30000 WHERE "
                    "ID_LIMITE_SOLICITACAO = 2");
            // Nine backspaces remove the nine characters of the formatted \"30.000,00\" before the
            // new value is typed.
            ui.Type(Ui(e).DBE_LimiteSolicitado, "\b\b\b\b\b\b\b\b\b45000");
            const size_t erros = ui.Errors().size();
            ui.Click(e.B_Grava);
            if (aprova) {
                ASSERT_EQ(ui.Errors().size(), erros + 1);
                EXPECT_EQ(ui.Errors().back().rfind("Outro usuário alterou ou excluiu", 0), 0u)
                    << ui.Errors().back();
                // The expected error is cleared so that SemErros at the end does not count it.
                Application->ClearErrorLog();
                // After the refusal the editor is still open with the unsaved value, so leaving
                // asks about saving. The answer is no, because a second attempt would only meet
                // the same approved row.
                ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
                ui.Click(e.B_Sair);
            }
        });
        ui.DblClickCell(Ui(*f).gridManutencaoCredito, 0);
        // The query has no condition and relies on the delete at the start of the round leaving
        // one request in the table.
        EXPECT_EQ(Value("SELECT VALOR_SOLICITADO FROM TORVA_FIN.LIMITE_SOLICITACAO").AsFloat(),
                  aprova ? 30000 : 45000);
        EXPECT_EQ(Value("SELECT SITUACAO FROM TORVA_FIN.LIMITE_SOLICITACAO").AsString(), aprova ? "A" : "P");
        f->Free();
    }
    SemErros();
}

// ---- card-payment history
// ----------------------------------------------------------------------------------

TEST_F(Credito, TheCardHistoryReadsEveryStatusAndReason) {
    // Id, operation, status and reason, put into the SQL text as they stand, which is why the
    // reasons carry their own quotes and NULL does not. The id is also the last digit of the day,
    // so the events fall on 11, 12 and 13 March.
    const char* eventos[][4] = {{"1", "A", "7", "'00'"},  // authorised
                                {"2", "V", "9", "'51'"},  // a status outside 1 to 7
                                {"3", "X", "NULL", "'99'"}};
    for (auto& e : eventos)
        Exec(String("INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
                    "SEQUENCIAL_PEDIDO, "
                    "OPERACAO, DATA, VALOR, STATUS, MOTIVO) VALUES (") +
             e[0] + ", 3, '" + e[1] + "', TO_DATE('1" + e[0] + "/03/2024', 'DD/MM/YYYY'), 100.5, " + e[2] +
             ", " + e[3] + ")");
    Altera(
        1003,
        [&] {
            ui.OnModal<TF_HistoricoTransacaoPagamento>([&](TF_HistoricoTransacaoPagamento& f) {
                TQuery* q = Ui(f).Q_HistoricoTransacaoPagamento;
                ASSERT_EQ(q->RecordCount(), 3);
                // Covers known and unknown codes: the operation 'X' and the reason '99' give an
                // empty text, while a status outside the range and a missing one both read as
                // \"Chargeback\". The rows are expected in the order of their dates.
                const char* esperado[][3] = {
                    {"Pré-Autorização Crédito", "Autorizado", "Transação autorizada com sucesso"},
                    {"Captura de Valor", "Chargeback", "Saldo insuficiente"},
                    {"", "Chargeback", ""}};
                for (auto& linha : esperado) {
                    EXPECT_EQ(q->FieldByName("OPERACAO")->AsString(), linha[0]);
                    EXPECT_EQ(q->FieldByName("STATUS")->AsString(), linha[1]);
                    EXPECT_EQ(q->FieldByName("MOTIVO")->AsString(), linha[2]);
                    q->Next();
                }
                ui.Click(f.B_Sair);
            });
            ui.Click(Ui(*D).btnSituacaoPagamento);
            EXPECT_EQ(F_HistoricoTransacaoPagamento.Get(), nullptr);
        },
        false);
    SemErros();
}

// ---- release of an order whose registry consultation failed ---------------------------------------------

class Habilita : public Credito {
  protected:
    // The order's consultation is marked as failed, 'N', and ANA gets the right to release it.
    // This runs before the list is opened, so the list already reads the order in that state.
    Habilita() {
        Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N' WHERE NUMERO_PEDIDO = 1003");
        Exec("UPDATE TORVA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1 WHERE USERNAME = 'ANA'");
    }
    // BRUNO confirms with his password; Motivo is typed as the reason (empty: the dialog is cancelled).
    void Libera(const String& Motivo) {
        // Both dialogs open from within the one click below, so their handlers are registered
        // beforehand. The carriage return at the end of the password confirms the login without a
        // click.
        ui.OnModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& f) {
            ui.Type(f.Usuario, "bruno");
            ui.Type(f.Senha, "bruno2024\r");
        });
        ui.OnModal<TF_MotivoSintegra>([&, Motivo](TF_MotivoSintegra& f) {
            if (Motivo.empty()) {
                ui.Click(f.SpeedButton1);
                return;
            }
            ui.Type(f.Memo1, Motivo);
            ui.Click(f.B_Sair);
        });
        ui.Act(Ui(*D).btnHabilitaPedido, [&] { Ui(*D).btnHabilitaPedido->Click(); });
    }
    // Reads the status from the table and not from the form's dataset, so the tests see what was
    // really saved.
    String Situacao() {
        return Value("SELECT SITUACAO_SINTEGRA FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1003").AsString();
    }
    Int64 Ocorrencias() {
        return Value(
                   "SELECT COUNT(*) FROM TORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 102 AND "
                   "TIPO_CONSULTA = 'O'")
            .AsInt64();
    }
};

// One confirmed reason has two results that belong together: the order's status becomes 'F' and an
// occurrence with the reason is added to the customer. The script leaves with Alterou false, as
// the release has already saved the order and nothing is left to ask about.
TEST_F(Habilita, AConfirmedReasonEnablesTheOrderAndRecordsIt) {
    Altera(
        1003,
        [&] {
            EXPECT_TRUE(Ui(*D).btnHabilitaPedido->Enabled());
            Libera("CLIENTE CONFIRMADO POR TELEFONE");
            EXPECT_FALSE(Ui(*D).btnHabilitaPedido->Enabled());
            EXPECT_EQ(Ui(*D).txtSituacaoConsultaSefaz->Caption(), "HABILITADO PELO USUÁRIO");
        },
        false);
    SemErros();
    EXPECT_EQ(Situacao(), "F");
    ASSERT_EQ(Ocorrencias(), 1);
    // The occurrence is recorded under ANA, the user who is working in the form, not under BRUNO,
    // who confirmed with his password.
    EXPECT_EQ(Value("SELECT USUARIO FROM TORVA_FIN.OCORRENCIA_CLIENTE WHERE TIPO_CONSULTA = 'O'").AsString(),
              "ANA");
    EXPECT_EQ(
        Trim(
            Value("SELECT HISTORICO FROM TORVA_FIN.OCORRENCIA_CLIENTE WHERE TIPO_CONSULTA = 'O'").AsString()),
        "CLIENTE CONFIRMADO POR TELEFONE");
}

// Cancelling the reason after a valid login leaves the status at 'N' and adds no occurrence. The
// button stays enabled, so the release can be tried again.
TEST_F(Habilita, ACancelledReasonSavesTheOrderUnchanged) {
    Altera(
        1003,
        [&] {
            Libera("");
            EXPECT_TRUE(Ui(*D).btnHabilitaPedido->Enabled());
        },
        false);
    SemErros();
    EXPECT_EQ(Situacao(), "N");
    EXPECT_EQ(Ocorrencias(), 0);
}

// The right is checked before either dialog opens, so no handler for them is registered here and
// the message is all the user sees.
TEST_F(Habilita, WithoutTheRightNothingIsAsked) {
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 0 WHERE USERNAME = 'ANA'");
    Altera(
        1003,
        [&] {
            ui.ExpectMessage("Usuário sem permissão para Habilitar o Pedido");
            ui.Act(Ui(*D).btnHabilitaPedido, [&] { Ui(*D).btnHabilitaPedido->Click(); });
            EXPECT_TRUE(ui.AllMessagesShown());
        },
        false);
    SemErros();
    EXPECT_EQ(Situacao(), "N");
}

// A reason the occurrence cannot hold (over 200 characters): nothing is saved, the order stays 'N' and
// the error reaches the application.
TEST_F(Habilita, AFailingOccurrenceLeavesTheOrderNotConsulted) {
    Altera(
        1003,
        [&] {
            // With 210 characters against the column's 200, Oracle refuses the insert with
            // ORA-12899. The status and the occurrence stand or fall together, so the order must
            // go back to 'N' both in the form's dataset, checked next, and in the table, checked
            // after the form closes.
            Libera(String(210, 'X'));
            EXPECT_EQ(D->MainTable->FieldByName("SITUACAO_SINTEGRA")->AsString(), "N");
            EXPECT_TRUE(Ui(*D).btnHabilitaPedido->Enabled());
            ASSERT_EQ(ui.Errors().size(), 1u);
            EXPECT_NE(ui.Errors()[0].find("ORA-12899"), String::npos) << ui.Errors()[0];
            // The one expected error is removed here, so that SemErros after the form closes still
            // catches any other.
            Application->ClearErrorLog();
        },
        false);
    SemErros();
    EXPECT_EQ(Situacao(), "N");
    EXPECT_EQ(Ocorrencias(), 0);
}

}  // namespace
