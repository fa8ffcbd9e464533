/*
 * Moves values both ways between dataset fields and the controls that show them. The field link
 * drives the traffic: its data event runs DataChange, which loads the control, and its update
 * event runs UpdateData, which stores the control's value. User input first asks the link for edit
 * state and then marks it modified, so that UpdateRecord, called from the DoExit overrides, has
 * something to write. Edits and memos also keep a focus flag that chooses between editable and
 * display text, which makes the order of steps in DoEnter and DoExit matter. The lookup combo
 * writes its key at the moment of the pick, and the navigator calls the dataset directly.
 */
#include "ui/DBCtrls.h"

#include "ui/Dialogs.h"
#include "ui/Forms.h"

namespace {
bool NumericType(TFieldType t) {
    switch (t) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
        case ftAutoInc:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd:
            return true;
        default:
            return false;
    }
}

// A subset of NumericType; within it a decimal separator or an exponent letter is refused.
bool IntegerType(TFieldType t) {
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint || t == ftAutoInc;
}
}  // namespace

// Judges one character without its position, so "1-2" passes here and is left to the conversion
// when the text is stored. With no field, a control character or a non-numeric field, everything
// is accepted. With ',' as decimal separator a float field takes "1,5e3" but refuses '.'.
bool IsValidFieldChar(const TField* field, TKeyChar ch) {
    if (field == nullptr || ch < 32) return true;
    const TFieldType t = field->DataType();
    if (!NumericType(t)) return true;
    if (ch >= '0' && ch <= '9') return true;
    if (ch == '+' || ch == '-') return true;
    if (IntegerType(t)) return false;
    // Goes through unsigned char because a separator above 127 would turn negative where char is
    // signed, and would then never equal the typed character.
    const char sep = FormatSettings.DecimalSeparator;
    return ch == static_cast<TKeyChar>(static_cast<unsigned char>(sep)) || ch == 'e' || ch == 'E';
}

// Only the three sized text types give a limit; a zero or negative size counts as no limit.
int FieldMaxLength(const TField* field) {
    if (field == nullptr) return 0;
    const TFieldType t = field->DataType();
    if (t != ftString && t != ftFixedChar && t != ftWideString) return 0;
    return field->Size() > 0 ? field->Size() : 0;
}

// The caller keeps taken between calls, which is how a limit from an earlier field is told from
// the form's own. Starting at 0, a field of size 30 sets both to 30; a later field of size 10
// finds 30 equal to taken and sets both to 10. Had the form set 5 meanwhile, 5 differs from 30 and
// stays.
void TakeMaxLengthFromField(TCustomEdit& edit, const TField* field, int& taken) {
    // A MaxLength of the control's own (set by its form) stays; one taken from a field follows the field.
    if (edit.MaxLength() != 0 && edit.MaxLength() != taken) return;
    taken = FieldMaxLength(field);
    edit.SetMaxLength(taken);
}

// ---- TDBEdit ------------------------------------------------------------------------------------
TDBEdit::TDBEdit(TComponent* AOwner) : TDBControlOf<TCustomMaskEdit>(AOwner) {}

// The flag is kept by the link and by the base control, and CanModify and BeginUserEdit consult
// both, so the two must be set together.
void TDBEdit::SetReadOnly(bool v) {
    link_.SetReadOnly(v);
    TCustomMaskEdit::SetReadOnly(v);
}

void TDBEdit::DataChange() {
    TField* f = link_.Field();
    TakeMaxLengthFromField(*this, f, fieldMaxLength_);
    if (f == nullptr) {
        TCustomMaskEdit::SetTextValue("");
        SetModified(false);
        return;
    }
    // The mask goes in before the text, so that the text is set under the mask of its own field.
    if (EditMask() != f->EditMask()) SetEditMask(f->EditMask());
    // The editable form is shown only when the user could really change it; a focused control on
    // an unmodifiable field keeps the display text.
    TCustomMaskEdit::SetTextValue(focused_ && link_.CanModify() ? f->Text() : f->DisplayText());
    SetModified(false);
}

// Validates before touching the field: if ValidateEdit throws, the field keeps its value. The link
// must have a field when this runs.
void TDBEdit::UpdateData() {
    ValidateEdit();
    link_.Field()->SetText(Text());
}

void TDBEdit::Change() {
    // The link is marked before the inherited notification, so code run from there already finds
    // the change registered.
    link_.Modified();
    TCustomMaskEdit::Change();
}

bool TDBEdit::CanModify() const {
    return !ReadOnly() && link_.CanModify();
}

// Unlike CanModify, which only asks, this calls Edit on the link and so may change the dataset's
// state. A false result means the input must not be applied.
bool TDBEdit::BeginUserEdit() {
    return !ReadOnly() && link_.Edit();
}

void TDBEdit::HandleKeyPress(TKeyChar& key) {
    // Control characters skip the test, so Backspace and the like reach the base class; a refused
    // character stops here.
    if (key >= 32 && !IsValidFieldChar(link_.Field(), key)) {
        Beep();
        return;
    }
    if (key == 27) {
        link_.Reset();
        SelectAll();
        return;
    }
    TCustomMaskEdit::HandleKeyPress(key);
}

// Entering and leaving show the field's edit text and display text; the edit that shows them has not
// been changed by the user (a display text such as "1.000,000" would otherwise be written back as the
// value at the next update of the record).
void TDBEdit::DoEnter() {
    // Set before Reset, because the reload reads the flag to choose the editable text.
    focused_ = true;
    link_.Reset();
    TCustomMaskEdit::DoEnter();
}

// The write-back comes first. If the field refuses the value, the exception leaves before the flag
// is cleared and before Reset, so the typed text is not replaced. The inner block ends the
// selection guard there, so a failure in the later steps does not select the text.
void TDBEdit::DoExit() {
    {
        TOnFailure select([this] { SelectAll(); });  // the refused text stays, selected
        link_.UpdateRecord();
    }
    focused_ = false;
    link_.Reset();
    TWinControl::DoExit();
}

// ---- TRxDBCalcEdit ------------------------------------------------------------------------------
TRxDBCalcEdit::TRxDBCalcEdit(TComponent* AOwner) : TDBEdit(AOwner) {
    SetAlignment(taRightJustify);
}

void TRxDBCalcEdit::SetDisplayFormat(const String& v) {
    // DataChange replaces the control's text from the field, so setting the same format again
    // returns early and leaves the text alone.
    if (displayFormat_ == v) return;
    displayFormat_ = v;
    DataChange();
}

// Checks the grouping, then rebuilds the number without thousands separators for StrToFloat. The
// decimal separator stays as it is, since StrToFloat reads it from FormatSettings. With '.' for
// thousands and ',' for decimals, " 1.234,5 " is trimmed, gives whole "1234" and fraction "5", and
// is converted as "1234,5".
Extended TRxDBCalcEdit::TextToValue(const String& text) {
    const String t = Trim(text);
    auto refuse = [&text]() -> Extended {
        throw EConvertError("'" + text + "' is not a valid floating point value");
    };
    const char thousands = FormatSettings.ThousandSeparator;
    const char decimal = FormatSettings.DecimalSeparator;
    size_t i = 0;
    String plain;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) plain += t[i++];
    // The whole part: digits, with the separator only between groups of three.
    String whole;
    // Digits seen since the last thousands separator; grouped records whether there has been one.
    int group = 0;
    bool grouped = false;
    for (; i < t.size() && t[i] != decimal; ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            whole += c;
            ++group;
        } else if (c == thousands && thousands != decimal) {
            // The first group may have one to three digits, later ones exactly three. With '.' as
            // separator, "1234.567" is refused for its first group of 4 and "1.23.456" for its
            // second group of 2.
            if (group == 0 || (grouped && group != 3) || (!grouped && group > 3)) return refuse();
            grouped = true;
            group = 0;
        } else {
            return refuse();
        }
    }
    // The last group has no separator after it to trigger the check in the loop, so "1.23" is
    // caught here.
    if (grouped && group != 3) return refuse();
    String fraction;
    if (i < t.size()) {
        // Steps over the decimal separator first; a second one, or a thousands separator in the
        // fraction, is not a digit and is refused.
        for (++i; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9') return refuse();
            fraction += t[i];
        }
    }
    // Catches an empty text, a lone sign and a lone decimal separator.
    if (whole.empty() && fraction.empty()) return refuse();
    // A missing whole part becomes 0, so ",5" is converted as "0,5"; a trailing separator, as in
    // "5,", is dropped.
    plain += whole.empty() ? "0" : whole;
    if (!fraction.empty()) plain += String(1, decimal) + fraction;
    return StrToFloat(plain);
}

void TRxDBCalcEdit::HandleKeyPress(TKeyChar& key) {
    // The thousands separator is typed too (a number field's own check refuses it).
    if (key == static_cast<TKeyChar>(static_cast<unsigned char>(FormatSettings.ThousandSeparator)) &&
        link_.Field() != nullptr) {
        TCustomMaskEdit::HandleKeyPress(key);
        return;
    }
    TDBEdit::HandleKeyPress(key);
}

void TRxDBCalcEdit::DataChange() {
    TField* f = link_.Field();
    // The cases where the format does not apply go to the inherited display. Null is among them,
    // so that it is not turned into a number by AsFloat and formatted as one.
    if (f == nullptr || displayFormat_.empty() || (focused_ && link_.CanModify()) || f->IsNull()) {
        TDBEdit::DataChange();
        return;
    }
    TCustomMaskEdit::SetTextValue(FormatFloat(displayFormat_, f->AsFloat()));
    SetModified(false);
}

// Blank text means null, and a field that is already null is not written again. Otherwise the text
// is converted before the field is touched, so a refused text leaves the value as it was.
void TRxDBCalcEdit::UpdateData() {
    ValidateEdit();
    TField* f = link_.Field();
    if (Trim(Text()).empty()) {
        if (!f->IsNull()) f->Clear();
        return;
    }
    const double v = static_cast<double>(TextToValue(Text()));
    // The field's own value shown in another form (formatted on leaving, plain on entering) is no change.
    if (!f->IsNull() && f->AsFloat() == v) return;
    f->SetAsFloat(v);
}

// ---- TDBMemo ------------------------------------------------------------------------------------
TDBMemo::TDBMemo(TComponent* AOwner) : TDBControlOf<TCustomMemo>(AOwner) {}

void TDBMemo::SetReadOnly(bool v) {
    link_.SetReadOnly(v);
    TCustomMemo::SetReadOnly(v);
}

// A blob shows its full string with or without focus; other fields switch between editable and
// display text as in TDBEdit.
void TDBMemo::DataChange() {
    TField* f = link_.Field();
    TakeMaxLengthFromField(*this, f, fieldMaxLength_);
    String text;
    if (f != nullptr)
        text = f->IsBlob() || (focused_ && link_.CanModify()) ? f->AsString() : f->DisplayText();
    TCustomMemo::SetTextValue(text);
    SetModified(false);
}

void TDBMemo::UpdateData() {
    link_.Field()->SetAsString(Text());
}

void TDBMemo::Change() {
    link_.Modified();
    TCustomMemo::Change();
}

bool TDBMemo::CanModify() const {
    return !ReadOnly() && link_.CanModify();
}

bool TDBMemo::BeginUserEdit() {
    return !ReadOnly() && link_.Edit();
}

void TDBMemo::HandleKeyPress(TKeyChar& key) {
    // Esc reloads the field's value and is not passed to the base class.
    if (key == 27) {
        link_.Reset();
        return;
    }
    TCustomMemo::HandleKeyPress(key);
}

void TDBMemo::DoEnter() {
    // DataChange reads this flag, so it has to be set first.
    focused_ = true;
    DataChange();
    TCustomMemo::DoEnter();
}

// If UpdateRecord throws, the flag stays set and the memo still counts as focused.
void TDBMemo::DoExit() {
    link_.UpdateRecord();
    focused_ = false;
    TWinControl::DoExit();
}

// ---- TDBText ------------------------------------------------------------------------------------
TDBText::TDBText(TComponent* AOwner) : TDBControlOf<TCustomLabel>(AOwner) {}

void TDBText::DataChange() {
    TField* f = link_.Field();
    SetCaption(f ? f->DisplayText() : String());
}

// ---- TDBImage -----------------------------------------------------------------------------------
TDBImage::TDBImage(TComponent* AOwner) : TDBControlOf<TImage>(AOwner) {}

// The old error is cleared before anything else, so PictureError() speaks only of the current
// value. Only EInvalidGraphic is turned into an error text; other exceptions go on to the caller.
void TDBImage::DataChange() {
    pictureError_.clear();
    TField* f = link_.Field();
    const String bytes = f != nullptr && !f->IsNull() ? f->AsString() : String();
    // Data changes that leave the blob as it is end here and save decoding the picture again.
    if (bytes == Graphic().Bytes()) return;
    if (bytes.empty()) {
        ClearGraphic();
        return;
    }
    try {
        LoadGraphic(bytes);
    } catch (const EInvalidGraphic& e) {
        ClearGraphic();
        pictureError_ = e.Message;
    }
}

// ---- TDBCheckBox --------------------------------------------------------------------------------
namespace {
// Without a ';' find returns npos, and substr then gives the whole string.
String FirstValue(const String& values) {
    return values.substr(0, values.find(';'));
}

// Compares the text with the items between semicolons, ignoring case. The loop runs while start is
// at most the size, so an empty last item counts: "S;" has the items "S" and "", and an empty text
// matches the second.
bool MatchesValue(const String& values, const String& text) {
    size_t start = 0;
    while (start <= values.size()) {
        size_t end = values.find(';', start);
        if (end == String::npos) end = values.size();
        if (AnsiSameText(values.substr(start, end - start), text)) return true;
        start = end + 1;
    }
    return false;
}
}  // namespace

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TDBControlOf<TCustomCheckBox>(AOwner) {}

// The checked list is tried first, so a text found in both lists reads as checked. A text in
// neither is treated like null: grayed if allowed, otherwise unchecked.
TCheckBoxState TDBCheckBox::FieldState() const {
    TField* f = link_.Field();
    if (f == nullptr || f->IsNull()) return AllowGrayed() ? cbGrayed : cbUnchecked;
    if (f->DataType() == ftBoolean) return f->AsBoolean() ? cbChecked : cbUnchecked;
    const String text = f->Text();
    if (MatchesValue(ValueChecked, text)) return cbChecked;
    if (MatchesValue(ValueUnchecked, text)) return cbUnchecked;
    return AllowGrayed() ? cbGrayed : cbUnchecked;
}

void TDBCheckBox::DataChange() {
    SetState(FieldState());
}

void TDBCheckBox::UpdateData() {
    TField* f = link_.Field();
    // Grayed is stored as null, the counterpart of how FieldState reads null when AllowGrayed is
    // set.
    if (State() == cbGrayed)
        f->Clear();
    else if (f->DataType() == ftBoolean)
        f->SetAsBoolean(Checked());
    else
        f->SetText(FirstValue(Checked() ? ValueChecked : ValueUnchecked));
}

void TDBCheckBox::Toggle() {
    // Edit state must be granted before the box flips; otherwise the box would show a state that
    // the field cannot take.
    if (!link_.Edit()) return;
    TCustomCheckBox::Toggle();
    link_.Modified();
}

void TDBCheckBox::DoExit() {
    link_.UpdateRecord();
    TWinControl::DoExit();
}

// ---- TDBRadioGroup ------------------------------------------------------------------------------
TDBRadioGroup::TDBRadioGroup(TComponent* AOwner) : TDBControlOf<TCustomRadioGroup>(AOwner) {}

// The fallback to the caption is made item by item. With Values holding just "O" and captions
// "Open" and "Closed", item 0 stands for "O" and item 1 for "Closed". An index beyond both lists
// gives an empty string.
String TDBRadioGroup::ButtonValue(int index) const {
    if (index < values_.Count() && !values_.Get(index).empty()) return values_.Get(index);
    if (index < Items()->Count()) return Items()->Get(index);
    return {};
}

// The value is kept even when no button stands for it; the group then shows no selection, but
// UpdateData would still write that value. The match is exact, case included, and the first
// matching button wins.
void TDBRadioGroup::SetValue(const String& v) {
    value_ = v;
    int found = -1;
    for (int i = 0; i < Items()->Count(); ++i)
        if (ButtonValue(i) == v) {
            found = i;
            break;
        }
    // Makes Click return at once while the index is set by code, so following a record is not
    // taken for a user's choice. TFinally clears the flag even if SetItemIndex throws.
    inSetValue_ = true;
    TFinally reset([this] { inSetValue_ = false; });
    SetItemIndex(found);
}

void TDBRadioGroup::DataChange() {
    TField* f = link_.Field();
    SetValue(f ? f->Text() : String());
}

void TDBRadioGroup::UpdateData() {
    link_.Field()->SetText(value_);
}

// The inherited Click runs before value_ is updated, so code called from it still reads the
// earlier Value().
void TDBRadioGroup::Click() {
    if (inSetValue_) return;
    TCustomRadioGroup::Click();
    if (ItemIndex() >= 0) value_ = ButtonValue(ItemIndex());
    if (link_.Editing()) link_.Modified();
}

void TDBRadioGroup::UserPick(int index) {
    // Picking the selected button again does not put the dataset in edit state, and a refused Edit
    // leaves the selection unchanged.
    if (index == ItemIndex() || !link_.Edit()) return;
    TCustomRadioGroup::UserPick(index);
}

void TDBRadioGroup::DoExit() {
    link_.UpdateRecord();
    TWinControl::DoExit();
}

// ---- TDBComboBox --------------------------------------------------------------------------------
TDBComboBox::TDBComboBox(TComponent* AOwner) : TDBControlOf<TCustomComboBox>(AOwner) {}

void TDBComboBox::DataChange() {
    TField* f = link_.Field();
    const String text = f ? f->Text() : String();
    // A drop-down list can show only its own items, so a text missing from them gives index -1 and
    // no selection; the other styles show the text as it is.
    if (Style() == csDropDownList)
        SetItemIndex(Items()->IndexOf(text));
    else
        TCustomComboBox::SetTextValue(text);
}

void TDBComboBox::UpdateData() {
    link_.Field()->SetText(Text());
}

void TDBComboBox::Change() {
    link_.Modified();
    TCustomComboBox::Change();
}

// Marks the link as Change does, so a choice made by click is also written when the control is
// left.
void TDBComboBox::Click() {
    TCustomComboBox::Click();
    link_.Modified();
}

bool TDBComboBox::BeginUserEdit() {
    // ReadOnly is kept only in the link here, so there is no second flag to test as in TDBEdit.
    return link_.Edit();
}

void TDBComboBox::DoExit() {
    link_.UpdateRecord();
    TWinControl::DoExit();
}

// ---- TDBLookupControl ---------------------------------------------------------------------------
TDBLookupControl::TDBLookupControl(TComponent* AOwner)
    : TDBControlOf<TCustomControl>(AOwner), keyValue_(Null) {
    SetTabStop(true);
    SetColor(clWindow);
}

void TDBLookupControl::SetListSource(TDataSource* ds) {
    listSource_ = ds;
}

// A closed list dataset is reported as none, so callers need a single null test before reading
// rows.
TDataSet* TDBLookupControl::ListDataSet() const {
    TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
}

String TDBLookupControl::ShownField() const {
    return ListField.substr(0, ListField.find(';'));
}

// Changes only what the control shows and announces it; the field is not written. UserPick does
// that.
void TDBLookupControl::SetKeyValue(const Variant& v) {
    keyValue_ = v;
    Changed("KeyValue");
}

void TDBLookupControl::DataChange() {
    TField* f = link_.Field();
    SetKeyValue(f ? f->Value() : Variant(Null));
}

// Scans the rows from the start on each call and returns the text of the first matching key, so
// the cost grows with the list. A null or empty key shows nothing, even if a row has a null key.
String TDBLookupControl::GetText() const {
    TDataSet* ds = ListDataSet();
    if (ds == nullptr || keyValue_.IsNull() || keyValue_.IsEmpty() || KeyField.empty()) return {};
    // Looks the row up without moving the list dataset.
    TField* key = ds->FieldByName(KeyField);
    TField* shown = ds->FieldByName(ShownField());
    for (int i = 0; i < ds->RecordCount(); ++i)
        if (ds->ValueAt(i, key) == keyValue_) return VarToStr(ds->ValueAt(i, shown));
    return {};
}

int TDBLookupComboBox::UserItemCount() const {
    TDataSet* ds = ListDataSet();
    return ds ? ds->RecordCount() : 0;
}

// The index is not checked against the row count; callers keep it below UserItemCount().
String TDBLookupComboBox::UserItemText(int index) const {
    TDataSet* ds = ListDataSet();
    return ds ? VarToStr(ds->ValueAt(index, ds->FieldByName(ShownField()))) : String();
}

// Without a bound field the key is just kept in the control. With one, it is stored right away
// instead of on leaving the control. Click and OnCloseUp run only after the value is in place, and
// not at all if the index is out of range or Edit is refused.
void TDBLookupComboBox::UserPick(int index) {
    TDataSet* ds = ListDataSet();
    if (ds == nullptr || index < 0 || index >= ds->RecordCount()) return;
    const Variant key = ds->ValueAt(index, ds->FieldByName(KeyField));
    if (link_.Field() == nullptr) {
        SetKeyValue(key);
    } else {
        if (!link_.Edit()) return;
        link_.Field()->SetValue(key);  // the field shows it back through the data link
    }
    Click();
    if (OnCloseUp) OnCloseUp(this);
}

void TDBLookupComboBox::HandleKeyDown(Word& key, TShiftState shift) {
    const int count = UserItemCount();
    if ((key != VK_DOWN && key != VK_UP) || count == 0) return;
    int current = -1;
    for (int i = 0; i < count && current < 0; ++i) {
        TDataSet* ds = ListDataSet();
        if (ds->ValueAt(i, ds->FieldByName(KeyField)) == keyValue_) current = i;
    }
    // The step is clamped, not wrapped. Among 5 rows, Down on row 4 gives 5, cut back to 4, and
    // nothing is picked. If no row has the current key, current is -1 and both arrows lead to row
    // 0.
    int next = current + (key == VK_DOWN ? 1 : -1);
    if (next < 0) next = 0;
    if (next >= count) next = count - 1;
    if (next != current) UserPick(next);
}

void TDBLookupComboBox::HandleKeyPress(TKeyChar& key) {
    // A letter picks the next row whose shown text starts with it.
    if (key < 32) return;
    // Both sides are upper-cased, so case does not matter, and the prefix length is that of the
    // converted character. The scan starts at row 0 for each key, so a letter leads to the first
    // row that matches it.
    const String typed = ui_text::Upper(ui_text::FromChar(key));
    for (int i = 0; i < UserItemCount(); ++i)
        if (ui_text::Upper(UserItemText(i)).compare(0, typed.size(), typed) == 0) {
            UserPick(i);
            return;
        }
}

// ---- TDBNavigator -------------------------------------------------------------------------------
TDBNavigator::TDBNavigator(TComponent* AOwner) : TCustomPanel(AOwner) {}

// Detaches the link while the navigator is still whole, before its members are destroyed.
TDBNavigator::~TDBNavigator() {
    link_.SetDataSource(nullptr);
}

// Moving and refreshing are barred during an edit or insert, the only time Post and Cancel are
// offered. Insert depends on CanModify alone and stays enabled during an edit. Delete and Edit
// also need a record to act on.
bool TDBNavigator::ButtonEnabled(TNavigateBtn b) const {
    TDataSet* ds = link_.DataSet();
    if (!Enabled() || ds == nullptr || !ds->Active()) return false;
    const bool editing = ds->State() == dsEdit || ds->State() == dsInsert;
    const bool canModify = ds->CanModify();
    switch (b) {
        case nbFirst:
        case nbPrior:
            return !ds->Bof() && !editing;
        case nbNext:
        case nbLast:
            return !ds->Eof() && !editing;
        case nbInsert:
            return canModify;
        case nbDelete:
            return canModify && !ds->IsEmpty();
        case nbEdit:
            return canModify && !editing && !ds->IsEmpty();
        case nbPost:
        case nbCancel:
            return editing;
        case nbRefresh:
            return !editing;
    }
    return false;
}

// Does not consult ButtonEnabled, so code calling this directly must check it first. An exception
// from BeforeAction or from the dataset skips the rest, OnClick included.
void TDBNavigator::BtnClick(TNavigateBtn b) {
    TDataSet* ds = link_.DataSet();
    if (ds == nullptr) return;
    if (BeforeAction) BeforeAction(this, b);
    switch (b) {
        case nbFirst:
            ds->First();
            break;
        case nbPrior:
            ds->Prior();
            break;
        case nbNext:
            ds->Next();
            break;
        case nbLast:
            ds->Last();
            break;
        case nbInsert:
            ds->Insert();
            break;
        case nbEdit:
            ds->Edit();
            break;
        case nbPost:
            ds->Post();
            break;
        case nbCancel:
            ds->Cancel();
            break;
        case nbRefresh:
            ds->Refresh();
            break;
        case nbDelete:
            // With ConfirmDelete off, the short-circuit means no dialog is shown. Cancelling the
            // dialog skips only the deletion; OnClick below still runs.
            if (!ConfirmDelete || MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0) != mrCancel)
                ds->Delete();
            break;
    }
    if (OnClick) OnClick(this, b);
}
