/*
 * These editors keep a Variant value next to the text shown for it. Typing changes editText_ alone
 * and sets typing_; PostEditText later turns the text into value_ with the kind's ParseText, asks
 * OnValidate and writes the text again with FormatValue. Code stores through SetEditValue, picks
 * and clicks through UserSetValue, and ShowValue follows a field without change events. The date
 * and time kinds supply the two conversions, while the check box derives its state from the value
 * and the radio group its chosen item.
 */
#include "ui/cxEdits.h"

#include "rtl/Unicode.h"

// ---- TcxCustomEdit ------------------------------------------------------------------------------
TcxCustomEdit::TcxCustomEdit(TComponent* AOwner) : TcxControl(AOwner), value_(Null) {
    SetTabStop(true);
}

// Runs the events even for an equal value and asks no OnValidate. Text being typed is dropped, and
// value and text are both set before a handler can read them.
void TcxCustomEdit::SetEditValue(const Variant& v) {
    value_ = v;
    editText_ = FormatValue(v);
    typing_ = false;
    Changed("EditValue");
    ValueChanged();
    if (properties_.OnEditValueChanged) properties_.OnEditValueChanged(this);
    AfterValueStored();
}

void TcxCustomEdit::SetTextValue(const String& v) {
    SetEditValue(ParseText(v));
}

void TcxCustomEdit::ValueChanged() {
    if (properties_.OnChange) properties_.OnChange(this);
}

void TcxCustomEdit::UserSetValue(const Variant& v) {
    value_ = v;
    editText_ = FormatValue(v);
    typing_ = false;
    modifiedAfterEnter_ = true;
    Changed("EditValue");
    ValueChanged();
    // The value is written on (to a field, in data-aware editors) before OnEditValueChanged runs,
    // so that handler finds it posted.
    ValuePosted();
    if (properties_.OnEditValueChanged) properties_.OnEditValueChanged(this);
    AfterValueStored();
}

void TcxCustomEdit::ShowValue(const Variant& v) {
    value_ = v;
    editText_ = FormatValue(v);
    typing_ = false;
    AfterShowValue();
    Changed("EditValue");
}

// Without typing nothing is parsed or validated, so passing through an editor costs nothing. A
// throw from ParseText or a refusal comes before any member changes: the typed text stays and the
// next attempt checks it again. OnChange is not run here, as each key ran it already.
void TcxCustomEdit::PostEditText() {
    if (!typing_) return;
    Variant v = ParseText(editText_);
    if (properties_.OnValidate) {
        String error;
        bool failed = false;
        // The handler gets v by reference, so it can replace the value that is stored below.
        properties_.OnValidate(this, v, error, failed);
        if (failed) throw EConvertError(error.empty() ? String("Invalid input value") : error);
    }
    value_ = v;
    editText_ = FormatValue(v);
    typing_ = false;
    Changed("EditValue");
    ValuePosted();
    if (properties_.OnEditValueChanged) properties_.OnEditValueChanged(this);
}

void TcxCustomEdit::DoEnter() {
    selectAll_ = true;
    modifiedAfterEnter_ = false;
    TcxControl::DoEnter();
}

void TcxCustomEdit::DoExit() {
    PostEditText();  // bad text raises here: the editor keeps the focus
    TcxControl::DoExit();
}

void TcxCustomEdit::HandleKeyDown(Word& key, TShiftState shift) {
    if (key == VK_DELETE && selectAll_ && !editText_.empty()) {
        if (!BeginUserEdit()) return;
        editText_.clear();
        typing_ = true;
        modifiedAfterEnter_ = true;
        Changed("Text");
        ValueChanged();
    }
}

void TcxCustomEdit::HandleKeyPress(TKeyChar& key) {
    if (key == '\r') {
        PostEditText();
        return;
    }
    if (key == 27) {  // Esc gives back the value the editor had
        if (!typing_) return;
        editText_ = FormatValue(value_);
        typing_ = false;
        selectAll_ = true;
        Changed("Text");
        return;
    }
    if (key != 8 && key < 32) return;
    if (!BeginUserEdit()) return;
    // The key edits the end of the text in place (or replaces the selected whole), so that typing a
    // text takes time in proportion to its length.
    if (key == 8) {
        if (selectAll_) {
            editText_.clear();
        } else if (!editText_.empty()) {
            // Steps back over continuation bytes so that one Backspace takes a whole character: in
            // "aé" (three bytes) last goes from 2 to 1 and erase leaves "a".
            size_t last = editText_.size() - 1;
            while (last > 0 && unicode::IsContinuation(static_cast<unsigned char>(editText_[last]))) --last;
            editText_.erase(last);
        }
    } else {
        String c = ui_text::FromChar(key);
        if (auto* te = dynamic_cast<TcxCustomTextEdit*>(this)) {
            if (te->CharCase == ecUpperCase) c = ui_text::Upper(c);
            if (te->CharCase == ecLowerCase) c = ui_text::Lower(c);
            // The limit counts characters, not bytes, and 0 means none. Selected text is not
            // counted because the key replaces it.
            if (te->MaxLength > 0 && !selectAll_ &&
                static_cast<int>(ui_text::ToU32(editText_).size()) >= te->MaxLength)
                return;
        }
        if (selectAll_)
            editText_ = c;
        else
            editText_ += c;
    }
    selectAll_ = false;
    typing_ = true;
    modifiedAfterEnter_ = true;
    Changed("Text");
    ValueChanged();
}

// ---- dates and times ----------------------------------------------------------------------------
TDateTime TcxCustomDateEdit::Date() const {
    if (value_.IsNull() || value_.IsEmpty()) return NullDate;
    return value_.AsDateTime();
}

void TcxCustomDateEdit::SetDate(TDateTime d) {
    if (static_cast<double>(d) == NullDate)
        SetEditValue(Null);
    else
        SetEditValue(Variant(d));
}

String TcxCustomDateEdit::FormatValue(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return {};
    return ShowTime ? DateTimeToStr(v.AsDateTime()) : DateToStr(v.AsDateTime());
}

Variant TcxCustomDateEdit::ParseText(const String& text) const {
    if (Trim(text).empty()) return Null;
    return Variant(ShowTime ? StrToDateTime(text) : StrToDate(text));
}

TDateTime TcxCustomTimeEdit::Time() const {
    if (value_.IsNull() || value_.IsEmpty()) return 0.0;
    return value_.AsDateTime();
}

void TcxCustomTimeEdit::SetTime(TDateTime t) {
    // A time of 0.0 is stored as midnight, not as empty, although Time() gives 0.0 for both.
    SetEditValue(Variant(t));
}

String TcxCustomTimeEdit::FormatValue(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return {};
    switch (TimeFormat) {
        case tfHour:
            return FormatDateTime("hh", v.AsDateTime());
        case tfHourMin:
            return FormatDateTime("hh:nn", v.AsDateTime());
        case tfHourMinSec:
            break;
    }
    return FormatDateTime("hh:nn:ss", v.AsDateTime());
}

Variant TcxCustomTimeEdit::ParseText(const String& text) const {
    if (Trim(text).empty()) return Null;
    return Variant(TDateTime(StrToTime(text)));
}

// ---- check box ----------------------------------------------------------------------------------
TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner) : TcxCustomEdit(AOwner) {
    value_ = ValueUnchecked;
}

TCheckBoxState TcxCustomCheckBox::StateOf(const Variant& v) const {
    // Null is grayed only where AllowGrayed permits it; a value equal to neither setting counts as
    // unchecked.
    if (v.IsNull() || v.IsEmpty()) return AllowGrayed ? cbGrayed : cbUnchecked;
    if (v == ValueChecked) return cbChecked;
    return cbUnchecked;
}

Variant TcxCustomCheckBox::ValueOf(TCheckBoxState s) const {
    switch (s) {
        case cbChecked:
            return ValueChecked;
        case cbUnchecked:
            return ValueUnchecked;
        case cbGrayed:
            break;
    }
    return Null;
}

void TcxCustomCheckBox::SetState(TCheckBoxState s) {
    // The same state is stored again when the value is Null: without AllowGrayed, Null already
    // reads as unchecked, and SetState(cbUnchecked) must still replace it with ValueUnchecked.
    if (s == state_ && !(value_.IsNull() && s != cbGrayed)) return;
    SetEditValue(ValueOf(s));
}

void TcxCustomCheckBox::ValueChanged() {
    // The state is worked out before the inherited call, so an OnChange handler reads the new one.
    state_ = StateOf(value_);
    editText_.clear();
    TcxCustomEdit::ValueChanged();
}

void TcxCustomCheckBox::ClickOnStateChange() {
    if (state_ == clickedState_) return;
    // Noted before Click, so a handler that stores the same state again does not start another
    // click.
    clickedState_ = state_;
    Click();
}

void TcxCustomCheckBox::UserClick() {
    if (!BeginUserEdit()) return;
    TCheckBoxState next =
        state_ == cbUnchecked ? cbChecked : (state_ == cbChecked && AllowGrayed ? cbGrayed : cbUnchecked);
    UserSetValue(ValueOf(next));
}

void TcxCustomCheckBox::HandleKeyPress(TKeyChar& key) {
    if (key == ' ') UserClick();
}

// ---- radio group --------------------------------------------------------------------------------
void TcxCustomRadioGroup::AddItem(const String& caption, const Variant& value) {
    items_.push_back({caption, value});
    Changed("Items");
}

Variant TcxCustomRadioGroup::ItemValue(int index) const {
    const auto& item = items_.at(static_cast<size_t>(index));
    return item.Value.IsEmpty() ? Variant(index) : item.Value;
}

// With duplicate values the first item wins; -1 means nothing is chosen or no item has the value.
int TcxCustomRadioGroup::ItemIndex() const {
    if (value_.IsNull() || value_.IsEmpty()) return -1;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (ItemValue(i) == value_) return i;
    return -1;
}

void TcxCustomRadioGroup::SetItemIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        SetEditValue(Null);
    else
        SetEditValue(ItemValue(index));
}

void TcxCustomRadioGroup::UserPick(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()) || index == ItemIndex()) return;
    if (!BeginUserEdit()) return;
    UserSetValue(ItemValue(index));
}

String TcxCustomRadioGroup::FormatValue(const Variant& v) const {
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (ItemValue(i) == v) return items_[static_cast<size_t>(i)].Caption;
    return {};
}

void TcxCustomRadioGroup::HandleKeyDown(Word& key, TShiftState shift) {
    if (items_.empty()) return;
    // With nothing chosen i is -1, so Down gives 0 and Up gives max(-2, 0), also 0.
    const int i = ItemIndex();
    if (key == VK_DOWN || key == VK_RIGHT)
        UserPick(std::min(i + 1, static_cast<int>(items_.size()) - 1));
    else if (key == VK_UP || key == VK_LEFT)
        UserPick(std::max(i - 1, 0));
}
