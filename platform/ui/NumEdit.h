// TNumEdit: the edit for numbers. It accepts only numeric keys, keeps a fixed number of decimals
// while typing, shows the number with thousands separators while it does not have the focus, and
// checks an optional range when the focus leaves it.
//
// Text always holds the number in fixed notation with Decimals decimals and no thousands
// separators (the regional decimal separator); the separators appear only in DisplayText, what the
// control paints while it is not focused.
//
// The edit takes only a number it holds exactly, where it is typed or pasted: at most MaxDigits
// significant digits and MaxDigits before the separator (the platform's fixed format keeps no more),
// no more decimals than Decimals, and a text that fits the box, as typed and as the fixed text
// shows it (Capacity: MaxLength when set, else the characters the box's width shows). A key or a
// paste that would make anything else beeps and changes nothing, so the focus coming and going
// never changes the value: entering rewrites the text in fixed notation only when that reads back
// as the same value.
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

    static constexpr int MaxDigits = 18;
    // The characters the box holds: MaxLength when set; else what its width shows (the width less
    // 6 pixels of border and margins, over a digit's width in its font: 0.556 of the font's em at 96
    // dots per inch); 0 (no limit) for a box that has no width.
    int Capacity() const;
    // Whether the edit holds that text exactly (a number as the key filter lets it be typed: an
    // optional leading "-", digits and one decimal separator).
    bool Holds(const String& text) const;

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
    // Ctrl+V: the clipboard's number ("," or "." as the decimal separator) in place of the
    // selection, when the edit holds the result; else a beep.
    void PasteNumber();
    void Repaint();
    Byte decimals_ = 2;
    Extended maxValue_ = 0;
    Extended minValue_ = 0;
    bool showSeparator_ = true;
    int paintCount_ = 0;
};
