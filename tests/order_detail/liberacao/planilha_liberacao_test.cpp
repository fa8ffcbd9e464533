// The release sheet on the demo database, acted on as the user: opened from the release list's
// button, the header cascade from the customer, the default products and the rows saved through the
// write block.
#include "Fixture.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/liberacao/U_LiberacaoPreco.h"
#include "order_detail/liberacao/U_LiberacaoPrecoProduto.h"
#include "order_detail/liberacao/U_LiberacaoPrecoProdutoPadrao.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"

namespace {

// Drives the release sheet through simulated typing, clicks and keys, then checks both the open
// form and the rows that end up in TORVA_VEN.LIBERACAO_PRECO. The fixture shows the release list
// and keeps a global lookup form ready. Abre registers a handler for the modal sheet and only then
// clicks the list's button, so a test's body runs inside the modal call. Answers to lookups and
// message boxes are likewise queued before the action that raises them. Database checks placed
// after Abre run once the sheet has been closed.
class Planilha : public FormsTest {
  protected:
    // Permissions and ANA's out-of-band flag are set before any form exists. With the flag at 0 a
    // price outside her bands is refused, which the band tests count on. The two global form
    // pointers are set to the instances made here, the same ones the tests act on.
    Planilha() {
        Permissoes(0, 0, 0);
        Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = 0 WHERE USERNAME = 'ANA'");
        Lista = New<TF_LiberacaoPreco>(nullptr);
        F_LiberacaoPreco = Lista.Get();
        Lista->Show();
        Pesquisa = New<TF_PesquisaGlobal5>(nullptr);
        F_PesquisaGlobal5 = Pesquisa.Get();
        SemErros();
    }
    ~Planilha() override {
        if (Lista) Lista->Free();
        if (Pesquisa) Pesquisa->Free();
    }
    // The next global lookup: checks what it offers, then picks the row whose column Campo holds
    // Valor (Null: cancels).
    void Escolhe(const char* Campo, const Variant& Valor, const std::function<void(TQuery&)>& Oferta = {}) {
        // Only registers the handler, so call this before the click or key that opens the lookup.
        // The captures are by value because this method has returned by the time the handler runs;
        // Campo is copied as a pointer, so pass a literal. A value that isn't found cancels just
        // like Null does, and then shows up only as a header that did not change.
        ui.OnModal("F_PesquisaGlobal5", [this, Campo, Valor, Oferta](TCustomForm&) {
            if (Oferta) Oferta(*Pesquisa->Query);
            if (Valor.IsNull() || !Pesquisa->Query->Locate(Campo, Valor)) {
                ui.Click(Pesquisa->B_Cancela);
                return;
            }
            ui.Click(Pesquisa->B_OK);
        });
    }
    // Moves the query's cursor through all rows and puts it back on the first one, so don't call
    // it where the current row matters. An empty query gives an empty vector.
    static std::vector<String> Coluna(TQuery& q, const char* Campo) {
        std::vector<String> r;
        for (q.First(); !q.Eof(); q.Next()) r.push_back(q.FieldByName(Campo)->AsString());
        q.First();
        return r;
    }
    // Opens the sheet from the list, picks customer 102 (agent 10 follows), then table 2 and
    // condition Condicao ("" for none), and runs Acao on it.
    void Abre(const String& Condicao, const std::function<void(TF_LiberacaoPrecoProduto&)>& Acao) {
        // Everything is captured by reference, which holds because the handler runs during the
        // click below, while Abre's arguments are still alive. The fields are filled in the order
        // customer, table, condition, each one left with Tab before the next is typed.
        ui.OnModal<TF_LiberacaoPrecoProduto>([&](TF_LiberacaoPrecoProduto& f) {
            ui.Type(Ui(f).NumEdit2, "102");
            ui.Tab();
            ui.Type(Ui(f).NumEdit3, "2");
            ui.Tab();
            // Emptied first so that a condition already in the edit can't mix with the typed text.
            // For Condicao "" typing adds nothing, and this line alone is what leaves the field
            // blank.
            Ui(f).NumEdit4->SetText("");
            ui.Type(Ui(f).NumEdit4, Condicao);
            ui.Tab();
            // Without a condition the product rows are asked for by the button. With one, tests
            // find their rows right after the Tab, so no click is needed.
            if (Condicao.empty()) ui.Click(Ui(f).b_execute);
            Acao(f);
            // Closing the sheet ends the modal call. A failed ASSERT inside Acao returns from that
            // lambda only, so this click is still reached.
            ui.Click(f.B_Sair);
        });
        ui.Click(Ui(*Lista).SpeedButton1);
    }
    // Moves the dataset to the product's row as well as telling whether it is there, so tests use
    // it both to position and to check that a product is present or absent.
    static bool Vai(TF_LiberacaoPrecoProduto& f, const char* Codigo) {
        return Ui(f).Q_Produtos->Locate("CODIGO_PRODUTO", Variant(String(Codigo)));
    }
    // Types a released price (and the weight) into the row of a product and saves the row.
    static void Libera(TF_LiberacaoPrecoProduto& f, const char* Codigo, double Preco, double Peso = 0) {
        // A failed ASSERT leaves this function only; the calling test goes on with its next line.
        ASSERT_TRUE(Vai(f, Codigo));
        Ui(f).Q_Produtos->Edit();
        Ui(f).Q_Produtos->FieldByName("PRECO_LIBERADO")->SetAsFloat(Preco);
        // A weight of 0 means "leave the field alone", so this helper can't be used to write a
        // zero weight.
        if (Peso != 0) Ui(f).Q_Produtos->FieldByName("PESO_MINIMO_LIBERACAO")->SetAsFloat(Peso);
        // A refused row ends Post with EAbort. Cancel then drops the edit so that the next call
        // can find and edit a row again; other exceptions go through to the test.
        try {
            Ui(f).Q_Produtos->Post();
        } catch (const EAbort&) {
            Ui(f).Q_Produtos->Cancel();
        }
    }
    // Onde is placed as it is after WHERE. The default counts the whole table, so the expected
    // totals rely on it being empty when a test starts.
    Int64 Quantas(const char* Onde = "1 = 1") {
        return Value(String("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO WHERE ") + Onde).AsInt64();
    }

    TComponentRef<TF_LiberacaoPreco> Lista;
    TComponentRef<TF_PesquisaGlobal5> Pesquisa;
};

TEST_F(Planilha, TheCustomerFillsTheHeaderAndTheDefaultProductsShowTheMinimumPrice) {
    Abre("28", [&](TF_LiberacaoPrecoProduto& f) {
        EXPECT_EQ(Ui(f).NumEdit1->Value(), 10);  // the customer's agent
        EXPECT_EQ(f.Combinacao().Cliente, 102);
        EXPECT_EQ(f.Combinacao().Representante, 10);
        EXPECT_EQ(f.Combinacao().TabelaPreco, 2);
        // The user types the code 28, while the combination holds the condition's key, 2. It is
        // the key that gets stored in SEQUENCIAL_CONDICAO_PAGAMENTO.
        EXPECT_EQ(f.Combinacao().CondicaoPagamento, 2);
        EXPECT_TRUE(Ui(f).B_Adiciona->Enabled());
        ASSERT_TRUE(Vai(f, "1001"));
        EXPECT_EQ(Ui(f).Q_Produtos->FieldByName("PADRAO")->AsInteger(), 1);
        EXPECT_DOUBLE_EQ(Ui(f).Q_Produtos->FieldByName("PRECO_ANTERIOR")->AsFloat(),
                         60);  // table 2's minimum
        EXPECT_DOUBLE_EQ(Ui(f).Q_Produtos->FieldByName("PRECO_LIBERADO")->AsFloat(), 0);
        EXPECT_FALSE(Ui(f).B_Exclui->Enabled());  // a default product's release can only be changed
        EXPECT_TRUE(Vai(f, "1002"));
        EXPECT_FALSE(Vai(f, "1003"));
    });
    SemErros();
}

TEST_F(Planilha, ASavedRowWritesOneReleaseForThePeriodAndTheReopenShowsIt) {
    Abre("28", [&](TF_LiberacaoPrecoProduto& f) {
        Libera(f, "1001", 58);  // 3.33 % off 60: ANA's first band
        ASSERT_EQ(Quantas(), 1);
        Libera(f, "1001", 57.5);  // the same combination and period: updated, not added
        EXPECT_EQ(Quantas(), 1);
        // Searches again, so the price checked below is the one read back for the saved release
        // and not what was left in the edited row.
        ui.Click(Ui(f).b_execute);
        ASSERT_TRUE(Vai(f, "1001"));
        EXPECT_DOUBLE_EQ(Ui(f).Q_Produtos->FieldByName("PRECO_LIBERADO")->AsFloat(), 57.5);
        EXPECT_EQ(Ui(f).Q_Produtos->FieldByName("PADRAO")->AsInteger(), 1);
    });
    // These selects have no WHERE: they depend on the single row counted above.
    EXPECT_DOUBLE_EQ(Value("SELECT PRECO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO").AsFloat(), 57.5);
    EXPECT_DOUBLE_EQ(Value("SELECT PRECO_ANTERIOR FROM TORVA_VEN.LIBERACAO_PRECO").AsFloat(), 60);
    EXPECT_EQ(Value("SELECT SEQUENCIAL_CONDICAO_PAGAMENTO FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 2);
    EXPECT_EQ(Value("SELECT CODIGO_CLIENTE FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 102);
    EXPECT_EQ(Value("SELECT CODIGO_REPRESENTANTE FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 10);
    EXPECT_EQ(Value("SELECT LIBERADO_PRECO_FORA_ALCADA FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 0);
    EXPECT_EQ(Value("SELECT USUARIO FROM TORVA_VEN.LIBERACAO_PRECO").AsString(), "ANA");
    EXPECT_EQ(Value("SELECT CODIGO_EMPRESA FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 1);  // the user's
    SemErros();
}

// The release is stored for the company chosen in the sheet's company box, not the user's.
TEST_F(Planilha, TheReleaseIsStoredForTheChosenCompany) {
    Abre("28", [&](TF_LiberacaoPrecoProduto& f) {
        // The key is set from code, so the close-up event that a choice in the box would raise is
        // called by hand. The search after it reloads the products before a price is released.
        ui.Act(&f, [&] {
            Ui(f).dblEmpresa->SetKeyValue(Variant(Int64{2}));
            Ui(f).dblEmpresa->OnCloseUp(Ui(f).dblEmpresa);
        });
        ui.Click(Ui(f).b_execute);
        Libera(f, "1001", 58);
    });
    EXPECT_EQ(Value("SELECT CODIGO_EMPRESA FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 2);
    SemErros();
}

TEST_F(Planilha, ReleasedPriceZeroWritesNothingAndAReleaseWithoutConditionStaysOneRow) {
    Abre("", [&](TF_LiberacaoPrecoProduto& f) {
        EXPECT_EQ(f.Combinacao().CondicaoPagamento, 0);
        // 0 off a positive table price is a 100 % reduction: out of ANA's bands.
        ui.ExpectMessage("Usuário não tem permissão de liberação de preço de 100%");
        Libera(f, "1001", 0);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Quantas(), 0);
        Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = 1 WHERE USERNAME = 'ANA'");
        Libera(f, "1001", 0);  // passes, and the block only commits
        EXPECT_EQ(Quantas(), 0);
        // Two saves without a condition. The column is stored as NULL, and in SQL NULL = NULL is
        // not true, so a plain comparison would miss the first row and add a second one. One row
        // holding 58.5 shows that the second save found the first.
        Libera(f, "1001", 59);
        Libera(f, "1001", 58.5);
    });
    EXPECT_EQ(Quantas(), 1);
    EXPECT_TRUE(Value("SELECT SEQUENCIAL_CONDICAO_PAGAMENTO FROM TORVA_VEN.LIBERACAO_PRECO").IsNull());
    EXPECT_DOUBLE_EQ(Value("SELECT PRECO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO").AsFloat(), 58.5);
    SemErros();
}

TEST_F(Planilha, RedeStoresTheFlagAndNoMinimumWeight) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET LIBERAR_PRECO_ACORDO_QTDE_NEG = 1");
    Abre("28", [&](TF_LiberacaoPrecoProduto& f) {
        ASSERT_TRUE(Vai(f, "1001"));
        // The order matters: the weight goes in while its field can still be edited, then the tick
        // makes it read-only, then the row is posted. The 12.5 already typed must not reach the
        // table. The released price equals the previous one, a reduction of 0 %, and is still
        // saved.
        Ui(f).Q_Produtos->Edit();
        Ui(f).Q_Produtos->FieldByName("PESO_MINIMO_LIBERACAO")->SetAsFloat(12.5);  // editable without "Rede"
        Ui(f)
            .Q_Produtos->FieldByName("PRECO_LIBERADO")
            ->SetAsFloat(Ui(f).Q_Produtos->FieldByName("PRECO_ANTERIOR")->AsFloat());
        ui.Tick(Ui(f).CheckBox1, true);
        EXPECT_TRUE(Ui(f).Q_Produtos->FieldByName("PESO_MINIMO_LIBERACAO")->ReadOnly());
        Ui(f).Q_Produtos->Post();
    });
    ASSERT_EQ(Quantas(), 1);
    EXPECT_EQ(Value("SELECT REDE FROM TORVA_VEN.LIBERACAO_PRECO").AsInteger(), 1);
    EXPECT_TRUE(Value("SELECT PESO_MINIMO_LIBERACAO FROM TORVA_VEN.LIBERACAO_PRECO").IsNull());
}

TEST_F(Planilha, TheLastGroupOfBandsDecides) {
    // A value group from 0.50 to 1.00 beside the percent group (0 to 10 %): it has the higher minimum.
    Exec(
        "INSERT INTO TORVA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, DESCRICAO, "
        "PERCENTUAL_MINIMO, "
        "PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (9, 'VALOR', 0.5, 1, 'V')");
    Exec(
        "INSERT INTO TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) VALUES (9, "
        "'ANA')");
    Abre("28", [&](TF_LiberacaoPrecoProduto& f) {
        ui.ExpectMessageContaining("Usuário não tem permissão de liberação de preço de R$");
        Libera(f, "1001", 58);  // 3.33 %, inside the percent group; 2.00 off, outside the value group
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Quantas(), 0);
        // 0.80 off 60 is 1.33 %, so this price fits both groups. It is 58 above that tells them
        // apart: the percent group alone would have let it pass.
        Libera(f, "1001", 59.2);  // 0.80 off
        EXPECT_EQ(Quantas(), 1);
    });
    SemErros();
}

TEST_F(Planilha, ANewRowTakesTheProductAndTabInCommissionSavesItAndOpensAnother) {
    Abre("28", [&](TF_LiberacaoPrecoProduto& f) {
        ui.Click(Ui(f).B_Adiciona);
        ASSERT_EQ(Ui(f).Q_Produtos->State(), dsInsert);
        Ui(f).DTVProduto->SetSelectedIndex(0);  // the product code typed in its cell
        ui.Type(Ui(f).DTVProduto, "1003\r");
        EXPECT_DOUBLE_EQ(Ui(f).Q_Produtos->FieldByName("PRECO_ANTERIOR")->AsFloat(),
                         50);  // table 2's minimum
        Ui(f).Q_Produtos->FieldByName("PRECO_LIBERADO")->SetAsFloat(49);
        // Enter in the commission column does two things at once: it saves the row and starts
        // another insert. That empty row is cancelled below before the search is run again.
        Ui(f).DTVProduto->SetSelectedField(Ui(f).Q_Produtos->FieldByName("COMISSAO"));
        ui.Focus(Ui(f).DTVProduto);
        ui.Key(VK_RETURN);
        EXPECT_EQ(Quantas("SEQUENCIAL_PRODUTO = 3"), 1);
        EXPECT_EQ(Ui(f).Q_Produtos->State(), dsInsert);  // the next new row
        Ui(f).Q_Produtos->Cancel();
        ui.Click(Ui(f).b_execute);
        ASSERT_TRUE(Vai(f, "1003"));
        // 1003 is listed now only because a release is stored for it. PADRAO 0 marks it as no
        // default product, which is why it can be deleted, and once its release is gone it leaves
        // the sheet.
        EXPECT_EQ(Ui(f).Q_Produtos->FieldByName("PADRAO")->AsInteger(), 0);
        EXPECT_TRUE(Ui(f).B_Exclui->Enabled());
        ui.ExpectMessage("Deseja excluir registro?", mrYes);
        ui.Click(Ui(f).B_Exclui);
        EXPECT_EQ(Quantas(), 0);
        EXPECT_FALSE(Vai(f, "1003"));
        // An unknown product drops the row.
        ui.Click(Ui(f).B_Adiciona);
        ui.ExpectMessage("Produto não encontrado!");
        Ui(f).DTVProduto->SetSelectedIndex(0);
        ui.Type(Ui(f).DTVProduto, "9999\r");
        EXPECT_EQ(Ui(f).Q_Produtos->State(), dsBrowse);
    });
    SemErros();
}

TEST_F(Planilha, ADefaultProductTakenOffTheListLeavesTheSheet) {
    Abre("28", [&](TF_LiberacaoPrecoProduto& f) {
        // Registered from inside the sheet's own handler, since the second modal opens on top of
        // the first. Answering No first shows that the record stays until the question is
        // confirmed.
        ui.OnModal<TF_LiberacaoPrecoProdutoPadrao>([&](TF_LiberacaoPrecoProdutoPadrao& p) {
            ASSERT_EQ(Ui(p).Q_ProdutosPadrao->RecordCount(), 2);
            ASSERT_TRUE(Ui(p).Q_ProdutosPadrao->Locate("CODIGO_PRODUTO", Variant(String("1002"))));
            ui.ExpectMessage("Deseja excluir registro?", mrNo);
            ui.Click(Ui(p).B_Exclui);
            EXPECT_EQ(Ui(p).Q_ProdutosPadrao->RecordCount(), 2);
            ui.ExpectMessage("Deseja excluir registro?", mrYes);
            ui.Click(Ui(p).B_Exclui);
            EXPECT_EQ(Ui(p).Q_ProdutosPadrao->RecordCount(), 1);
            ui.Click(p.B_Sair);
        });
        ui.Click(Ui(f).b_produtos);
        // Checked without another search: the sheet has to refresh its rows by itself when the
        // default list closes.
        EXPECT_TRUE(Vai(f, "1001"));
        EXPECT_FALSE(Vai(f, "1002"));
    });
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.LIBERACAO_PRECO_PRODUTO").AsInteger(), 1);
    SemErros();
}

TEST_F(Planilha, TheHeaderLookupsFillTheirEditsAndRunTheCascade) {
    // Opens the sheet directly instead of through Abre, because the header must still be blank for
    // the lookups to fill it. They run in the order customer, agent, table, condition, as the
    // later ones are narrowed by what was chosen before.
    ui.OnModal<TF_LiberacaoPrecoProduto>([&](TF_LiberacaoPrecoProduto& f) {
        // F3 in the customer edit: customers linked to an agent; the one chosen runs the cascade.
        Escolhe("Código", 102, [](TQuery& q) { EXPECT_GE(q.RecordCount(), 1); });
        ui.Focus(Ui(f).NumEdit2);
        ui.Key(VK_F3);
        EXPECT_EQ(f.Combinacao().Cliente, 102);
        EXPECT_EQ(Ui(f).NumEdit1->Value(), 10);
        EXPECT_EQ(f.Combinacao().Representante, 10);
        // The agents of that customer only.
        Escolhe("Código", 10, [](TQuery& q) { EXPECT_EQ(Coluna(q, "Código"), std::vector<String>{"10"}); });
        ui.Click(Ui(f).SpeedButton2);
        EXPECT_EQ(f.Combinacao().Representante, 10);
        // The agent's tables of the company shown.
        Escolhe("Número Tabela", 2, [](TQuery& q) {
            const std::vector<String> numeros = Coluna(q, "Número Tabela");
            EXPECT_NE(std::find(numeros.begin(), numeros.end(), "2"), numeros.end());
            EXPECT_EQ(std::find(numeros.begin(), numeros.end(), "9"), numeros.end());  // cancelled
        });
        ui.Focus(Ui(f).NumEdit3);
        ui.Key(VK_F3);
        EXPECT_EQ(f.Combinacao().TabelaPreco, 2);
        // The conditions that fit customer and table; column 2 (the code) is written.
        Escolhe("Código", Variant(String("28")), [](TQuery& q) { EXPECT_GE(q.RecordCount(), 1); });
        ui.Click(Ui(f).SpeedButton4);
        EXPECT_EQ(Ui(f).NumEdit4->Text(), "28");
        EXPECT_EQ(f.Combinacao().CondicaoPagamento, 2);
        EXPECT_TRUE(Ui(f).Q_Produtos->Locate("CODIGO_PRODUTO", Variant(String("1001"))));
        // A double click in the grid opens the customer lookup; cancelling changes nothing.
        Escolhe("Código", Null);
        ui.DblClick(Ui(f).DTVProduto);
        EXPECT_EQ(f.Combinacao().Cliente, 102);
        ui.Click(f.B_Sair);
    });
    ui.Click(Ui(*Lista).SpeedButton1);
    EXPECT_TRUE(ui.AllMessagesShown());
    SemErros();
}

TEST_F(Planilha, TheProductButtonOffersProductsOutsideTheDefaultListAndThePanelExplainsForcedSale) {
    Abre("28", [&](TF_LiberacaoPrecoProduto& f) {
        ui.Click(Ui(f).B_Adiciona);  // the grid has the focus, on the new row
        Ui(f).DTVProduto->SetSelectedIndex(0);
        Escolhe("Código", Variant(String("1003")), [](TQuery& q) {
            const std::vector<String> codigos = Coluna(q, "Código");
            EXPECT_EQ(std::find(codigos.begin(), codigos.end(), "1001"), codigos.end());  // a default product
            EXPECT_NE(std::find(codigos.begin(), codigos.end(), "1003"), codigos.end());
        });
        // The key goes to the grid, whose selected column is the product code, so the product
        // lookup opens and the chosen product fills the new row with its previous price.
        ui.Key(VK_F3);
        EXPECT_EQ(Ui(f).Q_Produtos->FieldByName("CODIGO_PRODUTO")->AsString(), "1003");
        EXPECT_DOUBLE_EQ(Ui(f).Q_Produtos->FieldByName("PRECO_ANTERIOR")->AsFloat(), 50);
        Ui(f).Q_Produtos->Cancel();
        ASSERT_TRUE(Vai(f, "1001"));
        EXPECT_EQ(Ui(f).Panel1->Caption(), "");
        // RecNo counts from 1 and the grid row passed here from 0. The explanation belongs to
        // column 5 alone; moving to column 4 clears it again.
        ui.ClickCell(Ui(f).DTVProduto, Ui(f).Q_Produtos->RecNo() - 1, 5);  // "Forçar Venda Liberada"
        EXPECT_EQ(
            Ui(f).Panel1->Caption(),
            "* Forçar Venda Liberada: A Venda para o produto ficará liberada independentemente de estar bloqueada na tabela de preço");
        ui.ClickCell(Ui(f).DTVProduto, Ui(f).Q_Produtos->RecNo() - 1, 4);
        EXPECT_EQ(Ui(f).Panel1->Caption(), "");
    });
    SemErros();
}

// Table 2 priced by quantity: up to 10 units the table price, up to 50 two less, beyond four less.
TEST_F(Planilha, AQuantityTypedInQtdePrevistaRepricesTheRow) {
    // Both updates come before the sheet is opened, as the weight column's label and its being
    // editable are checked as soon as it is up.
    Exec("UPDATE TORVA_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1 WHERE SEQUENCIAL_TABELA_PRECO = 2");
    Exec(
        "UPDATE TORVA_VEN.ITEM_PRECO SET FAIXA1 = 10, FAIXA2 = 50, FAIXA3 = 1000, VLR_DESCONTO_FAIXA = 0, "
        "VLR_DESCONTO_FAIXA2 = -2, VLR_DESCONTO_FAIXA3 = -4 WHERE SEQUENCIAL_ITEM_PRECO = 7");
    Abre("28", [&](TF_LiberacaoPrecoProduto& f) {
        TField* peso = Ui(f).Q_Produtos->FieldByName("PESO_MINIMO_LIBERACAO");
        EXPECT_EQ(peso->DisplayLabel(), "Qtde Prevista");
        EXPECT_FALSE(peso->ReadOnly());
        ASSERT_TRUE(Vai(f, "1001"));
        const int linha = Ui(f).Q_Produtos->RecNo() - 1;
        struct Caso {
            const char* digitado;
            double quantidade, preco;
        };
        // The table price is 64: 30 falls in the second range and gives 64 - 2 = 62, 5 stays in
        // the first at 64, and 100 lies in the third, 64 - 4 = 60. Text that is no number counts
        // as 0 and goes back to the first range. The new price is read after the click on another
        // cell has ended the typing.
        for (const Caso& c : {Caso{"30", 30, 62}, Caso{"5", 5, 64}, Caso{"100", 100, 60}, Caso{"x", 0, 64}}) {
            SCOPED_TRACE(c.digitado);
            ui.ClickCell(Ui(f).DTVProduto, linha, 2);
            ui.Type(Ui(f).DTVProduto, c.digitado);
            ui.ClickCell(Ui(f).DTVProduto, linha, 4);
            EXPECT_DOUBLE_EQ(peso->AsFloat(), c.quantidade);
            EXPECT_DOUBLE_EQ(Ui(f).Q_Produtos->FieldByName("PRECO_ANTERIOR")->AsFloat(), c.preco);
        }
        Ui(f).Q_Produtos->Cancel();
    });
    SemErros();
}

}  // namespace
