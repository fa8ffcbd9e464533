// Every road of the order detail that posts the order, acted on as the user: the save ("&Grava"),
// save and new ("&Novo"), the close button, and leaving with Yes to the changed-data question (the
// close box, "&Sair", Esc). Each runs the save's rules; a refusal is told, stores nothing, leaves the
// form's locks as they were before it and lets the user leave as leaving always does; the answer a
// save asked for belongs to that save alone.
#include <fstream>
#include <sstream>
#include <tuple>

#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "hostsim/SqlScript.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"

namespace {

const char* const DadosAlterados = "Dados alterados. Deseja gravar o registro?";
const char* const SemPedidoCliente =
    "Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!";
const char* const FreteNegativo = "O valor do frete não pode ser negativo. Por favor verifique.";

class Gravacoes : public FormsTest {
  protected:
    Gravacoes() {
        Permissoes(0, 0, 0);
        std::ifstream f(String(TORVA_SOURCE_DIR) + "/hostsim/demo/detalhe.sql");
        std::stringstream texto;
        texto << f.rdbuf();
        hostsim::RunScript(session(), "demo/detalhe.sql", texto.str());
    }
    ~Gravacoes() override {
        if (D) D->Free();
        if (Lista) Lista->Free();
    }
    // Opens order Numero in the detail from the list (opened once, as the user does); Acoes runs while
    // the detail is shown.
    void Altera(Int64 Numero, const std::function<void()>& Acoes) {
        if (D) D->Free();
        if (!Lista) {
            Lista = New<TF_DigitacaoPedido>(nullptr);
            F_DigitacaoPedido = Lista.Get();
            Lista->Show();
        }
        for (const char* periodo : {"Este Mês", "Mês Passado"}) {
            ui.Pick(Ui(*Lista).ComboPeriodo, periodo);
            ui.Click(Lista->B_Localiza);
            if (Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) break;
        }
        ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) << Numero;
        D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(CriaDetalhePedido(Lista.Get()).Editor);
        ASSERT_NE(D.Get(), nullptr);
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) { Acoes(); });
        D->AlteraRegistro(Lista->MainTable);
    }
    // Every stored order, one text a row.
    String Pedidos() {
        String texto;
        for (const auto& linha : Exec("SELECT * FROM TORVA_VEN.PEDIDO ORDER BY SEQUENCIAL_PEDIDO").Rows) {
            for (const Variant& v : linha) texto += VarToStr(v) + "|";
            texto += "\n";
        }
        return texto;
    }
    Variant Pedido(const char* Coluna) {
        return Value(String("SELECT ") + Coluna + " FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1003");
    }
    // The agent's and customer's locks as the form shows them.
    std::vector<bool> Travas() {
        return {Ui(*D).DBEdit1->Enabled(), Ui(*D).b_representante->Enabled(), Ui(*D).DBEdit4->Enabled(),
                Ui(*D).B_Cliente->Enabled()};
    }

    TComponentRef<TF_DigitacaoPedido> Lista;
    TComponentRef<TF_DigitacaoPedidoDetalhe> D;
};

// One road of the detail that posts the order: what the user does, and the questions it asks on the
// way to the save (answered so that it saves).
struct Estrada {
    const char* nome;
    // the save's own checks first, then "Fechar o pedido?" (answered No) before the post
    bool perguntaFechar;
    std::vector<std::pair<const char*, TModalResult>> perguntas;
    std::function<void(TUiDriver&, TF_DigitacaoPedidoDetalhe&)> acao;
};

const std::vector<Estrada>& Estradas() {
    static const std::vector<Estrada> estradas = {
        {"&Grava", true, {}, [](TUiDriver& ui, TF_DigitacaoPedidoDetalhe& d) { ui.Click(d.B_Grava); }},
        {"&Novo", true, {}, [](TUiDriver& ui, TF_DigitacaoPedidoDetalhe& d) { ui.Click(d.B_Novo); }},
        {"&Fechar",
         false,
         {},
         [](TUiDriver& ui, TF_DigitacaoPedidoDetalhe& d) { ui.Click(Ui(d).B_FecharPedido); }},
        {"&Sair, Yes",
         false,
         {{DadosAlterados, mrYes}},
         [](TUiDriver& ui, TF_DigitacaoPedidoDetalhe& d) { ui.Click(d.B_Sair); }},
        {"the close box, Yes",
         false,
         {{DadosAlterados, mrYes}},
         [](TUiDriver& ui, TF_DigitacaoPedidoDetalhe& d) { ui.CloseBox(&d); }},
        {"Esc, Yes",
         false,
         {{DadosAlterados, mrYes}},
         [](TUiDriver& ui, TF_DigitacaoPedidoDetalhe&) { ui.Keys("Esc"); }},
    };
    return estradas;
}

// A refusal of the save's rules: the data that makes it, what the user changes in the order, and the
// message.
struct Recusa {
    const char* nome;
    bool antesDeFechar;  // refused by the save's own checks, before "Fechar o pedido?"
    std::vector<const char*> dados;
    std::function<void(TF_DigitacaoPedidoDetalhe&)> muda;
    const char* mensagem;
};

const std::vector<Recusa>& Recusas() {
    static const std::vector<Recusa> recusas = {
        {"a purchase-order number the customer demands",
         true,
         {"UPDATE TORVA_FIN.CLIENTE SET EXIGE_INF_PEDIDO_COMPRA_XML = 1 WHERE CODIGO_CLIENTE = 102",
          "UPDATE TORVA_VEN.PEDIDO SET PEDIDO_CLIENTE = 'S/N' WHERE SEQUENCIAL_PEDIDO = 3"},
         [](TF_DigitacaoPedidoDetalhe& d) { d.MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("   "); },
         SemPedidoCliente},
        {"a negative freight",
         false,
         {},
         [](TF_DigitacaoPedidoDetalhe& d) { d.MainTable->FieldByName("VALOR_FRETE")->SetAsFloat(-5); },
         FreteNegativo},
    };
    return recusas;
}

// Every road over every refusal: the refusal is told, nothing is stored, the form stays open with
// the agent and customer locked as before, and leaving afterwards asks as it always does.
TEST_F(Gravacoes, EveryRoadThatPostsTheOrderRunsTheSavesRules) {
    for (const Recusa& recusa : Recusas()) {
        for (const Estrada& estrada : Estradas()) {
            SCOPED_TRACE(String(recusa.nome) + " / " + estrada.nome);
            Exec("UPDATE TORVA_FIN.CLIENTE SET EXIGE_INF_PEDIDO_COMPRA_XML = 0");
            Exec("UPDATE TORVA_VEN.PEDIDO SET PEDIDO_CLIENTE = NULL WHERE SEQUENCIAL_PEDIDO = 3");
            for (const char* sql : recusa.dados) Exec(sql);
            const String antes = Pedidos();
            Altera(1003, [&] {
                const std::vector<bool> travas = Travas();
                EXPECT_EQ(travas, (std::vector<bool>{false, false, false, false}));  // an existing order
                recusa.muda(*D);
                for (const auto& [texto, resposta] : estrada.perguntas) ui.ExpectMessage(texto, resposta);
                if (estrada.perguntaFechar && !recusa.antesDeFechar)
                    ui.ExpectMessage("Fechar o pedido?", mrNo);
                ui.ExpectMessage(recusa.mensagem);
                estrada.acao(ui, *D);
                EXPECT_TRUE(ui.AllMessagesShown());
                ui.ReportUnused();
                EXPECT_EQ(D->ModalResult(), mrNone);  // the form stays open
                EXPECT_EQ(Pedidos(), antes);
                EXPECT_EQ(Travas(), travas);
                // leaving after the refusal asks as leaving always does
                ui.ExpectMessage(DadosAlterados, mrNo);
                ui.Click(D->B_Sair);
                EXPECT_TRUE(ui.AllMessagesShown());
                EXPECT_NE(D->ModalResult(), mrNone);
            });
            EXPECT_EQ(Pedidos(), antes);
        }
    }
    SemErros();
}

// The answer No to the duplicate-delivery question is that save's: saving the order again after
// reopening it asks again (it was dropped without a word, the detail closed), and Yes saves it.
TEST_F(Gravacoes, TheDuplicateDeliveryAnswerBelongsToTheSaveThatAskedIt) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET VALIDAR_DUPLICIDADE_PEDIDO = 1");
    // order 1002, open on no load list, for 1003's customer and delivery day
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET (CODIGO_CLIENTE, DATA_ENTREGA) = (SELECT CODIGO_CLIENTE, DATA_ENTREGA FROM "
        "TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3), SITUACAO = 'A', SEQUENCIAL_ROMANEIO = NULL WHERE "
        "SEQUENCIAL_PEDIDO = 2");
    ASSERT_FALSE(Pedido("DATA_ENTREGA").IsNull());
    const String pergunta = "Esse cliente já possui pedido para a entrega no dia";
    const String antes = Pedidos();
    Altera(1003, [&] {
        D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("OC-1");
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.ExpectMessageContaining(pergunta, mrNo);
        ui.Click(D->B_Grava);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_TRUE(D->Visible());
        ui.ExpectMessage(DadosAlterados, mrNo);
        ui.Click(D->B_Sair);
    });
    EXPECT_EQ(Pedidos(), antes);
    Altera(1003, [&] {
        D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("OC-2");
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.ExpectMessageContaining(pergunta, mrYes);
        ui.Click(D->B_Grava);
        EXPECT_TRUE(ui.AllMessagesShown());
    });
    EXPECT_FALSE(D->Visible());
    EXPECT_EQ(Pedido("PEDIDO_CLIENTE").AsString(), "OC-2");
    SemErros();
}

// The form's state is the order's: a refused save-and-new of order 1003 leaves its agent and
// customer locked (typing another customer then stored 1003 under it), and the next order shown
// starts from a state of its own.
TEST_F(Gravacoes, ARefusedSaveAndNewKeepsTheOrdersLocks) {
    Exec("UPDATE TORVA_FIN.CLIENTE SET EXIGE_INF_PEDIDO_COMPRA_XML = 1 WHERE CODIGO_CLIENTE = 102");
    Exec("UPDATE TORVA_VEN.PEDIDO SET PEDIDO_CLIENTE = 'S/N' WHERE SEQUENCIAL_PEDIDO = 3");
    Altera(1003, [&] {
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            ui.ExpectMessage(SemPedidoCliente);
            ui.Click(D->B_Novo);
            EXPECT_TRUE(ui.AllMessagesShown());
            EXPECT_EQ(Travas(), (std::vector<bool>{false, false, false, false}));
            EXPECT_FALSE(D->GravandoPedido);
            EXPECT_TRUE(D->Estado().PermiteFechar);
        }
        ui.Click(D->B_Sair);
        EXPECT_NE(D->ModalResult(), mrNone);
    });
    EXPECT_EQ(Pedido("CODIGO_CLIENTE").AsInteger(), 102);
    SemErros();
}

// A save refused because another user changed the order's observations meanwhile keeps what the user
// typed pending: every road that saves afterwards (the refusal first met on a save or on an item's
// delete) tells the refusal again while the other user's change stands, never closing the form
// silently with the typed text dropped, and the memo keeps the text.
struct PrimeiraRecusa {
    const char* nome;
    std::function<void(TUiDriver&, TF_DigitacaoPedidoDetalhe&)> acao;
};

const std::vector<PrimeiraRecusa>& PrimeirasRecusas() {
    static const std::vector<PrimeiraRecusa> primeiras = {
        {"&Grava",
         [](TUiDriver& ui, TF_DigitacaoPedidoDetalhe& d) {
             ui.ExpectMessage("Fechar o pedido?", mrNo);
             ui.Click(d.B_Grava);
         }},
        {"an item's delete", [](TUiDriver& ui, TF_DigitacaoPedidoDetalhe& d) { ui.Click(Ui(d).B_Exclui); }},
    };
    return primeiras;
}

// (the first refusal's road, the next road)
class ObservacoesRecusadas : public Gravacoes,
                             public testing::WithParamInterface<std::tuple<size_t, size_t>> {};

TEST_P(ObservacoesRecusadas, TheTypedTextStaysPendingForTheNextRoad) {
    const PrimeiraRecusa& primeira = PrimeirasRecusas()[std::get<0>(GetParam())];
    const Estrada& estrada = Estradas()[std::get<1>(GetParam())];
    SCOPED_TRACE(String(primeira.nome) + " / " + estrada.nome);
    const char* const Recusada = "Outro usuário alterou ou excluiu as observações deste pedido";
    std::unique_ptr<ora::Session> outra = host().Admin();
    Altera(1003, [&] {
        ui.Type(Ui(*D).DBMemo1, "Ana mudou");
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO_PEDIDO = 'Bruno mudou' WHERE NUMERO_PEDIDO = 1003");
        const String bruno = Pedidos();
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            const size_t erros = ui.Errors().size();
            if (vez == 1) {
                primeira.acao(ui, *D);
            } else {
                for (const auto& [texto, resposta] : estrada.perguntas) ui.ExpectMessage(texto, resposta);
                if (estrada.perguntaFechar) ui.ExpectMessage("Fechar o pedido?", mrNo);
                estrada.acao(ui, *D);
            }
            EXPECT_TRUE(ui.AllMessagesShown());
            ui.ReportUnused();
            ASSERT_EQ(ui.Errors().size(), erros + 1);
            EXPECT_EQ(ui.Errors().back().rfind(Recusada, 0), 0u) << ui.Errors().back();
            ASSERT_EQ(D->ModalResult(), mrNone);  // the form stays open
            EXPECT_EQ(Ui(*D).DBMemo1->Text(), "Ana mudou");
            EXPECT_EQ(Pedidos(), bruno);
        }
        ui.ExpectMessage(DadosAlterados, mrNo);
        ui.Click(D->B_Sair);
    });
    EXPECT_EQ(Pedido("OBSERVACAO_PEDIDO").AsString(), "Bruno mudou");
    EXPECT_TRUE(Pedido("OBSERVACAO").IsNull());
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, ObservacoesRecusadas,
                         testing::Combine(testing::Range<size_t>(0, 2), testing::Range<size_t>(0, 6)));

// Once the other user's change is gone (put back as the form read it), the next save stores what was
// typed after the refusal and closes the form.
TEST_F(Gravacoes, ARefusedObservationsSaveStoresTheTypedTextWhenSavedAgain) {
    std::unique_ptr<ora::Session> outra = host().Admin();
    Altera(1003, [&] {
        ui.Type(Ui(*D).DBMemo1, "Ana mudou");
        outra->Execute(
            "UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO_PEDIDO = 'Bruno mudou' WHERE NUMERO_PEDIDO = 1003");
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Grava);
        ASSERT_EQ(ui.Errors().size(), 1u);
        outra->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO_PEDIDO = NULL WHERE NUMERO_PEDIDO = 1003");
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Grava);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(ui.Errors().size(), 1u);
    });
    EXPECT_FALSE(D->Visible());
    EXPECT_EQ(Pedido("OBSERVACAO").AsString(), "Ana mudou");
}

}  // namespace
