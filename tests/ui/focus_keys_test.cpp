#include "Fixture.h"

namespace {
// An editor form as the system builds them: edits in tab order (one inside a panel), a memo, a
// toolbar of speed buttons, the form's popup menu with the buttons' shortcuts, key preview, and
// Enter moving to the next control except in a memo.
class TEditorForm : public TForm {
    TORVA_CLASS(TEditorForm, TForm)
  public:
    TEditorForm() : TForm(nullptr) {
        SetName("F_Editor");
        SetKeyPreview(true);
        Edit1 = Place<TEdit>(this, "Edit1");
        Panel1 = Place<TPanel>(this, "Panel1");
        Edit2 = Place<TEdit>(Panel1, "Edit2");
        Edit3 = Place<TEdit>(Panel1, "Edit3");
        Memo1 = Place<TMemo>(this, "Memo1");
        Edit4 = Place<TEdit>(this, "Edit4");
        B_Grava = Place<TSpeedButton>(this, "B_Grava");
        B_Sair = Place<TSpeedButton>(this, "B_Sair");
        PopupMenu1 = New<TPopupMenu>(this);
        Grava1 = NewItem(
            this, "&Grava", TextToShortCut("Ctrl+S"), false, true, [this](TObject*) { B_Grava->Click(); },
            "Grava1");
        Sair1 = NewItem(
            this, "&Sair", TextToShortCut("Esc"), false, true, [this](TObject*) { B_Sair->Click(); },
            "Sair1");
        PopupMenu1->Items()->Add(Grava1);
        PopupMenu1->Items()->Add(Sair1);
        SetPopupMenu(PopupMenu1);
        B_Sair->OnClick = [this](TObject*) { Close(); };
        OnKeyPress = [this](TObject*, TKeyChar& key) {
            if (key == '\r' && !(ActiveControl() && ActiveControl()->InheritsFrom("TCustomMemo"))) {
                SelectNext(ActiveControl(), true, true);
                key = 0;
            }
        };
        for (TWinControl* c : std::vector<TWinControl*>{Edit1, Edit2, Edit3, Memo1, Edit4}) {
            c->OnEnter = [this](TObject* s) {
                Log.push_back("enter " + static_cast<TComponent*>(s)->Name());
            };
            c->OnExit = [this](TObject* s) { Log.push_back("exit " + static_cast<TComponent*>(s)->Name()); };
        }
        Panel1->OnEnter = [this](TObject*) { Log.push_back("enter Panel1"); };
        Panel1->OnExit = [this](TObject*) { Log.push_back("exit Panel1"); };
    }
    TEdit *Edit1, *Edit2, *Edit3, *Edit4;
    TPanel* Panel1;
    TMemo* Memo1;
    TSpeedButton *B_Grava, *B_Sair;
    TPopupMenu* PopupMenu1;
    TMenuItem *Grava1, *Sair1;
    std::vector<String> Log;
};

String Focused(TCustomForm* f) {
    return f->ActiveControl() ? f->ActiveControl()->Name() : String("(form)");
}
}  // namespace

TEST_F(UiTest, ShowFocusesTheFirstControlAndFocusMovesThroughContainers) {
    TTestUiDriver ui;
    auto* f = New<TEditorForm>();
    f->Show();
    EXPECT_EQ(Focused(f), "Edit1");
    EXPECT_EQ(Screen->ActiveForm(), f);
    ui.Focus(f->Edit3);
    ui.Focus(f->Edit4);
    EXPECT_EQ(f->Log, (std::vector<String>{"enter Edit1", "exit Edit1", "enter Panel1", "enter Edit3",
                                           "exit Edit3", "exit Panel1", "enter Edit4"}));
    // A control that cannot take the focus refuses SetFocus.
    f->Edit2->SetEnabled(false);
    EXPECT_THROW(f->Edit2->SetFocus(), EInvalidOperation);
    f->Free();
}

TEST_F(UiTest, EnterMovesToTheNextControlInTabOrderExceptInAMemo) {
    TTestUiDriver ui;
    auto* f = New<TEditorForm>();
    f->Edit3->SetTabStop(false);  // skipped: no tab stop
    f->Edit4->SetVisible(false);  // skipped: hidden
    f->Edit2->SetTabOrder(5);     // last inside its panel (clamped)
    f->Show();
    std::vector<String> order{Focused(f)};
    for (int i = 0; i < 3; ++i) {
        if (f->ActiveControl() == f->Memo1) break;
        ui.Key(VK_RETURN);
        order.push_back(Focused(f));
    }
    EXPECT_EQ(order, (std::vector<String>{"Edit1", "Edit2", "Memo1"}));
    // In the memo Enter types a line break and the focus stays.
    ui.Type(f->Memo1, "um\rdois");
    EXPECT_EQ(Focused(f), "Memo1");
    EXPECT_EQ(f->Memo1->Lines()->Count(), 2);
    EXPECT_EQ(f->Memo1->Text(), "um\r\ndois");
    // Tab still leaves the memo, and wraps around to the first control.
    ui.Tab();
    EXPECT_EQ(Focused(f), "Edit1");
    ui.Tab(true);
    EXPECT_EQ(Focused(f), "Memo1");
    f->Free();
}

TEST_F(UiTest, KeyPreviewSeesKeysFirstAndCanSwallowThem) {
    TTestUiDriver ui;
    auto* f = New<TEditorForm>();
    std::vector<String> seen;
    f->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        seen.push_back("form down");
        if (key == VK_F2) key = 0;
    };
    f->Edit1->OnKeyDown = [&](TObject*, Word&, TShiftState) { seen.push_back("edit down"); };
    f->Edit1->OnKeyPress = [&](TObject*, TKeyChar& k) {
        seen.push_back("edit press");
        if (k == 'x') k = 0;
    };
    f->Show();
    ui.Key(VK_F2);
    ui.Key('A');
    ui.Type(f->Edit1, "xy");
    EXPECT_EQ(f->Edit1->Text(), "ay");  // already focused: typing goes on at the caret
    EXPECT_EQ(seen, (std::vector<String>{"form down", "form down", "edit down", "edit press", "form down",
                                         "edit down", "edit press", "form down", "edit down", "edit press"}));
    f->Free();
}

TEST_F(UiTest, MenuShortcutsClickTheirItemsFromTheFocusedControlOutward) {
    TTestUiDriver ui;
    auto* f = New<TEditorForm>();
    int saves = 0, memoSaves = 0;
    f->B_Grava->OnClick = [&](TObject*) { ++saves; };
    // The memo has a popup menu of its own with the same shortcut: it wins while the memo has the focus.
    auto* memoMenu = New<TPopupMenu>(f);
    memoMenu->Items()->Add(NewItem(
        f, "Salvar texto", TextToShortCut("Ctrl+S"), false, true, [&](TObject*) { ++memoSaves; }, ""));
    f->Memo1->SetPopupMenu(memoMenu);
    f->Show();
    ui.Keys("Ctrl+S");
    EXPECT_EQ(saves, 1);
    ui.Focus(f->Memo1);
    ui.Keys("Ctrl+S");
    EXPECT_EQ(memoSaves, 1);
    EXPECT_EQ(saves, 1);
    ui.Focus(f->Edit1);
    // A disabled item does not take its key: the key goes on to the control.
    f->Grava1->SetEnabled(false);
    ui.Keys("Ctrl+S");
    EXPECT_EQ(saves, 1);
    // Esc is Sair1's shortcut: the form closes.
    ui.Keys("Esc");
    EXPECT_FALSE(f->Visible());
    f->Free();
}

// A menu entry that stands for a button is one command with it, as the original's actions: its click
// and its shortcut do nothing while the button is disabled or hidden, whoever clicks (the user, or
// code calling Click), and the key then goes on to the focused control.
TEST_F(UiTest, AMenuEntryStandingForAButtonDoesNothingWhileTheButtonIsDisabledOrHidden) {
    struct Caso {
        const char* Nome;
        bool Habilitado, Visivel;
        int Gravacoes;  // after the entry's click, its shortcut and a click by code
    };
    const Caso casos[] = {
        {"enabled and visible", true, true, 3},
        {"disabled", false, true, 0},
        {"hidden", true, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        TUiDriver ui([](const String&) {});  // refusals are what this test reads
        auto* f = New<TEditorForm>();
        int gravacoes = 0;
        f->B_Grava->OnClick = [&](TObject*) { ++gravacoes; };
        f->Grava1->OnClick = nullptr;  // the entry clicks its button
        f->Grava1->SetActionControl(f->B_Grava);
        f->B_Grava->SetEnabled(c.Habilitado);
        f->B_Grava->SetVisible(c.Visivel);
        f->Show();
        ui.Type(f->Edit1, "ab");
        EXPECT_EQ(f->Grava1->Available(), c.Gravacoes > 0);
        EXPECT_EQ(ui.ClickMenu(f->Grava1), c.Gravacoes > 0);
        ui.Keys("Ctrl+S");
        f->Grava1->Click();
        EXPECT_EQ(gravacoes, c.Gravacoes);
        EXPECT_EQ(f->Edit1->Text(), "ab");
        f->Free();
    }
    // An entry whose button was freed does nothing either.
    TTestUiDriver ui;
    auto* f = New<TEditorForm>();
    f->Grava1->OnClick = nullptr;
    f->Grava1->SetActionControl(f->B_Grava);
    f->B_Grava->Free();
    f->Show();
    EXPECT_FALSE(f->Grava1->Available());
    ui.Keys("Ctrl+S");
    EXPECT_TRUE(f->Visible());
    f->Free();
}

TEST(ShortCuts, TextAndCodes) {
    struct Case {
        const char* Text;
        TShortCut Code;
    };
    const Case cases[] = {
        {"Ctrl+S", static_cast<TShortCut>(scCtrl | 'S')},
        {"Ins", VK_INSERT},
        {"Ctrl+Del", static_cast<TShortCut>(scCtrl | VK_DELETE)},
        {"Alt+Enter", static_cast<TShortCut>(scAlt | VK_RETURN)},
        {"Esc", VK_ESCAPE},
        {"Alt+F4", static_cast<TShortCut>(scAlt | VK_F4)},
        {"F9", VK_F9},
        {"Shift+Ctrl+F", static_cast<TShortCut>(scShift | scCtrl | 'F')},
        {"Enter", VK_RETURN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToShortCut(c.Text), c.Code) << c.Text;
        EXPECT_EQ(ShortCutToText(c.Code), c.Text) << c.Text;
    }
    EXPECT_EQ(ShortCut('P', ssCtrl), scCtrl | 'P');
    EXPECT_EQ(TextToShortCut("ctrl+p"), scCtrl | 'P');
    EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
    EXPECT_EQ(TextToShortCut("Hyper+X"), 0);
}

TEST_F(UiTest, DialogKeysPressTheDefaultAndCancelButtonsAndAltPressesAccelerators) {
    TTestUiDriver ui;
    auto* f = New<TForm>(nullptr);
    auto* edit = Place<TEdit>(f, "Usuario");
    auto* ok = Place<TButton>(f, "B_OK");
    ok->SetCaption("&OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = Place<TButton>(f, "B_Cancela");
    cancel->SetCaption("&Cancela");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    auto* grava = Place<TSpeedButton>(f, "B_Grava");
    grava->SetCaption("&Grava");
    int saves = 0;
    grava->OnClick = [&](TObject*) { ++saves; };
    std::vector<int> results;
    for (Word key : {VK_RETURN, VK_ESCAPE}) {
        ui.OnModal("TForm", [&, key](TCustomForm& form) {
            ui.Type(edit, "ana");
            ui.Keys("Alt+G");  // the speed button's accelerator: clicked, the focus stays in the edit
            EXPECT_EQ(form.ActiveControl(), edit);
            ui.Key(key);
        });
        results.push_back(f->ShowModal());
    }
    EXPECT_EQ(results, (std::vector<int>{mrOk, mrCancel}));
    EXPECT_EQ(saves, 2);
    f->Free();
}

// A modal editor shown again gives the focus back to the edit it left focused: the edit selects its
// text (its value set meanwhile by code), no enter runs, and what the user types replaces the text.
TEST_F(UiTest, AnEditFocusedAgainWithItsFormSelectsItsText) {
    TTestUiDriver ui;
    auto* f = New<TEditorForm>();
    ui.OnModal("F_Editor", [&](TCustomForm&) {
        ui.Type(f->Edit4, "54,0000");
        ui.Click(f->B_Sair);
    });
    f->ShowModal();
    f->Edit4->SetText("53,0000");
    f->Log.clear();
    ui.OnModal("F_Editor", [&](TCustomForm&) {
        EXPECT_EQ(Focused(f), "Edit4");
        EXPECT_EQ(f->Edit4->SelStart(), 0);
        EXPECT_EQ(f->Edit4->SelLength(), 7);
        ui.Type(f->Edit4, "49");
        ui.Click(f->B_Sair);
    });
    f->ShowModal();
    EXPECT_EQ(f->Edit4->Text(), "49");
    EXPECT_EQ(f->Log, (std::vector<String>{}));
    f->Free();
}

// Tab goes down to the form (KeyPreview) and to the focused edit before it moves the focus; a Tab
// swallowed there stays where it is.
TEST_F(UiTest, TabReachesOnKeyDownBeforeMovingTheFocus) {
    TTestUiDriver ui;
    auto* f = New<TEditorForm>();
    f->Show();
    std::vector<String> teclas;
    f->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        if (key == VK_TAB) teclas.push_back("form " + Focused(f));
    };
    f->Edit1->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        if (key != VK_TAB) return;
        teclas.push_back("Edit1");
        if (f->Edit1->Text() == "FICA") key = 0;
    };
    ui.Type(f->Edit1, "FICA\t");
    EXPECT_EQ(Focused(f), "Edit1");
    ui.Type(f->Edit1, "VAI\t");
    EXPECT_EQ(Focused(f), "Edit2");
    EXPECT_EQ(teclas, (std::vector<String>{"form Edit1", "Edit1", "form Edit1", "Edit1"}));
    f->Free();
}
