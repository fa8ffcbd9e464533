// The script player in the test's own process, on a small headless form.
#include <gtest/gtest.h>

#include "db/DBClient.h"
#include "hostsim/player/ScriptPlayer.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

namespace {

using hostsim::ParseScript;
using hostsim::ScriptError;
using hostsim::ScriptPlayer;

TEST(ScriptParse, RefusesMalformedScriptsNamingTheLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"jump B_Novo", "script line 1: unknown command jump"},
        {"\nclick", "script line 2: wrong number of arguments to click"},
        {"type E_Cliente \"100", "script line 1: unterminated text"},
        {"when F_A\nclick B\n", "script line 1: when without end"},
        {"end", "script line 1: end without when"},
        {"when F_A\nwhen F_B\nend\nend", "script line 2: a when block cannot hold another"},
        {"when F_A\nform F_B\nend",
         "script line 2: form is for top-level actions; a when block acts on its own form"},
        {"expect \"x\" answer maybe", "script line 1: unknown button maybe"},
        {"expect \"x\" yes", "script line 1: expect \"text\" [answer BUTTON]"},
        {"tick C_Box yes", "script line 1: tick NAME on|off"},
        {"printer balcao pages 2", "script line 1: printer NAME|default|cancel [pages FROM TO] [copies N]"},
        {"printer balcao copies two",
         "script line 1: printer NAME|default|cancel [pages FROM TO] [copies N]"},
        {"printer cancel copies 2", "script line 1: printer NAME|default|cancel [pages FROM TO] [copies N]"},
        {"navigator DBNavigator1 jump",
         "script line 1: navigator NAME first|prior|next|last|insert|delete|edit|post|cancel|refresh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            ParseScript(c.script);
            FAIL() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    auto ok = ParseScript("# comment\nwhen F_A  # trailing\n  type E \"a \\\"b\\\"\\rc\"\nend\nsay \"hi\"\n");
    ASSERT_EQ(ok.size(), 2u);
    ASSERT_EQ(ok[0].Body.size(), 1u);
    EXPECT_EQ(ok[0].Body[0].Args[1], "a \"b\"\rc");
}

struct OrderList {
    TForm* form;
    TEdit* cliente;
    int incluidos = 0;
    OrderList() {
        form = New<TForm>(nullptr);
        form->SetName("F_Lista");
        form->SetCaption("Lista");
        cliente = New<TEdit>(form);
        cliente->SetName("E_Cliente");
        cliente->SetParent(form);
        auto* novo = New<TButton>(form);
        novo->SetName("B_Novo");
        novo->SetParent(form);
        novo->OnClick = [this](TObject*) {
            if (MessageDlg("Incluir pedido para " + cliente->Text() + "?", mtConfirmation, {mbYes, mbNo}) ==
                mrYes)
                ++incluidos;
        };
    }
    ~OrderList() { form->Free(); }
};

TEST(ScriptPlayer, PlaysAModalFormAndPrintsWhatHappens) {
    OrderList list;
    std::vector<String> lines;
    {
        ScriptPlayer player(
            "say \"Ana abre a lista\"\n"
            "when F_Lista\n"
            "  type E_Cliente \"100\"\n"
            "  expect-containing \"Incluir pedido\" answer yes\n"
            "  click B_Novo\n"
            "  click B_Nada\n"
            "  close\n"
            "end\n",
            [&](const String& l) { lines.push_back(l); });
        list.form->ShowModal();
        EXPECT_EQ(player.Play(), 1);  // B_Nada
        EXPECT_EQ(player.Finish(), 1);
    }
    EXPECT_EQ(list.incluidos, 1);
    EXPECT_EQ(list.cliente->Text(), "100");
    const std::vector<String> expected{
        "# Ana abre a lista",
        "form shown: F_Lista (TForm) \"Lista\"",
        "modal: F_Lista (TForm) \"Lista\"",
        "> type E_Cliente 100",
        "> click B_Novo",
        "message (confirmation, \"Confirm\"): Incluir pedido para 100? (answer: yes)",
        "> click B_Nada",
        "failure: line 6: F_Lista has no control B_Nada",
        "> close",
        "modal ended: F_Lista (mrCancel)",
    };
    for (const String& e : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << e << "\n"
                                                                         << ::testing::PrintToString(lines);
}

TEST(ScriptPlayer, TopLevelActionsActOnModelessFormsAndUnshownMessagesFail) {
    OrderList list;
    std::vector<String> lines;
    ScriptPlayer player(
        "form F_Lista\ntype E_Cliente \"105\"\nexpect \"Incluir pedido para 105?\" answer no\nclick B_Novo\n"
        "expect \"Nunca mostrada\"\n",
        [&](const String& l) { lines.push_back(l); });
    list.form->Show();
    EXPECT_EQ(player.Play(), 0);
    EXPECT_EQ(list.incluidos, 0);  // answered No
    EXPECT_EQ(player.Finish(), 1);
    EXPECT_EQ(lines.back(), "failure: Expected message box was never shown: \"Nunca mostrada\"");
    list.form->Close();
}

// A when block whose form never showed counts among the failures Finish answers (the run's exit
// status), not only as a line written after it.
TEST(ScriptPlayer, AWhenBlockForAFormNeverShownFailsTheScript) {
    OrderList list;
    std::vector<String> lines;
    ScriptPlayer player("when F_Nunca\n  click B_OK\nend\nform F_Lista\ntype E_Cliente \"105\"\n",
                        [&](const String& l) { lines.push_back(l); });
    list.form->Show();
    EXPECT_EQ(player.Play(), 0);
    EXPECT_EQ(player.Finish(), 1);
    EXPECT_EQ(lines.back(), "failure: Modal form F_NUNCA was never shown (1 script(s) unused)");
    list.form->Close();
}

// A form that accepted closing ("Dados alterados..." answered No) takes no further input: the rest of
// its block is one failure of the script naming the line, and no handler of the form runs.
TEST(ScriptPlayer, ActionsAfterTheFormClosedFailTheScriptWithoutReachingTheForm) {
    OrderList list;
    auto* marca = New<TCheckBox>(list.form);
    marca->SetName("CheckBox1");
    marca->SetParent(list.form);
    int cliques = 0;
    marca->OnClick = [&](TObject*) { ++cliques; };
    auto* sair = New<TButton>(list.form);
    sair->SetName("B_Sair");
    sair->SetParent(list.form);
    sair->OnClick = [&](TObject*) { list.form->Close(); };
    list.form->OnCloseQuery = [](TObject*, bool& pode) {
        pode =
            MessageDlg("Dados alterados. Deseja gravar o registro?", mtConfirmation, {mbYes, mbNo}) == mrNo;
    };
    std::vector<String> lines;
    {
        ScriptPlayer player(
            "when F_Lista\n"
            "  expect \"Dados alterados. Deseja gravar o registro?\" answer no\n"
            "  click B_Sair\n"
            "  tick CheckBox1 on\n"
            "  type E_Cliente \"100\"\n"
            "end\n",
            [&](const String& l) { lines.push_back(l); });
        list.form->ShowModal();
        EXPECT_EQ(player.Finish(), 1);
    }
    EXPECT_EQ(cliques, 0);
    EXPECT_FALSE(marca->Checked());
    EXPECT_EQ(list.cliente->Text(), "");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "failure: line 4: F_Lista closed before this action"),
              lines.end())
        << ::testing::PrintToString(lines);
}

// view prints a grid as its user sees it: the named columns' display texts in the view's order,
// each row's colours as its custom drawing paints its first visible cell (alternate rows, a state's
// colour, the selected and the focused rows), and the footer.
TEST(ScriptPlayer, ViewPrintsTheGridAsItIsDrawn) {
    auto* pedidos = New<TClientDataSet>(nullptr);
    pedidos->FieldDefs().Add("NUMERO", ftInteger);
    pedidos->FieldDefs().Add("SITUACAO", ftString, 10);
    pedidos->FieldDefs().Add("VALOR", ftFloat);
    pedidos->CreateDataSet();
    pedidos->AppendRecord({1001, "Pendente", 1500.5});
    pedidos->AppendRecord({1002, "Cancelado", 80.0});
    pedidos->AppendRecord({1003, "Faturado", 12345.678});
    pedidos->AppendRecord({1004, "Pendente", Null});
    pedidos->First();
    auto* fonte = New<TDataSource>(nullptr);
    fonte->SetDataSet(pedidos);
    auto* form = New<TForm>(nullptr);
    form->SetName("F_Grade");
    form->SetCaption("Grade");
    auto* grade = New<TcxGrid>(form);
    grade->SetName("grd_Pedido");
    grade->SetParent(form);
    auto* view = New<TcxGridDBTableView>(form);
    view->SetName("view_Pedido");
    view->DataController().SetDataSource(fonte);
    std::vector<TcxGridDBColumn*> colunas;
    for (const char* campo : {"NUMERO", "SITUACAO", "VALOR"}) {
        TcxGridDBColumn* c = view->CreateColumn();
        c->FieldName = campo;
        c->SetCaption(String("Col ") + campo);
        colunas.push_back(c);
    }
    colunas[2]->Properties.DisplayFormat = ",0.00";
    colunas[2]->SetSortOrder(soDescending);
    view->OptionsSelection.MultiSelect = true;
    view->OptionsView.Footer = true;
    view->DataController().AddFooterSummary(colunas[2], skSum, ",0.00");
    view->OnCustomDrawCell = [&](TcxGridTableView*, TcxCanvas* canvas, TcxGridTableDataCellViewInfo* info,
                                 bool&) {
        if (info->GridRecord.Index % 2 == 1) canvas->Brush.Color = static_cast<TColor>(0xF4F4F4);
        if (VarToStr(info->GridRecord.Values(colunas[1]->Index())) == "Cancelado")
            canvas->Font.SetColor(clRed);
        if (info->Selected) canvas->Brush.Color = static_cast<TColor>(0x6A240A);
        if (info->Focused) canvas->Font.SetColor(clWhite);
    };
    grade->AddLevel(view);
    form->Show();
    std::vector<String> lines;
    {
        ScriptPlayer player("form F_Grade\nview grd_Pedido SITUACAO VALOR\nview grd_Pedido\n",
                            [&](const String& l) { lines.push_back(l); });
        // 1001 focused; 1003 and 1004 selected
        view->Controller().SelectRow(0, true);
        view->Controller().SelectRow(3, true);
        EXPECT_EQ(player.Play(), 0);
        EXPECT_EQ(player.Finish(), 0);
    }
    const std::vector<String> expected{
        "> view grd_Pedido SITUACAO VALOR",
        "  | Col SITUACAO | Col VALOR | colours",
        "  | Faturado | 12.345,68 | default/$6A240A",
        "  | Pendente | 1.500,50 | $FFFFFF/$F4F4F4",
        "  | Cancelado | 80,00 | $0000FF/default",
        "  | Pendente |  | default/$6A240A",
        "  footer |  | 13.926,18 |",
        "  (4 rows)",
        "> view grd_Pedido",
        "  | Col NUMERO | Col SITUACAO | Col VALOR | colours",
        "  | 1003 | Faturado | 12.345,68 | default/$6A240A",
        "  | 1001 | Pendente | 1.500,50 | $FFFFFF/$F4F4F4",
        "  | 1002 | Cancelado | 80,00 | $0000FF/default",
        "  | 1004 | Pendente |  | default/$6A240A",
        "  footer |  |  | 13.926,18 |",
        "  (4 rows)",
    };
    EXPECT_EQ(lines, expected);
    form->Free();
    fonte->Free();
    pedidos->Free();
}

}  // namespace
