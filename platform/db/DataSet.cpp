// TDataSet: states, navigation, editing, calculated fields and the cached-update bookkeeping.
#include <algorithm>

#include "db/DB.h"
#include "rtl/Unicode.h"

namespace {
// A named null with static lifetime, because StateSlotValue and some conditional expressions hand
// out references. A reference to a temporary null would dangle as soon as the function returned.
const Variant kNull = ::Null;

// Null and empty count as the same absence of value here. Key search, sorting and ValueAt all rely
// on this, so an unset cell and a database null match each other and sort together.
bool IsNullish(const Variant& v) {
    return v.IsNull() || v.IsEmpty();
}

// Restores a state changed for the length of a scope (OnCalcFields runs in dsCalcFields).
}  // namespace

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {
    fields_.owner_ = this;
}

TDataSet::~TDataSet() {
    Destroying();
    // Closing without events: the descendant part is already gone.
    state_ = dsInactive;
    StateChanged();
    rows_.clear();
    // The loop runs over a copy because a listener may change dataSources_ while it handles the
    // event. The back pointer is cleared first, so the listener already sees a source without a
    // dataset.
    for (TDataSource* ds : std::vector<TDataSource*>(dataSources_)) {
        ds->dataSet_ = nullptr;
        ds->DataEvent(deUpdateState, nullptr, 0);
    }
    dataSources_.clear();
    // Persistent fields are held by plain pointer and are not freed here. They are detached
    // instead, so that one living longer than the dataset does not point back into it.
    for (TField* f : persistentFields_) {
        f->dataSet_ = nullptr;
        f->slot_ = -1;
    }
    persistentFields_.clear();
    fields_.list_.clear();
    fields_.Changed();
    for (auto& f : ownedFields_) f->dataSet_ = nullptr;
}

void TDataSet::CheckActive() const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckInactive() const {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
}

// ---------------------------------------------------------------------------------------------
// State and events

void TDataSet::SetState(TDataSetState s) {
    // Setting the state it already has must be a no-op: going on would clear the modified flags of
    // an edit in progress and make CheckBrowseMode cancel it instead of posting it.
    if (state_ == s) return;
    state_ = s;
    StateChanged();
    // Each real transition starts with clean flags. Entering dsEdit therefore begins unmodified,
    // and the flags read by InternalPostRecord must be used before Post changes the state.
    modified_ = false;
    updateModified_ = false;
    DataEvent(deUpdateState);
}

void TDataSet::NotifyDataEvent(TDataEvent event, Int64 info, TField* field) {
    if (event == deFieldChange && field != nullptr) {
        // Two flags are kept: modified_ decides between Post and Cancel when the record is left,
        // while updateModified_ decides whether the post creates a cached update. A row-only field
        // sets just the first. Calculated fields set neither, since their values are derived.
        if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) {
            modified_ = true;
            if (!field->RowOnly()) updateModified_ = true;
        }
        // A changed input refreshes the calculated fields at once. Changes of calculated fields
        // are left out because they are results of that same calculation.
        if (autoCalcFields_ && state_ != dsSetKey && !field->Calculated()) CalculateFields();
    }
    if (disableCount_ == 0) {
        // Iterates over a copy and checks membership again before each call, since an earlier
        // listener may have removed a later source, which could even be destroyed by then.
        for (TDataSource* ds : std::vector<TDataSource*>(dataSources_))
            if (std::find(dataSources_.begin(), dataSources_.end(), ds) != dataSources_.end())
                ds->DataEvent(event, field, info);
    } else if ((event == deUpdateState && state_ == dsInactive) || event == deLayoutChange) {
        // While controls are disabled, events are dropped, not queued. A close or a layout change
        // is too big for the plain data refresh sent at the end, so it raises the event that
        // EnableControls will send.
        enableEvent_ = deLayoutChange;
    }
}

void TDataSet::DisableControls() {
    // Just the outermost call records the state and resets the pending event. Nested calls only
    // count, so each DisableControls needs its own EnableControls before controls hear anything
    // again.
    if (disableCount_ == 0) {
        disableState_ = state_;
        enableEvent_ = deDataSetChange;
    }
    ++disableCount_;
}

void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        // The state event goes out if the state differs from the one recorded at the start. A
        // dataset closed and reopened in between is back in dsBrowse and sends no state event, but
        // its close has set enableEvent_ to deLayoutChange, so controls still rebuild.
        if (disableState_ != state_) DataEvent(deUpdateState);
        if (disableState_ != dsInactive && state_ != dsInactive) DataEvent(enableEvent_);
    }
}

void TDataSet::AddDataSource(TDataSource* ds) {
    if (std::find(dataSources_.begin(), dataSources_.end(), ds) == dataSources_.end())
        dataSources_.push_back(ds);
}

void TDataSet::RemoveDataSource(TDataSource* ds) {
    auto it = std::find(dataSources_.begin(), dataSources_.end(), ds);
    if (it != dataSources_.end()) dataSources_.erase(it);
}

// ---------------------------------------------------------------------------------------------
// Fields

void TDataSet::AddPersistentField(TField* f) {
    // Slots are handed out by CreateFields during opening, so a field added to an open dataset
    // would have no place in its rows or buffers.
    CheckInactive();
    f->dataSet_ = this;
    f->persistent_ = true;
    persistentFields_.push_back(f);
    fields_.list_.push_back(f);
    fields_.Changed();
    DataEvent(deFieldListChange);
}

void TDataSet::RemoveField(TField* f) {
    f->dataSet_ = nullptr;
    f->slot_ = -1;
    std::erase(persistentFields_, f);
    std::erase(fields_.list_, f);
    fields_.Changed();
    // The sort list holds plain pointers too. Leaving the field there would make the next SortRows
    // read a field that may no longer exist.
    std::erase(sortFields_, f);
    if (!ComponentState().Contains(csDestroying)) DataEvent(deLayoutChange);
}

void TDataSet::BindField(TField* f, int slot) {
    f->slot_ = slot;
    f->dataSet_ = this;
}

void TDataSet::CreateFields() {
    // Data fields in column order: a field created in code for a column is used where it is,
    // the other columns get fields of their own (kept across Close/Open while their type fits).
    std::vector<TField*> list;
    // Marks owned fields already given to a column in this pass. Without it two result columns
    // with the same name and type would share one field and one slot.
    std::vector<bool> usedOwned(ownedFields_.size(), false);
    const int ncols = fieldDefs_.Count();
    std::vector<TField*> dataFields;
    // During the matching below, slot -1 means "not yet matched". This stops a persistent field
    // from taking two columns of the same name and later reveals the ones that found no column.
    for (TField* f : persistentFields_) f->slot_ = -1;
    bool allPersistent = true;
    for (int c = 0; c < ncols; ++c) {
        const TFieldDef& def = fieldDefs_[c];
        TField* field = nullptr;
        for (TField* f : persistentFields_)
            if (f->FieldKind() == fkData && f->slot_ < 0 && unicode::SameText(f->FieldName(), def.Name)) {
                field = f;
                break;
            }
        if (field == nullptr) {
            allPersistent = false;
            // an owned field of the column's name and class (at most one has both): most often the
            // one of the column's own place, when the dataset opens again on the same columns
            const TClassInfo* const cls = FieldClassOfType(def.DataType).Class;
            const auto fits = [&](size_t i) {
                const TField* o = ownedFields_[i].get();
                return !usedOwned[i] && o->FieldName() == def.Name && o->ClassInfo() == cls;
            };
            // Tries the owned field at the column's own index first and scans the rest if it does
            // not fit. Reopening on unchanged columns without persistent fields thus finds each
            // field in one step.
            size_t found = static_cast<size_t>(c);
            if (found >= ownedFields_.size() || !fits(found))
                for (found = 0; found < ownedFields_.size() && !fits(found); ++found) {
                }
            if (found < ownedFields_.size()) {
                field = ownedFields_[found].get();
                usedOwned[found] = true;
            }
            if (field == nullptr) {
                TOwned<TField> probe = CreateFieldOfType(def.DataType, def.Size);
                probe->fieldName_ = def.Name;
                probe->required_ = def.Required;
                if (def.DataType == ftString || def.DataType == ftFixedChar) probe->size_ = def.Size;
                if (auto* ff = dynamic_cast<TFloatField*>(probe.get()); ff && def.Precision > 0)
                    ff->SetPrecision(def.Precision);
                field = probe.get();
                ownedFields_.push_back(std::move(probe));
                // usedOwned is indexed in parallel with ownedFields_, so it has to grow with it.
                // The new field is marked used at once, or a later column of the same name could
                // claim it.
                usedOwned.push_back(true);
            } else if (def.DataType == ftString || def.DataType == ftFixedChar) {
                // A reused field keeps its class, but the column may have a new width since the
                // last opening, so the size is taken from the definition again.
                field->size_ = def.Size;
            }
        }
        BindField(field, c);
        field->scale_ = def.Scale;
        dataFields.push_back(field);
    }
    for (TField* f : persistentFields_)
        if (f->FieldKind() == fkData && f->slot_ < 0) {
            // The field list is put back to the persistent fields before raising, so that it does
            // not keep the list of an earlier opening beside slots that have just been reset.
            fields_.list_ = persistentFields_;
            fields_.Changed();
            DatabaseError("Field '" + f->FieldName() + "' not found", this);
        }
    // Slots below dataSlots_ are columns of the row, and those from there to slotCount_ belong to
    // the other field kinds. With 3 columns and 2 calculated fields, dataSlots_ is 3, the
    // calculated slots are 3 and 4, slotCount_ is 5 and calcBuf_ holds 2 values. Code throughout
    // the class tells the kinds apart by this boundary.
    dataSlots_ = ncols;
    int slot = ncols;
    for (TField* f : persistentFields_)
        if (f->FieldKind() != fkData) BindField(f, slot++);
    slotCount_ = slot;
    // When persistent fields cover all columns, the order in which they were added is kept.
    // Otherwise the list follows the columns, with the calculated and other non-data fields at the
    // end.
    if (allPersistent) {
        list = persistentFields_;
    } else {
        list = dataFields;
        for (TField* f : persistentFields_)
            if (f->FieldKind() != fkData) list.push_back(f);
    }
    fields_.list_ = std::move(list);
    fields_.Changed();
    calcBuf_.assign(static_cast<size_t>(slotCount_ - dataSlots_), kNull);
}

void TDataSet::DestroyFields() {
    // Owned fields are unbound but not freed, so pointers to them stay valid over a close and
    // CreateFields can reuse them. With slot -1 they read as null.
    for (auto& f : ownedFields_) f->slot_ = -1;
    for (TField* f : persistentFields_) f->slot_ = -1;
    fields_.list_ = persistentFields_;
    fields_.Changed();
    dataSlots_ = slotCount_ = 0;
    calcBuf_.clear();
}

TField* TDataSet::FieldByName(std::string_view name) const {
    return fields_.FieldByName(name);
}

Variant TDataSet::FieldValues(std::string_view names) const {
    auto list = ParseFieldList(names);
    if (list.size() == 1) return list[0]->Value();
    // several fields: the original answers a variant array; the first value is what callers read
    return list.empty() ? kNull : list[0]->Value();
}

void TDataSet::GetFieldNames(std::vector<String>& names) const {
    names.clear();
    for (TField* f : fields_) names.push_back(f->FieldName());
}

std::vector<TField*> TDataSet::ParseFieldList(std::string_view names) const {
    std::vector<TField*> out;
    size_t i = 0;
    // The bound is inclusive so that the final piece is handled like the others. "A; B;" gives A,
    // then B with its space trimmed, then an empty piece that is skipped.
    while (i <= names.size()) {
        size_t j = names.find(';', i);
        if (j == std::string_view::npos) j = names.size();
        std::string_view n = names.substr(i, j - i);
        while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
        while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
        if (!n.empty()) out.push_back(FieldByName(n));
        i = j + 1;
    }
    return out;
}

// Aims a decode buffer at a packed row: the place of each value is found, but nothing is decoded
// yet. The ready flags must be cleared here, since values still holds what was decoded from the
// previous row.
void TDataSet::PointAt(DecodedRow& d, int index) const {
    d.index = index;
    d.generation = rows_.Generation();
    d.whole = false;
    rows_.offsets(static_cast<size_t>(index), d.offsets);
    d.values.resize(d.offsets.size());
    d.ready.assign(d.offsets.size(), 0);
}

const TDataSet::Row& TDataSet::Decoded(DecodedRow& d, int index) const {
    if (rows_.Plain()) return rows_.PlainRow(static_cast<size_t>(index));
    // The index alone cannot identify the row: after an insert, delete or sort the same index
    // holds other data. The generation of rows_ tells such a stale buffer from a valid one.
    if (d.index != index || d.generation != rows_.Generation()) PointAt(d, index);
    // Finishes what single reads left undecoded. The returned reference lives in the buffer, so it
    // holds until the buffer is aimed at another row.
    if (!d.whole) {
        for (size_t c = 0; c < d.values.size(); ++c)
            if (!d.ready[c]) {
                d.values[c] = rows_.valueAt(static_cast<size_t>(index), d.offsets[c]);
                d.ready[c] = 1;
            }
        d.whole = true;
    }
    return d.values;
}

// Finds where a field's value currently lives. The order of the tests matters: a change being sent
// comes before a calculation, then the edit buffer, then the current row. During an update handler
// the fields must show the sent row, even if the cursor stands elsewhere.
const Variant& TDataSet::StateSlotValue(const TField* f) const {
    int slot = f->slot_;
    if (slot < 0 || state_ == dsInactive) return kNull;
    if (applyValues_ != nullptr && slot < dataSlots_)
        return static_cast<size_t>(slot) < applyValues_->size() ? (*applyValues_)[static_cast<size_t>(slot)]
                                                                : kNull;
    if (inCalc_) {
        if (slot < dataSlots_) {
            if (calcRow_ == nullptr || static_cast<size_t>(slot) >= calcRow_->size()) return kNull;
            return (*calcRow_)[static_cast<size_t>(slot)];
        }
        // calcOffset_ is where the calculated part starts in the target. With 3 data slots, slot 4
        // maps to index 1 of calcBuf_ (offset 0) and to index 4 of editBuf_ (offset 3).
        return (*calcTarget_)[static_cast<size_t>(calcOffset_ + slot - dataSlots_)];
    }
    if (state_ == dsEdit || state_ == dsInsert) return editBuf_[static_cast<size_t>(slot)];
    if (cur_ < 0) return kNull;
    if (slot < dataSlots_) {
        const Variant* v = CurrentValue(static_cast<unsigned>(slot));
        return v ? *v : kNull;
    }
    return calcBuf_[static_cast<size_t>(slot - dataSlots_)];
}

Variant TDataSet::OldSlotValue(const TField* f) const {
    int slot = f->slot_;
    // Calculated fields have no stored old value, so their present value is returned.
    if (slot < 0 || state_ == dsInactive || slot >= dataSlots_) return FieldSlotValue(f);
    if (applyOriginal_ != nullptr)
        return static_cast<size_t>(slot) < applyOriginal_->size()
                   ? (*applyOriginal_)[static_cast<size_t>(slot)]
                   : kNull;
    if (state_ == dsInsert || cur_ < 0) return kNull;
    Int64 id = ids_[static_cast<size_t>(cur_)];
    // With cached updates the old value is the one the database holds, not the one before the
    // latest edit. A row edited twice from 10 to 12 to 15 still answers 10, until 12 has been sent
    // and a later edit re-bases the entry.
    if (cachedUpdates_) {
        auto it = cache_.find(id);
        if (it != cache_.end()) {
            if (it->second.status == usInserted) return kNull;
            if (static_cast<size_t>(slot) < it->second.original.size())
                return it->second.original[static_cast<size_t>(slot)];
        }
    }
    // No cached change exists for the row, so it still holds the value as read. During an edit the
    // pending values are in editBuf_ and rows_ is untouched until the post.
    const Variant* v = CurrentValue(static_cast<unsigned>(slot));
    return v ? *v : kNull;
}

void TDataSet::SetFieldValue(TField* f, const Variant& v) {
    // Inside OnCalcFields only calculated and lookup fields may be written. The value goes
    // straight to the calculation target without events, which would otherwise start another
    // calculation and mark the record modified.
    if (inCalc_) {
        if (!f->Calculated() && !f->Lookup())
            DatabaseError("Field '" + f->DisplayName() + "' cannot be modified", this);
        (*calcTarget_)[static_cast<size_t>(calcOffset_ + f->slot_ - dataSlots_)] = f->Coerce(v);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    if (f->slot_ < 0) DatabaseError("Field '" + f->DisplayName() + "' not found", this);
    if (f->ReadOnly() && f->FieldKind() == fkData)
        DatabaseError("Field '" + f->DisplayName() + "' cannot be modified");
    // Conversion and the size check come before the buffer is touched, so a refused value leaves
    // the record as it was.
    Variant nv = f->Coerce(v);
    f->CheckFits(nv);
    Variant& slot = editBuf_[static_cast<size_t>(f->slot_)];
    if (f->OnValidate) {
        // OnValidate reads the field: it sees the new value; refusing it keeps the old one
        Variant old = slot;
        slot = nv;
        try {
            f->OnValidate(f);
        } catch (...) {
            // The buffer is indexed again here instead of going through the slot reference,
            // because the handler may have caused editBuf_ to be rebuilt.
            editBuf_[static_cast<size_t>(f->slot_)] = std::move(old);
            throw;
        }
    } else {
        slot = std::move(nv);
    }
    if (auto* b = dynamic_cast<TBlobField*>(f)) b->modified_ = true;
    // The event comes before OnChange: it marks the record modified and, with autoCalcFields_ on,
    // recalculates, so the OnChange handler reads calculated fields that already reflect the new
    // value.
    DataEvent(deFieldChange, 0, f);
    if (f->OnChange) f->OnChange(f);
}

void TDataSet::ClearFields() {
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    for (int i = 0; i < dataSlots_; ++i) editBuf_[static_cast<size_t>(i)] = kNull;
    updateModified_ = true;
    DataEvent(deRecordChange);
}

// ---------------------------------------------------------------------------------------------
// Calculated fields

void TDataSet::CalculateFieldsFor(const Row& data, Row& target, int offset) {
    if (slotCount_ == dataSlots_) return;
    // Results are cleared before the handler runs. A handler that sets a field only under some
    // condition would otherwise leave the value of the previously calculated row in it.
    for (int i = dataSlots_; i < slotCount_; ++i)
        target[static_cast<size_t>(offset + i - dataSlots_)] = kNull;
    if (!OnCalcFields) return;
    RunOnRow(data, target, offset, dsCalcFields, [this] { OnCalcFields(this); });
}

// Runs a handler with the fields temporarily reading from data and writing calculated results to
// target, without moving the cursor. Both rows are used in place and must outlive the call.
void TDataSet::RunOnRow(const Row& data, Row& target, int offset, TDataSetState state,
                        const std::function<void()>& handler) {
    // The whole previous context is saved, not just reset to nothing, so that one run may be
    // nested in another, as when a display handler triggers the calculation of a further row.
    const Row* savedRow = calcRow_;
    Row* savedTarget = calcTarget_;
    int savedOffset = calcOffset_;
    bool savedIn = inCalc_;
    TDataSetState savedState = state_;
    calcRow_ = &data;
    calcTarget_ = &target;
    calcOffset_ = offset;
    inCalc_ = true;
    state_ = state;
    StateChanged();
    auto restore = [&] {
        state_ = savedState;
        inCalc_ = savedIn;
        StateChanged();
        calcRow_ = savedRow;
        calcTarget_ = savedTarget;
        calcOffset_ = savedOffset;
    };
    try {
        handler();
    } catch (...) {
        // A handler that throws must not leave the dataset in calculation mode: later field reads
        // would then go through pointers to rows that no longer exist.
        restore();
        throw;
    }
    restore();
}

void TDataSet::CalculateFields() {
    // The inCalc_ test stops recursion when an OnCalcFields handler does something that asks for a
    // recalculation.
    if (slotCount_ == dataSlots_ || inCalc_) return;
    if (state_ == dsEdit || state_ == dsInsert)
        CalculateFieldsFor(editBuf_, editBuf_, dataSlots_);
    else if (cur_ >= 0)
        CalculateFieldsFor(CurrentRow(), calcBuf_, 0);
    else
        std::fill(calcBuf_.begin(), calcBuf_.end(), kNull);
}

Variant TDataSet::ValueAt(int recIndex, const TField* field) {
    if (!Active() || field == nullptr || field->dataSet_ != this || field->slot_ < 0) return kNull;
    if (recIndex < 0 || recIndex >= static_cast<int>(rows_.size())) return kNull;
    // The record being edited is read through the field, so the caller sees the pending value in
    // editBuf_ rather than the stored one.
    if (recIndex == cur_ && (state_ == dsEdit || state_ == dsInsert)) return field->Value();
    // the stored value where it is: copied once, as the field keeps it, or converted
    const auto asField = [field](Variant v) -> Variant {
        if (IsNullish(v)) return kNull;
        if (field->keepsAll_ || v.VarType() == field->keptType_) return v;
        return field->Coerce(v);
    };
    // A first value from a row is read alone and the row is noted in glanced_. A second read of
    // the same row shows that more may follow, so PointAt then finds all value places once in
    // peeked_. Reading a single column down many rows thus never pays for locating whole rows.
    if (field->slot_ < dataSlots_ && !rows_.Plain() && recIndex != cur_) {
        // a packed row other than the current one: one value of a row not read before is read
        // alone; from a second value on, the row's values are found once and each read is decoded
        // straight from its place
        const auto row = static_cast<size_t>(recIndex);
        const auto slot = static_cast<size_t>(field->slot_);
        DecodedRow& d = peeked_;
        if (d.index != recIndex || d.generation != rows_.Generation()) {
            if (glanced_.index != recIndex || glanced_.generation != rows_.Generation()) {
                glanced_.index = recIndex;
                glanced_.generation = rows_.Generation();
                return asField(rows_.value(row, slot));
            }
            PointAt(d, recIndex);
        }
        // A row can hold fewer values than there are data slots. The missing ones read as null.
        if (slot >= d.offsets.size()) return kNull;
        if (d.whole || d.ready[slot]) return asField(d.values[slot]);
        // decoded from its place as the field keeps it, a null without building a value for it
        const std::uint32_t at = d.offsets[slot];
        const TVarType type = rows_.typeAt(row, at);
        if (type == varNull) return Variant(VariantNull{});
        Variant v = rows_.valueAt(row, at);
        if (field->keepsAll_ || type == field->keptType_) return v;
        // a text as TStringField::Coerce gives it
        if (type == varString && field->keepsText_) {
            // An empty text becomes null, so that this shortcut gives the same answer as the
            // field's own conversion would.
            if (v.HeldAs<String>()->empty()) return Variant(VariantNull{});
            return v;
        }
        return field->Coerce(v);
    }
    const Row& r = RowAt(recIndex);
    if (field->slot_ < dataSlots_)
        return asField(static_cast<size_t>(field->slot_) < r.size() ? r[static_cast<size_t>(field->slot_)]
                                                                    : kNull);
    // The current row's calculated values are already in calcBuf_. For other rows the handler has
    // to run on a scratch row, which makes such reads much dearer than reading a stored column.
    if (recIndex == cur_) return asField(calcBuf_[static_cast<size_t>(field->slot_ - dataSlots_)]);
    Row calc(static_cast<size_t>(slotCount_ - dataSlots_), kNull);
    CalculateFieldsFor(r, calc, 0);
    return asField(calc[static_cast<size_t>(field->slot_ - dataSlots_)]);
}

String TDataSet::AsStringAt(int recIndex, const TField* field) {
    const Variant v = ValueAt(recIndex, field);
    return v.IsNull() ? String() : field->ValueToString(v);
}

String TDataSet::DisplayTextAt(int recIndex, const TField* field) {
    if (!Active() || field == nullptr || field->dataSet_ != this || field->slot_ < 0) return String();
    if (recIndex < 0 || recIndex >= static_cast<int>(rows_.size())) return String();
    // The current record may be in edit, so its text comes from the live field. The code below
    // uses stored rows.
    if (recIndex == cur_) return field->DisplayText();
    if (!field->OnGetText) return field->FormatValue(ValueAt(recIndex, field), true);
    // the text event reads the row through the fields, as it reads the current record
    // (a packed row decoded into a copy of its own, which reads of other rows leave alone)
    Row decoded;
    if (!rows_.Plain()) rows_.get(static_cast<size_t>(recIndex), decoded);
    const Row& r = rows_.Plain() ? rows_.PlainRow(static_cast<size_t>(recIndex)) : decoded;
    Row calc(static_cast<size_t>(slotCount_ - dataSlots_), kNull);
    CalculateFieldsFor(r, calc, 0);
    String text;
    // The state is passed on unchanged, so the text handler sees the dataset's real state.
    // Calculated fields were filled first because the handler may read them as well.
    RunOnRow(r, calc, 0, state_, [&] { text = field->DisplayText(); });
    return text;
}

// ---------------------------------------------------------------------------------------------
// Open / Close

void TDataSet::TakeFetchedRows(TPackedRows&& rows) {
    rows_ = std::move(rows);
    ids_.resize(rows_.size());
    // Rows are numbered from 1 in fetch order, leaving 0 free to mean "no bookmark". Pending
    // changes of the previous rows are dropped below, since their ids would now name different
    // rows.
    for (size_t i = 0; i < ids_.size(); ++i) ids_[i] = static_cast<Int64>(i) + 1;
    lastId_ = static_cast<Int64>(rows_.size());
    cache_.clear();
    deleted_.clear();
    undo_.clear();
    filteredOut_.clear();
}

void TDataSet::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(this);
    // Rows are fetched into a local, so a failing query or field mismatch leaves the dataset's own
    // rows untouched and the handler below just has to undo the fields and the query.
    TPackedRows rows;
    try {
        InternalOpen(rows);
        CreateFields();
        FieldsCreated();
    } catch (...) {
        DestroyFields();
        InternalClose();
        throw;
    }
    TakeFetchedRows(std::move(rows));
    changeSeq_ = 0;
    // The state is set directly, without telling the controls. Field reads answer null while the
    // dataset is inactive, so the filter and the calculated fields below could not work without
    // it.
    state_ = dsBrowse;  // fields read the rows from here on; controls hear of it below
    StateChanged();
    try {
        if (uniDirectional_) {
            SkipRefusedFirst();
        } else {
            SortRows();
            if (filtered_) ApplyFilter();
        }
        cur_ = rows_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = rows_.empty();
        CalculateFields();
    } catch (...) {
        state_ = dsInactive;
        StateChanged();
        rows_.clear();
        ids_.clear();
        DestroyFields();
        InternalClose();
        throw;
    }
    // Put back to inactive so that SetState sees a real transition. Called while already in
    // dsBrowse it would return early and the controls would never hear of the opening.
    state_ = dsInactive;
    StateChanged();
    SetState(dsBrowse);
    if (AfterOpen) AfterOpen(this);
    if (!IsEmpty() && AfterScroll) AfterScroll(this);
}

void TDataSet::Close() {
    if (!Active()) return;
    if (BeforeClose) BeforeClose(this);
    // The state changes before the rows go, so that controls told of the closing read nulls
    // instead of rows being torn down.
    SetState(dsInactive);
    InternalClose();
    uniDirectional_ = false;
    rows_.clear();
    // The decode buffers are dropped with the rows. They hold decoded copies that would otherwise
    // keep memory for as long as the dataset stays closed.
    current_ = peeked_ = glanced_ = DecodedRow();
    ids_.clear();
    ids_.shrink_to_fit();
    filteredOut_.clear();
    cache_.clear();
    deleted_.clear();
    undo_.clear();
    editBuf_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    DestroyFields();
    if (AfterClose) AfterClose(this);
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    CheckBidirectional();
    if (BeforeRefresh) BeforeRefresh(this);
    // Ids are dealt out anew by fetch position, so bookmark 5 leads to the row fetched fifth this
    // time, whatever its key. If there is no such row, the old position is used, limited to the
    // last row.
    TBookmark b = GetBookmark();
    int pos = cur_;
    DisableControls();
    try {
        TPackedRows rows;
        InternalOpen(rows);
        CreateFields();
        TakeFetchedRows(std::move(rows));
        SortRows();
        if (filtered_) ApplyFilter();
        int idx = IndexOfId(b);
        if (idx < 0) idx = std::min(pos, static_cast<int>(rows_.size()) - 1);
        MoveTo(idx);
        bof_ = eof_ = rows_.empty();
    } catch (...) {
        // The disable count must be balanced on failure too, or the controls would stay silent for
        // good.
        EnableControls();
        throw;
    }
    EnableControls();
    DataEvent(deDataSetChange);
    if (AfterRefresh) AfterRefresh(this);
}

// ---------------------------------------------------------------------------------------------
// Navigation

bool TDataSet::HasCurrentRecord() const {
    return cur_ >= 0 && cur_ < static_cast<int>(rows_.size());
}

void TDataSet::MoveTo(int index) {
    // Out-of-range targets are pulled to the nearest row, and -1 stands for no current row.
    // Neither events nor the bof and eof flags are handled here: callers set the flags and notify
    // after the move.
    cur_ = rows_.empty() ? -1 : std::clamp(index, 0, static_cast<int>(rows_.size()) - 1);
    CalculateFields();
}

// ---------------------------------------------------------------------------------------------
// Forward-only datasets: the current row alone, the next fetched in its place

void TDataSet::CheckBidirectional() const {
    if (uniDirectional_) DatabaseError("Operation not allowed on a unidirectional dataset", this);
}

bool TDataSet::FetchNext() {
    const bool filters = filtered_ && (filterExpr_ || OnFilterRecord);
    TPackedRows next;
    Row row;
    while (InternalFetch(next)) {
        // Refused rows are dropped without being numbered, so RecNo counts accepted rows. If rows
        // 1 and 4 of the result pass, they are numbered 1 and 2.
        if (filters) {
            next.get(0, row);
            if (!RowMatchesFilter(row)) continue;
        }
        // The current row is replaced only once a successor is accepted. At the end of the result
        // the last row therefore stays current.
        rows_ = std::move(next);
        ids_.assign(1, ++lastId_);
        return true;
    }
    return false;
}

void TDataSet::SkipRefusedFirst() {
    if (rows_.empty() || !filtered_ || (!filterExpr_ && !OnFilterRecord)) return;
    Row row;
    rows_.get(0, row);
    if (RowMatchesFilter(row)) return;
    // The refused first row was counted as number 1 when it was taken over. Resetting the counter
    // makes the first accepted row number 1.
    lastId_ = 0;
    if (FetchNext()) return;
    rows_.clear();
    ids_.clear();
}

void TDataSet::Reexecute() {
    TPackedRows rows;
    InternalOpen(rows);
    CreateFields();
    TakeFetchedRows(std::move(rows));
    SkipRefusedFirst();
}

int TDataSet::MoveForward(int distance) {
    bof_ = eof_ = false;
    if (rows_.empty()) {
        bof_ = eof_ = true;
        return 0;
    }
    int moved = 0;
    while (moved < distance && FetchNext()) ++moved;
    // Falling short of the distance means the end was reached. With two rows left and a distance
    // of 3, moved is 2, eof_ is set and the last row stays current at index 0.
    eof_ = moved < distance;
    MoveTo(0);
    return moved;
}

int TDataSet::IndexOfId(Int64 id) const {
    // Id 0 is what GetBookmark gives when there is no row, so it never matches.
    if (id <= 0) return -1;
    // rows usually keep their fetch order: try the likely place first
    if (id - 1 < static_cast<Int64>(ids_.size()) && ids_[static_cast<size_t>(id - 1)] == id)
        return static_cast<int>(id - 1);
    // Sorting, inserting and deleting move rows away from their fetch place, so the full scan is
    // the general case and the test above merely the quick one.
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) return static_cast<int>(i);
    return -1;
}

bool TDataSet::IsEmpty() const {
    // A record being inserted exists in editBuf_ alone, yet the dataset does not count as empty
    // meanwhile.
    return rows_.empty() && state_ != dsInsert;
}

int TDataSet::RecordCount() const {
    CheckActive();
    CheckBidirectional();
    return static_cast<int>(rows_.size());
}

int TDataSet::RecNo() const {
    if (!Active()) return -1;
    if (state_ == dsInsert) return insertPos_ + 1;
    if (cur_ < 0) return -1;
    // forward-only: the current row's place among those fetched
    return uniDirectional_ ? static_cast<int>(ids_[static_cast<size_t>(cur_)]) : cur_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    if (rows_.empty()) return;
    // A forward-only dataset can skip ahead by the difference, or go back to the start by running
    // the query again through First. Stepping back to a middle row is refused, as those rows are
    // gone.
    if (uniDirectional_) {
        const int at = RecNo();
        if (recNo > at)
            MoveBy(recNo - at);
        else if (recNo < at && recNo <= 1)
            First();
        else if (recNo < at)
            CheckBidirectional();
        return;
    }
    int target = std::clamp(recNo - 1, 0, static_cast<int>(rows_.size()) - 1);
    if (target == cur_) return;
    if (BeforeScroll) BeforeScroll(this);
    MoveTo(target);
    bof_ = eof_ = false;
    DataEvent(deDataSetScroll);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::First() {
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    // forward-only, moved on from its first row: the query runs again
    if (uniDirectional_ && lastId_ > 1) Reexecute();
    MoveTo(0);
    bof_ = true;
    eof_ = rows_.empty();
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::Last() {
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    // A forward-only dataset has to fetch and drop the rows in between. What remains is the last
    // accepted row, so index 0 is the right target below.
    if (uniDirectional_)
        while (FetchNext()) {
        }
    MoveTo(static_cast<int>(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.empty();
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::Next() {
    // Browsing with nobody to tell (no data source, or controls disabled) and nothing to calculate:
    // moving on is all MoveBy would do.
    if (state_ == dsBrowse && !eof_ && cur_ >= 0 && cur_ + 1 < static_cast<int>(rows_.size()) &&
        (disableCount_ > 0 || dataSources_.empty()) && !BeforeScroll && !AfterScroll &&
        slotCount_ == dataSlots_) {
        // eof_ needs no change, since the condition guarantees a further row. On the last row the
        // condition fails and MoveBy sets eof_ while keeping the position.
        ++cur_;
        bof_ = false;
        return;
    }
    MoveBy(1);
}
void TDataSet::Prior() {
    MoveBy(-1);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    if (distance < 0) CheckBidirectional();
    int moved = 0;
    if (BeforeScroll) BeforeScroll(this);
    if (uniDirectional_) {
        if (distance > 0 && !eof_) {
            moved = MoveForward(distance);
            DataEvent(deDataSetScroll, moved);
            if (AfterScroll) AfterScroll(this);
        }
        return moved;
    }
    // At the edge already reached nothing moves and neither the event nor AfterScroll follows,
    // although BeforeScroll has already run.
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = eof_ = false;
        const int n = static_cast<int>(rows_.size());
        int target = cur_ + distance;
        if (n == 0) {
            bof_ = eof_ = true;
        } else if (target >= n) {
            // Reports the steps really made. With 10 rows at index 7, moving by 5 aims at 12, so
            // moved is 2, the row becomes index 9 and eof_ is set. Landing exactly on index 9
            // leaves eof_ unset until a further step is tried.
            moved = n - 1 - cur_;
            target = n - 1;
            eof_ = true;
        } else if (target < 0) {
            moved = -cur_;
            target = 0;
            bof_ = true;
        } else {
            moved = distance;
        }
        if (n > 0) MoveTo(target);
        DataEvent(deDataSetScroll, moved);
        if (AfterScroll) AfterScroll(this);
    }
    return moved;
}

int TDataSet::FindRow(const std::vector<TField*>& keys, const std::vector<Variant>& values,
                      TLocateOptions options) {
    if (keys.size() != values.size())
        DatabaseError("Locate: " + std::to_string(keys.size()) + " fields and " +
                          std::to_string(values.size()) + " values",
                      this);
    // the key values converted once to each field's type
    struct Key {
        int slot;
        bool textual;
        bool isNull;
        bool invalid;
        Variant value;
        String text;
    };
    std::vector<Key> ks;
    for (size_t i = 0; i < keys.size(); ++i) {
        TField* f = keys[i];
        Key k{f->slot_, false, IsNullish(values[i]), false, kNull, String()};
        // Text keys are compared as strings so that the case and prefix options can apply. Other
        // types are converted once to the field's type and compared as values.
        k.textual = f->DataType() == ftString || f->DataType() == ftFixedChar ||
                    f->DataType() == ftWideString || f->DataType() == ftMemo;
        if (!k.isNull) {
            if (k.textual) {
                k.text = VarToStr(values[i]);
                if (options & loCaseInsensitive) k.text = AnsiUpperCase(k.text);
            } else {
                try {
                    k.value = f->Coerce(values[i]);
                } catch (const Exception&) {
                    // A value that cannot be converted, such as letters for a number field,
                    // matches no row instead of raising an error.
                    k.invalid = true;
                }
            }
        }
        ks.push_back(std::move(k));
    }
    // only the key values of each row are read, unless a key is calculated
    bool calculated = false;
    // One calculated key forces whole rows to be decoded, because the OnCalcFields handler may
    // read columns that are not among the keys.
    for (const Key& k : ks) calculated = calculated || k.slot >= dataSlots_;
    Row row;
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (calculated) {
            rows_.get(r, row);
        } else {
            row.assign(static_cast<size_t>(dataSlots_), kNull);
            for (const Key& k : ks)
                row[static_cast<size_t>(k.slot)] = rows_.value(r, static_cast<size_t>(k.slot));
        }
        Row calc;
        bool match = true;
        for (size_t i = 0; i < ks.size() && match; ++i) {
            const Key& k = ks[i];
            const Variant* cell;
            if (k.slot < dataSlots_) {
                cell = static_cast<size_t>(k.slot) < row.size() ? &row[static_cast<size_t>(k.slot)] : &kNull;
            } else {
                // Calculated values are built at most once per row, and only if the keys before
                // them matched, since running the handler is the costly part of the search.
                if (calc.empty()) {
                    calc.assign(static_cast<size_t>(slotCount_ - dataSlots_), kNull);
                    CalculateFieldsFor(row, calc, 0);
                }
                cell = &calc[static_cast<size_t>(k.slot - dataSlots_)];
            }
            if (k.isNull) {
                // A null key finds rows whose cell is null or empty, whereas a key with a value
                // never matches such a cell.
                match = IsNullish(*cell);
            } else if (IsNullish(*cell) || k.invalid) {
                match = false;
            } else if (k.textual) {
                String s = cell->AsString();
                if (options & loCaseInsensitive) s = AnsiUpperCase(s);
                // With loPartialKey the key must be a prefix of the cell: "AB" matches "ABC". An
                // empty key text is a prefix of any text, so it then matches the first row that is
                // not null.
                match = (options & loPartialKey) ? s.compare(0, k.text.size(), k.text) == 0 : s == k.text;
            } else {
                match = *cell == k.value;
            }
        }
        if (match) return static_cast<int>(r);
    }
    return -1;
}

bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValue, TLocateOptions options) {
    return Locate(keyFields, std::vector<Variant>{keyValue}, options);
}

bool TDataSet::Locate(std::string_view keyFields, const std::vector<Variant>& keyValues,
                      TLocateOptions options) {
    CheckBrowseMode();
    CheckBidirectional();
    if (BeforeScroll) BeforeScroll(this);
    int r = FindRow(ParseFieldList(keyFields), keyValues, options);
    // A miss leaves position and flags alone and sends no data event, though BeforeScroll has run
    // and a pending edit has already been posted or cancelled.
    if (r < 0) return false;
    MoveTo(r);
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(this);
    return true;
}

Variant TDataSet::Lookup(std::string_view keyFields, const Variant& keyValue, std::string_view resultField) {
    return Lookup(keyFields, std::vector<Variant>{keyValue}, resultField);
}

Variant TDataSet::Lookup(std::string_view keyFields, const std::vector<Variant>& keyValues,
                         std::string_view resultField) {
    // The lookup moves nothing and fires no scroll events, but it does end a pending edit first.
    // The search is exact and case-sensitive, as no options are passed.
    CheckBrowseMode();
    CheckBidirectional();
    TField* result = FieldByName(resultField);
    int r = FindRow(ParseFieldList(keyFields), keyValues, 0);
    if (r < 0) return kNull;
    return ValueAt(r, result);
}

TBookmark TDataSet::GetBookmark() const {
    if (!Active() || cur_ < 0 || state_ == dsInsert) return 0;
    return ids_[static_cast<size_t>(cur_)];
}

bool TDataSet::BookmarkValid(TBookmark b) const {
    return Active() && IndexOfId(b) >= 0;
}

void TDataSet::GotoBookmark(TBookmark b) {
    CheckBrowseMode();
    int idx = IndexOfId(b);
    // A forward-only dataset knows just its current row, so a missing id there means an attempt to
    // jump, and that error is the more fitting one.
    if (idx < 0) CheckBidirectional();
    if (idx < 0) DatabaseError("Record not found", this);
    if (BeforeScroll) BeforeScroll(this);
    MoveTo(idx);
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
    if (AfterScroll) AfterScroll(this);
}

int TDataSet::CompareBookmarks(TBookmark a, TBookmark b) const {
    if (a == b) return 0;
    if (a == 0) return -1;
    if (b == 0) return 1;
    // Order is by present place among the rows, not by id, so after sorting a larger id may well
    // come first.
    int ia = IndexOfId(a), ib = IndexOfId(b);
    return ia < ib ? -1 : 1;
}

// ---------------------------------------------------------------------------------------------
// Editing

bool TDataSet::CanModify() const {
    return Active() && !uniDirectional_ && GetCanModify();
}

void TDataSet::CheckCanModify() const {
    CheckBidirectional();
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", this);
}

void TDataSet::UpdateRecord() {
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    DataEvent(deUpdateRecord);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (state_ == dsEdit || state_ == dsInsert) {
        // Controls must hand over their typed text before modified_ is tested. Testing first would
        // cancel an edit whose only change was still sitting in a control.
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TDataSet::Edit() {
    if (state_ == dsEdit || state_ == dsInsert) return;
    CheckActive();
    // Without a row there is nothing to edit, so editing an empty dataset starts a new record.
    if (rows_.empty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    if (BeforeEdit) BeforeEdit(this);
    const Row& r = CurrentRow();
    // The buffer covers all slots: data values first, then the calculated ones. It must be filled
    // before SetState, because from dsEdit on the fields read from it.
    editBuf_.assign(static_cast<size_t>(slotCount_), kNull);
    for (size_t i = 0; i < static_cast<size_t>(dataSlots_) && i < r.size(); ++i) editBuf_[i] = r[i];
    for (int i = dataSlots_; i < slotCount_; ++i)
        editBuf_[static_cast<size_t>(i)] = calcBuf_[static_cast<size_t>(i - dataSlots_)];
    for (TField* f : fields_)
        if (auto* b = dynamic_cast<TBlobField*>(f)) b->modified_ = false;
    SetState(dsEdit);
    DataEvent(deRecordChange);
    if (AfterEdit) AfterEdit(this);
}

void TDataSet::BeginInsertAppend(bool append) {
    CheckBrowseMode();
    CheckCanModify();
    if (BeforeInsert) BeforeInsert(this);
    if (BeforeScroll) BeforeScroll(this);
    // Insert places the record before the current row, Append after the last one. The row enters
    // rows_ only at the post, so cur_ stays put and Cancel can return to it.
    insertPos_ = append || cur_ < 0 ? static_cast<int>(rows_.size()) : cur_;
    editBuf_.assign(static_cast<size_t>(slotCount_), kNull);
    for (TField* f : fields_)
        if (auto* b = dynamic_cast<TBlobField*>(f)) b->modified_ = false;
    SetState(dsInsert);
    try {
        if (OnNewRecord) OnNewRecord(this);
    } catch (...) {
        // If the defaults cannot be set, the half-made record is dropped and the dataset goes back
        // to browsing on the row it was on.
        editBuf_.clear();
        SetState(dsBrowse);
        DataEvent(deDataSetChange);
        throw;
    }
    // Defaults set by OnNewRecord do not count as input. A new record that nobody touched is
    // therefore cancelled, not posted, when the user moves off it.
    modified_ = false;
    CalculateFields();
    DataEvent(deDataSetChange);
    if (AfterInsert) AfterInsert(this);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::Insert() {
    BeginInsertAppend(false);
}
void TDataSet::Append() {
    BeginInsertAppend(true);
}

void TDataSet::AppendRecord(const std::vector<Variant>& values) {
    Append();
    // Values go to the fields by position. A calculated field is skipped but still uses up its
    // value, and surplus values are ignored.
    for (size_t i = 0; i < values.size() && i < fields_.list_.size(); ++i)
        if (!fields_.list_[i]->Calculated()) fields_.list_[i]->SetValue(values[i]);
    Post();
}

void TDataSet::InsertRecord(const std::vector<Variant>& values) {
    Insert();
    for (size_t i = 0; i < values.size() && i < fields_.list_.size(); ++i)
        if (!fields_.list_[i]->Calculated()) fields_.list_[i]->SetValue(values[i]);
    Post();
}

void TDataSet::CheckRequiredFields() {
    for (TField* f : fields_) {
        if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
            f->FocusControl();
            DatabaseError("Field '" + f->DisplayName() + "' must have a value", this);
        }
    }
}

TDataSet::CacheEntry& TDataSet::EntryFor(Int64 id) {
    auto it = cache_.find(id);
    if (it != cache_.end()) return it->second;
    CacheEntry& e = cache_[id];
    // The sequence number is given at the first change and kept through later ones. ApplyUpdates
    // sends in this order, so a row changed first is written first even if it was edited again
    // last.
    e.seq = ++changeSeq_;
    return e;
}

namespace {
// A change made again to a row whose earlier change was already sent: from now on the database
// holds the sent values, so they are the old values of the new change.
template <class Entry>
void Rebase(Entry& e) {
    if (!e.applied) return;
    e.rebased = true;
    // The state before re-basing is kept so that a rollback can restore it. Take 10 edited to 12,
    // sent in transaction 5, then edited to 15: original becomes 12, and if transaction 5 rolls
    // back it must be 10 again.
    e.rebasedTxn = e.appliedTxn;
    e.preStatus = e.status;
    e.preOriginal = e.original;
    // The row now exists in the database with the sent values, so even a former insert has to be
    // written as a modify from here on.
    e.status = usModified;
    e.original = e.appliedValues;
    e.applied = false;
}
}  // namespace

void TDataSet::InternalPostRecord() {
    Row data(editBuf_.begin(), editBuf_.begin() + dataSlots_);
    if (state_ == dsEdit) {
        const size_t c = static_cast<size_t>(cur_);
        const Int64 id = ids_[c];
        if (cachedUpdates_) {
            // Must be asked before EntryFor, which creates the entry. Afterwards a first change
            // could no longer be told from a repeated one and the original values would not be
            // saved.
            const bool existed = cache_.count(id) != 0;
            // a row whose edit changed row-only values alone (TField::RowOnly) is changed in place:
            // no update to apply, no copy of its row kept
            if (existed || !modified_ || updateModified_) {
                CacheEntry& e = EntryFor(id);
                if (!existed) {
                    e.status = usModified;
                    // Taken before rows_.set below overwrites the row, as this is the last moment
                    // the values read from the database are available.
                    e.original = rows_.get(c);
                } else {
                    Rebase(e);
                }
            }
        } else {
            CheckDirectPost();
        }
        rows_.set(c, data);
        for (int i = dataSlots_; i < slotCount_; ++i)
            calcBuf_[static_cast<size_t>(i - dataSlots_)] = editBuf_[static_cast<size_t>(i)];
    } else {
        if (!cachedUpdates_) CheckDirectPost();
        const Int64 id = NextId();
        const int pos = std::clamp(insertPos_, 0, static_cast<int>(rows_.size()));
        // rows_ and ids_ run in parallel, so each insertion or removal must hit both at the same
        // index.
        rows_.insert(static_cast<size_t>(pos), data);
        ids_.insert(ids_.begin() + pos, id);
        cur_ = pos;
        if (cachedUpdates_) {
            CacheEntry& e = EntryFor(id);
            e.status = usInserted;
            undo_.push_back(UndoOp{UndoOp::Insert, id, pos});
        }
    }
}

void TDataSet::Post() {
    UpdateRecord();
    // Tested again because a control or handler reacting to UpdateRecord may already have posted
    // or cancelled the record.
    if (state_ != dsEdit && state_ != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    if (BeforePost) BeforePost(this);
    // Comes after BeforePost, so that a handler there may still fill in required fields such as a
    // key. An error here leaves the dataset in edit with the buffer intact.
    CheckRequiredFields();
    const bool wasInsert = state_ == dsInsert;
    InternalPostRecord();
    // The id is remembered before sorting, since the posted row may move to another index and has
    // to be found again.
    const Int64 postedId = ids_[static_cast<size_t>(cur_)];
    editBuf_.clear();
    SetState(dsBrowse);
    SortRows();
    if (wasInsert || !sortFields_.empty()) cur_ = IndexOfId(postedId);
    bof_ = eof_ = false;
    CalculateFields();
    DataEvent(deDataSetChange);
    if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    if (BeforeCancel) BeforeCancel(this);
    editBuf_.clear();
    SetState(dsBrowse);
    // Neither rows_ nor cur_ changed during the edit, so moving to the same index is enough. It
    // also recalculates the fields from the stored row.
    MoveTo(cur_);
    if (rows_.empty()) bof_ = eof_ = true;
    DataEvent(deDataSetChange);
    if (AfterCancel) AfterCancel(this);
}

void TDataSet::InternalDeleteRecord() {
    const size_t c = static_cast<size_t>(cur_);
    const Int64 id = ids_[c];
    if (cachedUpdates_) {
        const Row values = rows_.get(c);
        auto it = cache_.find(id);
        // A sent insert becomes a modify here, so the test below no longer treats the row as
        // unknown to the database and its deletion is cached to be sent.
        if (it != cache_.end()) Rebase(it->second);
        if (it != cache_.end() && it->second.status == usInserted) {
            cache_.erase(it);  // a row that never reached the database just goes
        } else {
            bool existed = it != cache_.end();
            CacheEntry& e = EntryFor(id);
            // If the row had been edited before, its entry already holds the values as read from
            // the database. Replacing them with the edited ones would break the comparison against
            // the stored row.
            if (!existed) e.original = values;
            e.status = usDeleted;
            e.values = values;
        }
        // Recorded even for a row that was inserted and deleted again. CancelUpdates works
        // backwards: it first puts the row back, then the insert's own entry removes it.
        undo_.push_back(UndoOp{UndoOp::Delete, id, cur_});
        deleted_.push_back(DeletedRow{id, values, cur_});
    } else {
        CheckDirectPost();
    }
    rows_.erase(c);
    ids_.erase(ids_.begin() + cur_);
}

void TDataSet::Delete() {
    CheckActive();
    // A new record was never stored, so deleting it just cancels it and no delete events are
    // fired.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (rows_.empty()) DatabaseError("Cannot perform this operation on an empty data set", this);
    CheckCanModify();
    DataEvent(deCheckBrowseMode);
    if (BeforeDelete) BeforeDelete(this);
    if (BeforeScroll) BeforeScroll(this);
    InternalDeleteRecord();
    editBuf_.clear();
    SetState(dsBrowse);
    // The index is unchanged, so the following row becomes current, or the new last row when the
    // last one was deleted.
    MoveTo(cur_);
    bof_ = eof_ = rows_.empty();
    DataEvent(deDataSetChange);
    if (AfterDelete) AfterDelete(this);
    if (AfterScroll) AfterScroll(this);
}

// ---------------------------------------------------------------------------------------------
// Cached updates

void TDataSet::SetCachedUpdates(bool v) {
    if (v == cachedUpdates_) return;
    // Leaving cached mode on an open dataset throws the pending changes away and restores the
    // rows. They are not written.
    if (Active() && !v && UpdatesPending()) {
        CancelUpdates();
    }
    cachedUpdates_ = v;
}

bool TDataSet::UpdatesPending() const {
    // Entries already sent still count as pending until CommitUpdates removes them, because a
    // rollback may require sending them again.
    return cachedUpdates_ && !cache_.empty();
}

TUpdateStatus TDataSet::UpdateStatus() const {
    if (state_ == dsInsert) return usInserted;
    if (!Active() || cur_ < 0) return usUnmodified;
    auto it = cache_.find(ids_[static_cast<size_t>(cur_)]);
    return it == cache_.end() ? usUnmodified : it->second.status;
}

void TDataSet::ApplyOne(TUpdateKind, const Row&, const Row&) {
    DatabaseError("Cannot modify a read-only dataset", this);
}

void TDataSet::ApplyUpdates() {
    CheckActive();
    if (!cachedUpdates_) DatabaseError("Not in cached update mode", this);
    if (state_ == dsEdit || state_ == dsInsert) Post();
    std::vector<std::pair<Int64, CacheEntry*>> order;
    // Entries sent earlier and not changed since are passed over, so calling this twice does not
    // write a row twice.
    for (auto& [id, e] : cache_)
        if (!e.applied) order.emplace_back(id, &e);
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.second->seq < b.second->seq; });
    const Int64 txn = CurrentTransaction();
    Row current;  // a row in view, decoded
    for (auto& [id, e] : order) {
        const Row* values = nullptr;
        TUpdateKind kind = ukModify;
        int idx = -1;
        if (e->status == usDeleted) {
            kind = ukDelete;
            values = &e->values;
        } else {
            kind = e->status == usInserted ? ukInsert : ukModify;
            idx = IndexOfId(id);
            if (idx >= 0) {
                rows_.get(static_cast<size_t>(idx), current);
                values = &current;
            } else {
                // A changed row may be hidden by the filter. Its change still has to be written,
                // so its values are looked up among the filtered-out rows.
                for (auto& [fid, frow] : filteredOut_)
                    if (fid == id) values = &frow;
            }
            if (values == nullptr) continue;
        }
        try {
            if (OnUpdateRecord) {
                TUpdateAction action = uaFail;
                // while the handler runs, the fields show the change being sent
                applyValues_ = values;
                applyOriginal_ = &e->original;
                StateChanged();
                try {
                    while (true) {
                        // Reset before each call, so a handler that sets no action, or asked for a
                        // retry and then sets nothing, ends as a failure rather than counting as
                        // applied.
                        action = uaFail;
                        OnUpdateRecord(this, kind, action);
                        if (action != uaRetry) break;
                    }
                } catch (...) {
                    applyValues_ = applyOriginal_ = nullptr;
                    StateChanged();
                    throw;
                }
                applyValues_ = applyOriginal_ = nullptr;
                StateChanged();
                if (action == uaAbort) Abort();
                if (action == uaFail) DatabaseError("Update failed", this);
                // A skipped change is not marked as applied, so it stays pending and is offered
                // again by the next ApplyUpdates.
                if (action == uaSkip) continue;
            } else {
                ApplyOne(kind, *values, e->original);
            }
        } catch (...) {
            // The failing row is made current so the user sees which one was refused. Changes sent
            // before it keep their applied mark; a rollback clears it through
            // TransactionRolledBack.
            if (idx >= 0 && idx != cur_) MoveTo(idx), DataEvent(deDataSetChange);
            throw;
        }
        e->applied = true;
        e->appliedTxn = txn;
        // Needs a copy, as values may point to the buffer reused by the next pass. Rebase later
        // takes it as the old values of a further change.
        e->appliedValues = *values;
    }
}

void TDataSet::TransactionRolledBack(Int64 serial) {
    if (serial == 0) return;
    for (auto it = cache_.begin(); it != cache_.end();) {
        CacheEntry& e = it->second;
        // What the transaction wrote is gone, so the change becomes pending again. Work sent in
        // other transactions keeps its mark.
        if (e.applied && e.appliedTxn == serial) e.applied = false;
        if (e.rebased && e.rebasedTxn == serial) {
            // the change this one was re-based on never reached the database
            e.rebased = false;
            if (e.status == usDeleted && e.preStatus == usInserted) {
                it = cache_.erase(it);  // inserted and deleted: nothing to send
                continue;
            }
            // A deletion stays a deletion, whatever came before it. An edit goes back to its
            // earlier kind, so a rolled-back insert that was edited afterwards is again sent as an
            // insert, with its latest values.
            if (e.status != usDeleted) e.status = e.preStatus;
            e.original = e.preOriginal;
        }
        ++it;
    }
}

void TDataSet::CommitUpdates() {
    CheckActive();
    if (!cachedUpdates_) DatabaseError("Not in cached update mode", this);
    // Only what was sent is done; a change posted after the last ApplyUpdates stays pending.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.applied)
            it = cache_.erase(it);
        else
            ++it;
    }
    // what was committed is no longer undone by CancelUpdates
    std::erase_if(undo_, [&](const UndoOp& op) { return cache_.count(op.id) == 0; });
    // A deleted row is kept only as long as its change is pending. Otherwise a later CancelUpdates
    // would bring back a row whose deletion is already committed.
    std::erase_if(deleted_, [&](const DeletedRow& d) { return cache_.count(d.id) == 0; });
    DataEvent(deDataSetChange);
}

void TDataSet::CancelUpdates() {
    CheckActive();
    if (!cachedUpdates_) return;
    Cancel();
    TBookmark b = GetBookmark();
    // undo inserts and deletes in reverse order, then put the old values back
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (it->kind == UndoOp::Insert) {
            int idx = IndexOfId(it->id);
            if (idx >= 0) {
                rows_.erase(static_cast<size_t>(idx));
                ids_.erase(ids_.begin() + idx);
            }
            // The inserted row may be hidden by the filter instead of being in view, so it is
            // removed from there as well.
            std::erase_if(filteredOut_, [&](auto& p) { return p.first == it->id; });
        } else {
            auto d = std::find_if(deleted_.begin(), deleted_.end(), [&](auto& x) { return x.id == it->id; });
            if (d != deleted_.end() && IndexOfId(it->id) < 0) {
                // The recorded index dates from the time of the deletion. It is limited because
                // fewer rows may be present now.
                int pos = std::clamp(d->index, 0, static_cast<int>(rows_.size()));
                rows_.insert(static_cast<size_t>(pos), d->values);
                ids_.insert(ids_.begin() + pos, d->id);
            }
        }
    }
    for (auto& [id, e] : cache_) {
        // Deleted rows were put back above with the values they had when deleted, which may
        // include edits. This second pass sets them, and the modified rows, to the values read
        // from the database.
        if ((e.status == usModified || e.status == usDeleted) && !e.original.empty()) {
            int idx = IndexOfId(id);
            if (idx >= 0) rows_.set(static_cast<size_t>(idx), e.original);
            for (auto& [fid, frow] : filteredOut_)
                if (fid == id) frow = e.original;
        }
    }
    cache_.clear();
    deleted_.clear();
    undo_.clear();
    SortRows();
    int idx = IndexOfId(b);
    MoveTo(idx >= 0 ? idx : cur_);
    bof_ = eof_ = rows_.empty();
    DataEvent(deDataSetChange);
}

void TDataSet::RevertRecord() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) Cancel();
    if (cur_ < 0 || !cachedUpdates_) return;
    const Int64 id = ids_[static_cast<size_t>(cur_)];
    auto it = cache_.find(id);
    if (it == cache_.end()) return;
    // Reverting a new row removes it, as there is no earlier version to return to. Other rows get
    // their original values back, and dropping the entry leaves nothing to send.
    if (it->second.status == usInserted) {
        rows_.erase(static_cast<size_t>(cur_));
        ids_.erase(ids_.begin() + cur_);
    } else if (!it->second.original.empty()) {
        rows_.set(static_cast<size_t>(cur_), it->second.original);
    }
    cache_.erase(it);
    MoveTo(cur_);
    bof_ = eof_ = rows_.empty();
    DataEvent(deDataSetChange);
}

void TDataSet::ResyncAfterRowsChanged() {
    // Resizing gives added rows the id 0, which marks them for a fresh id below. Existing ids stay
    // with their index, so this suits rows added or cut at the end.
    ids_.resize(rows_.size());
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == 0) ids_[i] = NextId();
    MoveTo(cur_);
    bof_ = eof_ = rows_.empty();
    DataEvent(deDataSetChange);
}

void TDataSet::SetSortFields(std::vector<TField*> fields) {
    sortFields_ = std::move(fields);
    // On a closed dataset the list is just stored, and Open sorts by it. On an open one the
    // current row is followed by its id.
    if (Active()) {
        CheckBrowseMode();
        TBookmark b = GetBookmark();
        SortRows();
        int idx = IndexOfId(b);
        MoveTo(idx >= 0 ? idx : 0);
        DataEvent(deDataSetChange);
    }
}

void TDataSet::SortRows() {
    if (sortFields_.empty() || rows_.size() < 2) return;
    std::vector<int> slots;
    // Only data fields take part in sorting. A calculated or unbound field in the list is passed
    // over, and if none is left the order stays as it is.
    for (TField* f : sortFields_)
        if (f->slot_ >= 0 && f->slot_ < dataSlots_) slots.push_back(f->slot_);
    if (slots.empty()) return;
    // the sort keys of every row, decoded once
    const size_t nk = slots.size();
    // Keys lie row after row: with 2 keys, key 1 of row 3 is at 3 * 2 + 1 = 7. Decoding them up
    // front keeps the comparisons from unpacking rows again and again.
    std::vector<Variant> keys(rows_.size() * nk);
    for (size_t r = 0; r < rows_.size(); ++r)
        for (size_t k = 0; k < nk; ++k) keys[r * nk + k] = rows_.value(r, static_cast<size_t>(slots[k]));
    std::vector<size_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto less = [&](size_t x, size_t y) {
        for (size_t k = 0; k < nk; ++k) {
            const Variant& a = keys[x * nk + k];
            const Variant& b = keys[y * nk + k];
            const bool an = IsNullish(a), bn = IsNullish(b);
            if (an || bn) {
                // Two nulls tie, and the next sort key decides.
                if (an == bn) continue;
                return an;  // nulls first
            }
            // Values that cannot be compared stay unordered. Both tests below are then false, so
            // they count as a tie on this key.
            std::partial_ordering c = std::partial_ordering::unordered;
            if (a.IsString() && b.IsString())
                c = AnsiCompareStr(a.AsString(), b.AsString()) <=> 0;
            else
                c = a <=> b;
            if (c < 0) return true;
            if (c > 0) return false;
        }
        return false;
    };
    // A stable sort keeps rows with equal keys in their previous order, so posting a record does
    // not shuffle its neighbours.
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<Int64> ids;
    ids.reserve(ids_.size());
    // The ids go through the same permutation as the rows. cur_ is not adjusted, so callers that
    // must stay on their row find it again by id.
    for (size_t i : order) ids.push_back(ids_[i]);
    rows_.reorder(order);
    ids_ = std::move(ids);
}

Variant TDataSet::RowValue(const Row& row, const TField* f) {
    if (f == nullptr || f->slot_ < 0) return kNull;
    if (f->slot_ < dataSlots_) {
        const Variant& v =
            static_cast<size_t>(f->slot_) < row.size() ? row[static_cast<size_t>(f->slot_)] : kNull;
        return IsNullish(v) ? kNull : v;
    }
    // The row need not be the current one, so calculated fields are worked out in a scratch row.
    // Each call for such a field runs OnCalcFields once more, if it is set.
    Row calc(static_cast<size_t>(slotCount_ - dataSlots_), kNull);
    CalculateFieldsFor(row, calc, 0);
    const Variant& v = calc[static_cast<size_t>(f->slot_ - dataSlots_)];
    return IsNullish(v) ? kNull : v;
}
