// The interaction driver: acts as the user of the headless form library, for tests and for the host
// program. It runs the script registered for each modal form, answers message boxes from a queue of
// expectations, and performs user actions (type, key, click, focus, tab, pick, tick) through the
// application's dispatch boundary, refusing what a user could not do (a disabled or hidden control,
// a form behind a modal one). Anything unexpected is reported through the failure callback.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

class TUiDriver : public TInteraction {
  public:
    using FailureHandler = std::function<void(const String& message)>;
    using Script = std::function<void(TCustomForm& form)>;

    // Installs itself as Application's user; the previous one comes back when the driver goes. Without
    // a failure handler, failures are kept (Failures()) and printed to stderr.
    explicit TUiDriver(FailureHandler onFailure = {});
    ~TUiDriver() override;
    TUiDriver(const TUiDriver&) = delete;
    TUiDriver& operator=(const TUiDriver&) = delete;

    // ---- modal forms ----
    // The script for the next ShowModal of a form with that name or class name (scripts queue up,
    // one per showing). When the script ends with the form still open, that is a failure and the
    // form is closed as the close box would.
    void OnModal(const String& nameOrClass, Script script);
    template <class T>
    void OnModal(std::function<void(T&)> script) {
        OnModal(T::StaticClassInfo()->Name,
                [script = std::move(script)](TCustomForm& f) { script(dynamic_cast<T&>(f)); });
    }
    // A script for every showing (used when no queued one is left).
    void OnEveryModal(const String& nameOrClass, Script script);

    // ---- message boxes ----
    // The next message box must have exactly this text; it is answered with `answer`.
    TUiDriver& ExpectMessage(const String& text, TModalResult answer = mrOk);
    // The next message box must contain `part`.
    TUiDriver& ExpectMessageContaining(const String& part, TModalResult answer = mrOk);
    // Every box shown, with the answer given.
    const std::vector<TMessageBoxRecord>& Messages() const { return messages_; }
    bool AllMessagesShown() const { return expected_.empty(); }
    // Fails for each expected message box and each queued modal-form script still unused, and forgets
    // them; the driver's end does it for what is left then.
    void ReportUnused();

    // ---- common dialogs and input boxes ----
    // The next dialog's Execute: the handler fills it and returns the user's confirmation.
    void OnDialog(std::function<bool(TCommonDialog&)> handler);
    // The next InputQuery is confirmed with `value` (or cancelled with std::nullopt-like cancel=true).
    void OnInput(const String& value, bool confirm = true);

    // ---- user actions; each returns true when it ran without an error reaching the boundary ----
    bool Click(TControl* control);
    bool DblClick(TControl* control);
    bool ClickMenu(TMenuItem* item);
    bool Focus(TWinControl* control);
    // Focuses the control and types the text, character by character (replacing what entering the
    // control selected). Enter, Tab and Esc in the text are pressed as keys.
    bool Type(TWinControl* control, const String& text);
    // Keys go to the active form (to its focused control).
    bool Key(Word key, TShiftState shift = {});
    bool Keys(const String& shortCutText);  // "Ctrl+S", "Esc", "F9", "Alt+Enter"
    bool Tab(bool backwards = false);
    bool Pick(TWinControl* listControl, int index);           // combo box / radio group item
    bool Pick(TWinControl* listControl, const String& item);  // by its text
    bool Tick(TWinControl* box, bool checked);                // check box
    // Grids (data grids and grid-pack grids): rows in dataset order and visible columns, from 0.
    bool ClickCell(TWinControl* grid, int row, int column = 0, TShiftState shift = {});
    bool DblClickCell(TWinControl* grid, int row, int column = 0);
    // Selects exactly these rows (a click on the first, Ctrl+clicks on the others).
    bool SelectRows(TWinControl* grid, const std::vector<int>& rows);
    bool ClickTitle(TWinControl* grid, int column);
    bool ClickTitle(TWinControl* grid, const String& caption);
    // The close box of a form.
    bool CloseBox(TCustomForm* form);
    // Runs any other user action inside the dispatch boundary (for controls with their own handling).
    bool Act(TObject* sender, const std::function<void()>& action) {
        return Application->Dispatch(sender, action);
    }

    // ---- results ----
    void Fail(const String& message);
    const std::vector<String>& Failures() const { return failures_; }
    // Errors that reached the application's default handler since the driver started.
    std::vector<String> Errors() const;

    // ---- used by the form library ----
    void RunModal(TCustomForm& form) override;
    TModalResult AskMessageBox(const TMessageBoxRecord& box) override;
    bool ExecuteDialog(TCommonDialog& dialog) override;
    bool InputQuery(const String& caption, const String& prompt, String& value) override;

  private:
    struct Expected {
        String Text;
        bool Partial;
        TModalResult Answer;
    };
    struct InputAnswer {
        String Value;
        bool Confirm;
    };
    bool CanReach(TControl* control, const char* action);
    TUserGrid* GridOf(TWinControl* grid, const char* action);
    TCustomForm* TargetForm(const char* action);
    bool FindScript(TCustomForm& form, Script& script);

    FailureHandler onFailure_;
    TInteraction* previous_;
    std::map<String, std::deque<Script>> scripts_;
    std::map<String, Script> everyScripts_;
    std::deque<Expected> expected_;
    std::vector<TMessageBoxRecord> messages_;
    std::deque<std::function<bool(TCommonDialog&)>> dialogs_;
    std::deque<InputAnswer> inputs_;
    std::vector<String> failures_;
    size_t errorStart_;
};
