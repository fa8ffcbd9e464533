// Page controls with tab sheets, toolbars with tool buttons, and status bars.
#pragma once

#include <vector>

#include "ui/StdCtrls.h"

class TPageControl;

// A page of a TPageControl. Only the active page is visible; TabVisible hides the page's tab.
class TTabSheet : public TWinControl {
    TORVA_CLASS(TTabSheet, TWinControl)
  public:
    explicit TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {}
    ~TTabSheet() override;
    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* pc);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    int PageIndex() const;
    int ImageIndex = -1;

  private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TCustomTabControl : public TWinControl {
    TORVA_CLASS(TCustomTabControl, TWinControl)
  public:
    explicit TCustomTabControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }
};

class TPageControl : public TCustomTabControl {
    TORVA_CLASS(TPageControl, TCustomTabControl)
  public:
    using TCustomTabControl::TCustomTabControl;
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return activePage_; }
    // Makes the page the visible one (no OnChanging/OnChange: those are for the user's tab clicks).
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }
    void SetActivePageIndex(int index) {
        SetActivePage(index >= 0 && index < PageCount() ? Pages(index) : nullptr);
    }
    // The user clicking a tab: OnChanging may refuse, then the page changes and OnChange runs.
    bool SelectTab(TTabSheet* page);
    // Next/previous page with a visible tab (Ctrl+Tab), wrapping.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
    void SelectNextPage(bool goForward, bool checkTabVisible = true);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

  private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    std::vector<TTabSheet*> pages_;
    TTabSheet* activePage_ = nullptr;
};

class TToolWindow : public TWinControl {
    TORVA_CLASS(TToolWindow, TWinControl)
  public:
    using TWinControl::TWinControl;
};

class TToolBar : public TToolWindow {
    TORVA_CLASS(TToolBar, TToolWindow)
  public:
    using TToolWindow::TToolWindow;
    bool Flat() const { return flat_; }
    void SetFlat(bool v) { flat_ = v; }
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool v) { showCaptions_ = v; }

  private:
    bool flat_ = false;
    bool showCaptions_ = false;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TMenuItem;

class TToolButton : public TGraphicControl {
    TORVA_CLASS(TToolButton, TGraphicControl)
  public:
    using TGraphicControl::TGraphicControl;
    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle v) { style_ = v; }
    bool Down() const { return down_; }
    void SetDown(bool v) {
        if (down_ != v) {
            down_ = v;
            Changed("Down");
        }
    }
    int ImageIndex = -1;
    void UserClick() override {
        if (style_ == tbsCheck) SetDown(!down_);
        Click();
    }

  private:
    TToolButtonStyle style_ = tbsButton;
    bool down_ = false;
};

class TStatusPanel {
  public:
    String Text;
    int Width = 50;
    TAlignment Alignment = taLeftJustify;
};

class TStatusBar : public TWinControl {
    TORVA_CLASS(TStatusBar, TWinControl)
  public:
    using TWinControl::TWinControl;
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool v) { simplePanel_ = v; }
    const String& SimpleText() const { return simpleText_; }
    void SetSimpleText(const String& v) {
        simpleText_ = v;
        Changed("SimpleText");
    }
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    TStatusPanel& Panels(int index);
    TStatusPanel& AddPanel();
    // Sets a panel's text and reports the change.
    void SetPanelText(int index, const String& text);

  private:
    bool simplePanel_ = false;
    String simpleText_;
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
};
