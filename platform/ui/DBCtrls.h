// Data-aware controls: each shows one field of the current record of a data source and follows the
// dataset's scrolling and state. Typing (or picking) puts the dataset in edit state and marks the
// control modified; leaving the control (the focus moving on, or the form clearing its focus) writes
// its text into the field. When the field refuses the value (a validation, a conversion error, a
// silent abort) the exception propagates from the focus change and the control keeps the focus and
// its text. Esc gives the field's value back.
#pragma once

#include <type_traits>

#include "db/DB.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

// The data source / field pair of a data-aware control (DataSource, DataField, Field, ReadOnly).
class TDBFieldBinding {
  public:
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
    const String& DataField() const { return link_.FieldName(); }
    void SetDataField(const String& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }
    TFieldDataLink& DataLink() { return link_; }

  protected:
    TFieldDataLink link_;
};

// The behaviour every data-aware control shares, mixed into each one (as TcxDBEditOf does for the
// grid pack's editors): the DataSource / DataField binding, the link's data and active changes
// showing the field (DataChange), the link's write-back (UpdateData), the focus the link asks for
// (windowed controls), and the link let go when the control goes.
template <class Base>
class TDBControlOf : public Base, public TDBFieldBinding {
  public:
    explicit TDBControlOf(TComponent* AOwner) : Base(AOwner) {
        link_.SetControl(this);
        link_.OnDataChange = [this](TObject*) { DataChange(); };
        link_.OnActiveChange = [this](TObject*) { DataChange(); };
        link_.OnUpdateData = [this](TObject*) { UpdateData(); };
        if constexpr (std::is_base_of_v<TWinControl, Base>)
            link_.OnFocusControl = [this](TField*, bool& focused) {
                if (this->CanFocus()) {
                    this->SetFocus();
                    focused = true;
                }
            };
    }
    ~TDBControlOf() override {
        link_.OnDataChange = nullptr;
        link_.OnUpdateData = nullptr;
        link_.OnEditingChange = nullptr;
        link_.OnActiveChange = nullptr;
        link_.OnFocusControl = nullptr;
        link_.SetDataSource(nullptr);
    }

  protected:
    // Shows the field's value (or nothing without a field).
    virtual void DataChange() {}
    // Writes the control's value into the field.
    virtual void UpdateData() {}
};

// Whether a typed character suits the field (digits and signs for numbers); others beep.
bool IsValidFieldChar(const TField* field, TKeyChar ch);

// The most characters an edit or memo bound to the field takes: a string field's size (0: no limit).
// An edit or memo whose own MaxLength is not set takes it from its field, as the original's
// data-aware edits do, so that nothing typed is lost when the record is saved.
int FieldMaxLength(const TField* field);
void TakeMaxLengthFromField(TCustomEdit& edit, const TField* field, int& taken);

class TDBEdit : public TDBControlOf<TCustomMaskEdit> {
    TORVA_CLASS(TDBEdit, TCustomMaskEdit)
  public:
    explicit TDBEdit(TComponent* AOwner);
    void SetReadOnly(bool v) override;

  protected:
    void Change() override;
    bool CanModify() const override;
    bool BeginUserEdit() override;
    void HandleKeyPress(TKeyChar& key) override;
    void DoEnter() override;
    void DoExit() override;

  protected:
    void DataChange() override;
    void UpdateData() override;
    bool focused_ = false;
    int fieldMaxLength_ = 0;  // the MaxLength taken from the field, 0 when none
};

// RxLib's data-aware currency edit: a number field shown through DisplayFormat (FormatFloat) while
// the control has no focus, its plain edit text while it has. The text written back may carry the
// thousands separators of a formatted value (shown, or written into the control by code): with the
// Brazilian settings "45.000,00" reads as 45000. A separator out of its place ("45.5") is refused
// with EConvertError, as any text that is not a number; an empty text clears the field.
class TRxDBCalcEdit : public TDBEdit {
    TORVA_CLASS(TRxDBCalcEdit, TDBEdit)
  public:
    explicit TRxDBCalcEdit(TComponent* AOwner);
    const String& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const String& v);
    // The number a text stands for under FormatSettings: an optional sign, digits with thousands
    // separators between groups of three (or none), an optional decimal part.
    static Extended TextToValue(const String& text);

  protected:
    void HandleKeyPress(TKeyChar& key) override;
    void DataChange() override;
    void UpdateData() override;

  private:
    String displayFormat_;
};

class TDBMemo : public TDBControlOf<TCustomMemo> {
    TORVA_CLASS(TDBMemo, TCustomMemo)
  public:
    explicit TDBMemo(TComponent* AOwner);
    void SetReadOnly(bool v) override;

  protected:
    void Change() override;
    bool CanModify() const override;
    bool BeginUserEdit() override;
    void HandleKeyPress(TKeyChar& key) override;
    void DoEnter() override;
    void DoExit() override;

  private:
    void DataChange() override;
    void UpdateData() override;
    bool focused_ = false;
    int fieldMaxLength_ = 0;
};

// A label showing the field's display text.
class TDBText : public TDBControlOf<TCustomLabel> {
    TORVA_CLASS(TDBText, TCustomLabel)
  public:
    explicit TDBText(TComponent* AOwner);

  protected:
    void DataChange() override;
};

// An image on a blob field holding a JPEG: the picture follows the record (none for a null or empty
// field). A blob that is not a readable JPEG shows no picture and keeps the reason in
// PictureError(), so a damaged picture never stops the record from showing.
class TDBImage : public TDBControlOf<TImage> {
    TORVA_CLASS(TDBImage, TImage)
  public:
    explicit TDBImage(TComponent* AOwner);
    const String& PictureError() const { return pictureError_; }

  protected:
    void DataChange() override;

  private:
    String pictureError_;
};

// A check box on a field: checked when the field equals ValueChecked (Boolean fields: true), grayed
// for null when AllowGrayed. Following the record runs OnClick, as in the original.
class TDBCheckBox : public TDBControlOf<TCustomCheckBox> {
    TORVA_CLASS(TDBCheckBox, TCustomCheckBox)
  public:
    explicit TDBCheckBox(TComponent* AOwner);
    // "S" or "S;Sim": the first value is written, any of them reads as checked.
    String ValueChecked = "True";
    String ValueUnchecked = "False";
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }
    void Toggle() override;

  protected:
    void DoExit() override;

  private:
    void DataChange() override;
    void UpdateData() override;
    TCheckBoxState FieldState() const;
};

// A radio group on a field: Values (or the captions when Values is empty) are the field values of
// the items. Following the record does not run OnClick; the user's choice does.
class TDBRadioGroup : public TDBControlOf<TCustomRadioGroup> {
    TORVA_CLASS(TDBRadioGroup, TCustomRadioGroup)
  public:
    explicit TDBRadioGroup(TComponent* AOwner);
    TStrings* Values() const { return &values_; }
    const String& Value() const { return value_; }
    void SetValue(const String& v);
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }
    void Click() override;
    void UserPick(int index) override;

  protected:
    void DoExit() override;

  private:
    void DataChange() override;
    void UpdateData() override;
    String ButtonValue(int index) const;
    mutable TStringList values_;  // the control's own list, handed out as TStrings*
    String value_;
    bool inSetValue_ = false;
};

class TDBComboBox : public TDBControlOf<TCustomComboBox> {
    TORVA_CLASS(TDBComboBox, TCustomComboBox)
  public:
    explicit TDBComboBox(TComponent* AOwner);
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }
    void Click() override;

  protected:
    void Change() override;
    bool BeginUserEdit() override;
    void DoExit() override;

  private:
    void DataChange() override;
    void UpdateData() override;
};

// A combo box whose list comes from another dataset (ListSource): the row whose KeyField equals the
// field's value is shown by its ListField; picking a row writes its key into the field at once.
class TDBLookupControl : public TDBControlOf<TCustomControl> {
    TORVA_CLASS(TDBLookupControl, TCustomControl)
  public:
    explicit TDBLookupControl(TComponent* AOwner);
    TDataSource* ListSource() const { return listSource_; }
    void SetListSource(TDataSource* ds);
    String KeyField;
    String ListField;  // "NOME" or "NOME;CODIGO": the first is shown
    Variant KeyValue() const { return keyValue_; }
    void SetKeyValue(const Variant& v);
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }

  protected:
    String GetText() const override;
    TDataSet* ListDataSet() const;
    String ShownField() const;
    void DataChange() override;
    Variant keyValue_;
    TComponentRef<TDataSource> listSource_;
};

class TDBLookupComboBox : public TDBLookupControl, public TUserPickable {
    TORVA_CLASS(TDBLookupComboBox, TDBLookupControl)
  public:
    using TDBLookupControl::TDBLookupControl;
    int UserItemCount() const override;
    String UserItemText(int index) const override;
    void UserPick(int index) override;
    TNotifyEvent OnCloseUp;

  protected:
    void HandleKeyDown(Word& key, TShiftState shift) override;
    void HandleKeyPress(TKeyChar& key) override;
};

enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};
using TNavClickEvent = std::function<void(TObject* Sender, TNavigateBtn Button)>;

// The record navigator. Its buttons act on the dataset (delete asks "Delete record?" when
// ConfirmDelete); BeforeAction may stop a button with Abort.
class TDBNavigator : public TCustomPanel {
    TORVA_CLASS(TDBNavigator, TCustomPanel)
  public:
    explicit TDBNavigator(TComponent* AOwner);
    ~TDBNavigator() override;
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
    // Bits of (1 << TNavigateBtn); all by default.
    unsigned VisibleButtons = 0x3FF;
    bool ButtonVisible(TNavigateBtn b) const { return (VisibleButtons & (1u << b)) != 0; }
    bool ConfirmDelete = true;
    // Whether the button is enabled now (by the dataset's state and position).
    bool ButtonEnabled(TNavigateBtn b) const;
    // Acts as the button (what a click on it does).
    void BtnClick(TNavigateBtn b);
    TNavClickEvent BeforeAction;
    TNavClickEvent OnClick;

  private:
    TDataLink link_;
};
