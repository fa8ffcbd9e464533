#include "ui/NumEdit.h"

#include "rtl/SysUtils.h"
#include "rtl/Windows.h"

namespace {

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

}  // namespace

TNumEdit::TNumEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    TCustomEdit::SetAlignment(taRightJustify);
}

String TNumEdit::FixedText(Extended v) const {
    return FloatToStrF(v, ffFixed, 20, decimals_);
}

void TNumEdit::Repaint() {
    ++paintCount_;
    Changed("Paint");
}

Extended TNumEdit::Value() const {
    const String text = Text();
    if (text.empty() || text == Name()) return 0;
    const char sep = FormatSettings.DecimalSeparator;
    std::string number;
    bool separator = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            number += c;
        } else if (c == sep && !separator) {
            number += '.';
            separator = true;
        }
    }
    if (number.empty() || number == ".") return 0;
    const Extended value = std::strtold(number.c_str(), nullptr);
    return text[0] == '-' ? -value : value;
}

void TNumEdit::SetValue(Extended v) {
    if (ComponentState().Contains(csDesigning) && v == 0)
        SetText(Name());
    else
        SetText(FixedText(v));
    if (Focused()) SelectAll();
    Repaint();
}

void TNumEdit::SetDecimals(Byte v) {
    const Extended value = Value();
    decimals_ = v;
    SetValue(value);
}

void TNumEdit::SetShowSeparator(bool v) {
    showSeparator_ = v;
    Repaint();
}

void TNumEdit::SetAlignment(TAlignment v) {
    TCustomEdit::SetAlignment(v);
    if (Focused()) SelectAll();
    Repaint();
}

bool TNumEdit::InRange() const {
    if (maxValue_ == 0 && minValue_ == 0) return true;
    const Extended v = Value();
    return minValue_ <= v && v <= maxValue_;
}

String TNumEdit::DisplayText() const {
    if (Focused()) return Text();
    const Extended v = Value();
    if (ComponentState().Contains(csDesigning) && v == 0) return Name();
    return showSeparator_ ? FloatToStrF(v, ffNumber, 20, decimals_) : FixedText(v);
}

void TNumEdit::DoEnter() {
    SetText(FixedText(Value()));
    TCustomEdit::DoEnter();
    SelectAll();
}

void TNumEdit::DoExit() {
    if (!InRange()) {
        if (OnOutOfRange)
            OnOutOfRange(this);
        else
            Beep();
        SelectAll();
        SetFocus();  // the form ends the focus move: the user cannot leave with this value
        return;
    }
    Repaint();
    TCustomEdit::DoExit();
}

void TNumEdit::HandleKeyPress(TKeyChar& key) {
    const char32_t sep = static_cast<unsigned char>(FormatSettings.DecimalSeparator);
    if (key == ',' || key == '.') key = sep;
    const bool clipboard = key == 3 || key == 22 || key == 24;
    if (!(IsDigit(key) || key == '-' || key == sep || key == 8 || clipboard) ||
        (key == sep && decimals_ == 0)) {
        Beep();
        key = 0;
        return;
    }
    const std::u32string text = ui_text::ToU32(Text());
    const int len = static_cast<int>(text.size());
    const int caret = SelStart();
    const bool allSelected = SelLength() == len;
    const bool nothingSelected = SelLength() == 0;
    const Extended value = Value();
    if (value < 0 && caret == 0 && nothingSelected && key != '-') {  // nothing goes before the minus
        Beep();
        key = 0;
        return;
    }
    if (key == '-' && !allSelected) {  // the sign toggles; the caret stays with its digits
        key = 0;
        if (value == 0 || !BeginUserEdit()) return;
        const int selStart = caret, selLength = SelLength();
        SetSelStart(0);
        if (value > 0) {
            SetSelText("-");
        } else {
            SetSelLength(1);
            SetSelText("");
        }
        SetModified(true);
        SetSelStart(std::max(0, selStart + (value > 0 ? 1 : -1)));
        SetSelLength(selLength);
        return;
    }
    const size_t sepAt = text.find(sep);
    if (key == sep && !allSelected) {
        if (sepAt != std::u32string::npos) {  // to the decimals of the separator already there
            SetSelStart(static_cast<int>(sepAt) + 1);
            key = 0;
            return;
        }
        if (len - caret > decimals_ && BeginUserEdit()) {  // what follows becomes the decimals
            const int selLength = SelLength();
            SetSelStart(caret + decimals_);
            SetSelLength(len - caret - decimals_);
            SetSelText("");
            SetSelStart(caret);
            SetSelLength(selLength);
        }
    }
    // A digit in a full decimal part takes the place of the last one, or is refused at the end.
    if (IsDigit(key) && nothingSelected && sepAt != std::u32string::npos && caret > static_cast<int>(sepAt) &&
        len - static_cast<int>(sepAt) - 1 >= decimals_) {
        if (caret >= len) {
            Beep();
            key = 0;
            return;
        }
        if (!BeginUserEdit()) return;
        SetSelStart(len - 1);
        SetSelLength(1);
        SetSelText("");
        SetSelStart(caret);
    }
    TCustomEdit::HandleKeyPress(key);
}
