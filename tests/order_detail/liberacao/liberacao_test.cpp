// Price releases on the demo database, acted on as the user: the release list and its editor on
// their own (the user's bands, the stale table price, the defaults), and a release started from an
// item of order 1003 in the order detail.
#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/liberacao/U_LiberacaoPreco.h"
#include "order_detail/liberacao/U_LiberacaoPrecoDetalhe.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/cxDBEdits.h"
#include "ui/cxEdits.h"

namespace {

class Liberacao : public FormsTest {
  protected:
    Liberacao() {
        Permissoes(0, 0, 0);
        // Product 1003 (key 3) costs 100.00 on table 2 and 150.00 on table 1.
        Exec(
            "UPDATE TORVA_VEN.ITEM_PRECO SET PRECO = 100 WHERE SEQUENCIAL_TABELA_PRECO = 2 AND "
            "SEQUENCIAL_PRODUTO = 3");
        Exec(
            "UPDATE TORVA_VEN.ITEM_PRECO SET PRECO = 150 WHERE SEQUENCIAL_TABELA_PRECO = 1 AND "
            "SEQUENCIAL_PRODUTO = 3");
        PermiteForaDaFaixa(0);
        Lista = New<TF_LiberacaoPreco>(nullptr);
        F_LiberacaoPreco = Lista.Get();
        Lista->Show();  // the current company's releases
        SemErros();
    }
    ~Liberacao() override {
        if (Lista) Lista->Free();
    }
    void PermiteForaDaFaixa(int Permite) {
        Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = :1 WHERE USERNAME = 'ANA'",
             {{"1", Permite}});
    }
    // A new release typed in the editor: agent 10, customer 102, the table, product 1003 and the price;
    // Depois runs before the save is clicked.
    void Nova(const String& Tabela, const String& Preco,
              const std::function<void(TF_LiberacaoPrecoDetalhe&)>& Depois = {}) {
        ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
            ui.Type(Ui(f).DBEdit3, "10");
            ui.Type(Ui(f).DBEdit1, "102");
            ui.Type(Ui(f).DBEdit5, Tabela);
            ui.Type(Ui(f).DBEdit6, "28");
            ui.Type(Ui(f).DBEdit2, "1003");
            ui.Type(Ui(f).DBEdit4, Preco);
            if (Depois) Depois(f);
            ui.Click(f.B_Grava);
            if (Lista->MainTable->State() != dsBrowse) {  // refused: leave without saving (asked once)
                ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
                ui.Click(f.B_Sair);
            }
        });
        ui.Click(Lista->B_Novo);
    }
    Variant Ultima(const char* Coluna) {
        return Value(
            String("SELECT ") + Coluna +
            " FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = (SELECT MAX(ID_LIBERACAO_PRECO) "
            "FROM TORVA_VEN.LIBERACAO_PRECO)");
    }
    Int64 Quantas() { return Value("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO").AsInt64(); }

    TComponentRef<TF_LiberacaoPreco> Lista;
};

TEST_F(Liberacao, TheUsersBandsDecideOnTheRoundedReduction) {
    const String foraDaFaixa = "Usuário não tem permissão de liberação de preço de 10,01%";
    struct Caso {
        const char* preco;
        int permite;
        const char* recusa;  // nullptr: saved
        int foraAlcada;
    } casos[] = {
        {"94,996", 0, nullptr, 0},              // 5.004 % rounds to 5.00: first band
        {"94,994", 0, nullptr, 0},              // 5.006 % rounds to 5.01: second band
        {"95", 0, nullptr, 0},                  // exactly on the first band's maximum
        {"89,994", 0, foraDaFaixa.c_str(), 0},  // 10.006 % rounds to 10.01: outside both
        {"89,994", 1, nullptr, 1},              // outside, by a user allowed to go outside
        {"100,5", 0, nullptr, 0},               // no reduction: no band needed
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preco);
        PermiteForaDaFaixa(c.permite);
        const Int64 antes = Quantas();
        if (c.recusa != nullptr) ui.ExpectMessage(c.recusa);  // the save refuses, once
        Nova("2", c.preco);
        EXPECT_TRUE(ui.AllMessagesShown());
        if (c.recusa != nullptr) {
            EXPECT_EQ(Quantas(), antes);
            continue;
        }
        ASSERT_EQ(Quantas(), antes + 1);
        EXPECT_EQ(Ultima("LIBERADO_PRECO_FORA_ALCADA").AsInteger(), c.foraAlcada);
        EXPECT_DOUBLE_EQ(Ultima("PRECO_ANTERIOR").AsFloat(), 100);
        EXPECT_EQ(Ultima("USUARIO").AsString(), "ANA");
        EXPECT_EQ(Ultima("SEQUENCIAL_CONDICAO_PAGAMENTO").AsInteger(), 2);
    }
    SemErros();
}

TEST_F(Liberacao, WithoutBandsOnlyThePermissionReleasesAndMarksIt) {
    Exec("DELETE FROM TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER WHERE USUARIO = 'ANA'");
    ui.ExpectMessage("Usuário não tem permissão para liberação de preço.");
    Nova("2", "99");
    EXPECT_EQ(Quantas(), 0);
    PermiteForaDaFaixa(1);
    Nova("2", "99");
    ASSERT_EQ(Quantas(), 1);
    EXPECT_EQ(Ultima("LIBERADO_PRECO_FORA_ALCADA").AsInteger(), 1);
    SemErros();
}

// A released price is above zero, for a user who may release outside the bands too: -5 and 0 are
// refused by the save (once: Grava completing the entry warns of nothing first), nothing stored.
TEST_F(Liberacao, AReleasedPriceAtOrBelowZeroIsRefused) {
    PermiteForaDaFaixa(1);
    const char* const positivo = "O Preço Liberado deve ser maior que zero. Por favor, verifique!";
    for (const char* preco : {"-5", "0", "0,00004"}) {
        SCOPED_TRACE(preco);
        ui.ExpectMessage(positivo);  // the save, once
        Nova("2", preco);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Quantas(), 0);
    }
    // a price past what the column holds is the dialog's own refusal, not the engine's error
    ui.ExpectMessage("O Preço Liberado é maior do que o sistema pode guardar. Por favor, verifique!");
    Nova("2", "99999999999999");
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(Quantas(), 0);
    Nova("2", "0,0001");  // the smallest price the column keeps
    ASSERT_EQ(Quantas(), 1);
    EXPECT_DOUBLE_EQ(Ultima("PRECO_LIBERADO").AsFloat(), 0.0001);
    SemErros();
}

// Each refusal of the released price is told once per action: leaving the field by Tab warns (the
// save decides), Grava then refuses, and Sair after the refusal only asks whether to save.
TEST_F(Liberacao, TheReleasedPriceIsToldOnceByEachAction) {
    const char* const positivo = "O Preço Liberado deve ser maior que zero. Por favor, verifique!";
    ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
        ui.Type(Ui(f).DBEdit3, "10");
        ui.Type(Ui(f).DBEdit1, "102");
        ui.Type(Ui(f).DBEdit5, "2");
        ui.Type(Ui(f).DBEdit6, "28");
        ui.Type(Ui(f).DBEdit2, "1003");
        ui.Type(Ui(f).DBEdit4, "-5");
        ui.ExpectMessage(positivo);
        ui.Tab();
        EXPECT_TRUE(ui.AllMessagesShown());
        ui.Focus(Ui(f).DBEdit4);
        ui.ExpectMessage(positivo);
        ui.Click(f.B_Grava);
        EXPECT_TRUE(ui.AllMessagesShown());
        ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
        ui.Click(f.B_Sair);
    });
    ui.Click(Lista->B_Novo);
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(Quantas(), 0);
    SemErros();
}

// The product picked on table 2 (100.00) and the table then changed to table 1 (150.00): the
// reduction is measured against table 1's price, not the one the row kept.
TEST_F(Liberacao, ATableChangedAfterTheProductIsMeasuredAgainstItsOwnPrice) {
    ui.ExpectMessage("Usuário não tem permissão de liberação de preço de 36,67%");
    Nova("2", "95", [&](TF_LiberacaoPrecoDetalhe& f) {
        EXPECT_DOUBLE_EQ(Lista->MainTable->FieldByName("Preço Anterior")->AsFloat(), 100);
        ui.Type(Ui(f).DBEdit5, "1");
        ui.Focus(Ui(f).DBEdit4);
    });
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(Quantas(), 0);
    SemErros();
}

TEST_F(Liberacao, ANewReleaseTakesTheCompanyTheDateAndZeroFlags) {
    ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
        TQuery* t = Lista->MainTable;
        EXPECT_EQ(t->State(), dsInsert);
        EXPECT_EQ(t->FieldByName("CODIGO_EMPRESA")->AsInteger(), 1);
        EXPECT_EQ(t->FieldByName("Usuário Liberação")->AsString(), "ANA");
        for (const char* c : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"})
            EXPECT_EQ(t->FieldByName(c)->AsInteger(), 0) << c;
        EXPECT_TRUE(t->FieldByName("CODIGO_CLIENTE")->IsNull());  // no METODO_C
        ui.Type(Ui(f).DBEdit3, "10");
        ui.Type(Ui(f).DBEdit1, "102");
        ui.Type(Ui(f).DBEdit5, "2");
        ui.Type(Ui(f).DBEdit2, "1003");
        ui.Type(Ui(f).DBEdit4, "99");
        EXPECT_DOUBLE_EQ(t->FieldByName("Preço Anterior")->AsFloat(), 100);
        EXPECT_EQ(t->FieldByName("CODIGO_CLIENTE")->AsInteger(), 102);
        EXPECT_EQ(t->FieldByName("CODIGO_REPRESENTANTE")->AsInteger(), 10);
        ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
        ui.Click(f.B_Sair);
    });
    ui.Click(Lista->B_Novo);
    EXPECT_TRUE(ui.AllMessagesShown());
    SemErros();
}

// ---- from the order detail ---------------------------------------------------------------------------

class LiberacaoDoPedido : public FormsTest {
  protected:
    LiberacaoDoPedido() {
        Permissoes(0, 0, 0);
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        ui.Pick(Ui(*Lista).ComboPeriodo, "Este Mês");
        ui.Click(Lista->B_Localiza);
    }
    ~LiberacaoDoPedido() override {
        if (D) D->Free();
        if (Lista) Lista->Free();
    }
    void Altera(Int64 Numero, const std::function<void()>& Acoes) {
        ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) << Numero;
        TForm* f = CriaDetalhePedido(Lista.Get()).Editor;
        D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(f);
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) { Acoes(); });
        D->AlteraRegistro(Lista->MainTable);
    }
    void InsereLiberacao(int Id, const char* Item, double Preco) {
        Exec(String(
                 "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, "
                 "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, "
                 "SEQUENCIAL_PRODUTO, "
                 "PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, PESO_MINIMO_LIBERACAO, "
                 "SEQUENCIAL_ITEM_PEDIDO) "
                 "VALUES (:1, 102, 1, 10, 2, 2, 3, 54, :2, TO_DATE('15/03/2024', 'DD/MM/YYYY'), 0, ") +
                 Item + ")",
             {{"1", Id}, {"2", Preco}});
    }

    TComponentRef<TF_DigitacaoPedido> Lista;
    TComponentRef<TF_DigitacaoPedidoDetalhe> D;
};

TEST_F(LiberacaoDoPedido, AnItemOfOrder1003IsReleasedWithinTheFirstBand) {
    Altera(1003, [&] {
        ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
            TQuery* t = F_LiberacaoPreco->MainTable;
            EXPECT_EQ(t->State(), dsInsert);
            EXPECT_EQ(Ui(f).DBEdit1->Text(), "102");  // the customer's entity code
            EXPECT_EQ(Ui(f).DBEdit3->Text(), "10");   // the agent's
            EXPECT_EQ(Ui(f).DBEdit2->Text(), "1003");
            EXPECT_DOUBLE_EQ(t->FieldByName("Preço Liberado")->AsFloat(), 54);
            EXPECT_DOUBLE_EQ(t->FieldByName("Preço Anterior")->AsFloat(), 54);
            EXPECT_EQ(t->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->AsInteger(), 2);
            for (TWinControl* c : std::initializer_list<TWinControl*>{
                     Ui(f).DBEdit3, Ui(f).DBEdit1, Ui(f).DBEdit5, Ui(f).DBEdit6, Ui(f).DBEdit2, Ui(f).DBEdit9,
                     Ui(f).AdrockDBDateTimeEdit1})
                EXPECT_FALSE(c->Enabled()) << c->Name();
            EXPECT_TRUE(Ui(f).DBEdit4->Enabled());
            ui.Type(Ui(f).DBEdit4, "51,5");  // 4.63 %
            ui.Click(f.B_Grava);
        });
        ui.Click(Ui(*D).btnLiberarPrecoVenda);
        ui.Click(D->B_Sair);
    });
    SemErros();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 1);
    ora::Result r = Exec(
        "SELECT SEQUENCIAL_ITEM_PEDIDO, PRECO_LIBERADO, PRECO_ANTERIOR, LIBERADO_PRECO_FORA_ALCADA, "
        "CODIGO_CLIENTE, "
        "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, DATA_VENCIMENTO FROM "
        "TORVA_VEN.LIBERACAO_PRECO");
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0][0].AsInteger(), 5);
    EXPECT_DOUBLE_EQ(r.Rows[0][1].AsFloat(), 51.5);
    EXPECT_DOUBLE_EQ(r.Rows[0][2].AsFloat(), 54);
    EXPECT_EQ(r.Rows[0][3].AsInteger(), 0);
    EXPECT_EQ(r.Rows[0][4].AsInteger(), 102);
    EXPECT_EQ(r.Rows[0][5].AsInteger(), 10);
    EXPECT_EQ(r.Rows[0][6].AsInteger(), 2);
    EXPECT_EQ(r.Rows[0][7].AsInteger(), 3);
}

// Ana's editor is open on a new release of item 5 when another session stores its own release of that
// item (Bruno released it at the same moment) or deletes the item: her save is refused as a stale one,
// the editor stays with what she typed, and the item keeps one release, or none for an item that is
// gone; alone, the same save stores hers (above).
TEST_F(LiberacaoDoPedido, AReleaseAnotherSessionStoredForTheItemOrAnItemItDeletedIsNotReleasedAgain) {
    struct Caso {
        const char* Outra;
        const char* Recusa;
        int Liberacoes;
    };
    const Caso casos[] = {
        {"INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, "
         "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, "
         "PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, PESO_MINIMO_LIBERACAO, SEQUENCIAL_ITEM_PEDIDO) "
         "VALUES (900, 102, 1, 10, 2, 2, 3, 54, 53, TO_DATE('15/03/2024', 'DD/MM/YYYY'), 0, 5)",
         "Outro usuário alterou ou excluiu as liberações de preço do item do produto 1003 deste pedido "
         "(outra liberação gravada para ele) depois que esta tela leu os dados.",
         1},
        {"DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 5",
         "Outro usuário alterou ou excluiu o item do produto 1003 deste pedido depois que esta tela leu os "
         "dados.",
         0},
    };
    std::unique_ptr<ora::Session> outra = host().Admin();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Outra);
        Exec("DELETE FROM TORVA_VEN.LIBERACAO_PRECO");
        if (D) D->Free();
        Altera(1003, [&] {
            ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
                ASSERT_EQ(F_LiberacaoPreco->MainTable->State(), dsInsert);
                ui.Type(Ui(f).DBEdit4, "51,5");
                outra->Execute(c.Outra);
                const size_t erros = ui.Errors().size();
                ui.Click(f.B_Grava);
                ASSERT_EQ(ui.Errors().size(), erros + 1);
                EXPECT_EQ(ui.Errors().back().rfind(c.Recusa, 0), 0u) << ui.Errors().back();
                EXPECT_TRUE(f.Visible());
                EXPECT_EQ(F_LiberacaoPreco->MainTable->State(), dsInsert);
                ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
                ui.Click(f.B_Sair);
            });
            ui.Click(Ui(*D).btnLiberarPrecoVenda);
            ui.Click(D->B_Sair);
        });
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), c.Liberacoes);
        Application->ClearErrorLog();
    }
}

// A product code is text: one that is no number is refused when the item is released, never taken for
// product 0 in a release of its own.
TEST_F(LiberacaoDoPedido, AProductCodeThatIsNoNumberIsRefusedNotReleasedAsProductZero) {
    Exec("UPDATE TORVA_VEN.PRODUTO SET CODIGO_PRODUTO = 'X1003' WHERE SEQUENCIAL_PRODUTO = 3");
    Altera(1003, [&] {
        ui.Click(
            Ui(*D).btnLiberarPrecoVenda);  // no editor opens (the driver fails on a modal form unscripted)
        ui.Click(D->B_Sair);
    });
    const auto erros = ui.Errors();
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_EQ(erros[0], "Could not convert variant of type (String) into type (Double)");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 0);
}

TEST_F(LiberacaoDoPedido, TheReleaseTiedToTheItemOpensBeforeAGeneralOneAndOnlyItsPriceChanges) {
    InsereLiberacao(1, "NULL", 52);
    InsereLiberacao(2, "5", 53);
    Altera(1003, [&] {
        ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
            TQuery* t = F_LiberacaoPreco->MainTable;
            EXPECT_EQ(t->State(), dsEdit);
            EXPECT_EQ(t->FieldByName("ID_LIBERACAO_PRECO")->AsInteger(), 2);
            EXPECT_DOUBLE_EQ(t->FieldByName("Preço Liberado")->AsFloat(), 54);  // the item's price proposed
            ui.Type(Ui(f).DBEdit4, "52,5");
            ui.Click(f.B_Grava);
        });
        ui.Click(Ui(*D).btnLiberarPrecoVenda);
        ui.Click(D->B_Sair);
    });
    SemErros();
    EXPECT_DOUBLE_EQ(
        Value("SELECT PRECO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 2").AsFloat(),
        52.5);
    EXPECT_DOUBLE_EQ(
        Value("SELECT PRECO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 1").AsFloat(),
        52);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 2);
}

// The item's release at the item's own price (54), opened from the item and left as it was, asks
// nothing and writes nothing. Saved at a price Ana typed, it keeps the expected quantity of 0 it is
// stored with, by which the item finds it: the item's next release opens that same release again.
TEST_F(LiberacaoDoPedido, TheItemsReleaseLeftAsItWasOrSavedKeepsItsExpectedQuantity) {
    InsereLiberacao(2, "5", 54);
    auto gravada = [this] {
        const ora::Result r = Exec("SELECT * FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 2");
        String texto;
        for (const Variant& v : r.Rows.at(0)) texto += VarToStr(v) + "|";
        return texto;
    };
    const String antes = gravada();
    Altera(1003, [&] {
        ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) { ui.Click(f.B_Sair); });
        ui.Click(Ui(*D).btnLiberarPrecoVenda);
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_EQ(gravada(), antes);
        ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
            ui.Type(Ui(f).DBEdit4, "52,5");
            ui.Click(f.B_Grava);
        });
        ui.Click(Ui(*D).btnLiberarPrecoVenda);
        ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
            TQuery* t = F_LiberacaoPreco->MainTable;
            EXPECT_EQ(t->State(), dsEdit);
            EXPECT_EQ(t->FieldByName("ID_LIBERACAO_PRECO")->AsInteger(), 2);
            // The item's 54 proposed over the 52,5 stored is a change: leaving asks.
            ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
            ui.Click(f.B_Sair);
        });
        ui.Click(Ui(*D).btnLiberarPrecoVenda);
        ui.Click(D->B_Sair);
    });
    EXPECT_TRUE(ui.AllMessagesShown());
    SemErros();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 1);
    EXPECT_EQ(Value("SELECT PRECO_LIBERADO || ' ' || NVL(TO_CHAR(PESO_MINIMO_LIBERACAO), 'vazio') FROM "
                    "TORVA_VEN.LIBERACAO_PRECO")
                  .AsString(),
              "52,5 0");
}

// "Novo" in the editor opened on the item's release (53 stored, the item's 54 proposed) never saves
// the proposal: the release keeps 53 unless Ana typed a price of her own, which Novo saves. It starts
// a blank release of the list's company, its keys open: Ana fills and saves it, or abandons it and
// leaves; no refusal follows her and the editor closes.
TEST_F(LiberacaoDoPedido, NovoStartsABlankReleaseThatIsFilledOrAbandoned) {
    struct Caso {
        const char* digitado;  // "" : the proposal left as it was
        bool preenche;
        double gravado;
    } casos[] = {{"", true, 53}, {"", false, 53}, {"52,5", false, 52.5}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(String(c.digitado) + (c.preenche ? " filled" : " abandoned"));
        Exec("DELETE FROM TORVA_VEN.LIBERACAO_PRECO");
        InsereLiberacao(2, "5", 53);
        if (D) D->Free();
        Altera(1003, [&] {
            ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
                TQuery* t = F_LiberacaoPreco->MainTable;
                ASSERT_EQ(t->State(), dsEdit);
                if (*c.digitado != 0) ui.Type(Ui(f).DBEdit4, c.digitado);
                const size_t mostradas = ui.Messages().size();
                ui.Click(f.B_Novo);
                EXPECT_EQ(ui.Messages().size(), mostradas);
                ASSERT_EQ(t->State(), dsInsert);
                EXPECT_EQ(t->FieldByName("CODIGO_EMPRESA")->AsInteger(), 1);
                EXPECT_TRUE(t->FieldByName("CODIGO_CLIENTE")->IsNull());
                EXPECT_TRUE(t->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->IsNull());
                for (TWinControl* w : std::initializer_list<TWinControl*>{Ui(f).DBEdit3, Ui(f).DBEdit1,
                                                                          Ui(f).DBEdit5, Ui(f).DBEdit2})
                    EXPECT_TRUE(w->Enabled() && !dynamic_cast<TDBEdit*>(w)->ReadOnly()) << w->Name();
                if (c.preenche) {
                    ui.Type(Ui(f).DBEdit3, "10");
                    ui.Type(Ui(f).DBEdit1, "102");
                    ui.Type(Ui(f).DBEdit5, "2");
                    ui.Type(Ui(f).DBEdit6, "28");
                    ui.Type(Ui(f).DBEdit2, "1001");
                    ui.Type(Ui(f).DBEdit4, "99");
                    ui.Click(f.B_Grava);
                } else {
                    ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
                    ui.Click(f.B_Sair);
                }
            });
            ui.Click(Ui(*D).btnLiberarPrecoVenda);
            ui.Click(D->B_Sair);
        });
        EXPECT_TRUE(ui.AllMessagesShown());
        SemErros();
        EXPECT_DOUBLE_EQ(
            Value("SELECT PRECO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 2")
                .AsFloat(),
            c.gravado);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), c.preenche ? 2 : 1);
        if (c.preenche) {
            EXPECT_EQ(Value("SELECT SEQUENCIAL_PRODUTO || ' ' || PRECO_LIBERADO || ' ' || "
                            "NVL(SEQUENCIAL_ITEM_PEDIDO, 0) FROM TORVA_VEN.LIBERACAO_PRECO WHERE "
                            "ID_LIBERACAO_PRECO <> 2")
                          .AsString(),
                      "1 99 0");
        }
    }
}

// Ana releases the item's price, then opens the release again: the editor has the focus in the
// released price (where the save left it) with the proposed price selected, so what she types
// replaces it; the cost price opens once "Altera Preço Custo" is ticked.
TEST_F(LiberacaoDoPedido, TheProposedPriceIsSelectedAndTheCostPriceOpensWhenTicked) {
    Altera(1003, [&] {
        ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
            ui.Type(Ui(f).DBEdit4, "53");
            ui.Click(f.B_Grava);
        });
        ui.Click(Ui(*D).btnLiberarPrecoVenda);
        ui.OnModal<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe& f) {
            ASSERT_EQ(f.ActiveControl(), Ui(f).DBEdit4);  // where the last save left it
            EXPECT_EQ(Ui(f).DBEdit4->SelStart(), 0);
            EXPECT_EQ(Ui(f).DBEdit4->SelLength(), static_cast<int>(Ui(f).DBEdit4->Text().size()));
            ui.Type(Ui(f).DBEdit4, "52,5");
            EXPECT_EQ(Ui(f).DBEdit4->Text(), "52,5");
            EXPECT_FALSE(Ui(f).DBEdit8->Enabled());
            ui.Tick(Ui(f).cxDBCheckBox1, true);
            EXPECT_TRUE(Ui(f).DBEdit8->Enabled());
            EXPECT_EQ(f.ActiveControl(), Ui(f).DBEdit8);
            ui.Type(Ui(f).DBEdit8, "40");
            ui.Click(f.B_Grava);
        });
        ui.Click(Ui(*D).btnLiberarPrecoVenda);
        ui.Click(D->B_Sair);
    });
    SemErros();
    ora::Result r = Exec(
        "SELECT PRECO_LIBERADO, ALTERA_PRECO_CUSTO, PRECO_CUSTO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO");
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.Rows[0][0].AsFloat(), 52.5);
    EXPECT_EQ(r.Rows[0][1].AsInteger(), 1);
    EXPECT_DOUBLE_EQ(r.Rows[0][2].AsFloat(), 40);
}

}  // namespace
