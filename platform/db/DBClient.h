// TClientDataSet: an in-memory dataset whose fields are defined in code.
//
//   auto* cds = New<TClientDataSet>(form);
//   cds->FieldDefs().Add("Cep", ftString, 9);
//   cds->FieldDefs().Add("Numero", ftInteger);
//   cds->CreateDataSet();                       // opens it, empty
//   cds->Append(); cds->FieldByName("Cep")->SetAsString("01001-000"); cds->Post();
//   cds->SetIndexFieldNames("Cep");             // rows kept in that order
//
// Fields created in code (SetDataSet(cds)) are used as they are; FieldDefs are taken from them when
// none were added. As in the original, the rows live while the dataset is open: Close drops them,
// and Open without CreateDataSet raises "Missing data provider or data packet".
#pragma once

#include "db/DB.h"

class TClientDataSet : public TDataSet {
    TORVA_CLASS(TClientDataSet, TDataSet)
  public:
    explicit TClientDataSet(TComponent* AOwner = nullptr);
    ~TClientDataSet() override;

    // Opens the dataset empty with the fields of FieldDefs (or of the fields created in code).
    void CreateDataSet();
    // Removes every row (the dataset stays open).
    void EmptyDataSet();
    // Sort order: field names separated by ';'. Rows stay in that order as they are posted.
    const String& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const String& names);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool LogChanges() const { return false; }

  protected:
    void InternalOpen(TPackedRows& rows) override;
    void InternalClose() override;
    bool GetCanModify() const override { return !readOnly_; }
    void FieldsCreated() override { ResolveIndex(); }

  private:
    void ResolveIndex();
    String indexFieldNames_;
    bool readOnly_ = false;
    bool creating_ = false;
};
