#include "ui/Controls.h"

#include <algorithm>

#include "ui/Forms.h"
#include "ui/Menus.h"

// ---- observers ----------------------------------------------------------------------------------
namespace {
std::vector<TUiObserver*>& Observers() {
    static std::vector<TUiObserver*> list;
    return list;
}
std::vector<TComponent*>& PendingCreated() {
    static std::vector<TComponent*> list;
    return list;
}
}  // namespace

void AddUiObserver(TUiObserver* observer) {
    if (observer && std::find(Observers().begin(), Observers().end(), observer) == Observers().end())
        Observers().push_back(observer);
}

void RemoveUiObserver(TUiObserver* observer) {
    auto& list = Observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
    if (list.empty()) PendingCreated().clear();
}

namespace ui_detail {
bool HasObservers() {
    return !Observers().empty();
}

void FlushCreated() {
    if (PendingCreated().empty()) return;
    std::vector<TComponent*> pending;
    pending.swap(PendingCreated());
    // Copy: an observer may remove itself while being told.
    std::vector<TUiObserver*> observers = Observers();
    for (TComponent* c : pending)
        for (TUiObserver* o : observers) o->ComponentCreated(c);
}

void ForEach(const std::function<void(TUiObserver&)>& f) {
    if (Observers().empty()) return;
    FlushCreated();
    std::vector<TUiObserver*> observers = Observers();
    for (TUiObserver* o : observers) f(*o);
}

void Created(TComponent* c) {
    if (HasObservers()) PendingCreated().push_back(c);
}

void Freed(TComponent* c) {
    if (!HasObservers()) return;
    auto& pending = PendingCreated();
    auto it = std::find(pending.begin(), pending.end(), c);
    if (it != pending.end()) {
        pending.erase(it);  // never reported as created: nothing to report now either
        return;
    }
    ForEach([c](TUiObserver& o) { o.ComponentFreed(c); });
}

void Changed(TComponent* c, std::string_view property) {
    if (!HasObservers()) return;
    // Not reported yet (maybe still being built): its creation report will carry the state.
    const auto& pending = PendingCreated();
    if (std::find(pending.begin(), pending.end(), c) != pending.end()) return;
    ForEach([c, property](TUiObserver& o) { o.PropertyChanged(c, property); });
}
}  // namespace ui_detail

// ---- TControl -----------------------------------------------------------------------------------
TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    font_.OnChange = [this](TFont*) { Changed("Font"); };
    ui_detail::Created(this);
}

TControl::~TControl() {
    ui_detail::Freed(this);
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (auto* self = dynamic_cast<TWinControl*>(this); self && parent && self->ContainsControl(parent))
        throw EInvalidOperation("A control cannot be placed inside one of its own children");
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
    Changed("Parent");
}

bool TControl::Showing() const {
    if (!visible_) return false;
    return parent_ != nullptr && parent_->Showing();
}

bool TControl::EnabledChain() const {
    for (const TControl* c = this; c != nullptr; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

void TControl::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    Changed("Visible");
    if (!v)
        if (auto* self = dynamic_cast<TWinControl*>(this))
            if (TCustomForm* form = GetParentForm(this); form && form != this)
                form->DefocusControl(self, false);
}

void TControl::SetEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    Changed("Enabled");
    if (!v)
        if (auto* self = dynamic_cast<TWinControl*>(this))
            if (TCustomForm* form = GetParentForm(this); form && form != this)
                form->DefocusControl(self, false);
}

void TControl::SetText(const String& v) {
    if (GetText() == v) return;
    SetTextValue(v);
}

void TControl::SetTextValue(const String& v) {
    text_ = v;
    Changed("Text");
}

void TControl::SetHint(const String& v) {
    if (hint_ == v) return;
    hint_ = v;
    Changed("Hint");
}

void TControl::SetColor(TColor v) {
    if (color_ == v) return;
    color_ = v;
    Changed("Color");
}

TPopupMenu* TControl::PopupMenu() const {
    return popupMenu_;
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    popupMenu_ = menu;
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

// ---- TWinControl --------------------------------------------------------------------------------
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    // Controls inside are freed with their parent, as in the original (their owner then forgets them).
    while (!controls_.empty()) controls_.back()->Free();
    // Leave the parent while still a windowed control, so that its form forgets the focus here.
    if (Parent()) Parent()->RemoveControl(this);
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EInvalidOperation("Control index out of bounds (" + std::to_string(index) + ")");
    return controls_[static_cast<size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c != nullptr; c = c->Parent())
        if (c == this) return true;
    return false;
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    control->parent_ = this;
    if (auto* w = dynamic_cast<TWinControl*>(control)) tabList_.push_back(w);
}

void TWinControl::RemoveControl(TControl* control) {
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(w, true);
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
    }
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    control->parent_ = nullptr;
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    if (order < 0) order = 0;
    if (order > static_cast<int>(list.size())) order = static_cast<int>(list.size());
    list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const {
    TCustomForm* form = GetParentForm(this);
    if (form == nullptr) return false;
    for (const TControl* c = this; c != nullptr && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;  // as the original: the form itself may still be hidden (its first control is set early)
}

void TWinControl::SetFocus() {
    TCustomForm* form = ValidParentForm(this);
    if (form == static_cast<TControl*>(this)) {
        form->SetActiveControl(nullptr);
        return;
    }
    form->SetActiveControl(FocusTarget());
}

bool TWinControl::Focused() const {
    TCustomForm* form = GetParentForm(this);
    return form != nullptr && form->Active() && form->ActiveControl() == this;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* c : tabList_) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int n = static_cast<int>(list.size());
    auto found = std::find(list.begin(), list.end(), current);
    int start = found == list.end() ? (goForward ? n - 1 : 0) : static_cast<int>(found - list.begin());
    int i = start;
    do {
        if (goForward) {
            if (++i == n) i = 0;
        } else {
            if (i == 0) i = n;
            --i;
        }
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c != current && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this) &&
            c->CanFocus())
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

void TWinControl::KeyDown(Word& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
    if (key != 0) HandleKeyDown(key, shift);
}

void TWinControl::KeyPress(TKeyChar& key) {
    if (OnKeyPress) OnKeyPress(this, key);
    if (key != 0) HandleKeyPress(key);
}

void TWinControl::KeyUp(Word& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// ---- helpers ------------------------------------------------------------------------------------
TCustomForm* GetParentForm(const TControl* control) {
    const TControl* c = control;
    while (c != nullptr && c->Parent() != nullptr) c = c->Parent();
    return c == nullptr ? nullptr : dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

TCustomForm* ValidParentForm(const TControl* control) {
    TCustomForm* form = GetParentForm(control);
    if (form == nullptr) throw EInvalidOperation("Control '" + control->Name() + "' has no parent window");
    return form;
}

String StripHotkey(const String& caption) {
    String out;
    out.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

bool IsAccel(TKeyChar key, const String& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        auto up = [](TKeyChar c) { return (c >= 'a' && c <= 'z') ? static_cast<TKeyChar>(c - 32) : c; };
        return up(static_cast<unsigned char>(caption[i + 1])) == up(key);
    }
    return false;
}

bool ParseIndexedProperty(const String& property, const String& prefix, const String& suffix, int& index) {
    auto same = [](const String& a, const String& b) { return AnsiSameText(a, b); };
    const String head = prefix + "[";
    const String tail = "]" + suffix;
    if (property.size() <= head.size() + tail.size()) return false;
    if (!same(property.substr(0, head.size()), head)) return false;
    if (!same(property.substr(property.size() - tail.size()), tail)) return false;
    const String digits = property.substr(head.size(), property.size() - head.size() - tail.size());
    if (digits.empty() || digits.size() > 6) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    index = std::stoi(digits);
    return true;
}

void SetControlProps(TControl* control, const TControlProps& props) {
    if (props.Caption) control->SetCaption(*props.Caption);
    if (props.Left) control->SetLeft(*props.Left);
    if (props.Top) control->SetTop(*props.Top);
    if (props.Width) control->SetWidth(*props.Width);
    if (props.Height) control->SetHeight(*props.Height);
    if (props.Align) control->SetAlign(*props.Align);
    if (props.Hint) {
        control->SetHint(*props.Hint);
        control->SetShowHint(true);
    }
    if (props.Visible) control->SetVisible(*props.Visible);
    if (props.Enabled) control->SetEnabled(*props.Enabled);
    if (props.TabOrder)
        if (auto* w = dynamic_cast<TWinControl*>(control)) w->SetTabOrder(*props.TabOrder);
}
