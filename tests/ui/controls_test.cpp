#include "Fixture.h"
#include "rtl/Clipbrd.h"
#include "ui/ComCtrls.h"
#include "ui/cxEdits.h"

namespace {
struct ControlsForm {
    TForm* Form = New<TForm>(nullptr);
    std::vector<String> Log;
    template <class T>
    T* Add(const String& name) {
        return Place<T>(Form, name);
    }
    ~ControlsForm() { Form->Free(); }
};
}  // namespace

// Typed a key at a time, an accent after its letter ("e", then U+0301) composes with it: the edit and
// the memo hold the composed letter, one character, the caret after it.
TEST_F(UiTest, AnAccentTypedAfterItsLetterComposesWithIt) {
    TTestUiDriver ui;
    ControlsForm f;
    auto* edit = f.Add<TEdit>("Nome");
    auto* memo = f.Add<TMemo>("Obs");
    f.Form->Show();
    for (TCustomEdit* c : std::initializer_list<TCustomEdit*>{edit, memo}) {
        SCOPED_TRACE(c->Name());
        ui.Type(c,
                "Jose\xcc\x81 ac\xcc\xa7"
                "a\xcc\x83o");
        EXPECT_EQ(c->Text(), "José ação");
        EXPECT_EQ(c->SelStart(), 9);
        EXPECT_TRUE(c->Modified());
    }
}

// An accent typed after its letter is no character of its own: at the start, in the middle and at
// the end of a text, over a selection, key by key or pasted whole, the caret goes after the composed
// letter and what follows stays where it was.
TEST_F(UiTest, TypedAccentsLeaveTheCaretAfterTheirComposedLetter) {
    struct Case {
        const char* Before;
        int SelStart, SelLength;
        const char* Typed;
        const char* After;
        int Caret;
    };
    const Case cases[] = {
        {"1003", 0, 0, "Sa\u0303o", "São1003", 3},
        {" ", 0, 0, "Conceic\u0327a\u0303o", "Conceição ", 9},
        {" ", 1, 0, "xe\u0301y", " xéy", 4},
        {"abcd", 2, 0, "e\u0301", "abécd", 3},
        {"abXYcd", 2, 2, "e\u0301e\u0301", "abéécd", 4},
        {"ab", 2, 0, "e\u0301x", "abéx", 4},
    };
    TTestUiDriver ui;
    ControlsForm f;
    auto* edit = f.Add<TEdit>("Word_Search");
    auto* memo = f.Add<TMemo>("DBMemo5");
    auto* mask = f.Add<TMaskEdit>("Unmasked");
    f.Form->Show();
    for (TCustomEdit* c : std::initializer_list<TCustomEdit*>{edit, memo, mask})
        for (const Case& k : cases)
            for (const bool pasted : {false, true}) {
                SCOPED_TRACE(c->Name() + " " + k.Typed + (pasted ? " pasted" : " typed"));
                ui.Type(c, "");
                c->SetText(k.Before);
                c->SetSelStart(k.SelStart);
                c->SetSelLength(k.SelLength);
                if (pasted) {
                    Clipboard()->SetAsText(k.Typed);
                    ui.Keys("Ctrl+V");
                } else {
                    ui.Type(c, k.Typed);
                }
                EXPECT_EQ(c->Text(), k.After);
                EXPECT_EQ(c->SelStart(), k.Caret);
            }
    edit->SetCharCase(ecUpperCase);  // folded and composed: the order list's search
    ui.Type(edit, "");
    edit->SetText("1003");
    ui.Key(VK_HOME);
    ui.Type(edit, "Sa\u0303o");
    EXPECT_EQ(edit->Text(), "SÃO1003");
    // a full edit takes an accent for its last letter, and nothing after it
    edit->SetMaxLength(3);
    edit->SetText("AB");
    ui.Key(VK_END);
    ui.Type(edit, "e\u0301x");
    EXPECT_EQ(edit->Text(), "ABÉ");
    EXPECT_EQ(edit->SelStart(), 3);
    // a masked edit puts the accent on the letter of the position before the caret
    auto* masked = f.Add<TMaskEdit>("Sigla");
    masked->SetEditMask(">LLL;0;_");
    ui.Type(masked, "a\u0303ob");
    EXPECT_EQ(masked->Text(), "ÃOB");
    // a box of two characters takes a letter, its accent and one letter more
    auto* combo = f.Add<TComboBox>("Cidade");
    combo->SetMaxLength(2);
    ui.Type(combo, "a\u0303bc");
    EXPECT_EQ(combo->Text(), "ãb");
}

TEST_F(UiTest, TypingIntoEditsFollowsTheirOptions) {
    TTestUiDriver ui;
    ControlsForm f;
    auto* upper = f.Add<TEdit>("Usuario");
    upper->SetCharCase(ecUpperCase);
    upper->SetMaxLength(5);
    auto* readOnly = f.Add<TEdit>("Senha");
    readOnly->SetText("fixo");
    readOnly->SetReadOnly(true);
    auto* cnpj = f.Add<TMaskEdit>("Cnpj");
    cnpj->SetEditMask("00.000.000/0000-00;0;_");  // every digit required
    int changes = 0;
    upper->OnChange = [&](TObject*) { ++changes; };
    f.Form->Show();

    ui.Type(upper, "joão silva");  // folded, cut at five characters
    EXPECT_EQ(upper->Text(), "JOÃO ");
    EXPECT_TRUE(upper->Modified());
    ui.Key(VK_BACK);
    EXPECT_EQ(upper->Text(), "JOÃO");
    EXPECT_EQ(changes, 6);
    upper->SetText("abc");  // from code: OnChange too, not Modified
    EXPECT_EQ(changes, 7);
    upper->SetText("");
    ui.Type(upper, "ıçõé");  // the one case table: SQL's UPPER gives the same
    EXPECT_EQ(upper->Text(), "IÇÕÉ");

    ui.Type(readOnly, "xyz");
    EXPECT_EQ(readOnly->Text(), "fixo");

    ui.Type(cnpj, "12345678000199");
    EXPECT_EQ(cnpj->EditText(), "12.345.678/0001-99");
    EXPECT_EQ(cnpj->Text(), "12345678000199");  // the mask does not keep its literals
    ui.Focus(upper);
    const int beeps = BeepCount();
    ui.Type(cnpj, "12a3");  // a letter is refused with a beep
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(cnpj->EditText(), "12.3__.___/____-__");
    // Leaving with required positions blank is refused and the focus stays.
    EXPECT_FALSE(ui.Focus(upper));
    EXPECT_EQ(f.Form->ActiveControl(), cnpj);
}

// Typing at the end appends in place; what the edit counts stays right after any other change:
// a text replaced from code by one of as many bytes and fewer characters, keys in the middle, a
// text editor's Backspace on a character of several bytes.
TEST_F(UiTest, TypingAtTheEndAndElsewhereKeepsTextAndCaretRight) {
    TTestUiDriver ui;
    ControlsForm f;
    auto* edit = f.Add<TEdit>("Nome");
    auto* cx = f.Add<TcxTextEdit>("Texto");
    std::vector<String> seen;
    edit->OnChange = [&](TObject*) { seen.push_back(edit->Text()); };
    f.Form->Show();

    ui.Type(edit, "ab");
    EXPECT_EQ(seen, (std::vector<String>{"a", "ab"}));
    edit->SetText("é");  // two bytes, as "ab", and one character
    ui.Key(VK_END);
    EXPECT_EQ(edit->SelStart(), 1);
    ui.Key('Z');
    EXPECT_EQ(edit->Text(), "éz");
    EXPECT_EQ(edit->SelStart(), 2);
    ui.Key(VK_LEFT);
    ui.Key(VK_BACK);  // the 'é' goes
    ui.Key('A');
    EXPECT_EQ(edit->Text(), "az");
    EXPECT_EQ(edit->SelStart(), 1);
    ui.Key(VK_END);
    ui.Key('B');
    EXPECT_EQ(edit->Text(), "azb");
    EXPECT_EQ(seen.back(), "azb");

    ui.Type(cx, "coração");
    ui.Key(VK_BACK);
    ui.Key(VK_BACK);
    EXPECT_EQ(cx->EditText(), "coraç");

    // a memo: lines typed, a line added from code, typing on after it
    auto* memo = f.Add<TMemo>("Obs");
    ui.Type(memo, "ação\r\rfim");
    EXPECT_EQ(memo->Text(), "ação\r\n\r\nfim");
    EXPECT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->SelStart(), 11);
    memo->Lines()->Add("é");
    ui.Key(VK_END);
    EXPECT_EQ(memo->SelStart(), 14);
    ui.Key('X');
    EXPECT_EQ(memo->Text(), "ação\r\n\r\nfim\r\néx");
    EXPECT_EQ(memo->Lines()->Get(3), "éx");
}

TEST_F(UiTest, ChoiceControlsRunTheirEventsAsTheOriginalDoes) {
    TTestUiDriver ui;
    ControlsForm f;
    auto* box = f.Add<TCheckBox>("CheckBox1");
    auto* group = f.Add<TRadioGroup>("AdrockRadioGroup1");
    group->Items()->SetText("Guia de Trânsito\r\nCertificado Sanitário\r\nCertificado Adicional");
    auto* combo = f.Add<TComboBox>("Combo");
    combo->SetStyle(csDropDownList);
    combo->Items()->SetText("Rodoviário\r\nMarítimo\r\nAéreo");
    box->OnClick = [&](TObject*) { f.Log.push_back("box " + String(box->Checked() ? "on" : "off")); };
    group->OnClick = [&](TObject*) { f.Log.push_back("group " + std::to_string(group->ItemIndex())); };
    combo->OnClick = [&](TObject*) { f.Log.push_back("combo click"); };
    combo->OnChange = [&](TObject*) { f.Log.push_back("combo change " + combo->Text()); };
    f.Form->Show();

    box->SetChecked(true);   // from code: OnClick as well
    group->SetItemIndex(1);  // from code: OnClick as well
    combo->SetItemIndex(0);  // from code: no event
    ui.Tick(box, false);
    ui.Pick(group, "Certificado Adicional");
    ui.Pick(combo, "Aéreo");
    ui.Key(VK_UP);  // the combo has the focus: the previous item
    EXPECT_EQ(f.Log, (std::vector<String>{"box on", "group 1", "box off", "group 2", "combo click",
                                          "combo change Aéreo", "combo click", "combo change Marítimo"}));
    EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(UiTest, GridPackEditorsHoldTheirValueAndRefuseBadText) {
    TTestUiDriver ui;
    ControlsForm f;
    auto* date = f.Add<TcxDateEdit>("edit_data_emissao");
    auto* time = f.Add<TcxTimeEdit>("AdrockDateTimeEdit3");
    time->TimeFormat = tfHourMin;
    auto* box = f.Add<TcxCheckBox>("cxCheckBox1");
    auto* group = f.Add<TcxRadioGroup>("cxRadioGroup1");
    group->AddItem("Nome Fantasia", "F");
    group->AddItem("Razão Social", "R");
    int changes = 0;
    group->Properties().OnChange = [&](TObject*) { ++changes; };
    f.Form->Show();

    EXPECT_EQ(date->Date(), NullDate);
    EXPECT_TRUE(date->EditValue().IsNull());
    ui.Type(date, "15/03/2024");
    ui.Type(time, "14:30");
    ui.Tab();
    EXPECT_EQ(date->Date(), EncodeDate(2024, 3, 15));
    EXPECT_EQ(time->Text(), "14:30");
    EXPECT_NEAR(time->Time(), 14.5 / 24.0, 1e-9);

    ui.Type(date, "31/02/2024");  // not a date: leaving is refused, the focus stays
    EXPECT_FALSE(ui.Tab());
    EXPECT_EQ(f.Form->ActiveControl(), date);
    EXPECT_EQ(date->Date(), EncodeDate(2024, 3, 15));
    ui.Key(VK_ESCAPE);  // back to the value it had, all selected
    EXPECT_EQ(date->Text(), "15/03/2024");
    ui.Key(VK_DELETE);
    EXPECT_TRUE(ui.Tab());
    EXPECT_EQ(date->Date(), NullDate);

    ui.Tick(box, true);
    EXPECT_EQ(box->EditValue(), Variant(true));
    ui.Pick(group, "Razão Social");
    EXPECT_EQ(group->EditValue(), Variant("R"));
    EXPECT_EQ(group->ItemIndex(), 1);
    group->SetItemIndex(-1);
    EXPECT_TRUE(group->EditValue().IsNull());
    EXPECT_EQ(changes, 2);
}

TEST_F(UiTest, PageControlsShowOnePageAndAskBeforeChanging) {
    TTestUiDriver ui;
    ControlsForm f;
    auto* pages = f.Add<TPageControl>("PageControl1");
    auto* first = New<TTabSheet>(f.Form);
    first->SetPageControl(pages);
    auto* second = New<TTabSheet>(f.Form);
    second->SetPageControl(pages);
    auto* edit = Place<TEdit>(second, "Edit1");
    f.Form->Show();
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_FALSE(edit->CanFocus());  // on a hidden page
    bool allow = false;
    pages->OnChanging = [&](TObject*, bool& ok) { ok = allow; };
    EXPECT_FALSE(pages->SelectTab(second));
    allow = true;
    EXPECT_TRUE(pages->SelectTab(second));
    EXPECT_TRUE(ui.Focus(edit));
    ui.Keys("Ctrl+Tab");  // from inside the control: the next page (wrapping to the first)
    EXPECT_EQ(pages->ActivePage(), first);
    second->SetTabVisible(false);
    EXPECT_EQ(pages->FindNextPage(first, true, true), first);
    // A label's accelerator focuses its control.
    auto* label = Place<TLabel>(first, "Label1");
    label->SetCaption("&Pedido");
    auto* pedido = Place<TEdit>(first, "EdtPedido");
    label->SetFocusControl(pedido);
    ui.Keys("Alt+P");
    EXPECT_EQ(f.Form->ActiveControl(), pedido);
}
