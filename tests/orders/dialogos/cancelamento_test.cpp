// The order cancellation dialog acting as the user, with the card checkout's loopback stand-in: the
// reasons offered, the payment link taken down before the order is cancelled, and the refusals that
// leave the order as it was.
#include "Fixture.h"
#include "hostsim/servicos/ServicosLoopback.h"
#include "orders/dialogos/U_DigitacaoPedidoCancelamento.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "services/ConfiguracaoServicos.h"
#include "ui/Dialogs.h"

using hostsim::servicos::TCheckoutLoopback;

namespace {

class Cancelamento : public FormsTest {
  protected:
    Cancelamento() {
        // the payment-link module connects on its own with the shared database's credentials
        TDatabase* db = DataModule_Library->Database1;
        db->SetHandle(nullptr);
        db->Params().SetText(
            "SERVER NAME=TORVA_FORMS\r\nUSER NAME=ANA\r\nPASSWORD=ana2024\r\nDEFAULT "
            "COMPANY=1\r\nLANGUAGE=1");
        db->SetHandle(&session());
        DataModule_Library->DefineSenhaPapel(host().RolePassword());
        CarregaConfiguracaoServicos();
        ConfiguracaoServicos().Timeouts = {2000, 5000};
        checkout.Start();
        Exec(
            "UPDATE TORVA_MAT.INTEGRACAO_API SET URL = :U, USUARIO = :USUARIO, SENHA = :SENHA, TOKEN = NULL, "
            "VALIDADE_TOKEN = NULL WHERE ID_INTEGRACAO_API = 1",
            {{"U", String(checkout.BaseUrl())},
             {"USUARIO", String(checkout.Usuario)},
             {"SENHA", String(checkout.Senha)}});
    }
    ~Cancelamento() override { CarregaConfiguracaoServicos(); }

    // Shows the dialog for the order and runs the script on it; answers whether it is still open
    // when the script ends (then the close box shuts it).
    void Mostra(Int64 pedido, const std::function<void(TF_DigitacaoPedidoCancelamento&)>& script) {
        TOwned<TF_DigitacaoPedidoCancelamento> f = NewOwned<TF_DigitacaoPedidoCancelamento>(nullptr);
        f->pedido = pedido;
        ui.OnModal<TF_DigitacaoPedidoCancelamento>([&](TF_DigitacaoPedidoCancelamento& d) {
            script(d);
            aberto = d.InModalLoop();
            if (aberto) d.Close();
        });
        f->ShowModal();
    }
    // Picks the reason and confirms.
    void Confirma(double pedido, const String& motivo = "DESISTÊNCIA DO CLIENTE") {
        Mostra(pedido, [&](TF_DigitacaoPedidoCancelamento& d) {
            ui.Pick(Ui(d).cmbMotivo, motivo);
            ui.Click(Ui(d).btnConfirmar);
        });
    }
    // SITUACAO, SEQUENCIAL_MOTIVO_CANCELAMENTO, CARTAO_SITUACAO, ID_LINK of an order.
    std::vector<String> Pedido(int sequencial) {
        ora::Result r = Exec(
            "SELECT SITUACAO, SEQUENCIAL_MOTIVO_CANCELAMENTO, CARTAO_SITUACAO, ID_LINK FROM TORVA_VEN.PEDIDO "
            "WHERE SEQUENCIAL_PEDIDO = :P",
            {{"P", sequencial}});
        std::vector<String> v;
        for (const Variant& x : r.Rows.at(0)) v.push_back(x.IsNull() ? String() : x.AsString());
        return v;
    }
    // The service's requests other than the token, as "METHOD path".
    std::vector<std::string> Chamadas() {
        std::vector<std::string> v;
        const auto todas = checkout.Requisicoes.Todas();
        for (size_t i = desde; i < todas.size(); ++i)
            if (const auto& r = todas[i]; r.Path != "/api/public/v2/token")
                v.push_back(r.Method + " " + r.Path);
        return v;
    }

    TCheckoutLoopback checkout;
    bool aberto = false;
    size_t desde = 0;  // requests before this case
};

}  // namespace

TEST_F(Cancelamento, ReasonOneIsNeverOfferedAndNoReasonIsRefused) {
    Mostra(2, [&](TF_DigitacaoPedidoCancelamento& d) {
        std::vector<String> itens;
        for (int i = 0; i < Ui(d).cmbMotivo->UserItemCount(); ++i)
            itens.push_back(Ui(d).cmbMotivo->UserItemText(i));
        EXPECT_EQ(itens, (std::vector<String>{" ", "DESISTÊNCIA DO CLIENTE", "FALTA DE PRODUTO",
                                              "PREÇO NÃO APROVADO"}));
        EXPECT_EQ(Ui(d).cmbMotivo->KeyValue().AsInteger(), 0);
        ui.ExpectMessage("É Necessário Informar o Motivo de Cancelamento!");
        ui.Click(Ui(d).btnConfirmar);
        EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
    });
    EXPECT_TRUE(aberto);
    EXPECT_EQ(Pedido(2)[0], "E");
    SemErros();
}

// Each case: the order's card state before, the service's answers, what was asked of the service and
// how the order ends.
TEST_F(Cancelamento, CardLinksAreTakenDownBeforeTheOrderIsCancelled) {
    struct Caso {
        const char* Nome;
        int Especie;              // collection type (1 bank slip, 2 integrated card, 4 other card)
        const char* IdLink;       // "" = none
        const char* OrderNumber;  // "" = not known yet
        const char* Cartao;       // CARTAO_SITUACAO before
        std::string StatusPagamento;
        int StatusHttpPedido;
        std::vector<std::string> Chamadas;
        const char* Situacao;  // SITUACAO after
        const char* CartaoDepois;
    } casos[] = {
        {"not a card", 1, "lnk-1", "", "P", "Paid", 0, {}, "C", "P"},
        {"card without a link", 2, "", "", "", "Paid", 0, {}, "C", ""},
        {"order number known: no payment query",
         2,
         "lnk-1",
         "7f3e9a01",
         "P",
         "Paid",
         0,
         {"PUT /api/public/v2/orders/7f3e9a01/void", "DELETE /api/public/v1/products/lnk-1"},
         "C",
         "C"},
        {"payment found through the link",
         2,
         "lnk-1",
         "",
         "P",
         "Paid",
         0,
         {"GET /api/public/v1/products/lnk-1/payments", "PUT /api/public/v2/orders/7f3e9a01/void",
          "DELETE /api/public/v1/products/lnk-1"},
         "C",
         "C"},
        {"link never paid",
         2,
         "lnk-1",
         "",
         "P",
         "",
         0,
         {"GET /api/public/v1/products/lnk-1/payments", "DELETE /api/public/v1/products/lnk-1"},
         "C",
         "C"},
        {"unpaid link's void refused goes on",
         2,
         "lnk-1",
         "7f3e9a01",
         "P",
         "Paid",
         500,
         {"PUT /api/public/v2/orders/7f3e9a01/void", "DELETE /api/public/v1/products/lnk-1"},
         "C",
         "C"},
    };
    Exec(
        "INSERT INTO TORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
        "VALIDA_MINIMO_PARCELAS, "
        "VALOR_MINIMO_PARCELA, ATIVA) VALUES (4, 'CARTÃO NA MÁQUINA', 'CT', 0, 0, 1)");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'E', SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL, "
            "DATA_CANCELAMENTO "
            "= NULL WHERE SEQUENCIAL_PEDIDO = 3");
        desde = checkout.Requisicoes.Quantas();
        checkout.StatusPagamento = c.StatusPagamento;
        checkout.StatusHttpPedido = c.StatusHttpPedido;
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = :E, ID_LINK = :L, ORDER_NUMBER_LINK = :O, "
            "CARTAO_SITUACAO = :C WHERE SEQUENCIAL_PEDIDO = 3",
            {{"E", c.Especie},
             {"L", String(c.IdLink)},
             {"O", String(c.OrderNumber)},
             {"C", String(c.Cartao)}});
        Confirma(3);
        EXPECT_FALSE(aberto);
        EXPECT_EQ(Chamadas(), c.Chamadas);
        const std::vector<String> p = Pedido(3);
        EXPECT_EQ(p[0], c.Situacao);
        EXPECT_EQ(p[1], "2");
        EXPECT_EQ(p[2], c.CartaoDepois);
        SemErros();
    }
}

TEST_F(Cancelamento, APaidOrderWhoseVoidFailsStaysAndTheDialogStaysOpen) {
    checkout.StatusHttpPedido = 500;
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'lnk-1', ORDER_NUMBER_LINK = '7f3e9a01', CARTAO_SITUACAO = "
        "'A' "
        "WHERE SEQUENCIAL_PEDIDO = 3");
    Confirma(3);
    EXPECT_TRUE(aberto);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0].substr(0, 45), "Erro cancelamento Cielo (CancelarTransacao) \r");
    EXPECT_NE(ui.Errors()[0].find("transacao recusada"), String::npos) << ui.Errors()[0];
    EXPECT_EQ(Chamadas(), std::vector<std::string>{"PUT /api/public/v2/orders/7f3e9a01/void"});
    EXPECT_EQ(Pedido(3), (std::vector<String>{"E", "", "A", "lnk-1"}));

    // a payment the link's query finds just now counts as well
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = NULL, CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO "
        "= 3");
    desde = checkout.Requisicoes.Quantas();
    Confirma(3);
    EXPECT_TRUE(aberto);
    ASSERT_EQ(ui.Errors().size(), 2u);
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"GET /api/public/v1/products/lnk-1/payments",
                                                    "PUT /api/public/v2/orders/7f3e9a01/void"}));
    EXPECT_NE(Pedido(3)[0], "C");  // the payment query recorded the payment; no cancellation
}

TEST_F(Cancelamento, ACardTypeOutsideTheCheckoutClosesWithoutCancelling) {
    Exec("UPDATE TORVA_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = '2' WHERE ID_ESPECIE_COBRANCA = 2");
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'lnk-1' WHERE SEQUENCIAL_PEDIDO = 3");
    Confirma(3);
    EXPECT_FALSE(aberto);
    EXPECT_TRUE(Chamadas().empty());
    EXPECT_EQ(Pedido(3)[0], "E");
    SemErros();
}

// The dialog applies the list's rules to the order as stored: an invoiced order with its invoice in
// force is refused before the checkout is asked anything, and the dialog stays open.
TEST_F(Cancelamento, AnInvoicedOrderIsRefusedAndStaysWithTheDialogOpen) {
    ui.ExpectMessage("É necessário cancelar a(s) nota(s) referente(s) a este pedido! ");
    Confirma(4);
    EXPECT_TRUE(aberto);
    SemErros();
    EXPECT_TRUE(Chamadas().empty());
    EXPECT_EQ(Pedido(4)[0], "F");
}

// The dialog shows order 2 open and not invoiced; while Ana picks the reason another user issues an
// invoice of it, cancels it or puts it on a load list, and commits: the confirmation is refused as another
// user's change and the order stays as the other user left it (an invoiced order is never cancelled with its
// invoice in force). Alone, the same confirmation cancels it.
TEST_F(Cancelamento, AnInvoiceOrCancellationAnotherUserCommitsWhileTheDialogIsOpenRefusesIt) {
    struct Caso {
        const char* Nome;
        const char* Outro;  // none: alone
        const char* Mudou;
        const char* Situacao;  // SITUACAO after
    } casos[] = {
        {"invoiced",
         "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, CODIGO_EMPRESA, NR_NF, ESPECIE, SERIE, DATA_EMISSAO, "
         "SITUACAO, SEQUENCIAL_PEDIDO) VALUES (9901, 1, 777, 'NF', '1', SYSDATE, 'N', 2)",
         "nota fiscal", "E"},
        {"cancelled", "BEGIN TORVA_VEN.PKG_PEDIDO.CANCELAR(2, SYSDATE, 3); COMMIT; END;", "situação", "C"},
        {"put on load list 90",
         "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 90, ORDEM_CARREGAMENTO = 2 WHERE SEQUENCIAL_PEDIDO = 2",
         "romaneio", "E"},
        {"alone", "", "", "C"},
    };
    Exec(
        "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SEQUENCIAL_REGIAO_VENDA, "
        "USUARIO_VISTO) VALUES (90, 1, SYSDATE, 1, 'BRUNO')");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Exec("DELETE FROM TORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_SAIDA = 9901");
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'E', DATA_CANCELAMENTO = NULL, SEQUENCIAL_MOTIVO_CANCELAMENTO "
            "= NULL, ID_ESPECIE_COBRANCA = 1, SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE "
            "SEQUENCIAL_PEDIDO = 2");
        Application->ClearErrorLog();
        Mostra(2, [&](TF_DigitacaoPedidoCancelamento& d) {
            if (*c.Outro) host().Admin()->Execute(c.Outro);
            ui.Pick(Ui(d).cmbMotivo, "DESISTÊNCIA DO CLIENTE");
            ui.Click(Ui(d).btnConfirmar);
        });
        EXPECT_EQ(Pedido(2)[0], c.Situacao);
        if (!*c.Outro) {
            SemErros();
            EXPECT_EQ(Pedido(2)[1], "2");
            continue;
        }
        EXPECT_TRUE(aberto);
        ASSERT_EQ(ui.Errors().size(), 1u);
        EXPECT_NE(
            ui.Errors()[0].find("Outro usuário alterou ou excluiu o pedido 1002 (" + String(c.Mudou) + ")"),
            String::npos)
            << ui.Errors()[0];
    }
}

// Through the order list: what the dialog confirms is the list's row. Another user invoices order
// 1002 after the list read it and commits; Ana's cancellation from the list is refused as another
// user's change and the order keeps its state. Alone, the list cancels it.
TEST_F(Cancelamento, FromTheListTheListsRowIsWhatTheCancellationConfirms) {
    Permissoes(0, 0, 0);
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_PEDIDO = 2");
    TComponentRef<TF_DigitacaoPedido> lista = New<TF_DigitacaoPedido>(nullptr);
    TFinally libera([&] {
        if (lista) lista->Free();
    });
    lista->Show();
    ui.Pick(Ui(*lista).ComboPeriodo, "Este Mês");
    for (const bool sozinha : {false, true}) {
        SCOPED_TRACE(sozinha ? "alone" : "invoiced by another user");
        Exec("DELETE FROM TORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_SAIDA = 9901");
        ui.Click(lista->B_Localiza);
        ASSERT_TRUE(lista->MainTable->Locate("NUMERO_PEDIDO", 1002));
        if (!sozinha)
            host().Admin()->Execute(
                "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, CODIGO_EMPRESA, NR_NF, ESPECIE, SERIE, "
                "DATA_EMISSAO, SITUACAO, SEQUENCIAL_PEDIDO) VALUES (9901, 1, 777, 'NF', '1', SYSDATE, 'N', 2)");
        ui.ExpectMessage("Deseja cancelar o pedido selecionado ?", mrYes);
        ui.OnModal<TF_DigitacaoPedidoCancelamento>([&](TF_DigitacaoPedidoCancelamento& d) {
            ui.Pick(Ui(d).cmbMotivo, "DESISTÊNCIA DO CLIENTE");
            ui.Click(Ui(d).btnConfirmar);
            if (d.InModalLoop()) d.Close();
        });
        ui.Click(Ui(*lista).B_Cancela);
        EXPECT_EQ(Pedido(2)[0], sozinha ? "C" : "E");
        if (sozinha) {
            SemErros();
            continue;
        }
        ASSERT_EQ(ui.Errors().size(), 1u);
        EXPECT_NE(ui.Errors()[0].find("Outro usuário alterou ou excluiu o pedido 1002 (nota fiscal)"),
                  String::npos)
            << ui.Errors()[0];
        Application->ClearErrorLog();
    }
}
