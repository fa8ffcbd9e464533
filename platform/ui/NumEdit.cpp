#include "ui/NumEdit.h"

#include <algorithm>
#include <cmath>

#include "rtl/Clipbrd.h"
#include "rtl/SysUtils.h"
#include "rtl/Windows.h"

namespace {

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// The edit's text with its selection replaced by the text typed or pasted.
String ComSelecaoTrocada(const TCustomEdit& edit, const String& typed) {
    const std::u32string t = ui_text::ToU32(edit.Text());
    const size_t start = std::min(static_cast<size_t>(edit.SelStart()), t.size());
    const size_t len = std::min(static_cast<size_t>(edit.SelLength()), t.size() - start);
    return ui_text::FromU32(t.substr(0, start) + ui_text::ToU32(typed) + t.substr(start + len));
}

}  // namespace

TNumEdit::TNumEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    TCustomEdit::SetAlignment(taRightJustify);
    // an edit's size as it is placed on a form
    SetWidth(121);
    SetHeight(21);
}

int TNumEdit::Capacity() const {
    int visiveis = 0;
    if (Width() > 0) {
        const int digito = std::max(1, static_cast<int>(std::lround(Font()->Size() * 96.0 / 72.0 * 0.556)));
        visiveis = std::max(0, Width() - 6) / digito;
    }
    if (MaxLength() > 0) return visiveis > 0 ? std::min(visiveis, MaxLength()) : MaxLength();
    return Width() > 0 ? visiveis : 0;
}

bool TNumEdit::Holds(const String& text) const {
    const std::u32string t = ui_text::ToU32(text);
    const char32_t sep = static_cast<unsigned char>(FormatSettings.DecimalSeparator);
    std::string inteiros, decimais;
    bool separador = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char32_t c = t[i];
        if (c == '-' && i == 0) continue;
        if (c == sep && !separador) {
            separador = true;
        } else if (IsDigit(c)) {
            (separador ? decimais : inteiros) += static_cast<char>(c);
        } else {
            return false;
        }
    }
    const size_t primeiro = inteiros.find_first_not_of('0');
    const std::string parteInteira =
        primeiro == std::string::npos ? std::string() : inteiros.substr(primeiro);
    const int casas = std::min<int>(decimals_, MaxDigits);
    if (static_cast<int>(decimais.size()) > casas || static_cast<int>(parteInteira.size()) > MaxDigits)
        return false;
    // significant digits: from the first digit that is not 0 to the last
    const std::string todos = parteInteira + decimais;
    const size_t de = todos.find_first_not_of('0');
    if (de != std::string::npos && static_cast<int>(todos.find_last_not_of('0') - de + 1) > MaxDigits)
        return false;
    const int capacidade = Capacity();
    if (capacidade <= 0) return true;
    const bool negativo = !t.empty() && t[0] == '-' && de != std::string::npos;
    const int fixo = (negativo ? 1 : 0) + std::max<int>(1, static_cast<int>(parteInteira.size())) +
                     (casas > 0 ? 1 + casas : 0);
    return static_cast<int>(t.size()) <= capacidade && fixo <= capacidade;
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
    // the fixed text, unless it would read as another number (a value no edit holds, set by code)
    const Extended valor = Value();
    const String antes = Text();
    SetText(FixedText(valor));
    if (Value() != valor) SetText(antes);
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
    if (key == 22) {
        key = 0;
        PasteNumber();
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
        if (value > 0 && !Holds(ui_text::FromU32(U"-" + text))) {
            Beep();
            return;
        }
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
        // the digit in place of the last one: only into a number the edit holds
        std::u32string trocado = text.substr(0, static_cast<size_t>(len - 1));
        if (caret < len) trocado.insert(static_cast<size_t>(caret), 1, key);
        if (caret >= len || !Holds(ui_text::FromU32(trocado))) {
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
    // a digit, the separator or a typed minus: only into a number the edit holds
    if (key >= 32 && !Holds(ComSelecaoTrocada(*this, ui_text::FromChar(key)))) {
        Beep();
        key = 0;
        return;
    }
    TCustomEdit::HandleKeyPress(key);
}

void TNumEdit::PasteNumber() {
    String colado = Trim(Clipboard()->AsText());
    for (char& c : colado)
        if (c == ',' || c == '.') c = FormatSettings.DecimalSeparator;
    if (colado.empty() || !Holds(ComSelecaoTrocada(*this, colado))) {
        Beep();
        return;
    }
    if (!BeginUserEdit()) return;
    SetSelText(colado);
    SetModified(true);
}
