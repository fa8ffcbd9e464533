// Data sources and data links.
#include <algorithm>

#include "db/DB.h"

// Links a dataset to the objects that show and edit its data. Events enter at
// TDataSource::DataEvent, which remembers the last state seen and passes them first to the links
// in links_, then to its own handlers. A link turns each event into a hook such as ActiveChanged
// or RecordChanged, and TFieldDataLink uses those hooks to follow one field by name. Edits travel
// back: Edit asks the dataset for edit state, and deUpdateRecord makes a link hand over its
// pending change. Source and link point at each other, so links_ and dataSource_ must change
// together.
TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
    Destroying();
    if (dataSet_ != nullptr) dataSet_->RemoveDataSource(this);
    dataSet_ = nullptr;
    // Walks a copy, since UpdateState runs hooks that may change links_. The link's pointer is
    // cleared first, so UpdateState finds it inactive and no longer editing.
    for (TDataLink* l : std::vector<TDataLink*>(links_)) {
        l->dataSource_ = nullptr;
        l->UpdateState();
    }
    links_.clear();
}

void TDataSource::SetDataSet(TDataSet* ds) {
    if (ds == dataSet_) return;
    if (dataSet_ != nullptr) {
        dataSet_->RemoveDataSource(this);
        dataSet_->RemoveFreeNotification(this);
    }
    dataSet_ = ds;
    if (ds != nullptr) {
        ds->AddDataSource(this);
        ds->FreeNotification(this);
    }
    DataEvent(deUpdateState, nullptr, 0);
}

// A dataset freed before its source is forgotten here; State then gives dsInactive and the links
// are told.
void TDataSource::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    if (op == opRemove && c == dataSet_) {
        dataSet_ = nullptr;
        DataEvent(deUpdateState, nullptr, 0);
    }
}

void TDataSource::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    DataEvent(deUpdateState, nullptr, 0);
}

TDataSetState TDataSource::State() const {
    if (dataSet_ == nullptr || !enabled_) return dsInactive;
    return dataSet_->State();
}

void TDataSource::Edit() {
    // State gives dsBrowse only with a dataset present and the source enabled, so dataSet_ needs
    // no null test.
    if (autoEdit_ && State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::NotifyLinks(TDataEvent event, TField* field, Int64 info) {
    // A hook may detach or destroy other links. The copy keeps the loop valid, and the search in
    // links_ skips a link that has left since the copy was made.
    for (TDataLink* l : std::vector<TDataLink*>(links_))
        if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->DataEvent(event, field, info);
}

void TDataSource::DataEvent(TDataEvent event, TField* field, Int64 info) {
    if (event == deUpdateState) {
        TDataSetState s = State();
        if (s != lastState_) {
            TDataSetState prior = lastState_;
            // Stored before anyone is notified, so a nested deUpdateState with the same state
            // stops at the comparison above.
            lastState_ = s;
            NotifyLinks(deUpdateState, nullptr, 0);
            if (!ComponentState().Contains(csDestroying)) {
                if (OnStateChange) OnStateChange(this);
                // Leaving dsInactive also brings in new data: a dataset going from dsInactive to
                // dsBrowse raises both handlers, one going from dsBrowse to dsEdit only
                // OnStateChange.
                if (prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
            }
        }
        return;
    }
    if (lastState_ == dsInactive) return;
    NotifyLinks(event, field, info);
    switch (event) {
        case deFieldChange:
        case deRecordChange:
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange:
            if (OnDataChange) OnDataChange(this, event == deFieldChange ? field : nullptr);
            break;
        case deUpdateRecord:
            if (OnUpdateData) OnUpdateData(this);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// TDataLink

TDataLink::~TDataLink() {
    if (dataSource_ != nullptr) std::erase(dataSource_->links_, this);
    dataSource_ = nullptr;
}

void TDataLink::SetDataSource(TDataSource* ds) {
    if (ds == dataSource_) return;
    if (dataSource_ != nullptr) std::erase(dataSource_->links_, this);
    dataSource_ = ds;
    if (ds != nullptr) ds->links_.push_back(this);
    UpdateState();
}

TDataSet* TDataLink::DataSet() const {
    return dataSource_ != nullptr ? dataSource_->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool v) {
    if (v == readOnly_) return;
    readOnly_ = v;
    UpdateState();
}

// Calls each hook only when its flag flips, with the flag already set. The state is read again for
// editing because ActiveChanged may have altered it. A read-only link on a dataset in dsEdit ends
// up active but not editing.
void TDataLink::UpdateState() {
    bool active = dataSource_ != nullptr && dataSource_->State() != dsInactive;
    if (active != active_) {
        active_ = active;
        ActiveChanged();
    }
    bool editing = dataSource_ != nullptr &&
                   (dataSource_->State() == dsEdit || dataSource_->State() == dsInsert) && !readOnly_;
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

bool TDataLink::Edit() {
    if (!readOnly_ && dataSource_ != nullptr) dataSource_->Edit();
    // The dataset's state event reaches UpdateState during the call above, so editing_ tells
    // whether the edit was granted.
    return editing_;
}

void TDataLink::UpdateRecord() {
    // While set, DataEvent drops field and record changes, so the link's own writes don't refresh
    // the control halfway. An exception must clear it too, or later changes would stay ignored.
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

int TDataLink::RecordCount() const {
    TDataSet* ds = DataSet();
    return ds != nullptr && ds->Active() ? ds->RecordCount() : 0;
}

void TDataLink::DataEvent(TDataEvent event, TField* field, Int64 info) {
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!active_) return;
    switch (event) {
        case deFieldChange:
        case deRecordChange:
            if (!updating_) RecordChanged(field);
            break;
        case deDataSetChange:
            DataSetChanged();
            break;
        case deDataSetScroll:
            DataSetScrolled(static_cast<int>(info));
            break;
        case deLayoutChange:
            LayoutChanged();
            break;
        case deUpdateRecord:
            UpdateRecord();
            break;
        case deCheckBrowseMode:
            CheckBrowseMode();
            break;
        case deFocusControl:
            FocusControl(field);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// TFieldDataLink

void TFieldDataLink::SetFieldName(const String& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    UpdateField();
}

void TFieldDataLink::UpdateField(bool mustExist) {
    TField* f = nullptr;
    // An inactive link or an empty name resolves to no field. The hooks below run only if the
    // field pointer changes.
    if (Active() && !fieldName_.empty())
        f = mustExist ? DataSet()->FieldByName(fieldName_) : DataSet()->FindField(fieldName_);
    if (f != field_) {
        field_ = f;
        EditingChanged();
        RecordChanged(nullptr);
    }
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && field_ != nullptr && field_->CanModify();
}

bool TFieldDataLink::Edit() {
    if (CanModify()) TDataLink::Edit();
    return Editing() && CanModify();
}

void TFieldDataLink::Reset() {
    RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged() {
    if (Active()) {
        UpdateField();
    } else if (field_ != nullptr) {
        field_ = nullptr;
        RecordChanged(nullptr);
    }
    if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() {
    modified_ = false;
    if (OnEditingChange) OnEditingChange(this);
}

// A layout change (a field's display format, say) refreshes the control even when its field stays
// the same, so that what it shows follows the new layout.
void TFieldDataLink::LayoutChanged() {
    TField* antes = field_;
    UpdateField(false);
    // When UpdateField found another field it has already called RecordChanged; the comparison
    // avoids a second refresh.
    if (field_ != nullptr && field_ == antes) RecordChanged(nullptr);
}

void TFieldDataLink::RecordChanged(TField* field) {
    if (field == nullptr || field == field_) {
        if (OnDataChange) OnDataChange(this);
        // Cleared after the handler, so a modified mark set while the control is being filled
        // doesn't count as a user's edit.
        modified_ = false;
    }
}

void TFieldDataLink::UpdateData() {
    if (modified_) {
        if (field_ != nullptr && OnUpdateData) OnUpdateData(this);
        // Not reached if the handler throws, so the change stays pending for the next attempt.
        modified_ = false;
    }
}

void TFieldDataLink::FocusControl(TField* field) {
    if (field != nullptr && field == field_ && OnFocusControl) {
        bool focused = false;
        OnFocusControl(field, focused);
    }
}
