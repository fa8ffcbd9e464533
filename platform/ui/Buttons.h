// Speed buttons (toolbar buttons that never take the focus) and bitmap buttons.
#pragma once

#include "ui/StdCtrls.h"

// A flat toolbar button. It does not take the focus: clicking it leaves the focus (and a pending
// entry of a data-aware edit) where it is. Down/GroupIndex/AllowAllUp as in the original.
class TSpeedButton : public TGraphicControl {
    TORVA_CLASS(TSpeedButton, TGraphicControl)
  public:
    using TGraphicControl::TGraphicControl;
    bool Down() const { return down_; }
    void SetDown(bool v);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v) { groupIndex_ = v; }
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v) { allowAllUp_ = v; }
    bool Flat() const { return flat_; }
    void SetFlat(bool v) { flat_ = v; }
    const String& Glyph() const { return glyph_; }  // the picture's name, for renderers
    void SetGlyph(const String& v) { glyph_ = v; }
    void UserClick() override;

  private:
    bool down_ = false;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool flat_ = false;
    String glyph_;
};

enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

class TBitBtn : public TButton {
    TORVA_CLASS(TBitBtn, TButton)
  public:
    using TButton::TButton;
    TBitBtnKind Kind() const { return kind_; }
    // Sets the modal result (and Default/Cancel) that the kind stands for, as in the original.
    void SetKind(TBitBtnKind kind);
    void Click() override;
    const String& Glyph() const { return glyph_; }
    void SetGlyph(const String& v) { glyph_ = v; }

  private:
    TBitBtnKind kind_ = bkCustom;
    String glyph_;
};
