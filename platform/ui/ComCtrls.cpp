#include "ui/ComCtrls.h"

#include <algorithm>

TTabSheet::~TTabSheet() {
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
    if (pageControl_ == pc) return;
    if (pageControl_) pageControl_->RemovePage(this);
    pageControl_ = pc;
    SetParent(pc);
    if (pc) pc->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool v) {
    if (tabVisible_ == v) return;
    tabVisible_ = v;
    Changed("TabVisible");
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& p = pageControl_->pages_;
    auto it = std::find(p.begin(), p.end(), this);
    return it == p.end() ? -1 : static_cast<int>(it - p.begin());
}

TPageControl::~TPageControl() {
    for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount())
        throw EInvalidOperation("Page index out of bounds (" + std::to_string(index) + ")");
    return pages_[static_cast<size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    if (activePage_ == nullptr)
        SetActivePage(page);
    else
        page->SetVisible(false);
}

void TPageControl::RemovePage(TTabSheet* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (activePage_ == page) {
        activePage_ = nullptr;
        if (!pages_.empty() && !ComponentState().Contains(csDestroying)) SetActivePage(pages_.front());
    }
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->pageControl_ != this) return;
    if (page == activePage_) return;
    // The new page shows before the old one hides, so the focus can stay inside the control.
    if (page) page->SetVisible(true);
    if (activePage_) activePage_->SetVisible(false);
    activePage_ = page;
    Changed("ActivePage");
}

bool TPageControl::SelectTab(TTabSheet* page) {
    if (page == activePage_) return true;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return false;
    SetActivePage(page);
    if (OnChange) OnChange(this);
    return true;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
    if (pages_.empty()) return nullptr;
    const int n = PageCount();
    int start = current ? current->PageIndex() : -1;
    if (start < 0) start = goForward ? n - 1 : 0;
    int i = start;
    do {
        i = goForward ? (i + 1) % n : (i - 1 + n) % n;
        TTabSheet* p = pages_[static_cast<size_t>(i)];
        if (!checkTabVisible || p->TabVisible()) return p;
    } while (i != start);
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
    if (TTabSheet* p = FindNextPage(activePage_, goForward, checkTabVisible)) SelectTab(p);
}

TStatusPanel& TStatusBar::Panels(int index) {
    if (index < 0 || index >= PanelCount())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    return *panels_[static_cast<size_t>(index)];
}

TStatusPanel& TStatusBar::AddPanel() {
    panels_.push_back(std::make_unique<TStatusPanel>());
    return *panels_.back();
}

void TStatusBar::SetPanelText(int index, const String& text) {
    Panels(index).Text = text;
    Changed("Panels");
}
