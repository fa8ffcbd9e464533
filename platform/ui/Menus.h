// Menus: TMenuItem trees under a TMainMenu or TPopupMenu, with shortcuts. A shortcut is the key code
// plus scShift / scCtrl / scAlt, as in the original (Ctrl+S = scCtrl | 'S').
#pragma once

#include <vector>

#include "ui/Controls.h"

using TShortCut = Word;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(Word key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift);
// "Ctrl+S", "Shift+F2", "Ins", "Del", "Ctrl+Del", "Enter", "Alt+Enter", "Esc", "Alt+F4", "F9" ...
// Unknown text gives 0.
TShortCut TextToShortCut(const String& text);
String ShortCutToText(TShortCut shortCut);

class TMenu;

class TMenuItem : public TComponent {
    TORVA_CLASS(TMenuItem, TComponent)
  public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const String& Caption() const { return caption_; }
    void SetCaption(const String& v);
    const String& Hint() const { return hint_; }
    void SetHint(const String& v) { hint_ = v; }
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool IsLine() const { return caption_ == "-"; }

    // Sub-items.
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* Parent() const { return parent_; }
    TMenuItem* Find(const String& caption) const;  // caption without '&', case-insensitive

    // The button this entry stands for, as the original's actions tie a tool-bar button, its menu
    // entry and its shortcut into one command with one enabled state: the entry (and its shortcut)
    // does nothing while that button is disabled or hidden. Without an OnClick of its own the entry
    // clicks the button.
    TControl* ActionControl() const { return actionControl_; }
    void SetActionControl(TControl* control) {
        actionControl_ = control;
        standsForAControl_ = control != nullptr;
    }
    // Whether a click or the shortcut runs the entry: it is enabled, and so is the button it stands
    // for, which is also visible (a button freed meanwhile takes the entry with it).
    bool Available() const;

    // Runs OnClick (or clicks the button it stands for) when the entry is available.
    virtual void Click();

    TNotifyEvent OnClick;

  private:
    friend class TMenu;
    String caption_;
    String hint_;
    TShortCut shortCut_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TComponentRef<TControl> actionControl_;
    bool standsForAControl_ = false;
};

class TMenu : public TComponent {
    TORVA_CLASS(TMenu, TComponent)
  public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    // The root item; the menu's entries are its sub-items.
    TMenuItem* Items() const { return items_; }
    // The item (at any depth) with that shortcut, or null.
    TMenuItem* FindItem(TShortCut shortCut) const;
    // Clicks the item with that shortcut when it and its parents are enabled; true when one did.
    bool IsShortCut(TShortCut shortCut);

  private:
    TMenuItem* items_;
};

class TPopupMenu : public TMenu {
    TORVA_CLASS(TPopupMenu, TMenu)
  public:
    using TMenu::TMenu;
    // Headless: records that the menu was shown and runs OnPopup.
    void Popup(int x, int y);
    TNotifyEvent OnPopup;
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* c) { popupComponent_ = c; }

  private:
    TComponent* popupComponent_ = nullptr;
};

class TMainMenu : public TMenu {
    TORVA_CLASS(TMainMenu, TMenu)
  public:
    using TMenu::TMenu;
};

// Creates a menu item as the original's NewItem does (owner: the given component or none).
TMenuItem* NewItem(TComponent* owner, const String& caption, TShortCut shortCut, bool checked, bool enabled,
                   TNotifyEvent onClick, const String& name);
TMenuItem* NewLine(TComponent* owner);
