/*
 * Keeps a dataset purely in memory: CreateDataSet opens it with no rows, taking columns from the
 * field definitions or, failing those, from the data fields. Index field names become the sort
 * fields.
 */
#include "db/DBClient.h"

TClientDataSet::TClientDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::CreateDataSet() {
    CheckInactive();
    if (FieldDefs().Count() == 0) {
        for (TField* f : Fields())
            if (f->FieldKind() == fkData)
                FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
    if (FieldDefs().Count() == 0) DatabaseError("Field definitions are missing", this);
    // InternalOpen refuses to open without this flag, so it is reset on failure too.
    creating_ = true;
    try {
        Open();
    } catch (...) {
        creating_ = false;
        throw;
    }
    creating_ = false;
}

void TClientDataSet::InternalOpen(TPackedRows& rows) {
    if (!creating_) DatabaseError("Missing data provider or data packet", this);
    rows.clear();
}

void TClientDataSet::InternalClose() {}

void TClientDataSet::EmptyDataSet() {
    CheckActive();
    Cancel();
    RowsForDescendants().clear();
    ResyncAfterRowsChanged();
}

void TClientDataSet::ResolveIndex() {
    std::vector<TField*> list;
    size_t i = 0;
    const String& n = indexFieldNames_;
    // "A;B" yields A, then B, and stops at i = 4; the empty piece after "A;" is skipped. An empty
    // string gives no sort fields.
    while (i <= n.size() && !n.empty()) {
        size_t j = n.find(';', i);
        if (j == String::npos) j = n.size();
        String name = Trim(n.substr(i, j - i));
        if (!name.empty()) list.push_back(FieldByName(name));
        i = j + 1;
    }
    SetSortFields(std::move(list));
}

void TClientDataSet::SetIndexFieldNames(const String& names) {
    indexFieldNames_ = names;
    if (Active()) ResolveIndex();
}
