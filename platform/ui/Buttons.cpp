#include "ui/Buttons.h"

#include "ui/Forms.h"

void TSpeedButton::SetDown(bool v) {
    if (down_ == v) return;
    if (!v && groupIndex_ != 0 && !allowAllUp_) return;  // one of the group stays down
    down_ = v;
    Changed("Down");
    if (v && groupIndex_ != 0 && Parent())
        for (TControl* c : Parent()->ControlList())
            if (auto* b = dynamic_cast<TSpeedButton*>(c);
                b && b != this && b->groupIndex_ == groupIndex_ && b->down_) {
                b->down_ = false;
                b->Changed("Down");
            }
}

void TSpeedButton::UserClick() {
    if (groupIndex_ != 0) {
        if (down_ && allowAllUp_) {
            down_ = false;
            Changed("Down");
        } else {
            SetDown(true);
        }
    }
    Click();
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    kind_ = kind;
    static const int results[] = {mrNone, mrOk,    mrCancel, mrNone,   mrYes, mrNo,
                                  mrNone, mrAbort, mrRetry,  mrIgnore, mrAll};
    SetModalResult(results[kind]);
    if (kind == bkOK || kind == bkYes) SetDefault(true);
    if (kind == bkCancel || kind == bkNo) SetCancel(true);
}

void TBitBtn::Click() {
    // The close kind closes the form it sits on.
    if (kind_ == bkClose)
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    TButton::Click();
}
