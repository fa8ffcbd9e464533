// Data-aware controls: each shows one field of the current record of a data source and follows the
// dataset's scrolling and state. Typing (or picking) puts the dataset in edit state and marks the
// control modified; leaving the control (the focus moving on, or the form clearing its focus) writes
// its text into the field. When the field refuses the value (a validation, a conversion error, a
// silent abort) the exception propagates from the focus change and the control keeps the focus and
// its text. Esc gives the field's value back.
#pragma once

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

// Whether a typed character suits the field (digits and signs for numbers); others beep.
bool IsValidFieldChar(const TField* field, TKeyChar ch);

class TDBEdit : public TCustomMaskEdit, public TDBFieldBinding {
    TORVA_CLASS(TDBEdit, TCustomMaskEdit)
  public:
    explicit TDBEdit(TComponent* AOwner);
    ~TDBEdit() override;
    void SetReadOnly(bool v) override;

  protected:
    void Change() override;
    bool CanModify() const override;
    bool BeginUserEdit() override;
    void HandleKeyPress(TKeyChar& key) override;
    void DoEnter() override;
    void DoExit() override;

  private:
    void DataChange();
    void UpdateData();
    bool focused_ = false;
};

class TDBMemo : public TCustomMemo, public TDBFieldBinding {
    TORVA_CLASS(TDBMemo, TCustomMemo)
  public:
    explicit TDBMemo(TComponent* AOwner);
    ~TDBMemo() override;
    void SetReadOnly(bool v) override;

  protected:
    void Change() override;
    bool CanModify() const override;
    bool BeginUserEdit() override;
    void HandleKeyPress(TKeyChar& key) override;
    void DoEnter() override;
    void DoExit() override;

  private:
    void DataChange();
    void UpdateData();
    bool focused_ = false;
};

// A label showing the field's display text.
class TDBText : public TCustomLabel, public TDBFieldBinding {
    TORVA_CLASS(TDBText, TCustomLabel)
  public:
    explicit TDBText(TComponent* AOwner);
    ~TDBText() override;
};

// A check box on a field: checked when the field equals ValueChecked (Boolean fields: true), grayed
// for null when AllowGrayed. Following the record runs OnClick, as in the original.
class TDBCheckBox : public TCustomCheckBox, public TDBFieldBinding {
    TORVA_CLASS(TDBCheckBox, TCustomCheckBox)
  public:
    explicit TDBCheckBox(TComponent* AOwner);
    ~TDBCheckBox() override;
    // "S" or "S;Sim": the first value is written, any of them reads as checked.
    String ValueChecked = "True";
    String ValueUnchecked = "False";
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }
    void Toggle() override;

  protected:
    void DoExit() override;

  private:
    void DataChange();
    void UpdateData();
    TCheckBoxState FieldState() const;
};

// A radio group on a field: Values (or the captions when Values is empty) are the field values of
// the items. Following the record does not run OnClick; the user's choice does.
class TDBRadioGroup : public TCustomRadioGroup, public TDBFieldBinding {
    TORVA_CLASS(TDBRadioGroup, TCustomRadioGroup)
  public:
    explicit TDBRadioGroup(TComponent* AOwner);
    ~TDBRadioGroup() override;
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
    void DataChange();
    void UpdateData();
    String ButtonValue(int index) const;
    mutable TStringList values_;  // the control's own list, handed out as TStrings*
    String value_;
    bool inSetValue_ = false;
};

class TDBComboBox : public TCustomComboBox, public TDBFieldBinding {
    TORVA_CLASS(TDBComboBox, TCustomComboBox)
  public:
    explicit TDBComboBox(TComponent* AOwner);
    ~TDBComboBox() override;
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }
    void Click() override;

  protected:
    void Change() override;
    bool BeginUserEdit() override;
    void DoExit() override;

  private:
    void DataChange();
    void UpdateData();
};

// A combo box whose list comes from another dataset (ListSource): the row whose KeyField equals the
// field's value is shown by its ListField; picking a row writes its key into the field at once.
class TDBLookupControl : public TCustomControl, public TDBFieldBinding {
    TORVA_CLASS(TDBLookupControl, TCustomControl)
  public:
    explicit TDBLookupControl(TComponent* AOwner);
    ~TDBLookupControl() override;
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
    void DataChange();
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
