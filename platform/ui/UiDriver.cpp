/*
 * Plays the user of a headless form library in both directions: the application asks it what
 * happens in a modal form, message box, dialog or input box, and callers use it to click, type and
 * pick. Answers are queued and taken from the front, so they must be registered before the action
 * that opens the window and in the order of showing. An action first checks that a user could
 * perform it, then runs inside Application->Dispatch. The directions nest: a click may open a
 * modal form, whose script performs more actions before the click returns. Problems go to Fail,
 * which keeps them in one list.
 */
#include "ui/UiDriver.h"

#include <cstdio>

namespace {
String Describe(const TComponent* c) {
    if (c == nullptr) return "(none)";
    String name = c->Name().empty() ? String("(unnamed)") : c->Name();
    return name + " (" + c->ClassName() + ")";
}

// Changes only ASCII letters: 'a' (97) becomes 65, 'A', while the bytes of an accented letter stay
// as they are. Registration and lookup both build their script keys with it, so names match
// without regard to ASCII case.
String Upper(const String& s) {
    String r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

bool HasButton(const TMessageBoxRecord& box, TModalResult r) {
    for (TModalResult b : box.Buttons)
        if (b == r) return true;
    return false;
}

// The answer when no usable expectation exists: the cancel button, or the default button for a box
// whose CancelButton is mrNone.
TModalResult EscapeAnswer(const TMessageBoxRecord& box) {
    return box.CancelButton != mrNone ? box.CancelButton : box.DefaultButton;
}
}  // namespace

// SetInteraction hands back the interaction it replaces, which the destructor reinstalls, so
// nested drivers must end in reverse order of creation. The log size taken here is where Errors()
// starts.
TUiDriver::TUiDriver(FailureHandler onFailure)
    : onFailure_(std::move(onFailure)),
      previous_(Application->SetInteraction(this)),
      errorStart_(Application->ErrorLog().size()) {}

TUiDriver::~TUiDriver() {
    // The failure handler can run here, so what it refers to must outlive the driver. It must not
    // throw: a destructor is noexcept by default and the program would terminate.
    ReportUnused();
    Application->SetInteraction(previous_);
}

void TUiDriver::ReportUnused() {
    for (const auto& e : expected_) Fail("Expected message box was never shown: \"" + e.Text + "\"");
    expected_.clear();
    for (auto& [key, queue] : scripts_)
        if (!queue.empty()) {
            Fail("Modal form " + key + " was never shown (" + std::to_string(queue.size()) +
                 " script(s) unused)");
            queue.clear();
        }
}

void TUiDriver::Fail(const String& message) {
    // Recorded before the handler runs, so the failure is kept even if the handler throws.
    failures_.push_back(message);
    if (onFailure_)
        onFailure_(message);
    else
        std::fprintf(stderr, "ui driver: %s\n", message.c_str());
}

std::vector<String> TUiDriver::Errors() const {
    const auto& log = Application->ErrorLog();
    // Guards against a log that has become shorter since the start, where the range below would
    // begin past its end. With a start of 3 and 5 entries, entries 3 and 4 are returned.
    if (errorStart_ >= log.size()) return {};
    return {log.begin() + static_cast<long>(errorStart_), log.end()};
}

// ---- scripts ------------------------------------------------------------------------------------
void TUiDriver::OnModal(const String& nameOrClass, Script script) {
    scripts_[Upper(nameOrClass)].push_back(std::move(script));
}

void TUiDriver::OnEveryModal(const String& nameOrClass, Script script) {
    everyScripts_[Upper(nameOrClass)] = std::move(script);
}

// Queued scripts go before standing ones, and within each kind the form's name goes before its
// class. So a script queued for the class wins over a standing script for the name.
bool TUiDriver::FindScript(TCustomForm& form, Script& script) {
    for (const String& key : {Upper(form.Name()), Upper(form.ClassName())}) {
        if (key.empty()) continue;
        auto it = scripts_.find(key);
        if (it != scripts_.end() && !it->second.empty()) {
            // Taken off the queue before it runs, so a script that shows the same form again gets
            // the next entry.
            script = std::move(it->second.front());
            it->second.pop_front();
            return true;
        }
    }
    for (const String& key : {Upper(form.Name()), Upper(form.ClassName())}) {
        auto it = everyScripts_.find(key);
        if (it != everyScripts_.end()) {
            script = it->second;
            return true;
        }
    }
    return false;
}

// The script's own actions run nested inside this call. A form still in its modal loop after a
// missing, failing or incomplete script gets the close box.
void TUiDriver::RunModal(TCustomForm& form) {
    Script script;
    if (!FindScript(form, script)) {
        Fail("Unexpected modal form " + Describe(&form) + " \"" + form.Caption() +
             "\": no script; closed with the close box");
    } else {
        // The script is called directly, not through Dispatch, so its exceptions are turned into
        // failures here instead of unwinding into the code that shows the form.
        try {
            script(form);
        } catch (const Exception& e) {
            Fail("The script of " + Describe(&form) + " raised " + e.ClassName() + ": " + e.Message);
        } catch (const std::exception& e) {
            Fail("The script of " + Describe(&form) + " raised: " + String(e.what()));
        }
        Application->Dispatch(&form, [] {});  // a result set by the script closes the form now
        if (!form.InModalLoop()) return;
        Fail("Modal form " + Describe(&form) +
             " was still open when its script ended; closed with the close box");
    }
    CloseBox(&form);
    if (form.InModalLoop())
        Fail("Modal form " + Describe(&form) + " refused the close box; its loop was ended");
}

// ---- message boxes ------------------------------------------------------------------------------
TUiDriver& TUiDriver::ExpectMessage(const String& text, TModalResult answer) {
    expected_.push_back({text, false, answer});
    return *this;
}

TUiDriver& TUiDriver::ExpectMessageContaining(const String& part, TModalResult answer) {
    expected_.push_back({part, true, answer});
    return *this;
}

// Each box uses up one expectation, matching or not, and text and answer are checked separately.
// If "Saved" with mrOk is expected and a box "Saved!" with an OK button comes, the text failure is
// reported, yet mrOk is still returned.
TModalResult TUiDriver::AskMessageBox(const TMessageBoxRecord& box) {
    TMessageBoxRecord shown = box;
    const String seen = "[" + MsgDlgTypeName(box.Kind) + "] \"" + box.Caption + "\": \"" + box.Text + "\"";
    if (expected_.empty()) {
        Fail("Unexpected message box " + seen);
        shown.Answer = EscapeAnswer(box);
    } else {
        Expected e = expected_.front();
        expected_.pop_front();
        const bool match = e.Partial ? box.Text.find(e.Text) != String::npos : box.Text == e.Text;
        if (!match) Fail("Message box " + seen + " does not match the expected \"" + e.Text + "\"");
        // An answer the box does not offer, such as mrYes for a box with only OK, must not reach
        // the caller; the escape answer replaces it.
        if (!HasButton(box, e.Answer)) {
            Fail("Message box " + seen + " has no button for the answer " + ModalResultName(e.Answer));
            shown.Answer = EscapeAnswer(box);
        } else {
            shown.Answer = e.Answer;
        }
    }
    messages_.push_back(shown);
    return shown.Answer;
}

// ---- dialogs ------------------------------------------------------------------------------------
void TUiDriver::OnDialog(std::function<bool(TCommonDialog&)> handler) {
    dialogs_.push_back(std::move(handler));
}

void TUiDriver::OnInput(const String& value, bool confirm) {
    inputs_.push_back({value, confirm});
}

bool TUiDriver::ExecuteDialog(TCommonDialog& dialog) {
    if (dialogs_.empty()) {
        Fail("Unexpected dialog " + Describe(&dialog) + ": cancelled");
        return false;
    }
    // Moved out and removed before the call, so the handler may open another dialog or queue one
    // without meeting its own entry.
    auto handler = std::move(dialogs_.front());
    dialogs_.pop_front();
    return handler(dialog);
}

bool TUiDriver::InputQuery(const String& caption, const String& prompt, String& value) {
    if (inputs_.empty()) {
        Fail("Unexpected input box \"" + caption + "\": \"" + prompt + "\": cancelled");
        return false;
    }
    InputAnswer a = inputs_.front();
    inputs_.pop_front();
    if (a.Confirm) value = a.Value;
    return a.Confirm;
}

// ---- actions ------------------------------------------------------------------------------------
TCustomForm* TUiDriver::TargetForm(const char* action) {
    const auto& modal = Application->ModalForms();
    TCustomForm* form = !modal.empty() ? modal.back() : Screen->ActiveForm();
    if (form == nullptr) {
        Fail(String("Cannot ") + action + ": no form is active");
    } else if (!form->TakesInput()) {
        Fail(String("Cannot ") + action + ": the form " + Describe(form) + " has closed");
        return nullptr;
    }
    return form;
}

// The gate for actions on controls: it reports the first obstacle and returns false, so callers
// just pass the refusal on. The order decides the message: a form that has closed is tested first,
// so that it is named as the cause rather than a hidden or disabled control.
bool TUiDriver::CanReach(TControl* control, const char* action) {
    if (control == nullptr) {
        Fail(String("Cannot ") + action + ": no control");
        return false;
    }
    TCustomForm* form = GetParentForm(control);
    if (form != nullptr && form->Visible() && !form->TakesInput()) {
        Fail(String("Cannot ") + action + " " + Describe(control) + ": its form " + Describe(form) +
             " has closed");
        return false;
    }
    if (form == nullptr || !control->Showing()) {
        Fail(String("Cannot ") + action + " " + Describe(control) + ": it is not showing");
        return false;
    }
    if (!control->EnabledChain() || !form->Enabled()) {
        Fail(String("Cannot ") + action + " " + Describe(control) + ": it is disabled");
        return false;
    }
    const auto& modal = Application->ModalForms();
    // Only the last modal form can be reached. With A and then B shown modally, a control on A is
    // refused until B ends.
    if (!modal.empty() && modal.back() != form) {
        Fail(String("Cannot ") + action + " " + Describe(control) + ": the modal form " +
             Describe(modal.back()) + " is in front");
        return false;
    }
    return true;
}

bool TUiDriver::Click(TControl* control) {
    if (!CanReach(control, "click")) return false;
    return Application->Dispatch(control, [control] {
        // A windowed control takes the focus first (the focused control's exit runs); a speed
        // button or label leaves it where it is.
        if (auto* w = dynamic_cast<TWinControl*>(control);
            w && !dynamic_cast<TCustomForm*>(w) && w->CanFocus())
            w->SetFocus();
        control->UserClick();
    });
}

bool TUiDriver::DblClick(TControl* control) {
    if (!CanReach(control, "double-click")) return false;
    return Application->Dispatch(control, [control] {
        if (auto* w = dynamic_cast<TWinControl*>(control);
            w && !dynamic_cast<TCustomForm*>(w) && w->CanFocus())
            w->SetFocus();
        // The ordinary click comes first, as with a real mouse, so click handlers run before
        // double-click handlers. Both share one dispatch: if the click raises, DblClick is not
        // called.
        control->UserClick();
        control->DblClick();
    });
}

bool TUiDriver::ClickMenu(TMenuItem* item) {
    if (item == nullptr || !item->Visible() || !item->Enabled()) {
        Fail("Cannot click the menu item " + Describe(item) + ": it is hidden or disabled");
        return false;
    }
    if (!item->Available()) {
        Fail("Cannot click the menu item " + Describe(item) + ": its button " +
             Describe(item->ActionControl()) + " is hidden or disabled");
        return false;
    }
    // The form is sought up the owner chain, and the nearest one decides; an item with no form
    // among its owners passes.
    for (TComponent* o = item->Owner(); o != nullptr; o = o->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(o)) {
            if (form->Visible() && !form->TakesInput()) {
                Fail("Cannot click the menu item " + Describe(item) + ": its form " + Describe(form) +
                     " has closed");
                return false;
            }
            break;
        }
    return Application->Dispatch(item, [item] { item->Click(); });
}

bool TUiDriver::Focus(TWinControl* control) {
    if (!CanReach(control, "focus")) return false;
    return Application->Dispatch(control, [control] { control->SetFocus(); });
}

bool TUiDriver::Type(TWinControl* control, const String& text) {
    if (!CanReach(control, "type into")) return false;
    // Nothing is typed unless this succeeds: moving the focus can run the previous control's exit
    // code, and that may raise.
    if (!Application->Dispatch(control, [control] { control->SetFocus(); })) return false;
    if (!control->FocusTarget()->Focused()) {  // a grid-pack grid types into its grid site
        Fail("Cannot type into " + Describe(control) + ": it did not get the focus");
        return false;
    }
    // Keys go to the form, not the control, so after a Tab in the text the remaining characters
    // reach whichever control has the focus then.
    TCustomForm* form = GetParentForm(control);
    bool ok = true;
    for (char32_t c : ui_text::ToU32(text)) {
        // A key that closed the form (Esc, Enter on a default button) ends the typing: the rest of
        // the text has nowhere to go.
        if (!form->TakesInput()) {
            Fail("Cannot type the rest of \"" + text + "\" into " + Describe(control) + ": its form " +
                 Describe(form) + " has closed");
            return false;
        }
        // Letters and digits are sent as virtual keys, whose codes are the ASCII capitals and
        // digits: 'b' (98) becomes 66, and 'B' is the same key with Shift. Other characters go
        // through TypeChar. CR and LF each press Enter, so a CR LF pair presses it twice. Dispatch
        // stands left of "&& ok" so that a key is still pressed after an earlier one failed.
        if (c == '\r' || c == '\n')
            ok = Application->Dispatch(form, [form] { form->PressKey(VK_RETURN); }) && ok;
        else if (c == '\t')
            ok = Application->Dispatch(form, [form] { form->PressKey(VK_TAB); }) && ok;
        else if (c == 27)
            ok = Application->Dispatch(form, [form] { form->PressKey(VK_ESCAPE); }) && ok;
        else if (c >= 'a' && c <= 'z')
            ok = Application->Dispatch(form, [form, c] { form->PressKey(static_cast<Word>(c - 32)); }) && ok;
        else if ((c >= 'A' && c <= 'Z'))
            ok = Application->Dispatch(form, [form, c] { form->PressKey(static_cast<Word>(c), ssShift); }) &&
                 ok;
        else if (c >= '0' && c <= '9')
            ok = Application->Dispatch(form, [form, c] { form->PressKey(static_cast<Word>(c)); }) && ok;
        else
            ok = Application->Dispatch(form, [form, c] { form->TypeChar(c); }) && ok;
    }
    return ok;
}

bool TUiDriver::Key(Word key, TShiftState shift) {
    TCustomForm* form = TargetForm("press a key");
    if (form == nullptr) return false;
    return Application->Dispatch(form, [form, key, shift] { form->PressKey(key, shift); });
}

bool TUiDriver::Keys(const String& shortCutText) {
    TShortCut sc = TextToShortCut(shortCutText);
    if (sc == 0) {
        Fail("Unknown key \"" + shortCutText + "\"");
        return false;
    }
    Word key;
    TShiftState shift;
    ShortCutToKey(sc, key, shift);
    return Key(key, shift);
}

bool TUiDriver::Tab(bool backwards) {
    return Key(VK_TAB, backwards ? TShiftState(ssShift) : TShiftState());
}

bool TUiDriver::Pick(TWinControl* listControl, int index) {
    auto* pickable = dynamic_cast<TUserPickable*>(listControl);
    if (pickable == nullptr) {
        Fail("Cannot pick an item of " + Describe(listControl) + ": it has no items");
        return false;
    }
    if (!CanReach(listControl, "pick an item of")) return false;
    if (index < 0 || index >= pickable->UserItemCount()) {
        Fail("Cannot pick item " + std::to_string(index) + " of " + Describe(listControl) + ": it has " +
             std::to_string(pickable->UserItemCount()) + " items");
        return false;
    }
    return Application->Dispatch(listControl, [listControl, pickable, index] {
        if (listControl->CanFocus()) listControl->SetFocus();
        pickable->UserPick(index);
    });
}

// Matches the item text as written or without its hotkey mark, so "&Yes" is found by "&Yes" and by
// "Yes". The first match wins; a later duplicate can be picked only by index. Reachability is
// checked by the index version.
bool TUiDriver::Pick(TWinControl* listControl, const String& item) {
    auto* pickable = dynamic_cast<TUserPickable*>(listControl);
    if (pickable != nullptr)
        for (int i = 0; i < pickable->UserItemCount(); ++i)
            if (pickable->UserItemText(i) == item || StripHotkey(pickable->UserItemText(i)) == item)
                return Pick(listControl, i);
    Fail("Cannot pick \"" + item + "\" in " + Describe(listControl) + ": no such item");
    return false;
}

bool TUiDriver::Tick(TWinControl* box, bool checked) {
    auto* checkable = dynamic_cast<TUserCheckable*>(box);
    if (checkable == nullptr) {
        Fail("Cannot tick " + Describe(box) + ": it is not a check box");
        return false;
    }
    if (!CanReach(box, "tick")) return false;
    return Application->Dispatch(box, [box, checkable, checked] {
        if (box->CanFocus()) box->SetFocus();
        checkable->UserSetChecked(checked);
    });
}

bool TUiDriver::CloseBox(TCustomForm* form) {
    if (form == nullptr || !form->Visible()) {
        Fail("Cannot close " + Describe(form) + ": it is not showing");
        return false;
    }
    if (!form->TakesInput()) {
        Fail("Cannot close " + Describe(form) + ": it has closed");
        return false;
    }
    // True means Close ran without an error, not that the form went away, because the form may
    // refuse; RunModal therefore tests the loop state afterwards.
    return Application->Dispatch(form, [form] { form->Close(); });
}

// ---- grids --------------------------------------------------------------------------------------
TUserGrid* TUiDriver::GridOf(TWinControl* grid, const char* action) {
    auto* g = dynamic_cast<TUserGrid*>(grid);
    if (g == nullptr) {
        Fail(String("Cannot ") + action + " " + Describe(grid) + ": it is not a grid");
        return nullptr;
    }
    // Null covers both a non-grid and an unreachable grid; the failure has been reported by then,
    // so callers return false without another message.
    return CanReach(grid, action) ? g : nullptr;
}

bool TUiDriver::ClickCell(TWinControl* grid, int row, int column, TShiftState shift) {
    TUserGrid* g = GridOf(grid, "click a cell of");
    if (g == nullptr) return false;
    if (row < 0 || row >= g->UserRowCount() || column < 0 || column >= g->UserColumnCount()) {
        Fail("Cannot click cell (" + std::to_string(row) + ", " + std::to_string(column) + ") of " +
             Describe(grid) + ": it has " + std::to_string(g->UserRowCount()) + " rows and " +
             std::to_string(g->UserColumnCount()) + " columns");
        return false;
    }
    return Application->Dispatch(grid, [grid, g, row, column, shift] {
        if (grid->CanFocus()) grid->SetFocus();
        g->UserClickCell(row, column, shift);
    });
}

bool TUiDriver::DblClickCell(TWinControl* grid, int row, int column) {
    TUserGrid* g = GridOf(grid, "double-click a cell of");
    if (g == nullptr) return false;
    if (row < 0 || row >= g->UserRowCount() || column < 0 || column >= g->UserColumnCount()) {
        Fail("Cannot double-click cell (" + std::to_string(row) + ", " + std::to_string(column) + ") of " +
             Describe(grid));
        return false;
    }
    return Application->Dispatch(grid, [grid, g, row, column] {
        if (grid->CanFocus()) grid->SetFocus();
        g->UserDblClickCell(row, column);
    });
}

bool TUiDriver::SelectRows(TWinControl* grid, const std::vector<int>& rows) {
    if (rows.empty()) {
        Fail("SelectRows needs at least one row");
        return false;
    }
    // The plain click starts the selection and Ctrl+clicks extend it: rows 2, 5, 7 give a click on
    // 2, then Ctrl+clicks on 5 and 7. The first failed click stops the loop, leaving the rows
    // clicked so far.
    bool ok = ClickCell(grid, rows.front(), 0);
    for (size_t i = 1; i < rows.size() && ok; ++i) ok = ClickCell(grid, rows[i], 0, ssCtrl);
    return ok;
}

bool TUiDriver::ClickTitle(TWinControl* grid, int column) {
    TUserGrid* g = GridOf(grid, "click a title of");
    if (g == nullptr) return false;
    if (column < 0 || column >= g->UserColumnCount()) {
        Fail("Cannot click title " + std::to_string(column) + " of " + Describe(grid));
        return false;
    }
    return Application->Dispatch(grid, [g, column] { g->UserClickTitle(column); });
}

// Captions are compared exactly, including case, and the first match wins.
bool TUiDriver::ClickTitle(TWinControl* grid, const String& caption) {
    if (auto* g = dynamic_cast<TUserGrid*>(grid))
        for (int i = 0; i < g->UserColumnCount(); ++i)
            if (g->UserColumnCaption(i) == caption) return ClickTitle(grid, i);
    Fail("Cannot click title \"" + caption + "\" of " + Describe(grid) + ": no such column");
    return false;
}
