#include "ui/Forms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/ComCtrls.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/cxEdits.h"

TApplication* Application = New<TApplication>(nullptr);
TScreen* Screen = New<TScreen>(nullptr);

namespace {
// The character a key gives when typed (Enter gives '\r', Ctrl+C gives 3); 0 for keys without one.
TKeyChar KeyToChar(Word key, TShiftState shift) {
    if (shift.Contains(ssAlt)) return 0;
    if (shift.Contains(ssCtrl)) {
        if (key >= 'A' && key <= 'Z') return static_cast<TKeyChar>(key - 'A' + 1);
        return 0;
    }
    switch (key) {
        case VK_RETURN:
            return U'\r';
        case VK_ESCAPE:
            return 27;
        case VK_BACK:
            return 8;
        case VK_TAB:
            return U'\t';
        case VK_SPACE:
            return U' ';
        default:
            break;
    }
    if (key >= 'A' && key <= 'Z') return shift.Contains(ssShift) ? key : static_cast<TKeyChar>(key + 32);
    if (key >= '0' && key <= '9') return key;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return static_cast<TKeyChar>('0' + key - VK_NUMPAD0);
    return 0;
}

// The buttons of a form that answer Enter (Default) or Esc (Cancel), or the focused button for Enter.
TButton* FindDialogButton(TWinControl* root, bool forEnter) {
    std::vector<TWinControl*> list;
    root->GetTabOrderList(list);
    for (TWinControl* c : list)
        if (auto* b = dynamic_cast<TButton*>(c))
            if ((forEnter ? b->Default() : b->Cancel()) && b->CanFocus()) return b;
    return nullptr;
}

// A control whose caption carries the accelerator of an Alt+letter (buttons, speed buttons, check boxes).
TControl* FindAccelTarget(const TWinControl* root, TKeyChar ch) {
    for (TControl* c : root->ControlList()) {
        if (!c->Visible() || !c->Enabled()) continue;
        if ((c->InheritsFrom("TButtonControl") || c->InheritsFrom("TSpeedButton")) &&
            IsAccel(ch, c->Caption()))
            return c;
        if (auto* label = dynamic_cast<TCustomLabel*>(c);
            label && label->FocusControl() && label->FocusControl()->CanFocus() && IsAccel(ch, c->Caption()))
            return c;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* found = FindAccelTarget(w, ch)) return found;
    }
    return nullptr;
}
}  // namespace

// ---- TCustomForm --------------------------------------------------------------------------------
TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    TControl::SetVisible(false);  // a form starts hidden
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    BeforeDestruction();
    Application->Forget(this);
    // Free the controls and the owned components while the form is still a form: they reach it
    // (focus, free notifications) on their way out.
    while (ControlCount() > 0) Controls(ControlCount() - 1)->Free();
    DestroyComponents();
    Screen->RemoveForm(this);
}

void TCustomForm::AfterConstruction() {
    if (created_) return;
    created_ = true;
    DoCreate();
}

void TCustomForm::SetName(const String& value) {
    String name = value;
    if (!created_ && Owner() != nullptr && !value.empty())
        for (int n = 1; Owner()->FindComponent(name) != nullptr && Owner()->FindComponent(name) != this; ++n)
            name = value + "_" + std::to_string(n);
    TScrollingWinControl::SetName(name);
}

void TCustomForm::BeforeDestruction() {
    if (destroyed_) return;
    destroyed_ = true;
    if (Visible()) TControl::SetVisible(false);
    Screen->FormGone(this);
    if (OnDestroy) OnDestroy(this);
    // Owned forms go with this one, after it: give them their OnDestroy while all is whole.
    const auto& owned = ComponentList();
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (auto* f = dynamic_cast<TCustomForm*>(*it)) f->BeforeDestruction();
}

void TCustomForm::Release() {
    Application->QueueRelease(this);
}

void TCustomForm::PostClose() {
    Application->QueueClose(this);
}

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::SetVisible(bool v) {
    if (Visible() == v) return;
    if (v) {
        TControl::SetVisible(true);
        ui_detail::ForEach([this](TUiObserver& o) { o.FormShown(this); });
        DoShow();
        if (Visible()) Screen->SetActiveForm(this);
    } else {
        TControl::SetVisible(false);
        ui_detail::ForEach([this](TUiObserver& o) { o.FormHidden(this); });
        DoHide();
        if (Screen->activeForm_ == this) Screen->SetActiveForm(nullptr);
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    if (Visible() && Screen->activeForm_ != this) Screen->SetActiveForm(this);
}

void TCustomForm::SetWindowState(TWindowState v) {
    if (windowState_ == v) return;
    windowState_ = v;
    Changed("WindowState");
}

TMainMenu* TCustomForm::Menu() const {
    return menu_;
}

void TCustomForm::SetMenu(TMainMenu* menu) {
    menu_ = menu;
}

TModalResult TCustomForm::ShowModal() {
    Application->CheckUiThread("ShowModal");
    if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
    TInteraction* user = Application->Interaction();
    if (user == nullptr)
        throw EInvalidOperation("Cannot show the form '" + Name() + "' (" + ClassName() +
                                ") modally: no user interaction is installed");
    modal_ = true;
    modalDepth_ = Application->dispatchDepth_;
    inModalLoopEnd_ = false;
    modalResult_ = mrNone;
    auto& stack = Application->modalStack_;
    stack.push_back(this);
    struct Leave {
        TCustomForm* form;
        ~Leave() {
            auto& s = Application->modalStack_;
            s.erase(std::remove(s.begin(), s.end(), form), s.end());
            form->modal_ = false;
            if (form->Visible()) {
                try {
                    form->SetVisible(false);
                } catch (...) {
                    Application->HandleException(form);
                }
            }
        }
    } leave{this};

    SetVisible(true);
    modalResult_ = mrNone;  // as in the original: a result set while showing does not end the loop
    ui_detail::ForEach([this](TUiObserver& o) { o.ModalLoopStarted(this); });
    // A close request posted while showing is the loop's first message.
    Application->ProcessPostedCloses();
    if (!inModalLoopEnd_) user->RunModal(*this);
    if (!inModalLoopEnd_) {
        // The user left without closing it: end the loop without asking (the driver reports this).
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        inModalLoopEnd_ = true;
    }
    const TModalResult result = modalResult_;
    SetVisible(false);
    ui_detail::ForEach([this, result](TUiObserver& o) { o.ModalLoopEnded(this, result); });
    return result;
}

bool TCustomForm::CloseModal() {
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        switch (action) {
            case caNone:
                modalResult_ = mrNone;
                return false;
            case caFree:
                inModalLoopEnd_ = true;
                Release();
                return true;
            default:
                inModalLoopEnd_ = true;
                return true;
        }
    } catch (...) {
        modalResult_ = mrNone;
        Application->HandleException(this);
        return false;
    }
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    if (modal_ && !inModalLoopEnd_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
        case caNone:
            break;
        case caHide:
            SetVisible(false);
            break;
        case caMinimize:
            SetWindowState(wsMinimized);
            break;
        case caFree:
            SetVisible(false);
            Release();
            break;
    }
}

void TCustomForm::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (active) {
        Activate();
        if (!active_) return;
        if (activeControl_ == nullptr) activeControl_ = FindNextControl(nullptr, true, true, false);
        // The window system gives the focus back to the control the form had left focused (shown
        // again, activated): no enter runs, but an edit selects its text as when entered.
        if (activeControl_ != nullptr && activeControl_ == focused_) {
            if (auto* edit = dynamic_cast<TCustomEdit*>(activeControl_); edit && edit->AutoSelect())
                edit->SelectAll();
            if (auto* cx = dynamic_cast<TcxCustomEdit*>(activeControl_)) cx->FocusRegained();
        }
        SetFocusedControl(activeControl_);
    } else {
        Deactivate();
    }
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control != nullptr && (control == static_cast<TWinControl*>(this) || GetParentForm(control) != this ||
                               !control->CanFocus()))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (!active_) {
        ++focusCount_;
        activeControl_ = control;
        return;
    }
    SetFocusedControl(control);
}

bool TCustomForm::SetFocusedControl(TWinControl* target) {
    // The control a move in progress is bringing the focus to has it already (the window system
    // gives the focus before the form runs the exits and enters): a handler on the way focusing it
    // again changes nothing.
    if (moving_ > 0 && target == focusing_) return true;
    const int count = ++focusCount_;
    TWinControl* const from = focused_;
    TWinControl* const previous = activeControl_;
    // As in the original, the new control is the active one while the old ones are left: an exit
    // handler reads where the focus goes.
    activeControl_ = target;
    TWinControl* const outerTarget = focusing_;
    focusing_ = target;
    ++moving_;
    TFinally done([&] {
        --moving_;
        focusing_ = outerTarget;
    });
    if (focused_ == target) return true;
    // Leave the controls that do not contain the new one, innermost first. Each one is left before
    // its exit runs, so a focus change made by that exit starts from its parent: it never runs the
    // same exit again. A control that refuses (raises) keeps the focus; one whose exit moved the focus
    // ends this move.
    while (focused_ != nullptr && !(target && focused_->ContainsControl(target))) {
        TWinControl* leaving = focused_;
        focused_ = leaving->Parent() == static_cast<TWinControl*>(this) ? nullptr : leaving->Parent();
        if (std::find(exiting_.begin(), exiting_.end(), leaving) != exiting_.end()) continue;
        exiting_.push_back(leaving);
        {
            TFinally left([&] { exiting_.erase(std::find(exiting_.begin(), exiting_.end(), leaving)); });
            TOnFailure refused([&] {
                if (focusCount_ != count) return;
                focused_ = from;
                activeControl_ = previous;
            });
            leaving->DoExit();
        }
        if (focusCount_ != count) return false;
    }
    ui_detail::ForEach([this, target](TUiObserver& o) { o.FocusChanged(this, target); });
    // Enter the controls from the outermost one that was not entered down to the new one. Each is
    // entered before its enter runs; an enter already running for a control (a handler moving the
    // focus back to it) does not run again inside itself.
    while (focused_ != target) {
        TWinControl* next = target;
        while (next->Parent() != (focused_ != nullptr ? focused_ : static_cast<TWinControl*>(this)))
            next = next->Parent();
        focused_ = next;
        if (std::find(entering_.begin(), entering_.end(), next) != entering_.end()) continue;
        entering_.push_back(next);
        {
            TFinally entered([&] { entering_.erase(std::find(entering_.begin(), entering_.end(), next)); });
            next->DoEnter();
        }
        if (focusCount_ != count) return false;
    }
    return true;
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    if (removing) {
        // The focus leaves with the control (a move in progress towards it or from it ends).
        bool lost = false;
        if (focused_ && control->ContainsControl(focused_)) {
            TWinControl* parent = control->Parent();
            focused_ = parent == static_cast<TWinControl*>(this) ? nullptr : parent;
            lost = true;
        }
        if (activeControl_ && control->ContainsControl(activeControl_)) {
            activeControl_ = nullptr;
            lost = true;
        }
        if (focusing_ && control->ContainsControl(focusing_)) lost = true;
        if (lost) ++focusCount_;
        return;
    }
    if (activeControl_ && control->ContainsControl(activeControl_)) {
        try {
            SetActiveControl(nullptr);
        } catch (...) {
            Application->HandleException(this);
        }
    }
}

bool TCustomForm::IsShortCut(Word key, TShiftState shift) {
    const TShortCut sc = ShortCut(key, shift);
    if (sc == 0) return false;
    TControl* start = activeControl_ ? static_cast<TControl*>(activeControl_) : this;
    for (TControl* c = start; c != nullptr; c = c->Parent())
        if (TPopupMenu* popup = c->PopupMenu(); popup && popup->IsShortCut(sc)) return true;
    return menu_ != nullptr && menu_->IsShortCut(sc);
}

void TCustomForm::PressKey(Word key, TShiftState shift) {
    TWinControl* target = activeControl_ ? activeControl_ : this;
    const bool wanted = target != this && target->WantsKey(key, shift);
    // Esc wanted by the focused control (a grid cell being edited drops its edit) is its own, before
    // any shortcut: a form's Esc entry closes the form only once nothing is being typed.
    const bool escEditando = wanted && key == VK_ESCAPE && shift.Empty();
    if (!escEditando && IsShortCut(key, shift)) return;
    // The key's release goes where the focus is by then (the form first with KeyPreview).
    auto keyUp = [this, key, shift] {
        Word up = key;
        TWinControl* upTarget = activeControl_ ? activeControl_ : this;
        if (keyPreview_ && upTarget != this) {
            if (OnKeyUp) OnKeyUp(this, up, shift);
            if (up == 0) return;
        }
        upTarget->KeyUp(up, shift);
    };
    // Dialog keys.
    if (!wanted && !shift.Contains(ssAlt)) {
        if (key == VK_TAB && !shift.Contains(ssCtrl)) {
            // The key goes down to the form (with KeyPreview) and the focused control first; one
            // they swallow (Key set to 0) moves nothing.
            Word k = key;
            if (keyPreview_ && target != this && OnKeyDown) OnKeyDown(this, k, shift);
            if (k != 0 && target != this && activeControl_ == target) target->KeyDown(k, shift);
            if (k == 0) return;
            SelectNext(activeControl_, !shift.Contains(ssShift), true);
            keyUp();
            return;
        }
        if ((key == VK_RETURN || key == VK_ESCAPE) && shift.Empty()) {
            TButton* button = nullptr;
            if (key == VK_RETURN) button = dynamic_cast<TButton*>(activeControl_);
            if (button == nullptr) button = FindDialogButton(this, key == VK_RETURN);
            if (button != nullptr) {
                button->UserClick();
                return;
            }
        }
    }
    if (shift.Contains(ssAlt) && !shift.Contains(ssCtrl)) {
        TKeyChar accel = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') ? key : 0;
        if (accel != 0)
            if (TControl* c = FindAccelTarget(this, accel)) {
                if (auto* label = dynamic_cast<TCustomLabel*>(c)) {
                    label->FocusControl()->SetFocus();  // a label's accelerator focuses its control
                    return;
                }
                if (auto* w = dynamic_cast<TWinControl*>(c); w && w->CanFocus()) w->SetFocus();
                c->UserClick();
                return;
            }
    }
    // Ctrl+Tab / Ctrl+Shift+Tab turn the pages of the page control around the focus.
    if (key == VK_TAB && shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
        for (TControl* c = activeControl_; c != nullptr; c = c->Parent())
            if (auto* pages = dynamic_cast<TPageControl*>(c)) {
                pages->SelectNextPage(!shift.Contains(ssShift));
                return;
            }
    }
    Word k = key;
    if (keyPreview_ && target != this) {
        if (OnKeyDown) OnKeyDown(this, k, shift);
        if (k == 0) return;
    }
    target->KeyDown(k, shift);
    if (k == 0) return;
    if (TKeyChar ch = KeyToChar(key, shift); ch != 0) {
        // A handler above may have moved the focus: the character goes where the focus is now.
        TypeChar(ch);
    }
    keyUp();
}

void TCustomForm::TypeChar(TKeyChar ch) {
    TWinControl* target = activeControl_ ? activeControl_ : this;
    if (keyPreview_ && target != this) {
        if (OnKeyPress) OnKeyPress(this, ch);
        if (ch == 0) return;
    }
    target->KeyPress(ch);
}

// ---- TApplication -------------------------------------------------------------------------------
TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
    const auto& owned = ComponentList();
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (auto* f = dynamic_cast<TCustomForm*>(*it)) f->BeforeDestruction();
    DestroyComponents();
}

TInteraction* TApplication::SetInteraction(TInteraction* interaction) {
    TInteraction* old = interaction_;
    interaction_ = interaction;
    return old;
}

void TApplication::CheckUiThread(const char* what) const {
    if constexpr (CheckedBuild) {
        if (std::this_thread::get_id() != uiThread_) {
            std::fprintf(stderr,
                         "%s called outside the UI thread: forms, datasets and the framework belong to it\n",
                         what);
            std::abort();
        }
    }
}

bool TApplication::Dispatch(TObject* sender, const std::function<void()>& action) {
    CheckUiThread("Application->Dispatch");
    bool ok = true;
    ++dispatchDepth_;
    try {
        action();
    } catch (const EAbort&) {
        ok = false;  // the silent abort: nothing to show
    } catch (...) {
        ok = false;
        HandleException(sender);
    }
    --dispatchDepth_;
    AfterAction();
    return ok;
}

void TApplication::AfterAction() {
    ProcessPostedCloses();
    if (!modalStack_.empty()) {
        TCustomForm* top = modalStack_.back();
        if (top->modalResult_ != mrNone && !top->inModalLoopEnd_) top->CloseModal();
    }
    // The messages posted by an action run once it has ended, in the message loop it ran in: the
    // application's, or the modal loop of the innermost modal form.
    const int loop = modalStack_.empty() ? 0 : modalStack_.back()->modalDepth_;
    if (dispatchDepth_ == loop) ProcessMessages();
}

void TApplication::HandleException(TObject* sender) {
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        std::rethrow_exception(current);
    } catch (EAbort&) {
        return;
    } catch (Exception& e) {
        if (OnException) {
            try {
                OnException(sender, e);
            } catch (const EAbort&) {
            } catch (const Exception& inner) {
                ShowException(inner);
            } catch (const std::exception& inner) {
                ShowException(Exception(inner.what()));
            }
        } else {
            ShowException(e);
        }
    } catch (const std::exception& e) {
        Exception wrapped(e.what());
        if (OnException) {
            try {
                OnException(sender, wrapped);
            } catch (...) {
                ShowException(wrapped);
            }
        } else {
            ShowException(wrapped);
        }
    } catch (...) {
        ShowException(Exception("Unknown exception"));
    }
}

void TApplication::ShowException(const Exception& e) {
    String message = e.Message;
    errorLog_.push_back(message);
    const String className = e.ClassName();
    ui_detail::ForEach([&](TUiObserver& o) { o.ExceptionHandled(className, message); });
}

void TApplication::QueueRelease(TCustomForm* form) {
    if (std::find(releaseQueue_.begin(), releaseQueue_.end(), form) == releaseQueue_.end())
        releaseQueue_.push_back(form);
}

void TApplication::QueueClose(TCustomForm* form) {
    if (std::find(closeQueue_.begin(), closeQueue_.end(), form) == closeQueue_.end())
        closeQueue_.push_back(form);
}

bool TApplication::ProcessPostedCloses() {
    bool closed = false;
    while (!closeQueue_.empty()) {
        TCustomForm* f = closeQueue_.front();
        closeQueue_.erase(closeQueue_.begin());
        if (f->InModalLoop()) {
            f->modalResult_ = mrCancel;
            closed = f->CloseModal() || closed;
        } else if (f->Visible()) {
            try {
                f->Close();
                closed = true;
            } catch (...) {
                HandleException(f);
            }
        }
    }
    return closed;
}

void TApplication::Forget(TCustomForm* form) {
    closeQueue_.erase(std::remove(closeQueue_.begin(), closeQueue_.end(), form), closeQueue_.end());
    releaseQueue_.erase(std::remove(releaseQueue_.begin(), releaseQueue_.end(), form), releaseQueue_.end());
    modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), form), modalStack_.end());
    if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::ProcessMessages() {
    ProcessPostedCloses();
    // A form still inside its ShowModal is freed once that returns.
    std::vector<TCustomForm*> ready;
    for (TCustomForm* f : releaseQueue_)
        if (std::find(modalStack_.begin(), modalStack_.end(), f) == modalStack_.end()) ready.push_back(f);
    for (TCustomForm* f : ready) {
        auto it = std::find(releaseQueue_.begin(), releaseQueue_.end(), f);
        if (it == releaseQueue_.end()) continue;  // freed meanwhile by an earlier one
        releaseQueue_.erase(it);
        f->Free();
    }
}

// ---- TScreen ------------------------------------------------------------------------------------
void TScreen::SetCursor(TCursor c) {
    if (cursor_ == c) return;
    cursor_ = c;
    ui_detail::Changed(this, "Cursor");
}

TWinControl* TScreen::ActiveControl() const {
    return activeForm_ ? activeForm_->ActiveControl() : nullptr;
}

void TScreen::RemoveForm(TCustomForm* f) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), f), zOrder_.end());
    if (activeForm_ == f) activeForm_ = nullptr;
}

void TScreen::FormGone(TCustomForm* f) {
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), f), zOrder_.end());
    if (activeForm_ != f) return;
    activeForm_ = nullptr;
    f->active_ = false;
    for (TCustomForm* z : zOrder_)
        if (z->Visible()) {
            SetActiveForm(z);
            break;
        }
}

void TScreen::SetActiveForm(TCustomForm* f) {
    // Hiding the active form (f == null) gives the activation back to the last active form that is
    // still visible, as the window system does when a dialog closes.
    if (f == nullptr) {
        TCustomForm* old = activeForm_;
        zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), old), zOrder_.end());
        TCustomForm* next = nullptr;
        for (TCustomForm* z : zOrder_)
            if (z->Visible() && z != old) {
                next = z;
                break;
            }
        activeForm_ = nullptr;
        if (old) old->SetActive(false);
        if (next) SetActiveForm(next);
        return;
    }
    if (activeForm_ == f) return;
    TCustomForm* old = activeForm_;
    activeForm_ = f;
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), f), zOrder_.end());
    zOrder_.insert(zOrder_.begin(), f);
    if (old) old->SetActive(false);
    if (activeForm_ == f) f->SetActive(true);
}

TCursorGuard::TCursorGuard(TCursor cursor) : saved_(Screen->Cursor()) {
    Screen->SetCursor(cursor);
}
TCursorGuard::~TCursorGuard() {
    Screen->SetCursor(saved_);
}
