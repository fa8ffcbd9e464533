#include <gtest/gtest-spi.h>

#include "Fixture.h"
#include "ui/Dialogs.h"

namespace {
// A driver that keeps failures for the test to inspect instead of failing it.
struct QuietDriver : TUiDriver {
    QuietDriver() : TUiDriver([](const String&) {}) {}
};

TForm* MakeDialog(const String& name, TButton** ok, TButton** other = nullptr) {
    auto* f = New<TForm>(nullptr);
    f->SetName(name);
    *ok = Place<TButton>(f, "B_OK");
    (*ok)->SetModalResult(mrOk);
    if (other) *other = Place<TButton>(f, "B_Outro");
    return f;
}
}  // namespace

TEST_F(UiTest, AModalFormOpenedFromAModalForm) {
    TTestUiDriver ui;
    TButton *okA, *openB, *okB;
    TForm* a = MakeDialog("F_A", &okA, &openB);
    TForm* b = MakeDialog("F_B", &okB);
    int activations = 0, resultB = -1;
    a->OnActivate = [&](TObject*) { ++activations; };
    openB->OnClick = [&](TObject*) { resultB = b->ShowModal(); };

    ui.OnModal("F_A", [&](TCustomForm& form) {
        EXPECT_EQ(activations, 1);
        ui.Click(openB);
        EXPECT_EQ(resultB, mrOk);
        EXPECT_EQ(activations, 2);  // the dialog closed: the form is active again
        EXPECT_TRUE(form.InModalLoop());
        ui.Click(okA);
    });
    ui.OnModal<TForm>([&](TForm& form) {  // by class name: the second modal form is a TForm too
        EXPECT_EQ(&form, b);
        ASSERT_EQ(Application->ModalForms().size(), 2u);
        EXPECT_EQ(Screen->ActiveForm(), b);
        ui.Click(okB);
    });
    EXPECT_EQ(a->ShowModal(), mrOk);
    EXPECT_FALSE(a->Visible());
    EXPECT_FALSE(b->Visible());
    EXPECT_TRUE(Application->ModalForms().empty());
    b->Free();
    a->Free();
}

TEST_F(UiTest, TheDriverRefusesWhatAUserCannotDoAndClosesFormsLeftOpen) {
    TButton *okA, *other, *okB;
    TForm* a = MakeDialog("F_A", &okA, &other);
    TForm* b = MakeDialog("F_B", &okB);
    other->OnClick = [&](TObject*) { b->ShowModal(); };
    {
        QuietDriver ui;
        ui.OnModal("F_A", [&](TCustomForm&) { ui.Click(other); });
        ui.OnModal("F_B", [&](TCustomForm&) {
            EXPECT_FALSE(ui.Click(okA));  // behind the modal dialog
            okB->SetEnabled(false);
            EXPECT_FALSE(ui.Click(okB));  // disabled
        });
        EXPECT_EQ(a->ShowModal(), mrCancel);
        ASSERT_EQ(ui.Failures().size(), 4u);
        EXPECT_NE(ui.Failures()[0].find("the modal form F_B"), String::npos);
        EXPECT_NE(ui.Failures()[0].find("is in front"), String::npos);
        EXPECT_NE(ui.Failures()[1].find("disabled"), String::npos);
        EXPECT_NE(ui.Failures()[2].find("F_B"), String::npos);
        EXPECT_NE(ui.Failures()[2].find("still open"), String::npos);
        EXPECT_NE(ui.Failures()[3].find("F_A"), String::npos);
    }
    {
        QuietDriver ui;  // no script at all
        EXPECT_EQ(b->ShowModal(), mrCancel);
        ASSERT_EQ(ui.Failures().size(), 1u);
        EXPECT_NE(ui.Failures()[0].find("Unexpected modal form F_B"), String::npos);
    }
    b->Free();
    a->Free();
}

TEST_F(UiTest, CloseQuestionsOfAModalForm) {
    TTestUiDriver ui;
    TButton *ok, *sair;
    TForm* f = MakeDialog("F_Editor", &ok, &sair);
    sair->OnClick = [&](TObject*) { f->Close(); };
    bool allow = false;
    TCloseAction action = caNone;
    std::vector<String> log;
    f->OnCloseQuery = [&](TObject*, bool& canClose) {
        log.push_back("query");
        canClose = allow;
    };
    f->OnClose = [&](TObject*, TCloseAction& a) {
        log.push_back("close");
        if (action == caFree) throw EDatabaseError("ORA-00001: unique constraint (X) violated", 1);
        a = action;
    };
    Application->OnException = [&](TObject*, Exception& e) { log.push_back("error: " + e.Message); };
    ui.OnModal("F_Editor", [&](TCustomForm& form) {
        ui.Click(sair);  // refused by OnCloseQuery
        EXPECT_TRUE(form.InModalLoop());
        allow = true;
        ui.Click(sair);  // OnClose keeps it open with caNone
        EXPECT_TRUE(form.InModalLoop());
        action = caFree;
        ui.Click(sair);  // OnClose raises: the error is shown and the form stays open
        EXPECT_TRUE(form.InModalLoop());
        EXPECT_EQ(form.ModalResult(), mrNone);
        action = caHide;
        ui.Click(ok);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(log,
              (std::vector<String>{"query", "query", "close", "query", "close",
                                   "error: ORA-00001: unique constraint (X) violated", "query", "close"}));
    f->Free();
}

TEST_F(UiTest, ReleasedFormsAreFreedAfterTheAction) {
    TTestUiDriver ui;
    auto* f = New<TForm>(nullptr);
    bool destroyed = false;
    f->OnDestroy = [&](TObject*) { destroyed = true; };
    f->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    f->Show();
    ui.CloseBox(f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Screen->FormCount(), 0);
}

// A form that asks to close itself from inside an event closes once that event has returned: a
// modal one shown by a click before its loop takes a user action, a modeless one after the click.
TEST_F(UiTest, APostedCloseRunsAfterTheEventThatPostedIt) {
    TTestUiDriver ui;
    TButton *ok, *abre;
    TForm* lista = MakeDialog("F_Lista", &ok, &abre);
    TButton* okDialogo;
    TForm* dialogo = MakeDialog("F_Dialogo", &okDialogo);
    std::vector<String> ordem;
    dialogo->OnShow = [&](TObject*) {
        ui.ExpectMessage("Sem permissão");
        ShowMessage("Sem permissão");
        dialogo->PostClose();
        ordem.push_back(dialogo->Visible() ? "show: visible" : "show: hidden");
    };
    dialogo->OnClose = [&](TObject*, TCloseAction&) { ordem.push_back("close"); };
    int resultado = -1;
    abre->OnClick = [&](TObject*) {
        resultado = dialogo->ShowModal();
        ordem.push_back("returned");
    };
    // no script for F_Dialogo: its loop never asks the user
    ui.Act(abre, [&] { lista->Show(); });
    ui.Click(abre);
    EXPECT_EQ(resultado, mrCancel);
    EXPECT_EQ(ordem, (std::vector<String>{"show: visible", "close", "returned"}));
    EXPECT_FALSE(dialogo->Visible());
    EXPECT_TRUE(ui.AllMessagesShown());

    // Modeless: still shown while the click runs, closed after it; a refused close question keeps it.
    bool podeFechar = false;
    lista->OnCloseQuery = [&](TObject*, bool& pode) { pode = podeFechar; };
    ok->OnClick = [&](TObject*) {
        lista->PostClose();
        EXPECT_TRUE(lista->Visible());
    };
    ui.Click(ok);
    EXPECT_TRUE(lista->Visible());
    podeFechar = true;
    ui.Click(ok);
    EXPECT_FALSE(lista->Visible());

    // A form freed before its request runs is left alone.
    TButton* okOutro;
    TForm* outro = MakeDialog("F_Outro", &okOutro);
    ui.Act(outro, [&] {
        outro->Show();
        outro->PostClose();
        outro->Free();
    });
    dialogo->Free();
    lista->Free();
    EXPECT_TRUE(Application->ErrorLog().empty());
}

TEST_F(UiTest, MessageBoxesAreScriptedAndRecorded) {
    TTestUiDriver ui;
    ui.ExpectMessage("Deseja excluir registro?", mrYes)
        .ExpectMessageContaining("limite de Crédito", mrOk)
        .ExpectMessage("Dados alterados. Deseja gravar o registro?", mrCancel);
    EXPECT_EQ(MessageDlg("Deseja excluir registro?", mtConfirmation, mbYes | mbNo, 0), mrYes);
    EXPECT_EQ(Application->MessageBox("Valor do Pedido Ultrapassou o limite de Crédito",
                                      ".:: Advertência ::.", MB_OK | MB_ICONWARNING),
              IDOK);
    EXPECT_EQ(MessageDlg("Dados alterados. Deseja gravar o registro?", mtConfirmation, mbYesNoCancel, 0),
              mrCancel);
    ASSERT_EQ(ui.Messages().size(), 3u);
    const TMessageBoxRecord& first = ui.Messages()[0];
    EXPECT_EQ(first.Kind, mtConfirmation);
    EXPECT_EQ(first.Caption, "Confirm");
    EXPECT_EQ(first.Buttons, (std::vector<TModalResult>{mrYes, mrNo}));
    EXPECT_EQ(first.Answer, mrYes);
    const TMessageBoxRecord& second = ui.Messages()[1];
    EXPECT_EQ(second.Kind, mtWarning);
    EXPECT_EQ(second.Caption, ".:: Advertência ::.");
    EXPECT_EQ(second.Buttons, (std::vector<TModalResult>{mrOk}));
    EXPECT_EQ(ui.Messages()[2].Buttons, (std::vector<TModalResult>{mrYes, mrNo, mrCancel}));
    EXPECT_EQ(ui.Messages()[2].CancelButton, mrCancel);
    EXPECT_TRUE(ui.AllMessagesShown());
}

namespace {
void ShowUnexpectedBox() {
    TTestUiDriver ui;
    EXPECT_EQ(MessageDlg("Categoria não cadastrada!", mtWarning, mbOK, 0), mrOk);
}
void ShowDifferentBox() {
    TTestUiDriver ui;
    ui.ExpectMessage("Outra coisa", mrYes);
    // A Yes/No box cannot be dismissed: the driver's fallback is the default button.
    EXPECT_EQ(Application->MessageBox("Confirma?", "Atenção", MB_YESNO | MB_ICONQUESTION), IDYES);
}
void ExpectBoxNeverShown() {
    TTestUiDriver ui;
    ui.ExpectMessage("Nunca mostrada");
}
}  // namespace

TEST_F(UiTest, AnUnexpectedMessageBoxFailsTheTestShowingItsText) {
    EXPECT_NONFATAL_FAILURE(ShowUnexpectedBox(),
                            "Unexpected message box [warning] \"Warning\": \"Categoria não cadastrada!\"");
    EXPECT_NONFATAL_FAILURE(ShowDifferentBox(), "does not match the expected \"Outra coisa\"");
    EXPECT_NONFATAL_FAILURE(ExpectBoxNeverShown(), "never shown");
}

TEST_F(UiTest, WithoutAUserModalFormsAndBoxesRaiseInsteadOfAnsweringThemselves) {
    ASSERT_EQ(Application->Interaction(), nullptr);
    auto* f = New<TForm>(nullptr);
    EXPECT_THROW(f->ShowModal(), EInvalidOperation);
    EXPECT_FALSE(f->Visible());
    try {
        MessageDlg("Deseja excluir registro?", mtConfirmation, mbYes | mbNo, 0);
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_NE(e.Message.find("Deseja excluir registro?"), String::npos);
    }
    f->Free();
}

TEST_F(UiTest, TheDispatchBoundarySwallowsTheSilentAbortAndHandsOtherErrorsOn) {
    std::vector<String> handled;
    EXPECT_FALSE(Application->Dispatch(nullptr, [] { Abort(); }));
    EXPECT_TRUE(Application->ErrorLog().empty());
    // Without OnException the error is recorded.
    EXPECT_FALSE(
        Application->Dispatch(nullptr, [] { throw EConvertError("'x' is not a valid integer value"); }));
    EXPECT_EQ(Application->ErrorLog(), (std::vector<String>{"'x' is not a valid integer value"}));
    Application->OnException = [&](TObject* sender, Exception& e) {
        handled.push_back(e.ClassName() + ": " + e.Message);
    };
    EXPECT_FALSE(Application->Dispatch(nullptr, [] { Abort(); }));
    EXPECT_FALSE(Application->Dispatch(nullptr, [] { throw EDatabaseError("ORA-20001: recusado", 20001); }));
    EXPECT_FALSE(Application->Dispatch(nullptr, [] { throw std::runtime_error("falhou"); }));
    EXPECT_TRUE(Application->Dispatch(nullptr, [] {}));
    EXPECT_EQ(handled, (std::vector<String>{"EDatabaseError: ORA-20001: recusado", "Exception: falhou"}));
    // A handler that fails itself does not escape the boundary either.
    Application->OnException = [](TObject*, Exception&) { throw Exception("handler failed"); };
    EXPECT_FALSE(Application->Dispatch(nullptr, [] { throw Exception("x"); }));
    EXPECT_EQ(Application->ErrorLog().back(), "handler failed");
}

TEST_F(UiTest, CommonDialogsAndInputBoxesAreAnsweredByTheScript) {
    TTestUiDriver ui;
    auto* owner = New<TForm>(nullptr);
    auto* save = New<TSaveDialog>(owner);
    save->Filter = "Excel (*.xls)|*.xls|Excel 2007 (*.xlsx)|*.xlsx";
    ui.OnDialog([](TCommonDialog& d) {
        auto& s = dynamic_cast<TSaveDialog&>(d);
        s.FileName = "/tmp/pedidos.xlsx";
        s.FilterIndex = 2;
        return true;
    });
    ui.OnDialog([](TCommonDialog&) { return false; });  // the user cancels the second one
    EXPECT_TRUE(save->Execute());
    EXPECT_EQ(save->FileName, "/tmp/pedidos.xlsx");
    EXPECT_FALSE(save->Execute());
    String motivo = "antes";
    ui.OnInput("cliente pediu");
    ui.OnInput("", false);
    EXPECT_TRUE(InputQuery("Motivo", "Informe o motivo", motivo));
    EXPECT_EQ(motivo, "cliente pediu");
    EXPECT_EQ(InputBox("Motivo", "Informe o motivo", "padrão"), "padrão");
    owner->Free();
}
