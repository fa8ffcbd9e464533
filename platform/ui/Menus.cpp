/*
 * Converts shortcuts between text and a packed key-plus-modifiers number, and maintains the trees
 * of menu items that carry them. Parent and child links change together in Insert and Remove, and
 * an item's destructor relies on Remove to unlink itself. A key press goes through IsShortCut,
 * which looks the item up with FindItem, checks that it and its parents are enabled, and then runs
 * Click. Setters that alter what is displayed report through ui_detail::Changed, and only when the
 * value really differs.
 */
#include "ui/Menus.h"

#include <algorithm>
#include <cctype>

namespace {
struct KeyName {
    Word Key;
    const char* Name;
};
// Names as the original writes them in shortcut texts; a few alternatives are accepted on input.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},      {VK_TAB, "Tab"},        {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},    {VK_PRIOR, "PgUp"},     {VK_NEXT, "PgDn"},    {VK_END, "End"},
    {VK_HOME, "Home"},      {VK_LEFT, "Left"},      {VK_UP, "Up"},        {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},      {VK_INSERT, "Ins"},     {VK_DELETE, "Del"},   {VK_ADD, "Num +"},
    {VK_SUBTRACT, "Num -"}, {VK_MULTIPLY, "Num *"}, {VK_DIVIDE, "Num /"},
};
// Read by KeyFromName but not by KeyName_, so "Escape" is accepted as input and written back as
// "Esc".
constexpr KeyName kKeyAliases[] = {
    {VK_RETURN, "Return"},  {VK_ESCAPE, "Escape"}, {VK_INSERT, "Insert"}, {VK_DELETE, "Delete"},
    {VK_BACK, "Backspace"}, {VK_PRIOR, "PageUp"},  {VK_NEXT, "PageDown"},
};

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameAsciiText(text.substr(0, prefix.size()), prefix);
}

// Returns 0 for a name it cannot resolve. The single-character test comes before the function
// keys, so "F" is the letter while "F12" builds n = 1, then 12, and yields VK_F1 + 11. "F0" and
// "F25" fall outside 1 to 24 and give 0.
Word KeyFromName(std::string_view name) {
    if (name.empty()) return 0;
    for (const auto& k : kKeyNames)
        if (SameAsciiText(name, k.Name)) return k.Key;
    for (const auto& k : kKeyAliases)
        if (SameAsciiText(name, k.Name)) return k.Key;
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalnum(c)) return static_cast<Word>(std::toupper(c));
        return 0;
    }
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
            n = n * 10 + (name[i] - '0');
        }
        if (n >= 1 && n <= 24) return static_cast<Word>(VK_F1 + n - 1);
    }
    return 0;
}

String KeyName_(Word key) {
    for (const auto& k : kKeyNames)
        if (k.Key == key) return k.Name;
    if (key >= VK_F1 && key <= VK_F1 + 23) return "F" + std::to_string(key - VK_F1 + 1);
    // Digit and letter key codes equal their ASCII characters (upper case for letters), so the
    // code converts directly to text.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, static_cast<char>(key));
    return {};
}

bool SameCaption(const String& a, const String& b) {
    return SameAsciiText(StripHotkey(a), StripHotkey(b));
}
}  // namespace

TShortCut ShortCut(Word key, TShiftState shift) {
    // The modifier flags live in the high byte, so a key that reaches into it would be mistaken
    // for modifiers. With Ctrl, 'S' (0x53) becomes 0x4053.
    if ((key & 0xFF00) != 0) return 0;
    TShortCut r = key;
    if (shift.Contains(ssShift)) r |= scShift;
    if (shift.Contains(ssCtrl)) r |= scCtrl;
    if (shift.Contains(ssAlt)) r |= scAlt;
    return r;
}

void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
    key = shortCut & 0xFF;
    shift = {};
    if (shortCut & scShift) shift.Include(ssShift);
    if (shortCut & scCtrl) shift.Include(ssCtrl);
    if (shortCut & scAlt) shift.Include(ssAlt);
}

// Strips modifier prefixes in whatever order they come, ignoring case, and leaves the rest as the
// key name. It does not split at each '+', so "Ctrl+Num +" still finds "Num +". Modifiers without
// a key, such as "Ctrl+", give 0.
TShortCut TextToShortCut(const String& text) {
    std::string_view rest(text);
    TShortCut shift = 0;
    for (;;) {
        if (StartsWithText(rest, "Shift+")) {
            shift |= scShift;
            rest.remove_prefix(6);
        } else if (StartsWithText(rest, "Ctrl+")) {
            shift |= scCtrl;
            rest.remove_prefix(5);
        } else if (StartsWithText(rest, "Alt+")) {
            shift |= scAlt;
            rest.remove_prefix(4);
        } else {
            break;
        }
    }
    Word key = KeyFromName(rest);
    return key == 0 ? 0 : static_cast<TShortCut>(key | shift);
}

// Modifiers come out in a fixed order, so "Ctrl+Shift+S" read by TextToShortCut is written as
// "Shift+Ctrl+S". A key without a name gives an empty text, even with modifiers set.
String ShortCutToText(TShortCut shortCut) {
    String name = KeyName_(shortCut & 0xFF);
    if (name.empty()) return {};
    String r;
    if (shortCut & scShift) r += "Shift+";
    if (shortCut & scCtrl) r += "Ctrl+";
    if (shortCut & scAlt) r += "Alt+";
    return r + name;
}

// ---- TMenuItem ----------------------------------------------------------------------------------
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {
    ui_detail::Created(this);
}

// Frees the sub-items from the back. Each one's destructor calls Remove on this item, which
// shrinks items_ and lets the loop end; without that unlinking the loop would free the same
// pointer again.
TMenuItem::~TMenuItem() {
    ui_detail::Freed(this);
    while (!items_.empty()) items_.back()->Free();
    if (parent_) parent_->Remove(this);
}

void TMenuItem::SetCaption(const String& v) {
    if (caption_ == v) return;
    caption_ = v;
    ui_detail::Changed(this, "Caption");
}

void TMenuItem::SetShortCut(TShortCut v) {
    shortCut_ = v;
}

void TMenuItem::SetEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    ui_detail::Changed(this, "Enabled");
}

void TMenuItem::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    ui_detail::Changed(this, "Visible");
}

void TMenuItem::SetChecked(bool v) {
    if (checked_ == v) return;
    checked_ = v;
    ui_detail::Changed(this, "Checked");
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EInvalidOperation("Menu index out of range (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (item == nullptr) return;
    if (item->parent_ != nullptr)
        throw EInvalidOperation("Menu item '" + item->Name() + "' is already in a menu");
    // A root has no parent, so the check above lets it through; walking up from here stops it from
    // being placed under its own descendant, which would close a cycle.
    for (TMenuItem* p = this; p != nullptr; p = p->parent_)
        if (p == item) throw EInvalidOperation("A menu item cannot hold itself");
    // An index equal to Count() is valid and appends, which is how Add works.
    if (index < 0 || index > Count())
        throw EInvalidOperation("Menu index out of range (" + std::to_string(index) + ")");
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

// Only detaches: the item is not freed and can be inserted elsewhere afterwards. An item that is
// not a direct child is ignored.
void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TMenuItem* TMenuItem::Find(const String& caption) const {
    for (TMenuItem* i : items_)
        if (SameCaption(i->caption_, caption)) return i;
    return nullptr;
}

bool TMenuItem::Available() const {
    if (!enabled_) return false;
    // The flag tells an entry that never had a button from one whose button is gone, since
    // actionControl_ is null in both cases.
    if (!standsForAControl_) return true;
    const TControl* button = actionControl_;
    return button != nullptr && button->Enabled() && button->Visible();
}

void TMenuItem::Click() {
    if (!Available()) return;
    // An OnClick handler takes precedence, and the button is then not clicked from here.
    if (OnClick)
        OnClick(this);
    else if (TControl* button = actionControl_)
        button->Click();
}

// ---- TMenu --------------------------------------------------------------------------------------
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(New<TMenuItem>(nullptr)) {
    ui_detail::Created(this);
}

TMenu::~TMenu() {
    ui_detail::Freed(this);
    // The root was created without an owner, so the menu must free it, and its sub-items go with
    // it.
    items_->Free();
}

TMenuItem* TMenu::FindItem(TShortCut shortCut) const {
    // Items without a shortcut hold 0, so searching for 0 would match the first of them.
    if (shortCut == 0) return nullptr;
    std::vector<TMenuItem*> stack{items_};
    while (!stack.empty()) {
        TMenuItem* item = stack.back();
        stack.pop_back();
        if (item != items_ && item->ShortCut() == shortCut) return item;
        // Pushed in reverse so that the first sub-item is popped first. The search thus follows
        // menu order, and among duplicate shortcuts the topmost entry wins.
        for (int i = item->Count() - 1; i >= 0; --i) stack.push_back(item->Items(i));
    }
    return nullptr;
}

bool TMenu::IsShortCut(TShortCut shortCut) {
    TMenuItem* item = FindItem(shortCut);
    if (item == nullptr) return false;
    // A disabled item (or one under a disabled sub-menu, or one whose button is disabled or hidden)
    // does not take its key.
    if (!item->Available()) return false;
    // Click checks the item alone, so disabled parents have to be caught here. The walk stops
    // before the root, whose own enabled state has no effect.
    for (TMenuItem* p = item->Parent(); p != nullptr && p != items_; p = p->Parent())
        if (!p->Enabled()) return false;
    item->Click();
    return true;
}

void TPopupMenu::Popup(int, int) {
    ui_detail::Changed(this, "Popup");
    if (OnPopup) OnPopup(this);
}

// The item belongs to no menu until it is passed to Add or Insert. An empty name leaves the
// component's name untouched.
TMenuItem* NewItem(TComponent* owner, const String& caption, TShortCut shortCut, bool checked, bool enabled,
                   TNotifyEvent onClick, const String& name) {
    auto* item = New<TMenuItem>(owner);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    item->SetChecked(checked);
    item->SetEnabled(enabled);
    item->OnClick = std::move(onClick);
    if (!name.empty()) item->SetName(name);
    return item;
}

TMenuItem* NewLine(TComponent* owner) {
    auto* item = New<TMenuItem>(owner);
    // This caption is what IsLine tests for.
    item->SetCaption("-");
    return item;
}
