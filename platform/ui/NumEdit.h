// TNumEdit: the edit for numbers. It accepts only numeric keys, keeps a fixed number of decimals
// while typing, shows the number with thousands separators while it does not have the focus, and
// checks an optional range when the focus leaves it.
//
// Text always holds the number in fixed notation with Decimals decimals and no thousands
// separators (the regional decimal separator); the separators appear only in DisplayText, what the
// control paints while it is not focused.
#pragma once

#include "ui/StdCtrls.h"

class TNumEdit : public TCustomEdit {
    TORVA_CLASS(TNumEdit, TCustomEdit)
  public:
    explicit TNumEdit(TComponent* AOwner);

    // 0 when the text equals the control's name (what a newly placed control shows at design
    // time) or is empty; otherwise the text's digits and its first decimal separator (every other
    // character ignored), negative when the text starts with "-".
    Extended Value() const;
    // The text becomes the number in fixed notation with Decimals decimals (a 0 shows the name at
    // design time); the whole text is selected when focused.
    void SetValue(Extended v);
    Byte Decimals() const { return decimals_; }
    void SetDecimals(Byte v);  // rewrites the current value with the new number of decimals
    Extended MaxValue() const { return maxValue_; }
    void SetMaxValue(Extended v) { maxValue_ = v; }
    Extended MinValue() const { return minValue_; }
    void SetMinValue(Extended v) { minValue_ = v; }
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool v);
    // Right by default; changing it selects the whole text when focused.
    void SetAlignment(TAlignment v);

    // Whether the value satisfies the range: no range when MinValue and MaxValue are both 0,
    // otherwise both bounds apply.
    bool InRange() const;
    // What the control paints: the plain text while focused; otherwise the value with Decimals
    // decimals, with thousands separators when ShowSeparator (the name at design time for a 0).
    String DisplayText() const;
    // Paints so far (a value, a decimal count or the separator flag changed, or the focus left).
    int PaintCount() const { return paintCount_; }

    // Called instead of the beep when the value is outside the range as the focus leaves.
    TNotifyEvent OnOutOfRange;

  protected:
    void DoEnter() override;
    // Outside the range: OnOutOfRange or a beep, the whole text selected and the focus taken back.
    void DoExit() override;
    void HandleKeyPress(TKeyChar& key) override;

  private:
    String FixedText(Extended v) const;
    void Repaint();
    Byte decimals_ = 2;
    Extended maxValue_ = 0;
    Extended minValue_ = 0;
    bool showSeparator_ = true;
    int paintCount_ = 0;
};
