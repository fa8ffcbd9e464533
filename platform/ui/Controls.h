// Controls of the headless form library: TControl (anything placed on a form), TWinControl (a control
// that can hold other controls and take the focus), keys and shift states, the notification events,
// and the observer seam through which a renderer or a test follows what happens.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "rtl/Component.h"
#include "rtl/SysUtils.h"
#include "rtl/Windows.h"
#include "ui/Graphics.h"

class TWinControl;
class TCustomForm;
class TPopupMenu;

// ---- keys -------------------------------------------------------------------------------------
constexpr Word VK_LBUTTON = 0x01;
constexpr Word VK_BACK = 0x08;
constexpr Word VK_TAB = 0x09;
constexpr Word VK_CLEAR = 0x0C;
constexpr Word VK_RETURN = 0x0D;
constexpr Word VK_SHIFT = 0x10;
constexpr Word VK_CONTROL = 0x11;
constexpr Word VK_MENU = 0x12;
constexpr Word VK_PAUSE = 0x13;
constexpr Word VK_CAPITAL = 0x14;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_SPACE = 0x20;
constexpr Word VK_PRIOR = 0x21;
constexpr Word VK_NEXT = 0x22;
constexpr Word VK_END = 0x23;
constexpr Word VK_HOME = 0x24;
constexpr Word VK_LEFT = 0x25;
constexpr Word VK_UP = 0x26;
constexpr Word VK_RIGHT = 0x27;
constexpr Word VK_DOWN = 0x28;
constexpr Word VK_INSERT = 0x2D;
constexpr Word VK_DELETE = 0x2E;
constexpr Word VK_NUMPAD0 = 0x60;
constexpr Word VK_MULTIPLY = 0x6A;
constexpr Word VK_ADD = 0x6B;
constexpr Word VK_SEPARATOR = 0x6C;
constexpr Word VK_SUBTRACT = 0x6D;
constexpr Word VK_DECIMAL = 0x6E;
constexpr Word VK_DIVIDE = 0x6F;
constexpr Word VK_F1 = 0x70;
constexpr Word VK_F2 = 0x71;
constexpr Word VK_F3 = 0x72;
constexpr Word VK_F4 = 0x73;
constexpr Word VK_F5 = 0x74;
constexpr Word VK_F6 = 0x75;
constexpr Word VK_F7 = 0x76;
constexpr Word VK_F8 = 0x77;
constexpr Word VK_F9 = 0x78;
constexpr Word VK_F10 = 0x79;
constexpr Word VK_F11 = 0x7A;
constexpr Word VK_F12 = 0x7B;

// A typed character as the key-press events see it (Key == '\r', Key = 0 to swallow it).
using TKeyChar = char32_t;

enum TShiftStateItem : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};

// A set of TShiftStateItem: Shift.Contains(ssCtrl); TShiftState(ssCtrl) | ssShift; TShiftState{} is empty.
struct TShiftState {
    unsigned Bits = 0;
    constexpr TShiftState() = default;
    constexpr TShiftState(TShiftStateItem s) : Bits(s) {}  // NOLINT(google-explicit-constructor)
    constexpr bool Contains(TShiftStateItem s) const { return (Bits & s) != 0; }
    constexpr bool Empty() const { return Bits == 0; }
    void Include(TShiftStateItem s) { Bits |= s; }
    void Exclude(TShiftStateItem s) { Bits &= ~static_cast<unsigned>(s); }
    friend constexpr TShiftState operator|(TShiftState a, TShiftState b) {
        TShiftState r;
        r.Bits = a.Bits | b.Bits;
        return r;
    }
    friend constexpr bool operator==(TShiftState a, TShiftState b) { return a.Bits == b.Bits; }
};
constexpr TShiftState operator|(TShiftStateItem a, TShiftStateItem b) {
    return TShiftState(a) | TShiftState(b);
}

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// ---- events -----------------------------------------------------------------------------------
// Events are plain values: assign, copy out, detach (= nullptr) and put back; call with any Sender.
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, TKeyChar& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// Control alignment inside the parent (kept as data; there is no layout engine).
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// Border of a form; edits and panels use bsNone / bsSingle of the same set.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

// Raised by the form library for operations that are not allowed in the current state
// ("Cannot focus a disabled or invisible window", "Cannot make a visible window modal").
class EInvalidOperation : public Exception {
    TORVA_CLASS(EInvalidOperation, Exception)
  public:
    using Exception::Exception;
};

// ---- observer seam ----------------------------------------------------------------------------
struct TMessageBoxRecord;

// Follows the form library without touching the system's code: a renderer or a recorder derives from
// it and registers with AddUiObserver. Creation is reported once the object is complete (on the next
// report about another object, or at the latest when a form is shown); changes made before that are
// not reported one by one (the creation report is the object as it then is); an object freed before
// that is reported neither created nor freed.
class TUiObserver {
  public:
    virtual ~TUiObserver() = default;
    virtual void ComponentCreated(TComponent* component) {}
    virtual void ComponentFreed(TComponent* component) {}
    virtual void PropertyChanged(TComponent* component, std::string_view property) {}
    virtual void FormShown(TCustomForm* form) {}
    virtual void FormHidden(TCustomForm* form) {}
    virtual void ModalLoopStarted(TCustomForm* form) {}
    virtual void ModalLoopEnded(TCustomForm* form, int modalResult) {}
    virtual void FocusChanged(TCustomForm* form, TWinControl* control) {}
    virtual void MessageBoxShown(const TMessageBoxRecord& box) {}
    virtual void ExceptionHandled(const String& className, const String& message) {}
};

void AddUiObserver(TUiObserver* observer);
void RemoveUiObserver(TUiObserver* observer);

namespace ui_detail {
bool HasObservers();
void Created(TComponent* c);
void Freed(TComponent* c);
void Changed(TComponent* c, std::string_view property);
void FlushCreated();
void ForEach(const std::function<void(TUiObserver&)>& f);
}  // namespace ui_detail

// ---- TControl ---------------------------------------------------------------------------------
class TControl : public TComponent {
    TORVA_CLASS(TControl, TComponent)
  public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent up to a visible form.
    virtual bool Showing() const;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);
    // Enabled here and in every parent: what a user can reach.
    bool EnabledChain() const;

    // Caption and Text are one window text, as in the original; edits and combos show their content.
    String Caption() const { return GetText(); }
    void SetCaption(const String& v) { SetText(v); }
    String Text() const { return GetText(); }
    void SetText(const String& v);

    const String& Hint() const { return hint_; }
    void SetHint(const String& v);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v) { showHint_ = v; }

    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TFont* Font() { return &font_; }
    const TFont* Font() const { return &font_; }
    void SetFont(const TFont& f) { font_.Assign(&f); }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c) { cursor_ = c; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { left_ = v; }
    void SetTop(int v) { top_ = v; }
    void SetWidth(int v) { width_ = v; }
    void SetHeight(int v) { height_ = v; }
    void SetBounds(int l, int t, int w, int h) {
        left_ = l;
        top_ = t;
        width_ = w;
        height_ = h;
    }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign a) { align_ = a; }

    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* menu);

    // Runs OnClick (with this control as Sender) whether or not the control is enabled: this is the
    // programmatic click (B_Grava->Click()). Users go through the interaction driver, which refuses
    // disabled controls.
    virtual void Click();
    virtual void DblClick();
    // What a user's click does (a check box toggles before OnClick, a button sets the modal result).
    virtual void UserClick() { Click(); }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    }

    // True when the control takes the focus at all (edits, buttons, grids); false for labels, speed
    // buttons, bevels and images.
    virtual bool IsWindowed() const { return false; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

  protected:
    virtual String GetText() const { return text_; }
    virtual void SetTextValue(const String& v);  // stores the text; edits also fire OnChange
    void Changed(std::string_view property) { ui_detail::Changed(this, property); }

    String text_;

  private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    String hint_;
    bool showHint_ = false;
    TColor color_ = clBtnFace;
    TFont font_;
    TCursor cursor_ = crDefault;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    TComponentRef<TPopupMenu> popupMenu_;
};

// A control without a window of its own: never takes the focus (labels, speed buttons, images).
class TGraphicControl : public TControl {
    TORVA_CLASS(TGraphicControl, TControl)
  public:
    using TControl::TControl;
};

// ---- TWinControl ------------------------------------------------------------------------------
class TWinControl : public TControl {
    TORVA_CLASS(TWinControl, TControl)
  public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    const std::vector<TControl*>& ControlList() const { return controls_; }
    bool ContainsControl(const TControl* control) const;  // this control or one inside it

    // Position among the parent's windowed controls in tab order; -1 without a parent.
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }

    bool IsWindowed() const override { return true; }
    // Visible and enabled here and up to a visible, enabled form.
    virtual bool CanFocus() const;
    // Raises EInvalidOperation when the control cannot take the focus. Moving the focus runs the
    // exit handling of the control that had it (a data-aware edit writes its field there); when that
    // raises, the focus stays where it was and the exception propagates.
    void SetFocus();
    bool Focused() const;
    // The control that takes the focus for this one (a grid-pack grid gives it to its grid site).
    virtual TWinControl* FocusTarget() { return this; }

    // Windowed controls in tab order, depth first (a container, then what is inside it).
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    // Keyboard entry points used by the form: KeyDown/KeyPress/KeyUp run the event, then the
    // control's own handling when the key was not swallowed (Key set to 0).
    virtual void KeyDown(Word& key, TShiftState shift);
    virtual void KeyPress(TKeyChar& key);
    virtual void KeyUp(Word& key, TShiftState shift);
    // Keys the control handles itself instead of the form's dialog keys (a memo wants Enter, a grid
    // wants arrows).
    virtual bool WantsKey(Word key, TShiftState shift) const { return false; }

    // Focus change notifications, called by the form (enter runs OnEnter, exit runs OnExit).
    virtual void DoEnter();
    virtual void DoExit();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

  protected:
    friend class TControl;
    // The control's own reaction to a key or character that nobody swallowed.
    virtual void HandleKeyDown(Word& key, TShiftState shift) {}
    virtual void HandleKeyPress(TKeyChar& key) {}
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

  private:
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
};

// A windowed control that paints itself (panels, grids).
class TCustomControl : public TWinControl {
    TORVA_CLASS(TCustomControl, TWinControl)
  public:
    using TWinControl::TWinControl;
};

// What a user can do with controls that offer items (combo boxes, radio groups) or a tick (check
// boxes); the interaction driver works through these.
class TUserPickable {
  public:
    virtual ~TUserPickable() = default;
    virtual int UserItemCount() const = 0;
    virtual String UserItemText(int index) const = 0;
    // Selects the item as a user's click on it does (events as for a user).
    virtual void UserPick(int index) = 0;
};

class TUserCheckable {
  public:
    virtual ~TUserCheckable() = default;
    virtual bool UserChecked() const = 0;
    virtual void UserSetChecked(bool checked) = 0;
};

// What a user can do with a grid: rows and visible columns counted from 0 (rows in dataset order).
class TUserGrid {
  public:
    virtual ~TUserGrid() = default;
    virtual int UserRowCount() const = 0;
    virtual int UserColumnCount() const = 0;
    virtual String UserColumnCaption(int column) const = 0;
    // A click on a cell (Ctrl adds the row to a multi-row selection, Shift extends it).
    virtual void UserClickCell(int row, int column, TShiftState shift) = 0;
    virtual void UserDblClickCell(int row, int column) = 0;
    virtual void UserClickTitle(int column) = 0;
};

// Texts a component offers to translation beyond Caption/Hint (a grid's column titles: property
// "Columns[2].Title.Caption"; a grid-pack column's "Caption"; a banded view's "Bands[0].Caption").
class TTranslatableTexts {
  public:
    virtual ~TTranslatableTexts() = default;
    virtual bool GetTranslatableText(const String& property, String& value) const = 0;
    virtual bool SetTranslatableText(const String& property, const String& value) = 0;
};

// "Columns[2].Title.Caption" -> index 2 when the property has that prefix and suffix.
bool ParseIndexedProperty(const String& property, const String& prefix, const String& suffix, int& index);

// The form a control sits on (walking up the parents), or null.
TCustomForm* GetParentForm(const TControl* control);
// Like GetParentForm, but raises EInvalidOperation when there is none.
TCustomForm* ValidParentForm(const TControl* control);

// Text helpers of the form library: "&Novo" -> "Novo"; does a caption's accelerator match a key.
String StripHotkey(const String& caption);
bool IsAccel(TKeyChar key, const String& caption);

// ---- creating controls in one line ----------------------------------------------------------------

// The properties set most often when a form builds a control; what is left out keeps the control's
// default. With designated initialisers:
//   B_OK = NewControl<TButton>(this, Panel1, "B_OK", {.Caption = "&OK", .Left = 8, .Top = 4});
struct TControlProps {
    std::optional<String> Caption;
    std::optional<int> Left, Top, Width, Height;
    std::optional<TAlign> Align;
    std::optional<String> Hint;  // shown (ShowHint) when given
    std::optional<bool> Visible, Enabled;
    std::optional<int> TabOrder;  // windowed controls only
};

// Applies the given properties to the control.
void SetControlProps(TControl* control, const TControlProps& props);

// A control of class T owned by Owner, named Name, on Parent (may be null), with the given properties.
template <class T>
T* NewControl(TComponent* Owner, TWinControl* Parent, const String& Name, const TControlProps& Props = {}) {
    T* control = New<T>(Owner);
    control->SetName(Name);
    if (Parent != nullptr) control->SetParent(Parent);
    SetControlProps(control, Props);
    return control;
}

// A component of class T that is not a control (a query, a data source, a menu), owned by Owner and
// named Name; Args go to its constructor after the owner.
template <class T, class... Args>
T* NewNamed(TComponent* Owner, const String& Name, Args&&... args) {
    T* component = New<T>(Owner, std::forward<Args>(args)...);
    component->SetName(Name);
    return component;
}
