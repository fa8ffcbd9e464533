// The grid pack's data-aware editors: the value follows the field of the data source
// (DataBinding.DataSource / DataField); a user's change puts the dataset in edit state and is
// written into the field when it is posted (a pick at once, typed text when the editor is left or
// Enter is pressed). A field that refuses the value raises there and the editor keeps the focus.
#pragma once

#include "db/DB.h"
#include "ui/DBCtrls.h"
#include "ui/cxEdits.h"

// The DataBinding of a grid-pack editor, mixed into each data-aware editor.
template <class Base>
class TcxDBEditOf : public Base, public TDBFieldBinding {
  public:
    explicit TcxDBEditOf(TComponent* AOwner) : Base(AOwner) {
        link_.SetControl(this);
        link_.OnDataChange = [this](TObject*) { DataChange(); };
        link_.OnActiveChange = [this](TObject*) { DataChange(); };
        link_.OnUpdateData = [this](TObject*) { UpdateData(); };
        link_.OnFocusControl = [this](TField*, bool& focused) {
            if (this->CanFocus()) {
                this->SetFocus();
                focused = true;
            }
        };
    }
    ~TcxDBEditOf() override {
        link_.OnDataChange = nullptr;
        link_.OnActiveChange = nullptr;
        link_.OnUpdateData = nullptr;
        link_.OnFocusControl = nullptr;
        link_.SetDataSource(nullptr);
    }
    TDBFieldBinding& DataBinding() { return *this; }

  protected:
    bool CanModify() const override { return Base::CanModify() && link_.CanModify(); }
    bool BeginUserEdit() override { return Base::CanModify() && link_.Edit(); }
    void ValuePosted() override {
        link_.Modified();
        link_.UpdateRecord();
    }
    void DataChange() {
        TField* f = link_.Field();
        this->ShowValue(f ? f->Value() : Variant(Null));
    }
    void UpdateData() {
        TField* f = link_.Field();
        const Variant v = this->EditValue();
        if (v.IsString())
            f->SetText(v.AsString());
        else
            f->SetValue(v);
    }
};

class TcxDBTextEdit : public TcxDBEditOf<TcxCustomTextEdit> {
    TORVA_CLASS(TcxDBTextEdit, TcxCustomTextEdit)
  public:
    using TcxDBEditOf<TcxCustomTextEdit>::TcxDBEditOf;
};

class TcxDBDateEdit : public TcxDBEditOf<TcxCustomDateEdit> {
    TORVA_CLASS(TcxDBDateEdit, TcxCustomDateEdit)
  public:
    using TcxDBEditOf<TcxCustomDateEdit>::TcxDBEditOf;
};

class TcxDBTimeEdit : public TcxDBEditOf<TcxCustomTimeEdit> {
    TORVA_CLASS(TcxDBTimeEdit, TcxCustomTimeEdit)
  public:
    using TcxDBEditOf<TcxCustomTimeEdit>::TcxDBEditOf;
};

class TcxDBCheckBox : public TcxDBEditOf<TcxCustomCheckBox> {
    TORVA_CLASS(TcxDBCheckBox, TcxCustomCheckBox)
  public:
    using TcxDBEditOf<TcxCustomCheckBox>::TcxDBEditOf;
};

class TcxDBRadioGroup : public TcxDBEditOf<TcxCustomRadioGroup> {
    TORVA_CLASS(TcxDBRadioGroup, TcxCustomRadioGroup)
  public:
    using TcxDBEditOf<TcxCustomRadioGroup>::TcxDBEditOf;
};
