#include "Fixture.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"

namespace {
class TF_Exemplo : public TForm {
    TORVA_CLASS(TF_Exemplo, TForm)
  public:
    using TForm::TForm;
};
}  // namespace

// Routines of the system pick controls by exact class name (read-only mode touches exactly
// "TSpeedButton", "TMenuItem", "TDBGrid") or by ancestry (HabilitaControles: TCustomEdit, TButton ...).
TEST_F(UiTest, ExactAndInheritedClassNames) {
    auto* form = new TF_Exemplo(nullptr);
    struct Case {
        TComponent* Object;
        const char* Exact;
        std::vector<const char*> Ancestors;
        std::vector<const char*> NotAncestors;
    };
    const std::vector<Case> cases = {
        {new TSpeedButton(form),
         "TSpeedButton",
         {"TGraphicControl", "TControl", "TComponent", "TObject"},
         {"TButton", "TWinControl"}},
        {new TBitBtn(form), "TBitBtn", {"TButton", "TButtonControl", "TWinControl"}, {"TSpeedButton"}},
        {new TButton(form), "TButton", {"TButtonControl"}, {"TBitBtn"}},
        {new TEdit(form), "TEdit", {"TCustomEdit", "TWinControl"}, {"TCustomMaskEdit"}},
        {new TMaskEdit(form), "TMaskEdit", {"TCustomMaskEdit", "TCustomEdit"}, {"TEdit"}},
        {new TCheckBox(form), "TCheckBox", {"TCustomCheckBox", "TButtonControl"}, {"TButton"}},
        {new TRadioButton(form), "TRadioButton", {"TButtonControl"}, {"TCustomCheckBox"}},
        {new TLabel(form), "TLabel", {"TCustomLabel", "TGraphicControl"}, {"TWinControl"}},
        {new TPanel(form), "TPanel", {"TCustomPanel", "TCustomControl"}, {"TCustomGroupBox"}},
        {new TGroupBox(form), "TGroupBox", {"TCustomGroupBox", "TCustomControl"}, {"TCustomPanel"}},
        {new TBevel(form), "TBevel", {"TGraphicControl"}, {}},
        {new TImage(form), "TImage", {"TGraphicControl"}, {}},
        {new TPageControl(form), "TPageControl", {"TCustomTabControl", "TWinControl"}, {}},
        {new TTabSheet(form), "TTabSheet", {"TWinControl"}, {"TCustomTabControl"}},
        {new TToolBar(form), "TToolBar", {"TToolWindow", "TWinControl"}, {}},
        {new TToolButton(form), "TToolButton", {"TGraphicControl"}, {"TSpeedButton"}},
        {new TStatusBar(form), "TStatusBar", {"TWinControl"}, {}},
        {new TMenuItem(form), "TMenuItem", {"TComponent"}, {"TControl"}},
        {new TPopupMenu(form), "TPopupMenu", {"TMenu", "TComponent"}, {"TMainMenu"}},
        {new TMainMenu(form), "TMainMenu", {"TMenu"}, {"TPopupMenu"}},
        {new TSaveDialog(form), "TSaveDialog", {"TOpenDialog", "TCommonDialog"}, {}},
        {new TPrintDialog(form), "TPrintDialog", {"TCommonDialog"}, {"TOpenDialog"}},
        {form,
         "TF_Exemplo",
         {"TForm", "TCustomForm", "TScrollingWinControl", "TWinControl"},
         {"TSpeedButton"}},
        {Application, "TApplication", {"TComponent"}, {"TControl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Exact);
        EXPECT_EQ(c.Object->ClassName(), c.Exact);
        EXPECT_TRUE(c.Object->ClassNameIs(c.Exact));
        EXPECT_TRUE(c.Object->InheritsFrom(c.Exact));
        for (const char* a : c.Ancestors) {
            EXPECT_TRUE(c.Object->InheritsFrom(a)) << a;
            EXPECT_FALSE(c.Object->ClassNameIs(a)) << a;
        }
        for (const char* n : c.NotAncestors) EXPECT_FALSE(c.Object->InheritsFrom(n)) << n;
    }
    form->Free();
}

TEST_F(UiTest, OwnedControlsGoWithTheirFormAndChildrenWithTheirParent) {
    auto* form = new TForm(nullptr);
    auto* panel = Place<TPanel>(form, "Panel1");
    auto* edit = Place<TEdit>(panel, "Edit1");
    EXPECT_EQ(form->FindComponent("edit1"), edit);
    EXPECT_EQ(edit->Parent(), panel);
    EXPECT_EQ(panel->ControlCount(), 1);
    delete panel;  // the edit inside goes too, and the form forgets both
    EXPECT_EQ(form->FindComponent("Edit1"), nullptr);
    EXPECT_EQ(form->ControlCount(), 0);
    form->Free();
}

TEST_F(UiTest, EventsAreValuesThatCanBeDetachedAndPutBack) {
    auto* form = new TForm(nullptr);
    auto* button = Place<TSpeedButton>(form, "B_Grava");
    std::vector<TObject*> senders;
    button->OnClick = [&](TObject* sender) { senders.push_back(sender); };
    TNotifyEvent saved = button->OnClick;
    button->OnClick = nullptr;
    button->Click();
    EXPECT_TRUE(senders.empty());
    button->OnClick = saved;
    button->Click();
    saved(form);  // called directly with a chosen sender
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], button);
    EXPECT_EQ(senders[1], form);
    form->Free();
}
