// The single form, consult and OK/Cancel bases: Enter as Tab and its exceptions, leaving, finding,
// the consult form's title click, translated captions.
#include "Fixture.h"
#include "db/DBClient.h"
#include "framework/C_Consult_Form5.h"
#include "framework/C_Filter.h"
#include "framework/C_Single_Form5.h"
#include "framework/Recusa.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

namespace {

template <class T>
T* Poe(TWinControl* pai, const String& nome) {
    T* c = New<T>(GetParentForm(pai));
    c->SetName(nome);
    c->SetParent(pai);
    return c;
}

using BasesTest = FormsTest;

TEST_F(BasesTest, SingleFormEnterMovesOnExceptInMemosAndGridPackGridsAndEscLeaves) {
    auto* f = New<TF_Single_Form5>(nullptr);
    auto* e1 = Poe<TEdit>(f, "Edit1");
    auto* e2 = Poe<TEdit>(f, "Edit2");
    auto* memo = Poe<TMemo>(f, "Memo1");
    auto* grade = Poe<TcxGrid>(f, "cxGrid1");
    auto* view = New<TcxGridTableView>(f);
    grade->AddLevel(view);
    view->CreateColumn()->SetCaption("A");
    String digitado;
    e2->OnKeyPress = [&](TObject*, TKeyChar& k) { digitado += static_cast<char>(k); };
    ui.OnModal<TF_Single_Form5>([&](TF_Single_Form5& form) {
        ui.Focus(e1);
        ui.Key(VK_RETURN);
        EXPECT_EQ(form.ActiveControl(), e2);
        EXPECT_EQ(digitado, "");  // the Enter was swallowed, not passed on
        ui.Focus(memo);
        ui.Key(VK_RETURN);
        EXPECT_EQ(form.ActiveControl(), memo);
        EXPECT_EQ(memo->Lines()->Count(), 2);
        ui.Focus(grade);
        TWinControl* site = form.ActiveControl();
        ASSERT_NE(site, nullptr);
        EXPECT_TRUE(site->InheritsFrom("TcxGridSite"));
        ui.Key(VK_RETURN);
        EXPECT_EQ(form.ActiveControl(), site);
        ui.Keys("Esc");  // Sair1 clicks B_Sair
    });
    f->ShowModal();
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(f->B_Sair->Hint(), "Fechar a tela");
    f->Free();
}

TEST_F(BasesTest, ConsultFormFindsAndSortsByTitle) {
    auto* f = New<TF_Consult_Form5>(nullptr);
    EXPECT_FALSE(f->b_grafico->Visible());
    EXPECT_EQ(f->B_Sair->Hint(), "Fechar a janela");
    auto* q = New<TQuery>(f);
    q->SetDatabaseName("Data_Base");
    Exec("INSERT INTO TORVA_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, DESCRICAO) VALUES (0, 'ZONA DA MATA')");
    q->SQL().SetText("SELECT SEQUENCIAL_SETOR_VENDA, DESCRICAO FROM TORVA_FIN.SETOR_VENDA");
    auto* ds = New<TDataSource>(f);
    ds->SetDataSet(q);
    auto* grade = Poe<TDBGrid>(f, "DBGrid1");
    grade->SetDataSource(ds);
    q->Open();
    auto* edit = Poe<TEdit>(f, "Edit1");
    int saidas = 0;
    edit->OnExit = [&](TObject*) { ++saidas; };
    ui.OnModal<TF_Consult_Form5>([&](TF_Consult_Form5& form) {
        ui.Focus(edit);
        ui.Click(form.B_Localiza);  // clears the focus: the edit's exit runs
        EXPECT_EQ(saidas, 1);
        EXPECT_EQ(form.ActiveControl(), nullptr);
        form.CliqueTitulo(grade->Columns().Items(1));
        ui.Click(form.B_Sair);
    });
    f->ShowModal();
    // no ORDER BY marker yet: the WHERE marker, the ORDER BY marker and the ascending order
    EXPECT_EQ(
        q->SQL().ToVector(),
        (std::vector<String>{"SELECT SEQUENCIAL_SETOR_VENDA, DESCRICAO FROM TORVA_FIN.SETOR_VENDA",
                             "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}));
    EXPECT_EQ(q->FieldByName("DESCRICAO")->AsString(), "CENTRO-OESTE");
    q->Last();
    EXPECT_EQ(q->FieldByName("DESCRICAO")->AsString(), "ZONA DA MATA");
    SemErros();
    f->Free();
}

TEST_F(BasesTest, OkCancelDialogClosesEitherWayAndEnterMovesOn) {
    auto* f = New<TFilter>(nullptr);
    auto* e1 = Poe<TEdit>(f, "Edit1");
    auto* e2 = Poe<TEdit>(f, "Edit2");
    for (TSpeedButton* botao : {f->B_OK, f->B_Cancela}) {
        ui.OnModal<TFilter>([&](TFilter& form) {
            ui.Focus(e1);
            ui.Key(VK_RETURN);
            EXPECT_EQ(form.ActiveControl(), e2);
            ui.Click(botao);
        });
        f->ShowModal();
        EXPECT_FALSE(f->Visible());
    }
    EXPECT_EQ(f->Caption(), "Filter");
    f->Free();
}

TEST_F(BasesTest, CaptionsFollowTheLanguage) {
    auto* f = New<TF_Consult_Form5>(nullptr);
    auto* d = New<TFilter>(nullptr);
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(2);
    EXPECT_EQ(f->B_Sair->Caption(), "&Salir");
    EXPECT_EQ(f->B_Localiza->Caption(), "&Buscar");
    EXPECT_EQ(d->B_Cancela->Caption(), "&Cancela");
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
    EXPECT_EQ(f->b_detalhe->Caption(), "&Details");
    EXPECT_EQ(d->B_Cancela->Caption(), "&Cancel");
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);
    EXPECT_EQ(f->B_Localiza->Caption(), "&Localizar");
    d->Free();
    f->Free();
}

}  // namespace

namespace {

// A rule's refusal: its message of its kind, the focus on the control that shows its field (of the
// dataset named, when two controls show fields of one name), a silent abort.
TEST_F(BasesTest, ARefusalShowsItsMessageFocusesItsFieldAndAborts) {
    auto* f = New<TF_Single_Form5>(nullptr);
    auto* dados = New<TClientDataSet>(f);
    dados->FieldDefs().Add("QUANTIDADE", ftFloat);
    dados->CreateDataSet();
    auto* outros = New<TClientDataSet>(f);
    outros->FieldDefs().Add("QUANTIDADE", ftFloat);
    outros->CreateDataSet();
    auto ligado = [&](const String& nome, TDataSet* conjunto) {
        auto* fonte = New<TDataSource>(f);
        fonte->SetDataSet(conjunto);
        auto* e = Poe<TDBEdit>(f, nome);
        e->SetDataSource(fonte);
        e->SetDataField("QUANTIDADE");
        return e;
    };
    auto* outro = ligado("DBEdit1", outros);
    auto* quantidade = ligado("DBEdit2", dados);
    auto* situacao = Poe<TEdit>(f, "edtSituacao");
    ui.OnModal<TF_Single_Form5>([&](TF_Single_Form5& form) {
        ui.ExpectMessage("Valor inválido para o campo quantidade.");
        EXPECT_THROW(
            Recusa(&form, {"Valor inválido para o campo quantidade.", mtWarning, "quantidade"}, dados),
            EAbort);
        EXPECT_EQ(form.ActiveControl(), quantidade);
        ui.ExpectMessage("Sem situação.");
        EXPECT_THROW(Recusa(&form, {"Sem situação.", mtError, "edtSituacao"}), EAbort);
        EXPECT_EQ(form.ActiveControl(), situacao);
        ui.ExpectMessage("Sem campo.");
        EXPECT_THROW(Recusa(&form, {"Sem campo.", mtInformation, ""}), EAbort);
        EXPECT_EQ(form.ActiveControl(), situacao);
        EXPECT_EQ(ControleDoCampo(&form, "QUANTIDADE"), outro);  // the first, without a dataset
        ui.Keys("Esc");
    });
    f->ShowModal();
    ASSERT_EQ(ui.Messages().size(), 3u);
    EXPECT_EQ(ui.Messages()[1].Kind, mtError);
    f->Free();
}

}  // namespace
