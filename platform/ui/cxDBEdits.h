// The grid pack's data-aware editors: the value follows the field of the data source
// (DataBinding.DataSource / DataField); a user's change puts the dataset in edit state and is
// written into the field when it is posted (a pick at once, typed text when the editor is left or
// Enter is pressed). A field that refuses the value raises there and the editor keeps the focus.
#pragma once

#include "db/DB.h"
#include "ui/DBCtrls.h"
#include "ui/cxEdits.h"

// The DataBinding of a grid-pack editor, mixed into each data-aware editor on top of the data-aware
// controls' own mixin (binding, link handlers, focus, release).
template <class Base>
class TcxDBEditOf : public TDBControlOf<Base> {
  public:
    using TDBControlOf<Base>::TDBControlOf;
    TDBFieldBinding& DataBinding() { return *this; }

  protected:
    bool CanModify() const override { return Base::CanModify() && this->link_.CanModify(); }
    bool BeginUserEdit() override { return Base::CanModify() && this->link_.Edit(); }
    void ValuePosted() override {
        this->link_.Modified();
        this->link_.UpdateRecord();
    }
    void DataChange() override {
        TField* f = this->link_.Field();
        this->ShowValue(f ? f->Value() : Variant(Null));
    }
    void UpdateData() override {
        TField* f = this->link_.Field();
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
