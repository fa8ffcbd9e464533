// Forms, the application object and the screen. A form is shown modeless (Show) or modal
// (ShowModal); the modal loop is run by the interaction driver installed in Application (a test or
// the host program acting as the user). Every user action runs inside Application->Dispatch: a silent
// abort (EAbort) is swallowed there, any other exception goes to Application->OnException.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ui/Controls.h"

class TMainMenu;
class TCommonDialog;
class TCustomForm;

// Modal results (also the answers of message boxes; the MessageBox ID* values are the same numbers).
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;

enum TBorderIcon : unsigned {
    biSystemMenu = 1u << 0,
    biMinimize = 1u << 1,
    biMaximize = 1u << 2,
    biHelp = 1u << 3
};
struct TBorderIcons {
    unsigned Bits = biSystemMenu | biMinimize | biMaximize;
    constexpr TBorderIcons() = default;
    constexpr TBorderIcons(TBorderIcon i) : Bits(i) {}  // NOLINT(google-explicit-constructor)
    static constexpr TBorderIcons None() {
        TBorderIcons r;
        r.Bits = 0;
        return r;
    }
    constexpr bool Contains(TBorderIcon i) const { return (Bits & i) != 0; }
    void Include(TBorderIcon i) { Bits |= i; }
    void Exclude(TBorderIcon i) { Bits &= ~static_cast<unsigned>(i); }
    friend constexpr TBorderIcons operator|(TBorderIcons a, TBorderIcons b) {
        TBorderIcons r;
        r.Bits = a.Bits | b.Bits;
        return r;
    }
};
constexpr TBorderIcons operator|(TBorderIcon a, TBorderIcon b) {
    return TBorderIcons(a) | TBorderIcons(b);
}

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

// ---- the interaction seam ---------------------------------------------------------------------
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// One message box as the user sees it. Buttons are the modal results of its buttons, in order
// (mrYes, mrNo, mrCancel ...); Answer is the one chosen.
struct TMessageBoxRecord {
    TMsgDlgType Kind = mtCustom;
    String Caption;
    String Text;
    std::vector<TModalResult> Buttons;
    TModalResult DefaultButton = mrNone;  // what Enter would press
    TModalResult CancelButton = mrNone;   // what Esc or the close box gives
    TModalResult Answer = mrNone;
};

// The user. The form library hands it every modal form, message box and common dialog; the test
// support's interaction driver implements it (and the host program uses that same driver).
class TInteraction {
  public:
    virtual ~TInteraction() = default;
    // Acts as the user on a modal form until it closes (or gives up and closes it).
    virtual void RunModal(TCustomForm& form) = 0;
    // Answers a message box with one of its buttons.
    virtual TModalResult AskMessageBox(const TMessageBoxRecord& box) = 0;
    // Runs a file/print dialog; true when the user confirmed it (the dialog's fields are filled).
    virtual bool ExecuteDialog(TCommonDialog& dialog) = 0;
    // InputQuery: true with Value changed when the user confirmed.
    virtual bool InputQuery(const String& caption, const String& prompt, String& value) = 0;
};

// ---- forms ------------------------------------------------------------------------------------
class TScrollingWinControl : public TWinControl {
    TORVA_CLASS(TScrollingWinControl, TWinControl)
  public:
    using TWinControl::TWinControl;
};

class TCustomForm : public TScrollingWinControl {
    TORVA_CLASS(TCustomForm, TScrollingWinControl)
  public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // Runs OnCreate (once) when the whole form exists: New<T> and Application->CreateForm call it.
    void AfterConstruction() override;
    // While the form is being built, a name its owner already has gets the first free suffix
    // ("F_Pedido_1", "F_Pedido_2"...), as when the original reads a form file: a form class can be
    // created more than once with the same owner. Afterwards a taken name raises, as for any component.
    void SetName(const String& value) override;
    // Free() runs it first: OnDestroy (once) while the derived form is still whole, then the owned
    // forms' OnDestroy; then the form and what it owns are freed.
    void BeforeDestruction() override;
    // Frees the form once the current user action has finished (the original's posted release).
    void Release();
    // Asks the form to close once the event that asks has returned (the original's close request
    // posted to the form's window): after the current user action, or, for a modal form asking while
    // it is being shown, before its loop takes the user's first action. A modal form then ends its
    // loop, a modeless one closes as by Close; both through OnCloseQuery and OnClose. A form freed or
    // closed meanwhile is left alone.
    void PostClose();

    void SetVisible(bool v) override;
    bool Showing() const override { return Visible(); }
    bool CanFocus() const override { return Visible() && Enabled(); }

    void Show();
    TModalResult ShowModal();
    // Modal: sets ModalResult to mrCancel (the loop then asks OnCloseQuery/OnClose). Modeless: asks
    // OnCloseQuery, runs OnClose with caHide and hides, releases or keeps the form by the Action.
    void Close();
    bool CloseQuery();
    bool Modal() const { return modal_; }
    // Inside ShowModal and not yet closed.
    bool InModalLoop() const { return modal_ && !inModalLoopEnd_; }
    // Showing and not closed: a modal form that has accepted closing takes no further input, though
    // it is hidden only once its ShowModal returns.
    bool TakesInput() const { return Visible() && !(modal_ && inModalLoopEnd_); }

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }

    // The control with the focus (null: the form itself). Assigning null clears the focus, which runs
    // the exit handling of the focused control (see TWinControl::SetFocus).
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    void FocusControl(TWinControl* control) { SetActiveControl(control); }
    // DefocusControl(control, removing): clears the focus when it is in control.
    void DefocusControl(TWinControl* control, bool removing);
    bool Active() const { return active_; }

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle v) { borderStyle_ = v; }
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons v) { borderIcons_ = v; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition v) { position_ = v; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState v);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle v) { formStyle_ = v; }
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool v) { keyPreview_ = v; }
    TMainMenu* Menu() const;
    void SetMenu(TMainMenu* menu);

    // A key as the keyboard delivers it to this form: shortcuts of the popup menus from the focused
    // control up to the form, then the main menu; Tab / Shift+Tab move the focus (and the release
    // of Tab reaches the control focused then, through OnKeyUp with KeyPreview); Enter and Esc
    // press the default and cancel buttons unless the focused control wants them; then OnKeyDown
    // (the form first with KeyPreview), the character (OnKeyPress, the form first with KeyPreview)
    // and OnKeyUp. Runs inside the dispatch boundary of the caller.
    void PressKey(Word key, TShiftState shift = {});
    // A typed character (no key-down of its own): KeyPreview OnKeyPress, then the focused control.
    void TypeChar(TKeyChar ch);
    // Shortcut handling only; true when a menu item took it.
    bool IsShortCut(Word key, TShiftState shift);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;

    // The control whose exit handling runs now (the innermost one), nil outside an exit.
    TWinControl* ControlBeingLeft() const { return exiting_.empty() ? nullptr : exiting_.back(); }

  protected:
    virtual void DoCreate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void Activate();
    virtual void Deactivate();

  private:
    friend class TApplication;
    friend class TScreen;
    friend class TWinControl;
    bool CloseModal();  // runs the close questions of a modal form; true when it closed
    void SetActive(bool active);
    bool SetFocusedControl(TWinControl* control);

    TWinControl* activeControl_ = nullptr;  // the control that has (or will get) the focus
    TWinControl* focused_ = nullptr;        // the innermost control entered and not left (null: the form)
    TWinControl* focusing_ = nullptr;       // the target of the innermost focus move in progress
    int moving_ = 0;                        // focus moves in progress (nested through handlers)
    std::vector<TWinControl*> exiting_;     // controls whose exit handling is running
    std::vector<TWinControl*> entering_;    // controls whose enter handling is running
    bool active_ = false;
    bool modal_ = false;
    int modalDepth_ = 0;  // the actions under way when its modal loop began
    bool created_ = false;
    bool destroyed_ = false;
    bool inModalLoopEnd_ = false;
    int focusCount_ = 0;
    TModalResult modalResult_ = mrNone;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_;
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    TFormStyle formStyle_ = fsNormal;
    bool keyPreview_ = false;
    TComponentRef<TMainMenu> menu_;
};

class TForm : public TCustomForm {
    TORVA_CLASS(TForm, TCustomForm)
  public:
    using TCustomForm::TCustomForm;
};

// ---- the application --------------------------------------------------------------------------
class TApplication : public TComponent {
    TORVA_CLASS(TApplication, TComponent)
  public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Creates a form owned by the application, stores it in `reference` and runs OnCreate.
    template <class T>
    void CreateForm(T*& reference) {
        reference = New<T>(this);
        if (mainForm_ == nullptr && mainFormOnCreate_) mainForm_ = reference;
    }
    TCustomForm* MainForm() const { return mainForm_; }
    // The host's application is not ours: by default the first created form does not become main.
    void SetMainFormOnCreate(bool v) { mainFormOnCreate_ = v; }

    std::uintptr_t Handle() const { return handle_; }
    void SetHandle(std::uintptr_t h) { handle_ = h; }
    const String& Title() const { return title_; }
    void SetTitle(const String& t) { title_ = t; }
    String ExeName() const { return exeName_; }
    void SetExeName(const String& s) { exeName_ = s; }

    // Forms, datasets and the framework run on one thread, the host's UI thread: the thread that
    // loaded the form library (and made this object). Dispatch and ShowModal check it and stop the
    // program in debug and sanitizer builds when called from another one.
    std::thread::id UiThread() const { return uiThread_; }
    void CheckUiThread(const char* what) const;

    // The dispatch boundary: runs a user action; EAbort is swallowed, any other exception is given to
    // HandleException. Afterwards a modal form whose ModalResult was set is closed (OnCloseQuery,
    // OnClose) and released forms are freed. Returns false when the action raised.
    bool Dispatch(TObject* sender, const std::function<void()>& action);
    // Hands the current exception (call inside a catch) to OnException, or records and reports it.
    void HandleException(TObject* sender);
    // The default reaction to an error nobody handled: the text is recorded (ErrorLog) and reported.
    void ShowException(const Exception& e);
    const std::vector<String>& ErrorLog() const { return errorLog_; }
    void ClearErrorLog() { errorLog_.clear(); }

    // Closes the forms that asked for it (PostClose) and frees the forms released during the last
    // actions.
    void ProcessMessages();
    void HandleMessage() { ProcessMessages(); }

    // The original's Application->MessageBox(Text, Caption, Flags) with MB_ flags; returns IDOK ...
    int MessageBox(const String& text, const String& caption, unsigned flags = 0);

    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    TInteraction* Interaction() const { return interaction_; }
    // Installs the user (the interaction driver); returns the one it replaces.
    TInteraction* SetInteraction(TInteraction* interaction);

    // The modal forms open now, outermost first.
    const std::vector<TCustomForm*>& ModalForms() const { return modalStack_; }

    TExceptionEvent OnException;

  private:
    friend class TCustomForm;
    void QueueRelease(TCustomForm* form);
    void QueueClose(TCustomForm* form);
    // Runs the close requests posted so far; true when it closed some.
    bool ProcessPostedCloses();
    void Forget(TCustomForm* form);
    void AfterAction();

    TCustomForm* mainForm_ = nullptr;
    bool mainFormOnCreate_ = false;
    std::uintptr_t handle_ = 0;
    String title_;
    String exeName_;
    bool terminated_ = false;
    TInteraction* interaction_ = nullptr;
    std::vector<TCustomForm*> releaseQueue_;
    std::vector<TCustomForm*> closeQueue_;
    std::vector<TCustomForm*> modalStack_;
    std::vector<String> errorLog_;
    int dispatchDepth_ = 0;
    std::thread::id uiThread_ = std::this_thread::get_id();
};

// ---- the screen -------------------------------------------------------------------------------
class TScreen : public TComponent {
    TORVA_CLASS(TScreen, TComponent)
  public:
    explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);
    TCustomForm* ActiveForm() const { return activeForm_; }
    TCustomForm* ActiveCustomForm() const { return activeForm_; }
    TWinControl* ActiveControl() const;
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const { return forms_.at(static_cast<size_t>(index)); }
    int CustomFormCount() const { return FormCount(); }
    TCustomForm* CustomForms(int index) const { return Forms(index); }

  private:
    friend class TCustomForm;
    void AddForm(TCustomForm* f) { forms_.push_back(f); }
    void RemoveForm(TCustomForm* f);
    void SetActiveForm(TCustomForm* f);
    void FormGone(TCustomForm* f);

    TCursor cursor_ = crDefault;
    std::vector<TCustomForm*> zOrder_;  // most recently active first
    TCustomForm* activeForm_ = nullptr;
    std::vector<TCustomForm*> forms_;
};

// Shows the hourglass while alive and puts back the cursor it found (also on exceptions).
class TCursorGuard {
  public:
    explicit TCursorGuard(TCursor cursor = crHourGlass);
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

  private:
    TCursor saved_;
};

extern TApplication* Application;
extern TScreen* Screen;
