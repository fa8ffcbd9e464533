#include "ui/StdCtrls.h"

#include <algorithm>

#include "rtl/Clipbrd.h"
#include "rtl/Unicode.h"
#include "ui/Forms.h"

// ---- text helpers -------------------------------------------------------------------------------
namespace ui_text {
std::u32string ToU32(const String& s) {
    return unicode::ToCodePoints(s, 0xFFFD);
}

String FromChar(char32_t c) {
    return unicode::Encode(c);
}

String FromU32(const std::u32string& s) {
    return unicode::FromCodePoints(s);
}

String Upper(const String& s) {
    return unicode::Upper(s);
}
String Lower(const String& s) {
    return unicode::Lower(s);
}
}  // namespace ui_text

using ui_text::FromU32;
using ui_text::ToU32;

// ---- TCustomLabel -------------------------------------------------------------------------------
void TCustomLabel::SetFocusControl(TWinControl* c) {
    focusControl_ = c;
}

// ---- TCustomEdit --------------------------------------------------------------------------------
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetColor(clWindow);
}

void TCustomEdit::SetReadOnly(bool v) {
    if (readOnly_ == v) return;
    readOnly_ = v;
    Changed("ReadOnly");
}

void TCustomEdit::SetCharCase(TEditCharCase v) {
    charCase_ = v;
    if (v == ecUpperCase) SetText(ui_text::Upper(text_));
    if (v == ecLowerCase) SetText(ui_text::Lower(text_));
}

int TCustomEdit::TextLength() const {
    if (PlainText()) return PlainLength();
    return static_cast<int>(ToU32(GetText()).size());
}

int TCustomEdit::PlainLength() const {
    if (byteCount_ != text_.size()) {
        charCount_ = static_cast<int>(ToU32(text_).size());
        byteCount_ = text_.size();
    }
    return charCount_;
}

void TCustomEdit::SetSelStart(int v) {
    selStart_ = std::clamp(v, 0, TextLength());
    selLength_ = 0;
}

void TCustomEdit::SetSelLength(int v) {
    selLength_ = std::clamp(v, 0, TextLength() - selStart_);
}

String TCustomEdit::SelText() const {
    std::u32string t = ToU32(GetText());
    size_t start = std::min(static_cast<size_t>(selStart_), t.size());
    return FromU32(t.substr(start, static_cast<size_t>(selLength_)));
}

bool TCustomEdit::AppendInPlace(const String& added) {
    if (!PlainText()) return false;
    const int before = PlainLength();
    text_ += added;
    charCount_ = before + static_cast<int>(ToU32(added).size());
    byteCount_ = text_.size();
    return true;
}

void TCustomEdit::SetSelText(const String& text) {
    // Typing at the end appends in place where the control can: the text is neither decoded nor
    // copied whole.
    if (selLength_ == 0 && selStart_ >= TextLength()) {
        String added = text;
        if (charCase_ == ecUpperCase) added = ui_text::Upper(added);
        if (charCase_ == ecLowerCase) added = ui_text::Lower(added);
        if (added.empty()) return;
        const int caret = TextLength() + static_cast<int>(ToU32(added).size());
        // an accent typed after a letter composes with it: the whole text is set anew
        const bool composesAlone = static_cast<unsigned char>(added[0]) < 0xCC && unicode::IsComposed(added);
        if (composesAlone && AppendInPlace(added)) {
            Changed("Text");
            Change();
            selStart_ = std::min(caret, TextLength());
            selLength_ = 0;
            return;
        }
    }
    std::u32string t = ToU32(GetText());
    size_t start = std::min(static_cast<size_t>(selStart_), t.size());
    size_t len = std::min(static_cast<size_t>(selLength_), t.size() - start);
    std::u32string ins = ToU32(text);
    std::u32string joined = t.substr(0, start);
    joined += ins;
    joined += t.substr(start + len);
    t.swap(joined);
    // the caret goes after what was typed as it is stored: composed with the text before it (an
    // accent typed after its letter is no character of its own)
    const int caret = ComposedLength(t.substr(0, start + ins.size()));
    SetTextValue(FromU32(t));
    selStart_ = std::min(caret, TextLength());
    selLength_ = 0;
}

void TCustomEdit::SelectAll() {
    selStart_ = 0;
    selLength_ = TextLength();
}

void TCustomEdit::ClearSelection() {
    if (selLength_ > 0) SetSelText("");
}

void TCustomEdit::CopyToClipboard() {
    if (selLength_ > 0 && passwordChar_ == 0) Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
    if (selLength_ == 0 || !BeginUserEdit()) return;
    CopyToClipboard();
    SetSelText("");
    modified_ = true;
}

void TCustomEdit::PasteFromClipboard() {
    TypeText(Clipboard()->AsText());
}

void TCustomEdit::SetTextValue(const String& v) {
    byteCount_ = String::npos;  // counted again when next asked
    // a control's text, set or typed, is composed (NFC) where it enters
    String value = unicode::ComposedText(v);
    if (charCase_ == ecUpperCase) value = ui_text::Upper(value);
    if (charCase_ == ecLowerCase) value = ui_text::Lower(value);
    if (text_ == value) return;
    text_ = value;
    const int len = TextLength();
    if (selStart_ > len) selStart_ = len;
    if (selStart_ + selLength_ > len) selLength_ = len - selStart_;
    Changed("Text");
    Change();
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::DoEnter() {
    if (autoSelect_) SelectAll();
    TWinControl::DoEnter();
}

String TCustomEdit::FoldTyped(const String& ch) const {
    if (charCase_ == ecUpperCase) return ui_text::Upper(ch);
    if (charCase_ == ecLowerCase) return ui_text::Lower(ch);
    return ch;
}

int TCustomEdit::ComposedLength(std::u32string_view text) {
    return static_cast<int>(unicode::CharCount(unicode::ComposedText(FromU32(std::u32string(text)))));
}

void TCustomEdit::TypeText(const String& text) {
    if (!BeginUserEdit()) return;
    std::u32string ins = ToU32(FoldTyped(text));
    if (maxLength_ > 0) {
        const int room = maxLength_ - (TextLength() - selLength_);
        // what the typed text adds as it is stored: an accent composing with the letter before the
        // caret adds nothing, also to a full edit
        std::u32string before;
        if (selStart_ > 0) {
            const std::u32string t = ToU32(GetText());
            if (static_cast<size_t>(selStart_) <= t.size())
                before = t.substr(static_cast<size_t>(selStart_) - 1, 1);
        }
        const auto adds = [&](size_t n) {
            return ComposedLength(before + ins.substr(0, n)) - static_cast<int>(before.size());
        };
        if (adds(ins.size()) > room) {
            if (ins == U"\r\n") return;  // a line break takes both its characters or none
            // the longest start of the typed text that fits (what it adds grows with its length)
            size_t lo = 0, hi = ins.size();
            while (lo < hi) {
                const size_t mid = (lo + hi + 1) / 2;
                if (adds(mid) <= room)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            if (lo == 0) return;
            ins.resize(lo);
        }
    }
    modified_ = true;
    SetSelText(FromU32(ins));
}

void TCustomEdit::HandleKeyDown(Word& key, TShiftState shift) {
    switch (key) {
        case VK_DELETE:
            if (!BeginUserEdit()) return;
            if (selLength_ == 0 && selStart_ < TextLength()) selLength_ = 1;
            if (selLength_ > 0) {
                modified_ = true;
                SetSelText("");
            }
            break;
        case VK_LEFT:
            SetSelStart(selStart_ - 1);
            break;
        case VK_RIGHT:
            SetSelStart(selStart_ + selLength_ + 1);
            break;
        case VK_HOME:
            SetSelStart(0);
            break;
        case VK_END:
            SetSelStart(TextLength());
            break;
        default:
            break;
    }
}

void TCustomEdit::HandleKeyPress(TKeyChar& key) {
    switch (key) {
        case 3:
            CopyToClipboard();
            return;  // Ctrl+C
        case 22:
            PasteFromClipboard();
            return;  // Ctrl+V
        case 24:
            CutToClipboard();
            return;  // Ctrl+X
        case 1:
            SelectAll();
            return;  // Ctrl+A
        case 8:      // Backspace
            if (!BeginUserEdit()) return;
            if (selLength_ == 0 && selStart_ > 0) {
                --selStart_;
                selLength_ = 1;
            }
            if (selLength_ > 0) {
                modified_ = true;
                SetSelText("");
            }
            return;
        default:
            break;
    }
    if (key < 32) return;  // Enter, Esc, Tab and other control characters do not edit a single line
    TypeText(ui_text::FromChar(key));
}

// ---- TCustomMaskEdit ----------------------------------------------------------------------------
void TCustomMaskEdit::SetEditMask(const String& mask) {
    const String plain = GetText();
    editMask_ = mask;
    ParseMask();
    SetTextValue(plain);
}

void TCustomMaskEdit::ParseMask() {
    maskChars_.clear();
    cells_.clear();
    saveLiterals_ = true;
    blank_.assign(1, '_');
    if (editMask_.empty()) return;
    // "body;save;blank": the last two fields are optional.
    String body = editMask_;
    std::vector<String> parts;
    {
        // Split on unescaped ';' from the right (at most two fields).
        String cur;
        std::vector<String> all;
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] == '\\' && i + 1 < body.size()) {
                cur += body[i];
                cur += body[++i];
            } else if (body[i] == ';') {
                all.push_back(cur);
                cur.clear();
            } else {
                cur += body[i];
            }
        }
        all.push_back(cur);
        while (all.size() > 3) {  // a ';' belongs to the body
            all[0] += ";" + all[1];
            all.erase(all.begin() + 1);
        }
        parts = all;
    }
    body = parts[0];
    if (parts.size() > 1) saveLiterals_ = parts[1] != "0";
    if (parts.size() > 2 && !parts[2].empty()) blank_ = parts[2];
    std::u32string b = ToU32(body);
    int fold = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        char32_t c = b[i];
        switch (c) {
            case '>':
                fold = 1;
                continue;
            case '<':
                if (i + 1 < b.size() && b[i + 1] == '>') {
                    fold = 0;
                    ++i;
                } else {
                    fold = -1;
                }
                continue;
            case '!':
                continue;  // leading blanks: no effect on the stored text
            case '\\':
                if (i + 1 < b.size()) maskChars_.push_back({0, false, 0, ui_text::FromChar(b[++i])});
                continue;
            case 'L':
                maskChars_.push_back({'L', true, fold, {}});
                continue;
            case 'l':
                maskChars_.push_back({'L', false, fold, {}});
                continue;
            case 'A':
                maskChars_.push_back({'A', true, fold, {}});
                continue;
            case 'a':
                maskChars_.push_back({'A', false, fold, {}});
                continue;
            case 'C':
                maskChars_.push_back({'C', true, fold, {}});
                continue;
            case 'c':
                maskChars_.push_back({'C', false, fold, {}});
                continue;
            case '0':
                maskChars_.push_back({'0', true, 0, {}});
                continue;
            case '9':
                maskChars_.push_back({'0', false, 0, {}});
                continue;
            case '#':
                maskChars_.push_back({'#', false, 0, {}});
                continue;
            default:
                maskChars_.push_back({0, false, 0, ui_text::FromChar(c)});
                continue;
        }
    }
    for (const auto& m : maskChars_) cells_.push_back(m.Kind == 0 ? m.Literal : String());
}

bool TCustomMaskEdit::Accepts(const MaskChar& m, char32_t c) const {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = !digit && unicode::IsLetterOrDigit(c);
    switch (m.Kind) {
        case '0':
            return digit;
        case '#':
            return digit || c == '+' || c == '-';
        case 'L':
            return letter;
        case 'A':
            return letter || digit;
        case 'C':
            return c >= 32;
        default:
            return false;
    }
}

String TCustomMaskEdit::EditText() const {
    if (!IsMasked()) return TCustomEdit::GetText();
    String out;
    for (size_t i = 0; i < maskChars_.size(); ++i)
        out += maskChars_[i].Kind == 0 ? maskChars_[i].Literal : (cells_[i].empty() ? blank_ : cells_[i]);
    return out;
}

void TCustomMaskEdit::SetEditText(const String& text) {
    if (!IsMasked()) {
        SetText(text);
        return;
    }
    std::u32string t = ToU32(text);
    for (size_t i = 0; i < maskChars_.size(); ++i) {
        if (maskChars_[i].Kind == 0) continue;
        String c = i < t.size() ? ui_text::FromChar(t[i]) : String();
        cells_[i] = (c == blank_ || c == " ") ? String() : c;
    }
    text_ = EditText();
    Changed("Text");
    Change();
}

String TCustomMaskEdit::GetText() const {
    if (!IsMasked()) return TCustomEdit::GetText();
    String out;
    bool any = false;
    for (size_t i = 0; i < maskChars_.size(); ++i) {
        if (maskChars_[i].Kind == 0) {
            if (saveLiterals_) out += maskChars_[i].Literal;
        } else {
            if (!cells_[i].empty()) any = true;
            out += cells_[i].empty() ? (saveLiterals_ ? String(" ") : String()) : cells_[i];
        }
    }
    if (!any && !saveLiterals_) return {};
    return out;
}

void TCustomMaskEdit::SetTextValue(const String& text) {
    const String v = unicode::ComposedText(text);
    if (!IsMasked()) {
        TCustomEdit::SetTextValue(v);
        return;
    }
    // Text with the literals fills position by position; without them, the characters fill the
    // editable positions in order.
    const String before = GetText();
    std::u32string t = ToU32(v);
    for (auto& c : cells_) c.clear();
    bool withLiterals = t.size() == maskChars_.size();
    size_t k = 0;
    for (size_t i = 0; i < maskChars_.size(); ++i) {
        if (maskChars_[i].Kind == 0) {
            if (withLiterals) ++k;
            cells_[i] = String();
            continue;
        }
        if (k < t.size()) {
            char32_t c = t[k++];
            if (c != ' ') cells_[i] = ui_text::FromChar(c);
        }
    }
    text_ = EditText();
    if (GetText() == before) return;
    Changed("Text");
    Change();
}

int TCustomMaskEdit::TextLength() const {
    return IsMasked() ? static_cast<int>(maskChars_.size()) : TCustomEdit::TextLength();
}

void TCustomMaskEdit::HandleKeyDown(Word& key, TShiftState shift) {
    if (!IsMasked() || key != VK_DELETE) {
        TCustomEdit::HandleKeyDown(key, shift);
        return;
    }
    if (!BeginUserEdit()) return;
    int from = SelStart(), to = SelStart() + std::max(1, SelLength());
    for (int i = from; i < to && i < static_cast<int>(cells_.size()); ++i)
        if (maskChars_[static_cast<size_t>(i)].Kind != 0) cells_[static_cast<size_t>(i)].clear();
    SetModified(true);
    text_ = EditText();
    Changed("Text");
    Change();
}

void TCustomMaskEdit::HandleKeyPress(TKeyChar& key) {
    if (!IsMasked() || key == 3 || key == 1) {
        TCustomEdit::HandleKeyPress(key);
        return;
    }
    if (key < 32 && key != 8) return;
    if (!BeginUserEdit()) return;
    int pos = SelStart();
    const int n = static_cast<int>(maskChars_.size());
    // Typing over a selection blanks it first.
    if (SelLength() > 0 && key != 8) {
        for (int i = pos; i < pos + SelLength() && i < n; ++i)
            if (maskChars_[static_cast<size_t>(i)].Kind != 0) cells_[static_cast<size_t>(i)].clear();
        SetSelLength(0);
    }
    if (key == 8) {
        int p = SelLength() > 0 ? pos : pos - 1;
        while (p >= 0 && maskChars_[static_cast<size_t>(p)].Kind == 0) --p;
        if (p < 0) return;
        cells_[static_cast<size_t>(p)].clear();
        SetModified(true);
        text_ = EditText();
        SetSelStart(p);
        Changed("Text");
        Change();
        return;
    }
    if (ComposesWithCellBefore(pos, key)) return;
    while (pos < n && maskChars_[static_cast<size_t>(pos)].Kind == 0) ++pos;
    if (pos >= n) {
        Beep();
        return;
    }
    const MaskChar& m = maskChars_[static_cast<size_t>(pos)];
    if (!Accepts(m, key)) {
        Beep();
        return;
    }
    String c = ui_text::FromChar(key);
    if (m.CaseFold > 0) c = ui_text::Upper(c);
    if (m.CaseFold < 0) c = ui_text::Lower(c);
    c = FoldTyped(c);
    cells_[static_cast<size_t>(pos)] = c;
    SetModified(true);
    text_ = EditText();
    ++pos;
    while (pos < n && maskChars_[static_cast<size_t>(pos)].Kind == 0) ++pos;
    SetSelStart(pos);
    Changed("Text");
    Change();
}

bool TCustomMaskEdit::ComposesWithCellBefore(int pos, TKeyChar key) {
    // an accent typed after its letter composes with the letter's position; the caret stays
    if (key < 0x300) return false;
    int p = pos - 1;
    while (p >= 0 && maskChars_[static_cast<size_t>(p)].Kind == 0) --p;
    if (p < 0 || cells_[static_cast<size_t>(p)].empty()) return false;
    const String joined = unicode::Composed(cells_[static_cast<size_t>(p)] + ui_text::FromChar(key));
    if (unicode::CharCount(joined) != 1) return false;
    cells_[static_cast<size_t>(p)] = FoldTyped(joined);
    SetModified(true);
    text_ = EditText();
    Changed("Text");
    Change();
    return true;
}

void TCustomMaskEdit::ValidateEdit() {
    if (!IsMasked()) return;
    bool any = false;
    for (size_t i = 0; i < maskChars_.size(); ++i)
        if (maskChars_[i].Kind != 0 && !cells_[i].empty()) any = true;
    if (!any) return;  // an empty masked edit is left alone
    for (size_t i = 0; i < maskChars_.size(); ++i)
        if (maskChars_[i].Kind != 0 && maskChars_[i].Required && cells_[i].empty()) {
            SetSelStart(static_cast<int>(i));
            throw Exception("Invalid input value.  Use escape key to abandon changes");
        }
}

void TCustomMaskEdit::DoExit() {
    if (IsMasked() && Modified()) ValidateEdit();
    TCustomEdit::DoExit();
}

// ---- buttons and boxes --------------------------------------------------------------------------
void TButtonControl::HandleKeyPress(TKeyChar& key) {
    if (key == ' ') UserClick();
}

void TButton::Click() {
    if (modalResult_ != 0)
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TButtonControl::Click();
}

void TCustomCheckBox::SetState(TCheckBoxState s) {
    if (state_ == s) return;
    state_ = s;
    Changed("Checked");
    Click();
}

void TCustomCheckBox::Toggle() {
    switch (state_) {
        case cbUnchecked:
            SetState(cbChecked);
            break;
        case cbChecked:
            SetState(allowGrayed_ ? cbGrayed : cbUnchecked);
            break;
        case cbGrayed:
            SetState(cbUnchecked);
            break;
    }
}

void TRadioButton::SetChecked(bool v) {
    if (checked_ == v) return;
    checked_ = v;
    Changed("Checked");
    if (!v) return;
    if (Parent())
        for (TControl* c : Parent()->ControlList())
            if (auto* r = dynamic_cast<TRadioButton*>(c); r && r != this && r->checked_) {
                r->checked_ = false;
                r->Changed("Checked");
            }
    Click();
}

// ---- TCustomMemo --------------------------------------------------------------------------------
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
    SetAutoSelect(false);
    lines_.OnChange = [this](TObject*) {
        chars_ = -1;
        if (settingText_) return;
        Changed("Lines");
        Change();
    };
}

TCustomMemo::~TCustomMemo() {
    lines_.OnChange = nullptr;
}

TStrings* TCustomMemo::Lines() const {
    if (Wraps()) return &visual_;
    return &lines_;
}

std::vector<TCustomMemo::TVisualLine> TCustomMemo::VisualLines(const std::u32string& text) const {
    std::vector<TVisualLine> out;
    const size_t n = text.size();
    const size_t width = static_cast<size_t>(wrapWidth_);
    size_t ps = 0;
    while (ps < n) {
        size_t pe = ps;
        while (pe < n && text[pe] != U'\r' && text[pe] != U'\n') ++pe;
        size_t next = pe;
        if (next < n) next += (text[next] == U'\r' && next + 1 < n && text[next + 1] == U'\n') ? 2 : 1;
        size_t s = ps;
        if (Wraps()) {
            while (pe - s > width) {
                size_t b = s + width;
                while (b > s && text[b] != U' ') --b;
                // after the blank, or a word cut where the page would cut it (never between a
                // letter and its accent; a text of the memo is composed, so characters are columns)
                size_t end = b + 1;
                if (b == s) {
                    const String word = unicode::FromCodePoints(std::u32string_view(text).substr(s, pe - s));
                    const size_t fits = unicode::CharCount(
                        std::string_view(word).substr(0, unicode::WidthOffset(word, width)));
                    end = s + std::max<size_t>(fits, 1);
                }
                out.push_back({s, end, end});
                s = end;
            }
        }
        if (s < pe || s == ps)
            out.push_back({s, pe, next});
        else
            out.back().Next = next;  // a blank that ended the paragraph stays on its line
        ps = next;
        if (ps == n && pe < n) out.push_back({n, n, n});  // a final break leaves an empty last line
    }
    return out;
}

namespace {

std::u32string MemoChars(const TCustomMemo* memo) {
    return unicode::ToCodePoints(memo->Text(), U'?');
}

}  // namespace

int TMemoVisualLines::Count() const {
    return static_cast<int>(memo_->VisualLines(MemoChars(memo_)).size());
}

String TMemoVisualLines::Get(int index) const {
    const std::u32string text = MemoChars(memo_);
    const auto lines = memo_->VisualLines(text);
    if (index < 0 || index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    const auto& l = lines[static_cast<size_t>(index)];
    return unicode::FromCodePoints(std::u32string_view(text).substr(l.Start, l.End - l.Start));
}

void TMemoVisualLines::Put(int index, const String& s) {
    std::u32string text = MemoChars(memo_);
    const auto lines = memo_->VisualLines(text);
    if (index < 0 || index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    const auto& l = lines[static_cast<size_t>(index)];
    text.replace(l.Start, l.End - l.Start, unicode::ToCodePoints(s, U'?'));
    memo_->SetText(unicode::FromCodePoints(text));
}

void TMemoVisualLines::Clear() {
    memo_->SetText("");
}

void TMemoVisualLines::Delete(int index) {
    std::u32string text = MemoChars(memo_);
    const auto lines = memo_->VisualLines(text);
    if (index < 0 || index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    const auto i = static_cast<size_t>(index);
    size_t from = lines[i].Start;
    const size_t to = lines[i].Next;
    // The last line takes the break before it along, so that the count goes down by one.
    if (i + 1 == lines.size() && i > 0 && to == lines[i].End) from = lines[i - 1].End;
    text.erase(from, to - from);
    memo_->SetText(unicode::FromCodePoints(text));
}

void TMemoVisualLines::Insert(int index, const String& s) {
    std::u32string text = MemoChars(memo_);
    const auto lines = memo_->VisualLines(text);
    if (index < 0 || index > static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    const std::u32string add = unicode::ToCodePoints(s, U'?');
    if (index == static_cast<int>(lines.size())) {
        if (!text.empty()) text += U"\r\n";
        text += add;
    } else {
        text.insert(lines[static_cast<size_t>(index)].Start, add + U"\r\n");
    }
    memo_->SetText(unicode::FromCodePoints(text));
}

String TMemoVisualLines::Text() const {
    return memo_->Text();
}

void TMemoVisualLines::SetText(const String& text) {
    memo_->SetText(text);
}

String TCustomMemo::GetText() const {
    String out;
    for (int i = 0; i < lines_.Count(); ++i) {
        if (i > 0) out += "\r\n";
        out += lines_.Get(i);
    }
    return out;
}

int TCustomMemo::TextLength() const {
    if (chars_ < 0) chars_ = static_cast<int>(ToU32(GetText()).size());
    return chars_;
}

bool TCustomMemo::AppendInPlace(const String& added) {
    // A typed line break adds a line; other text goes on the end of the last line.
    const bool lineBreak = added == "\r\n";
    if (!lineBreak && added.find_first_of("\r\n") != String::npos) return false;
    const int before = TextLength();
    {
        settingText_ = true;
        TFinally reset([this] { settingText_ = false; });
        if (lineBreak) {
            if (lines_.Count() == 0) lines_.Add("");
            lines_.Add("");
        } else if (lines_.Count() == 0) {
            lines_.Add(added);
        } else {
            const int last = lines_.Count() - 1;
            lines_.Put(last, lines_.Get(last) + added);
        }
    }
    chars_ = before + static_cast<int>(ToU32(added).size());
    return true;
}

void TCustomMemo::SetTextValue(const String& v) {
    chars_ = -1;
    String value = unicode::ComposedText(v);
    if (CharCase() == ecUpperCase) value = ui_text::Upper(value);
    if (CharCase() == ecLowerCase) value = ui_text::Lower(value);
    if (value == GetText()) return;
    {
        settingText_ = true;
        TFinally reset([this] { settingText_ = false; });
        lines_.SetText(value);
        // A text ending in a line break keeps an empty last line, as the window does.
        if (!value.empty() && (value.back() == '\n' || value.back() == '\r')) lines_.Add("");
    }
    const int len = TextLength();
    if (SelStart() > len) SetSelStart(len);
    Changed("Text");
    Change();
}

bool TCustomMemo::WantsKey(Word key, TShiftState shift) const {
    if (key == VK_RETURN) return wantReturns_;
    if (key == VK_TAB) return wantTabs_ && !shift.Contains(ssCtrl);
    return key >= VK_LEFT && key <= VK_DOWN;
}

void TCustomMemo::HandleKeyPress(TKeyChar& key) {
    if (key == '\r') {
        if (wantReturns_) TypeText("\r\n");
        return;
    }
    if (key == '\t') {
        if (wantTabs_) TypeText("\t");
        return;
    }
    TCustomEdit::HandleKeyPress(key);
}

// ---- TCustomComboBox ----------------------------------------------------------------------------
TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomCombo(AOwner) {
    SetColor(clWindow);
    items_.OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox() {
    items_.OnChange = nullptr;
}

void TCustomComboBox::ItemsChanged() {
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    if (style_ == csDropDownList) text_ = itemIndex_ >= 0 ? items_.Get(itemIndex_) : String();
    Changed("Items");
}

void TCustomComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= items_.Count()) index = -1;
    const bool same = index == itemIndex_ && (index < 0 || text_ == items_.Get(index));
    itemIndex_ = index;
    text_ = index >= 0 ? items_.Get(index) : (style_ == csDropDownList ? String() : text_);
    if (index < 0 && style_ != csDropDownList) text_.clear();
    if (!same) Changed("ItemIndex");
}

String TCustomComboBox::GetText() const {
    return text_;
}

void TCustomComboBox::SetTextValue(const String& text) {
    const String v = unicode::ComposedText(text);
    if (style_ == csDropDownList) {
        // Only an item's text can be shown.
        int i = items_.IndexOf(v);
        if (i < 0) return;
        itemIndex_ = i;
        text_ = items_.Get(i);
        Changed("Text");
        return;
    }
    text_ = v;
    int i = items_.IndexOf(v);
    itemIndex_ = (i >= 0 && items_.Get(i) == v) ? i : -1;
    Changed("Text");
    Change();
}

void TCustomComboBox::SetDroppedDown(bool v) {
    if (droppedDown_ == v) return;
    droppedDown_ = v;
    if (v && OnDropDown) OnDropDown(this);
    if (!v && OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::Clear() {
    items_.Clear();
    itemIndex_ = -1;
    text_.clear();
    Changed("Items");
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::UserPick(int index) {
    if (index < 0 || index >= items_.Count()) return;
    if (!BeginUserEdit()) return;
    itemIndex_ = index;
    text_ = items_.Get(index);
    Changed("ItemIndex");
    Click();
    Select();
}

void TCustomComboBox::HandleKeyDown(Word& key, TShiftState shift) {
    if (key == VK_DOWN || key == VK_UP) {
        if (items_.Count() == 0) return;
        int next = itemIndex_ + (key == VK_DOWN ? 1 : -1);
        if (next < 0) next = 0;
        if (next >= items_.Count()) next = items_.Count() - 1;
        if (next != itemIndex_) UserPick(next);
        return;
    }
    if (key == VK_DELETE && style_ != csDropDownList && !text_.empty()) {
        if (!BeginUserEdit()) return;
        SetTextValue("");
    }
}

void TCustomComboBox::HandleKeyPress(TKeyChar& key) {
    if (style_ == csDropDownList) {
        if (key < 32 || items_.Count() == 0) return;
        const String typed = ui_text::Upper(ui_text::FromChar(key));
        const int n = items_.Count();
        for (int k = 1; k <= n; ++k) {
            int i = (itemIndex_ + k) % n;
            if (i < 0) i += n;
            const String item = ui_text::Upper(items_.Get(i));
            if (item.compare(0, typed.size(), typed) == 0) {
                UserPick(i);
                return;
            }
        }
        return;
    }
    if (key == 8) {
        if (text_.empty() || !BeginUserEdit()) return;
        std::u32string t = ToU32(text_);
        t.pop_back();
        SetTextValue(FromU32(t));
        return;
    }
    if (key < 32) return;
    if (!BeginUserEdit()) return;
    String c = ui_text::FromChar(key);
    if (charCase_ == ecUpperCase) c = ui_text::Upper(c);
    if (charCase_ == ecLowerCase) c = ui_text::Lower(c);
    // an accent composing with the last letter adds no character, also to a full box
    if (maxLength_ > 0 &&
        unicode::CharCount(unicode::ComposedText(text_ + c)) > static_cast<size_t>(maxLength_))
        return;
    SetTextValue(text_ + c);
}

// ---- TCustomRadioGroup --------------------------------------------------------------------------
TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner) {
    SetTabStop(true);
    items_.OnChange = [this](TObject*) {
        if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
        Changed("Items");
    };
}

TCustomRadioGroup::~TCustomRadioGroup() {
    items_.OnChange = nullptr;
}

void TCustomRadioGroup::SetItemIndex(int index) {
    if (index < -1) index = -1;
    if (index >= items_.Count()) index = items_.Count() - 1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Changed("ItemIndex");
    if (index >= 0) Click();
}

void TCustomRadioGroup::HandleKeyDown(Word& key, TShiftState shift) {
    if (items_.Count() == 0) return;
    if (key == VK_DOWN || key == VK_RIGHT)
        SetItemIndex(std::min(itemIndex_ + 1, items_.Count() - 1));
    else if (key == VK_UP || key == VK_LEFT)
        SetItemIndex(std::max(itemIndex_ - 1, 0));
}
