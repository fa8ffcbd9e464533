// The grid pack's editors as the system uses them: text, date, time, check box and radio group
// editors (TcxTextEdit, TcxDateEdit, TcxTimeEdit, TcxCheckBox, TcxRadioGroup). Their value is
// EditValue (a Variant: Null when empty); Properties holds the options and the change events.
// The data-aware ones (TcxDB...) are in cxDBEdits.h.
#pragma once

#include "rtl/Variants.h"
#include "ui/StdCtrls.h"

class TcxControl : public TCustomControl {
    TORVA_CLASS(TcxControl, TCustomControl)
  public:
    using TCustomControl::TCustomControl;
};

// Options and events shared by the editors (Properties.ReadOnly, Properties.OnChange ...).
struct TcxCustomEditProperties {
    bool ReadOnly = false;
    TNotifyEvent OnChange;            // the value changed (typing or code)
    TNotifyEvent OnEditValueChanged;  // the value changed and was posted (leaving or picking)
    std::function<void(TObject* Sender, Variant& DisplayValue, String& ErrorText, bool& Error)> OnValidate;
};

class TcxCustomEdit : public TcxControl {
    TORVA_CLASS(TcxCustomEdit, TcxControl)
  public:
    explicit TcxCustomEdit(TComponent* AOwner);

    // The value; setting it from code shows it and runs Properties.OnChange and OnEditValueChanged.
    Variant EditValue() const { return value_; }
    void SetEditValue(const Variant& v);
    bool ReadOnly() const { return properties_.ReadOnly; }
    void SetReadOnly(bool v) {
        properties_.ReadOnly = v;
        Changed("ReadOnly");
    }
    TcxCustomEditProperties& Properties() { return properties_; }
    // Style.Color is the control's colour.
    TColor StyleColor() const { return Color(); }
    void SetStyleColor(TColor c) { SetColor(c); }
    bool ModifiedAfterEnter() const { return modifiedAfterEnter_; }

    // The text the user sees and types.
    String EditText() const { return editText_; }
    // Focused again with its form (no enter runs), the editor selects its text as when entered.
    void FocusRegained() { selectAll_ = true; }

  protected:
    String GetText() const override { return editText_; }
    void SetTextValue(const String& v) override;
    void DoEnter() override;
    void DoExit() override;
    void HandleKeyPress(TKeyChar& key) override;
    void HandleKeyDown(Word& key, TShiftState shift) override;
    // Value <-> text of the editor kind.
    virtual String FormatValue(const Variant& v) const { return VarToStr(v); }
    // Raises EConvertError for text that is not a value of the kind.
    virtual Variant ParseText(const String& text) const { return text.empty() ? Null : Variant(text); }
    virtual bool CanModify() const { return !properties_.ReadOnly; }
    // A user edit is about to start (data-aware editors put their dataset in edit state).
    virtual bool BeginUserEdit() { return CanModify(); }
    // Stores a value given by the user (typed and posted, or picked).
    void UserSetValue(const Variant& v);
    // Writes the typed text as the value (leaving the editor, Enter); raises for bad text.
    void PostEditText();
    virtual void ValueChanged();  // runs OnChange / OnEditValueChanged
    // After a user's value is stored (typed and posted, or picked): data-aware editors write it.
    virtual void ValuePosted() {}
    // Shows a value without the change events (data-aware editors following their field).
    void ShowValue(const Variant& v);
    virtual void AfterShowValue() {}
    // After a value is stored and its change events have run (code, a user's value).
    virtual void AfterValueStored() {}

    Variant value_;
    String editText_;
    bool typing_ = false;
    bool selectAll_ = false;
    bool modifiedAfterEnter_ = false;

  private:
    TcxCustomEditProperties properties_;
};

class TcxCustomTextEdit : public TcxCustomEdit {
    TORVA_CLASS(TcxCustomTextEdit, TcxCustomEdit)
  public:
    explicit TcxCustomTextEdit(TComponent* AOwner) : TcxCustomEdit(AOwner) { SetColor(clWindow); }
    int MaxLength = 0;
    TEditCharCase CharCase = ecNormal;
};

class TcxTextEdit : public TcxCustomTextEdit {
    TORVA_CLASS(TcxTextEdit, TcxCustomTextEdit)
  public:
    using TcxCustomTextEdit::TcxCustomTextEdit;
};

class TcxCustomMaskEdit : public TcxCustomTextEdit {
    TORVA_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
  public:
    using TcxCustomTextEdit::TcxCustomTextEdit;
};

class TcxMaskEdit : public TcxCustomMaskEdit {
    TORVA_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
  public:
    using TcxCustomMaskEdit::TcxCustomMaskEdit;
};

class TcxCustomDropDownEdit : public TcxCustomMaskEdit {
    TORVA_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)
  public:
    using TcxCustomMaskEdit::TcxCustomMaskEdit;
};

class TcxCustomPopupEdit : public TcxCustomDropDownEdit {
    TORVA_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
  public:
    using TcxCustomDropDownEdit::TcxCustomDropDownEdit;
};

// The grid pack's empty date.
constexpr double NullDate = -700000.0;

// A date editor: Date is NullDate when empty (EditValue Null). Typed text is read with the regional
// short date format when the editor is left; text that is not a date raises EConvertError there and
// the focus stays.
class TcxCustomDateEdit : public TcxCustomPopupEdit {
    TORVA_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
  public:
    using TcxCustomPopupEdit::TcxCustomPopupEdit;
    TDateTime Date() const;
    void SetDate(TDateTime d);
    bool ShowTime = false;

  protected:
    String FormatValue(const Variant& v) const override;
    Variant ParseText(const String& text) const override;
};

class TcxDateEdit : public TcxCustomDateEdit {
    TORVA_CLASS(TcxDateEdit, TcxCustomDateEdit)
  public:
    using TcxCustomDateEdit::TcxCustomDateEdit;
};

enum TcxTimeEditTimeFormat { tfHourMin, tfHourMinSec, tfHour };

// A time editor: Time is the fraction of a day (0 when empty).
class TcxCustomTimeEdit : public TcxCustomMaskEdit {
    TORVA_CLASS(TcxCustomTimeEdit, TcxCustomMaskEdit)
  public:
    using TcxCustomMaskEdit::TcxCustomMaskEdit;
    TDateTime Time() const;
    void SetTime(TDateTime t);
    TcxTimeEditTimeFormat TimeFormat = tfHourMinSec;

  protected:
    String FormatValue(const Variant& v) const override;
    Variant ParseText(const String& text) const override;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
    TORVA_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
  public:
    using TcxCustomTimeEdit::TcxCustomTimeEdit;
};

// A check box editor. EditValue is ValueChecked / ValueUnchecked (true / false by default), Null
// for the grayed state. The user's click toggles it (Properties.OnChange). OnClick runs whenever
// its state changes, by the user, by code or (data-aware) by its field, once the value is stored.
class TcxCustomCheckBox : public TcxCustomEdit, public TUserCheckable {
    TORVA_CLASS(TcxCustomCheckBox, TcxCustomEdit)
  public:
    explicit TcxCustomCheckBox(TComponent* AOwner);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState s);
    Variant ValueChecked = true;
    Variant ValueUnchecked = false;
    bool AllowGrayed = false;
    void UserClick() override;
    bool UserChecked() const override { return Checked(); }
    void UserSetChecked(bool checked) override {
        for (int i = 0; i < 3 && Checked() != checked; ++i) UserClick();
    }

  protected:
    void ValueChanged() override;
    void AfterShowValue() override {
        state_ = StateOf(value_);
        ClickOnStateChange();
    }
    void AfterValueStored() override { ClickOnStateChange(); }
    void ClickOnStateChange();
    void HandleKeyPress(TKeyChar& key) override;
    void DoExit() override { TWinControl::DoExit(); }
    TCheckBoxState StateOf(const Variant& v) const;
    Variant ValueOf(TCheckBoxState s) const;
    TCheckBoxState state_ = cbUnchecked;
    TCheckBoxState clickedState_ = cbUnchecked;  // the state OnClick last ran for
};

class TcxCheckBox : public TcxCustomCheckBox {
    TORVA_CLASS(TcxCheckBox, TcxCustomCheckBox)
  public:
    using TcxCustomCheckBox::TcxCustomCheckBox;
};

struct TcxRadioGroupItem {
    String Caption;
    Variant Value;  // Empty: the item's index is the value
};

// A radio group editor: Items with captions and values; ItemIndex; EditValue is the chosen item's
// Value (its index when it has none), Null with nothing chosen.
class TcxCustomButtonGroup : public TcxCustomEdit {
    TORVA_CLASS(TcxCustomButtonGroup, TcxCustomEdit)
  public:
    using TcxCustomEdit::TcxCustomEdit;
};

class TcxCustomRadioGroup : public TcxCustomButtonGroup, public TUserPickable {
    TORVA_CLASS(TcxCustomRadioGroup, TcxCustomButtonGroup)
  public:
    explicit TcxCustomRadioGroup(TComponent* AOwner) : TcxCustomButtonGroup(AOwner) { SetTabStop(true); }
    std::vector<TcxRadioGroupItem>& Items() { return items_; }
    void AddItem(const String& caption, const Variant& value = Variant());
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Columns = 1;

    int UserItemCount() const override { return static_cast<int>(items_.size()); }
    String UserItemText(int index) const override { return items_.at(static_cast<size_t>(index)).Caption; }
    void UserPick(int index) override;

  protected:
    String FormatValue(const Variant& v) const override;
    void HandleKeyDown(Word& key, TShiftState shift) override;
    void HandleKeyPress(TKeyChar&) override {}
    void DoExit() override { TWinControl::DoExit(); }
    bool WantsKey(Word key, TShiftState) const override { return key >= VK_LEFT && key <= VK_DOWN; }
    Variant ItemValue(int index) const;
    std::vector<TcxRadioGroupItem> items_;
};

class TcxRadioGroup : public TcxCustomRadioGroup {
    TORVA_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
  public:
    using TcxCustomRadioGroup::TcxCustomRadioGroup;
};
