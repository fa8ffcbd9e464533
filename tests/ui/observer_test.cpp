#include "Fixture.h"
#include "ui/Dialogs.h"

namespace {
struct Recorder : TUiObserver {
    std::vector<String> Events;
    static String Name(TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }
    void ComponentCreated(TComponent* c) override { Events.push_back("created " + c->ClassName()); }
    void ComponentFreed(TComponent* c) override { Events.push_back("freed " + Name(c)); }
    void PropertyChanged(TComponent* c, std::string_view p) override {
        Events.push_back(Name(c) + "." + String(p));
    }
    void FormShown(TCustomForm* f) override { Events.push_back("shown " + Name(f)); }
    void ModalLoopStarted(TCustomForm* f) override { Events.push_back("modal " + Name(f)); }
    void ModalLoopEnded(TCustomForm* f, int r) override {
        Events.push_back("modal end " + Name(f) + " " + ModalResultName(r));
    }
    void MessageBoxShown(const TMessageBoxRecord& b) override {
        Events.push_back("box " + b.Text + " " + ModalResultName(b.Answer));
    }
    void ExceptionHandled(const String& cls, const String& msg) override {
        Events.push_back("error " + cls + " " + msg);
    }
};

class TF_Dialogo : public TForm {
    TORVA_CLASS(TF_Dialogo, TForm)
  public:
    explicit TF_Dialogo(TComponent* owner) : TForm(owner) {
        OnCreate = [this](TObject*) { Created = true; };
    }
    bool Created = false;
};
}  // namespace

TEST_F(UiTest, ObserversFollowCreationChangesModalLoopsAndBoxes) {
    TTestUiDriver ui;
    Recorder rec;
    AddUiObserver(&rec);
    TF_Dialogo* dialog = nullptr;
    Application->CreateForm(dialog);
    EXPECT_TRUE(dialog->Created);
    EXPECT_EQ(dialog->Owner(), Application);
    dialog->SetName("F_Dialogo");
    auto* label = Place<TLabel>(dialog, "Label1");
    auto* gone = Place<TEdit>(dialog, "Edit1");
    gone->Free();  // freed before anyone saw it: reported neither way
    label->SetCaption("Aguarde");
    Screen->SetCursor(crHourGlass);  // about another object: the pending creations are reported first
    Screen->SetCursor(crDefault);
    label->SetCaption("Pronto");
    ui.ExpectMessage("Pronto", mrOk);
    ui.OnModal("F_Dialogo", [&](TCustomForm& f) {
        MessageDlg("Pronto", mtInformation, mbOK, 0);
        f.SetModalResult(mrOk);
    });
    dialog->ShowModal();
    Application->Dispatch(nullptr,
                          [] { throw EDatabaseError("ORA-00942: table or view does not exist", 942); });
    dialog->Free();
    RemoveUiObserver(&rec);
    // The label's caption and parent were set before its creation was reported: they are in that report.
    EXPECT_EQ(rec.Events,
              (std::vector<String>{"created TF_Dialogo", "created TLabel", "TScreen.Cursor", "TScreen.Cursor",
                                   "Label1.Text", "F_Dialogo.Visible", "shown F_Dialogo", "modal F_Dialogo",
                                   "box Pronto mrOk", "F_Dialogo.Visible", "modal end F_Dialogo mrOk",
                                   "error EDatabaseError ORA-00942: table or view does not exist",
                                   "freed Label1", "freed F_Dialogo"}));
}

TEST_F(UiTest, TheHourglassComesBackAfterWorkThatFails) {
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_THROW(
        {
            TCursorGuard busy;
            EXPECT_EQ(Screen->Cursor(), crHourGlass);
            throw Exception("falhou");
        },
        Exception);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}
