/*
 * Checks three behaviours of the control library that form code leans on: run-time class names,
 * ownership of controls, and events held as copyable values. The tests build forms without showing
 * them and call the objects directly, with no interaction driver. Each test frees its form at the
 * end, because the fixture's TearDown fails when the screen still counts one.
 */
#include "Fixture.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"

namespace {
// A form class declared outside the library, so the table also covers a class that gets its name
// through TORVA_CLASS in user code.
class TF_Exemplo : public TForm {
    TORVA_CLASS(TF_Exemplo, TForm)
  public:
    using TForm::TForm;
};
}  // namespace

// Routines of the system pick controls by exact class name (read-only mode touches exactly
// "TSpeedButton", "TMenuItem", "TDBGrid") or by ancestry (HabilitaControles: TCustomEdit, TButton ...).
TEST_F(UiTest, ExactAndInheritedClassNames) {
    auto* form = New<TF_Exemplo>(nullptr);
    // One object with the name it must report, names it must inherit from and near misses it must
    // not. The lists are samples, not the full ancestry.
    struct Case {
        TComponent* Object;
        const char* Exact;
        std::vector<const char*> Ancestors;
        std::vector<const char*> NotAncestors;
    };
    // The controls, menus and dialogs are created with the form as owner, so freeing the form at
    // the end of the test disposes of them. Application is only borrowed here.
    const std::vector<Case> cases = {
        {New<TSpeedButton>(form),
         "TSpeedButton",
         {"TGraphicControl", "TControl", "TComponent", "TObject"},
         {"TButton", "TWinControl"}},
        {New<TBitBtn>(form), "TBitBtn", {"TButton", "TButtonControl", "TWinControl"}, {"TSpeedButton"}},
        {New<TButton>(form), "TButton", {"TButtonControl"}, {"TBitBtn"}},
        {New<TEdit>(form), "TEdit", {"TCustomEdit", "TWinControl"}, {"TCustomMaskEdit"}},
        {New<TMaskEdit>(form), "TMaskEdit", {"TCustomMaskEdit", "TCustomEdit"}, {"TEdit"}},
        {New<TCheckBox>(form), "TCheckBox", {"TCustomCheckBox", "TButtonControl"}, {"TButton"}},
        {New<TRadioButton>(form), "TRadioButton", {"TButtonControl"}, {"TCustomCheckBox"}},
        {New<TLabel>(form), "TLabel", {"TCustomLabel", "TGraphicControl"}, {"TWinControl"}},
        {New<TPanel>(form), "TPanel", {"TCustomPanel", "TCustomControl"}, {"TCustomGroupBox"}},
        {New<TGroupBox>(form), "TGroupBox", {"TCustomGroupBox", "TCustomControl"}, {"TCustomPanel"}},
        {New<TBevel>(form), "TBevel", {"TGraphicControl"}, {}},
        {New<TImage>(form), "TImage", {"TGraphicControl"}, {}},
        {New<TPageControl>(form), "TPageControl", {"TCustomTabControl", "TWinControl"}, {}},
        {New<TTabSheet>(form), "TTabSheet", {"TWinControl"}, {"TCustomTabControl"}},
        {New<TToolBar>(form), "TToolBar", {"TToolWindow", "TWinControl"}, {}},
        {New<TToolButton>(form), "TToolButton", {"TGraphicControl"}, {"TSpeedButton"}},
        {New<TStatusBar>(form), "TStatusBar", {"TWinControl"}, {}},
        {New<TMenuItem>(form), "TMenuItem", {"TComponent"}, {"TControl"}},
        {New<TPopupMenu>(form), "TPopupMenu", {"TMenu", "TComponent"}, {"TMainMenu"}},
        {New<TMainMenu>(form), "TMainMenu", {"TMenu"}, {"TPopupMenu"}},
        {New<TSaveDialog>(form), "TSaveDialog", {"TOpenDialog", "TCommonDialog"}, {}},
        {New<TPrintDialog>(form), "TPrintDialog", {"TCommonDialog"}, {"TOpenDialog"}},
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
        // InheritsFrom accepts the object's own class as well as its ancestors.
        EXPECT_TRUE(c.Object->InheritsFrom(c.Exact));
        for (const char* a : c.Ancestors) {
            EXPECT_TRUE(c.Object->InheritsFrom(a)) << a;
            // An ancestor's name must fail the exact test: a TBitBtn inherits from "TButton", yet
            // ClassNameIs("TButton") is false for it.
            EXPECT_FALSE(c.Object->ClassNameIs(a)) << a;
        }
        for (const char* n : c.NotAncestors) EXPECT_FALSE(c.Object->InheritsFrom(n)) << n;
    }
    form->Free();
}

TEST_F(UiTest, OwnedControlsGoWithTheirFormAndChildrenWithTheirParent) {
    auto* form = New<TForm>(nullptr);
    auto* panel = Place<TPanel>(form, "Panel1");
    // Place gives the edit the panel as parent but the form as owner, which is why the form can
    // find it by name although it sits inside the panel.
    auto* edit = Place<TEdit>(panel, "Edit1");
    // The lookup ignores case: the control was named "Edit1".
    EXPECT_EQ(form->FindComponent("edit1"), edit);
    EXPECT_EQ(edit->Parent(), panel);
    EXPECT_EQ(panel->ControlCount(), 1);
    panel->Free();  // the edit inside goes too, and the form forgets both
    EXPECT_EQ(form->FindComponent("Edit1"), nullptr);
    EXPECT_EQ(form->ControlCount(), 0);
    form->Free();
}

TEST_F(UiTest, EventsAreValuesThatCanBeDetachedAndPutBack) {
    auto* form = New<TForm>(nullptr);
    auto* button = Place<TSpeedButton>(form, "B_Grava");
    std::vector<TObject*> senders;
    button->OnClick = [&](TObject* sender) { senders.push_back(sender); };
    // The copy keeps the handler alive on its own, so clearing OnClick on the next line does not
    // empty it.
    TNotifyEvent saved = button->OnClick;
    button->OnClick = nullptr;
    // With no handler attached, a click must do nothing rather than fail.
    button->Click();
    EXPECT_TRUE(senders.empty());
    button->OnClick = saved;
    button->Click();
    saved(form);  // called directly with a chosen sender
    // Two entries: one from the click after the handler was put back, whose sender is the button,
    // and one from the direct call, whose sender is the form. The click made while detached added
    // none. ASSERT stops the test here on another count, before the vector is indexed.
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], button);
    EXPECT_EQ(senders[1], form);
    form->Free();
}
