// Focus moves made by the exit and enter handlers themselves, and input to a form that has closed.
#include "Fixture.h"
#include "ui/Dialogs.h"

namespace {
// Edit1, Panel1 { Edit2, Edit3 }, Edit4, each logging its enter and exit.
class TFocusForm : public TForm {
    TORVA_CLASS(TFocusForm, TForm)
  public:
    TFocusForm() : TForm(nullptr) {
        SetName("F_Foco");
        Edit1 = Place<TEdit>(this, "Edit1");
        Panel1 = Place<TPanel>(this, "Panel1");
        Edit2 = Place<TEdit>(Panel1, "Edit2");
        Edit3 = Place<TEdit>(Panel1, "Edit3");
        Edit4 = Place<TEdit>(this, "Edit4");
        for (TWinControl* c : std::vector<TWinControl*>{Edit1, Panel1, Edit2, Edit3, Edit4}) {
            c->OnEnter = [this, c](TObject*) {
                Log.push_back("enter " + c->Name());
                if (auto it = OnEnterOf.find(c); it != OnEnterOf.end()) it->second();
            };
            c->OnExit = [this, c](TObject*) {
                Log.push_back("exit " + c->Name());
                if (auto it = OnExitOf.find(c); it != OnExitOf.end()) it->second();
            };
        }
    }
    TEdit *Edit1, *Edit2, *Edit3, *Edit4;
    TPanel* Panel1;
    std::map<TWinControl*, std::function<void()>> OnEnterOf, OnExitOf;
    std::vector<String> Log;
};

String Focused(TCustomForm* f) {
    return f->ActiveControl() ? f->ActiveControl()->Name() : String("(form)");
}
}  // namespace

// Handlers that move the focus while it moves. Each exit and enter runs once per leave and entry,
// never again inside itself, and the focus ends where the last move inside the handlers put it.
TEST_F(UiTest, FocusMovedByExitAndEnterHandlersNeverRunsTheSameHandlerInsideItself) {
    struct Case {
        const char* What;
        std::function<void(TFocusForm&)> Arrange;
        const char* From;
        const char* To;
        std::vector<String> Log;  // after the start's own enter
        const char* FocusedAtEnd;
    };
    using F = TFocusForm;
    const std::vector<Case> cases{
        {"the exit moves the focus elsewhere: the user's target is never entered",
         [](F& f) { f.OnExitOf[f.Edit1] = [&f] { f.Edit3->SetFocus(); }; },
         "Edit1",
         "Edit4",
         {"exit Edit1", "enter Panel1", "enter Edit3"},
         "Edit3"},
        {"the exit of the control being left focuses another one that it leaves again (the collection "
         "type's exit focusing the check box)",
         [](F& f) { f.OnExitOf[f.Edit4] = [&f] { f.Edit1->SetFocus(); }; },
         "Edit4",
         "Edit2",
         {"exit Edit4", "enter Edit1"},
         "Edit1"},
        {"the exit runs a routine that focuses the control being left and leaves it again",
         [](F& f) {
             f.OnExitOf[f.Edit1] = [&f] {
                 f.Edit1->SetFocus();
                 f.Edit4->SetFocus();
             };
         },
         "Edit1",
         "Edit2",
         {"exit Edit1", "enter Edit1", "enter Edit4"},
         "Edit4"},
        {"the exit focuses the very control the user moves to: entered once",
         [](F& f) { f.OnExitOf[f.Edit1] = [&f] { f.Edit4->SetFocus(); }; },
         "Edit1",
         "Edit4",
         {"exit Edit1", "enter Edit4"},
         "Edit4"},
        {"a container's exit moves the focus back inside it",
         [](F& f) { f.OnExitOf[f.Panel1] = [&f] { f.Edit3->SetFocus(); }; },
         "Edit2",
         "Edit4",
         {"exit Edit2", "exit Panel1", "enter Panel1", "enter Edit3"},
         "Edit3"},
        {"two enters sending the focus to each other stop when it comes back",
         [](F& f) {
             f.OnEnterOf[f.Edit2] = [&f] { f.Edit3->SetFocus(); };
             f.OnEnterOf[f.Edit3] = [&f] { f.Edit2->SetFocus(); };
         },
         "Edit1",
         "Edit2",
         {"exit Edit1", "enter Panel1", "enter Edit2", "exit Edit2", "enter Edit3", "exit Edit3"},
         "Edit2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTestUiDriver ui;
        auto* f = New<TFocusForm>();
        f->Show();
        auto control = [&](const char* name) { return dynamic_cast<TWinControl*>(f->FindComponent(name)); };
        ui.Focus(control(c.From));
        c.Arrange(*f);
        f->Log.clear();
        EXPECT_TRUE(ui.Focus(control(c.To)));
        EXPECT_EQ(f->Log, c.Log);
        EXPECT_EQ(Focused(f), c.FocusedAtEnd);
        EXPECT_TRUE(ui.Errors().empty());
        f->Free();
    }
}

TEST_F(UiTest, AnExitHandlerSeesWhereTheFocusGoesAndARefusingOneKeepsIt) {
    TTestUiDriver ui;
    auto* f = New<TFocusForm>();
    f->Show();
    TWinControl* seen = nullptr;
    bool recusa = false;
    f->OnExitOf[f->Edit1] = [&] {
        seen = f->ActiveControl();
        if (recusa) throw Exception("Valor inválido");
    };
    ui.Focus(f->Edit4);
    EXPECT_EQ(seen, f->Edit4);  // as in the original: the new control is the active one meanwhile
    ui.Focus(f->Edit1);
    recusa = true;
    f->Log.clear();
    EXPECT_FALSE(ui.Focus(f->Edit2));
    EXPECT_EQ(Focused(f), "Edit1");
    EXPECT_EQ(f->Log, (std::vector<String>{"exit Edit1"}));
    EXPECT_EQ(ui.Errors(), (std::vector<String>{"Valor inválido"}));
    // Once it accepts, leaving it runs its exit again: a refused leave did not leave it.
    recusa = false;
    f->Log.clear();
    EXPECT_TRUE(ui.Focus(f->Edit2));
    EXPECT_EQ(f->Log, (std::vector<String>{"exit Edit1", "enter Panel1", "enter Edit2"}));
    f->Free();
}

// A modal form that has accepted closing ("Dados alterados..." answered No) takes no further input:
// the driver refuses every action on it with a clear failure, and no handler of the form runs.
TEST_F(UiTest, AClosedModalFormTakesNoFurtherInput) {
    std::vector<String> failures;
    TUiDriver ui([&](const String& m) { failures.push_back(m); });
    auto* f = New<TFocusForm>();
    auto* box = Place<TCheckBox>(f, "CheckBox1");
    auto* sair = Place<TButton>(f, "B_Sair");
    auto* menu = New<TPopupMenu>(f);
    int handlers = 0;
    auto* item = NewItem(
        f, "&Grava", TextToShortCut("Ctrl+S"), false, true, [&](TObject*) { ++handlers; }, "Grava1");
    menu->Items()->Add(item);
    f->SetPopupMenu(menu);
    box->OnClick = [&](TObject*) { ++handlers; };
    f->Edit2->OnKeyPress = [&](TObject*, TKeyChar&) { ++handlers; };
    sair->OnClick = [&](TObject*) { f->Close(); };
    f->OnCloseQuery = [&](TObject*, bool& canClose) {
        canClose = MessageDlg("Dados alterados. Deseja gravar o registro?", mtConfirmation, {mbYes, mbNo},
                              0) == mrNo;
    };
    ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
    bool afterClose[6]{};
    ui.OnModal("F_Foco", [&](TCustomForm& form) {
        ASSERT_TRUE(ui.Click(sair));
        EXPECT_FALSE(form.TakesInput());
        EXPECT_TRUE(form.Visible());  // hidden once ShowModal returns
        f->Log.clear();
        afterClose[0] = ui.Tick(box, true);
        afterClose[1] = ui.Type(f->Edit2, "12");
        afterClose[2] = ui.Keys("Ctrl+S");
        afterClose[3] = ui.ClickMenu(item);
        afterClose[4] = ui.Focus(f->Edit4);
        afterClose[5] = ui.CloseBox(&form);
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    for (bool ok : afterClose) EXPECT_FALSE(ok);
    EXPECT_EQ(handlers, 0);
    EXPECT_TRUE(f->Log.empty());
    EXPECT_FALSE(box->Checked());
    ASSERT_EQ(failures.size(), 6u);
    EXPECT_EQ(failures[0], "Cannot tick CheckBox1 (TCheckBox): its form F_Foco (TFocusForm) has closed");
    for (const String& m : failures) EXPECT_NE(m.find("has closed"), String::npos) << m;
    f->Free();
}

// Typing stops at the key that closes the form: the rest of the text reaches nothing.
TEST_F(UiTest, TypingStopsWhenAKeyClosesTheForm) {
    std::vector<String> failures;
    TUiDriver ui([&](const String& m) { failures.push_back(m); });
    auto* f = New<TFocusForm>();
    auto* cancela = Place<TButton>(f, "B_Cancela");
    cancela->SetCancel(true);
    cancela->SetModalResult(mrCancel);
    String typed;
    f->Edit1->OnKeyPress = [&](TObject*, TKeyChar& k) { typed += static_cast<char>(k); };
    ui.OnModal("F_Foco", [&](TCustomForm&) {
        EXPECT_FALSE(ui.Type(f->Edit1,
                             "ab\x1b"
                             "cd"));
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(typed, "ab");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("has closed"), String::npos) << failures[0];
    f->Free();
}
