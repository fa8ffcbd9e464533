/*
 * Shows records as rows and columns, read through a data controller that keeps them in memory or
 * takes them from a dataset. A record index counts the controller's records, a row index what is
 * left after filter and sort; RowRecordIndexes maps rows to records anew at each call, so a row
 * index does not outlast a change of either. TcxGridSite turns keys and clicks into focus moves
 * and holds the text of the cell being typed, which PostCell stores before the focus moves. Data
 * changes return through DataChanged and FocusedRecordChanged, while TcxGrid forwards user actions
 * to its first level's site.
 */
#include "ui/cxGrid.h"

#include <algorithm>
#include <cmath>

#include "rtl/Math.h"
#include "rtl/SysUtils.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"

// ---- the view's filter --------------------------------------------------------------------------
namespace {

// SQL LIKE on characters: % any run, _ one character.
bool Like(const std::u32string& t, size_t i, const std::u32string& p, size_t j) {
    while (j < p.size()) {
        // Tries the rest of the pattern at every place from i to the end, the empty run included:
        // for "abc" and "a%c" the tail "c" fails at place 1 and matches at place 2.
        if (p[j] == U'%') {
            for (size_t k = i; k <= t.size(); ++k)
                if (Like(t, k, p, j + 1)) return true;
            return false;
        }
        if (i >= t.size() || (p[j] != U'_' && p[j] != t[i])) return false;
        ++i;
        ++j;
    }
    // The pattern has to cover the whole text, so "ab" does not match "abc" without a closing %.
    return i == t.size();
}

bool IsBlank(const Variant& v) {
    return v.IsNull() || v.IsEmpty();
}

}  // namespace

TcxDataFilterCriteria::~TcxDataFilterCriteria() {
    if (applied_) RestoreDataSet();
}

// The dataset is touched only with autoDataSet_ on. Otherwise the flag is enough, because Accepts
// reads it whenever the rows are worked out.
void TcxDataFilterCriteria::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (autoDataSet_) active_ ? ApplyToDataSet() : RestoreDataSet();
}

void TcxDataFilterCriteria::AddItem(TcxCustomGridTableItem* item, TcxFilterOperatorKind op,
                                    const Variant& value) {
    items_.push_back({item, op, value});
    // The handler on the dataset holds a copy of the items, so a new item counts there only once
    // the handler is built again.
    if (applied_) ApplyToDataSet();
}

void TcxDataFilterCriteria::Clear() {
    items_.clear();
    if (applied_) ApplyToDataSet();
}

void TcxDataFilterCriteria::SetAutoDataSetFilter(bool apply) {
    if (autoDataSet_ == apply) return;
    autoDataSet_ = apply;
    if (apply && active_)
        ApplyToDataSet();
    else if (!apply)
        RestoreDataSet();
}

bool TcxDataFilterCriteria::Meets(const Variant& v, TcxFilterOperatorKind op, const Variant& value) {
    // A blank on either side fails every operator but foNotEqual, which holds when exactly one
    // side is blank: Null against 5 is "not equal", while Null against Null is neither equal nor
    // not equal.
    if (IsBlank(v) || IsBlank(value)) return op == foNotEqual ? IsBlank(v) != IsBlank(value) : false;
    // Both sides are compared as text, whatever their kind, and as whole characters, so that _
    // stands for one character and not one byte.
    if (op == foLike) return Like(ui_text::ToU32(VarToStr(v)), 0, ui_text::ToU32(VarToStr(value)), 0);
    const auto o = v <=> value;
    switch (op) {
        case foEqual:
            return o == 0;
        case foNotEqual:
            return o != 0;
        case foLess:
            return o < 0;
        case foLessEqual:
            return o <= 0;
        case foGreater:
            return o > 0;
        case foGreaterEqual:
            return o >= 0;
        default:
            return false;
    }
}

bool TcxDataFilterCriteria::Accepts(int recordIndex) const {
    if (!active_ || applied_) return true;  // a dataset filter has left out the others already
    // The conditions are joined by "and"; with no items every record is accepted.
    for (const Item& i : items_)
        if (!Meets(controller_.Values(recordIndex, i.item->Index()), i.op, i.value)) return false;
    return true;
}

void TcxDataFilterCriteria::ApplyToDataSet() {
    TDataSet* ds = controller_.DataSet();
    if (ds == nullptr) return;
    // Saved on the first call only. A second call would otherwise save the filter's own handler as
    // the earlier one, and RestoreDataSet would put that back.
    if (!applied_) {
        savedFiltered_ = ds->Filtered();
        savedOnFilter_ = ds->OnFilterRecord;
        applied_ = true;
    }
    std::vector<std::pair<TField*, Item>> conditions;
    // The fields are looked up once here. A column without a field gives a null pointer, and its
    // condition is passed over below.
    for (const Item& i : items_) conditions.emplace_back(i.item->Field(), i);
    auto previous = savedOnFilter_;
    ds->OnFilterRecord = [conditions, previous](TDataSet* d, bool& accept) {
        // The dataset's earlier handler decides first; the conditions can only turn down what it
        // accepted, never bring a record back.
        if (previous) previous(d, accept);
        for (const auto& [field, i] : conditions)
            if (accept && field != nullptr) accept = Meets(field->Value(), i.op, i.value);
    };
    // Switched off and on because the dataset may be filtered already, and setting true again need
    // not make it go through its records with the new handler.
    ds->SetFiltered(false);
    ds->SetFiltered(true);
}

void TcxDataFilterCriteria::RestoreDataSet() {
    if (!applied_) return;
    // From here on Accepts tests the records itself again, even if the filter stays active without
    // the dataset.
    applied_ = false;
    TDataSet* ds = controller_.DataSet();
    if (ds == nullptr) return;
    ds->OnFilterRecord = savedOnFilter_;
    ds->SetFiltered(false);
    if (savedFiltered_) ds->SetFiltered(true);
}

// ---- summaries ----------------------------------------------------------------------------------
Variant TcxCustomDataController::FieldValue(int, const String&) const {
    // A controller that does not override this has no fields by name: summaries given a field name
    // find only blanks, and records matched by key fields find no children.
    return Null;
}

TcxGridTableSummaryItem& TcxCustomDataController::AddFooterSummary(TcxCustomGridTableItem* column,
                                                                   TcxSummaryKind kind, const String& format,
                                                                   const String& fieldName) {
    FooterSummaryItems.push_back({column, kind, format, fieldName, {}});
    return FooterSummaryItems.back();
}

Variant TcxCustomDataController::FooterSummaryValues(int index) const {
    const TcxGridTableSummaryItem& s = FooterSummaryItems.at(static_cast<size_t>(index));
    if (s.Kind == skNone) return Null;
    // Summaries run over the shown rows, so records left out by the filter do not count.
    const auto rows = view_->RowRecordIndexes();
    // Counts rows, blank values included, while the other kinds skip blanks: for 10, Null and 20
    // the count is 3, but the average is 30 / 2 = 15.
    if (s.Kind == skCount) return static_cast<int>(rows.size());
    long double total = 0;
    Variant best;
    int n = 0;
    for (int r : rows) {
        // A field name goes before the column, so a summary can stand under one column and add up
        // another field.
        const Variant v = s.FieldName != "" ? FieldValue(r, s.FieldName)
                          : s.Column        ? Values(r, s.Column->Index())
                                            : Variant(Null);
        if (IsBlank(v)) continue;
        ++n;
        if (s.Kind == skMin || s.Kind == skMax) {
            // The first value that is not blank starts the comparison. Values are compared as
            // Variants, so this also works for dates and text, which are never turned into numbers
            // here.
            if (best.IsNull() || best.IsEmpty() || (s.Kind == skMin ? (v <=> best) < 0 : (v <=> best) > 0))
                best = v;
        } else {
            total += static_cast<long double>(v.AsFloat());
        }
    }
    if (s.Kind == skMin || s.Kind == skMax) return best.IsEmpty() ? Variant(Null) : best;
    // With no values to use, the average is Null, which also avoids a division by zero, as are the
    // smallest and largest; the sum below is then 0.
    if (s.Kind == skAverage) return n == 0 ? Variant(Null) : Variant(static_cast<double>(total / n));
    return static_cast<double>(total);
}

String TcxCustomDataController::FooterSummaryTexts(int index) const {
    const TcxGridTableSummaryItem& s = FooterSummaryItems.at(static_cast<size_t>(index));
    const Variant v = FooterSummaryValues(index);
    String text;
    // With skNone there is no value, and Format itself is the text shown.
    if (s.Kind == skNone)
        text = s.Format;
    else if (IsBlank(v))
        text = "";
    else if (s.Format != "" && v.IsNumeric())
        text = FormatFloat(s.Format, v.AsFloat());
    else
        text = VarToStr(v);
    // Runs last and for every kind, so the handler can replace the text even of a blank summary.
    if (s.OnGetText) s.OnGetText(v, text);
    return text;
}

// ---- plain data controller ----------------------------------------------------------------------
void TcxGridDataController::SetRecordCount(int count) {
    rows_.resize(static_cast<size_t>(std::max(0, count)));
    // The rows are resized first, because SetFocusedRecordIndex clamps to the new count: going
    // from 5 records to 3 with record 4 focused moves the focus to 2, and going to 0 gives -1.
    if (focused_ >= count) SetFocusedRecordIndex(count - 1);
    view_->DataChanged();
}

int TcxGridDataController::AppendRecord() {
    rows_.emplace_back();
    view_->DataChanged();
    return RecordCount() - 1;
}

void TcxGridDataController::DeleteRecord(int recordIndex) {
    if (recordIndex < 0 || recordIndex >= RecordCount()) return;
    rows_.erase(rows_.begin() + recordIndex);
    // The focus keeps its index, so the record that moves up into the gap takes it over. Only a
    // focus past the end is pulled back, to -1 when no record is left.
    if (focused_ >= RecordCount()) focused_ = RecordCount() - 1;
    view_->DataChanged();
}

Variant TcxGridDataController::Values(int recordIndex, int itemIndex) const {
    if (recordIndex < 0 || recordIndex >= RecordCount())
        throw EInvalidOperation("Record index out of range (" + std::to_string(recordIndex) + ")");
    const auto& row = rows_[static_cast<size_t>(recordIndex)];
    // A row holds values only up to the last column written, so a missing cell reads as Null, as
    // does the index -1 of an item that is not in its view.
    return itemIndex >= 0 && static_cast<size_t>(itemIndex) < row.size() ? row[static_cast<size_t>(itemIndex)]
                                                                         : Variant(Null);
}

void TcxGridDataController::SetValues(int recordIndex, int itemIndex, const Variant& value) {
    if (recordIndex < 0 || recordIndex >= RecordCount() || itemIndex < 0)
        throw EInvalidOperation("Record index out of range (" + std::to_string(recordIndex) + ")");
    auto& row = rows_[static_cast<size_t>(recordIndex)];
    // Rows grow when written to: storing item 3 in an empty row makes four cells, the first three
    // Null.
    if (row.size() <= static_cast<size_t>(itemIndex)) row.resize(static_cast<size_t>(itemIndex) + 1, Null);
    row[static_cast<size_t>(itemIndex)] = value;
}

void TcxGridDataController::SetFocusedRecordIndex(int index) {
    // Takes -1 as "no record"; with no records both limits are -1, so every index becomes -1.
    index = std::clamp(index, -1, RecordCount() - 1);
    if (index == focused_) return;
    const int previous = focused_;
    // Set before the view is told, so an event handler that asks for the focused record gets the
    // new one.
    focused_ = index;
    view_->FocusedRecordChanged(previous, index);
}

// ---- data controller on a data source -----------------------------------------------------------
class TcxGridDBDataController::Link : public TDataLink {
    friend class TcxGridDBDataController;

  public:
    explicit Link(TcxGridTableView* view) : view_(view) {}

    void Detach() {
        // The view goes first, so that a notification raised while the source is cleared finds no
        // view and does nothing.
        view_ = nullptr;
        SetDataSource(nullptr);
    }

  protected:
    void ActiveChanged() override {
        if (view_) view_->DataChanged();
    }
    // A resync (Locate, a refresh) keeps the expanded records and reports a new focused record.
    void DataSetChanged() override {
        if (view_) view_->DataChanged(false);
    }
    void DataSetScrolled(int) override {
        TDataSet* ds = DataSet();
        // RecNo counts from 1 and records from 0. The -2 stands for "the record last reported",
        // since the dataset does not say here where it came from; a closed or empty dataset
        // reports -1.
        if (view_)
            view_->FocusedRecordChanged(-2, ds && ds->Active() && !ds->IsEmpty() ? ds->RecNo() - 1 : -1);
    }

  private:
    TcxGridTableView* view_;
};

TcxGridDBDataController::TcxGridDBDataController(TcxGridTableView* view)
    : TcxCustomDataController(view), linkOwner_(std::make_unique<Link>(view)), link_(*linkOwner_) {}

TcxGridDBDataController::~TcxGridDBDataController() {
    linkOwner_->Detach();
}

TDataSet* TcxGridDBDataController::DataSet() const {
    return link_.DataSet();
}

int TcxGridDBDataController::RecordCount() const {
    TDataSet* ds = DataSet();
    return ds && ds->Active() ? ds->RecordCount() : 0;
}

Variant TcxGridDBDataController::Values(int recordIndex, int itemIndex) const {
    if (recordIndex < 0 || recordIndex >= RecordCount())
        throw EInvalidOperation("Record index out of range (" + std::to_string(recordIndex) + ")");
    TField* f =
        itemIndex >= 0 && itemIndex < view_->ColumnCount() ? view_->Columns(itemIndex)->Field() : nullptr;
    return f ? DataSet()->ValueAt(recordIndex, f) : Variant(Null);
}

void TcxGridDBDataController::SetValues(int recordIndex, int itemIndex, const Variant& value) {
    TDataSet* ds = DataSet();
    TField* f =
        itemIndex >= 0 && itemIndex < view_->ColumnCount() ? view_->Columns(itemIndex)->Field() : nullptr;
    if (ds == nullptr || f == nullptr) return;
    // A field writes to the dataset's current record, so the dataset is moved to the wanted one
    // first, and only if it is elsewhere.
    if (ds->RecNo() - 1 != recordIndex) ds->SetRecNo(recordIndex + 1);
    // An edit already open is kept, so the cells changed in one record gather in it until Post or
    // Cancel.
    if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
    // Text, such as what was typed in a cell, goes through the field's own text conversion; other
    // values are set as they are.
    if (value.IsString())
        f->SetText(value.AsString());
    else
        f->SetValue(value);
}

int TcxGridDBDataController::FocusedRecordIndex() const {
    TDataSet* ds = DataSet();
    return ds && ds->Active() && !ds->IsEmpty() ? ds->RecNo() - 1 : -1;
}

void TcxGridDBDataController::SetFocusedRecordIndex(int index) {
    TDataSet* ds = DataSet();
    // A dataset has no position for "no record", so a negative index is ignored. The view hears of
    // a move through the link, not from here.
    if (ds == nullptr || !ds->Active() || index < 0) return;
    ds->SetRecNo(index + 1);
}

Variant TcxGridDBDataController::FieldValue(int recordIndex, const String& fieldName) const {
    TDataSet* ds = DataSet();
    if (ds == nullptr || !ds->Active() || recordIndex < 0 || recordIndex >= ds->RecordCount()) return Null;
    TField* f = ds->FindField(fieldName);
    return f ? ds->ValueAt(recordIndex, f) : Variant(Null);
}

void TcxGridDBDataController::Post() {
    TDataSet* ds = DataSet();
    // Does nothing outside an edit or insert, so callers need not look at the state first.
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Post();
}

void TcxGridDBDataController::Cancel() {
    TDataSet* ds = DataSet();
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
}

// ---- columns ------------------------------------------------------------------------------------
// Columns belong to the view's owner (the form), as at design time, so FindComponent finds them.
TcxCustomGridTableItem::TcxCustomGridTableItem(TcxGridTableView* view)
    : TComponent(view && view->Owner() ? view->Owner() : view), view_(view) {
    if (view) view->columns_.push_back(this);
}

TcxCustomGridTableItem::~TcxCustomGridTableItem() {
    // The column takes itself out of the view's list. The view's destructor depends on this, as it
    // frees the last column until the list is empty.
    if (view_) {
        auto& c = view_->columns_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
}

int TcxCustomGridTableItem::Index() const {
    if (!view_) return -1;
    const auto& c = view_->columns_;
    auto it = std::find(c.begin(), c.end(), this);
    return it == c.end() ? -1 : static_cast<int>(it - c.begin());
}

void TcxCustomGridTableItem::SetIndex(int index) {
    if (!view_) return;
    auto& c = view_->columns_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    // Clamped after the column is taken out, so index is its final place: in A, B, C, SetIndex(2)
    // on A leaves B, C and puts A at the end.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

void TcxCustomGridTableItem::SetCaption(const String& c) {
    caption_ = c;
    ui_detail::Changed(this, "Caption");
}

void TcxCustomGridTableItem::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    ui_detail::Changed(this, "Visible");
}

void TcxCustomGridTableItem::SetSortOrder(TcxDataSortOrder o) {
    sortOrder_ = o;
    ui_detail::Changed(this, "SortOrder");
}

Variant TcxCustomGridTableItem::Values(int recordIndex) const {
    return view_->DataController().Values(recordIndex, Index());
}

String TcxCustomGridTableItem::DisplayText(int recordIndex) const {
    const Variant v = Values(recordIndex);
    // Compared as text, so the stored kind need not be that of ValueChecked: the text "1" matches
    // the number 1. A blank value shows as not checked.
    if (Properties.CheckBox)
        return !IsBlank(v) && VarToStr(v) == VarToStr(Properties.ValueChecked) ? "[X]" : "[ ]";
    // the column's own editor formats first; a column left to its field shows the field's display
    // text (its display format and its text event), as the data-aware edits do
    const bool ownFormat =
        Properties.DisplayFormat != "" || (Properties.Editor == ekCurrency && v.IsNumeric());
    if (!ownFormat)
        if (TField* f = Field()) return f->DataSet()->DisplayTextAt(recordIndex, f);
    if (IsBlank(v)) return "";
    // DecimalPlaces 2 gives the format ",0.00" and 0 gives ",0": thousands are grouped and the
    // decimals are fixed.
    if (Properties.Editor == ekCurrency && Properties.DisplayFormat == "" && v.IsNumeric())
        return FormatFloat(
            Properties.DecimalPlaces > 0 ? ",0." + String(Properties.DecimalPlaces, '0') : ",0", v.AsFloat());
    if (Properties.DisplayFormat != "") {
        // The same DisplayFormat is read as a date pattern or a number pattern according to the
        // value; text ignores it and is shown as it is.
        if (v.VarType() == varDate) return FormatDateTime(Properties.DisplayFormat, v.AsDateTime());
        if (v.IsNumeric()) return FormatFloat(Properties.DisplayFormat, v.AsFloat());
    }
    return VarToStr(v);
}

TField* TcxCustomGridTableItem::Field() const {
    // The field is looked up at each call and is null while the dataset is closed, so callers have
    // to test it each time.
    TDataSet* ds = view_ ? view_->DataController().DataSet() : nullptr;
    if (ds == nullptr || !ds->Active() || FieldName.empty()) return nullptr;
    return ds->FindField(FieldName);
}

// ---- rows and the controller --------------------------------------------------------------------
Variant TcxCustomGridRow::Values(int itemIndex) const {
    return View->DataController().Values(RecordIndex, itemIndex);
}

bool TcxCustomGridRow::Selected() const {
    return View->Controller().RecordSelected(RecordIndex);
}

bool TcxCustomGridRow::Focused() const {
    // -1 also stands for "no focused record", so a row without a record must not be taken for the
    // focused one.
    return View->DataController().FocusedRecordIndex() == RecordIndex && RecordIndex >= 0;
}

int TcxGridTableController::FocusedRecordIndex() const {
    return view_->DataController().FocusedRecordIndex();
}

void TcxGridTableController::SetFocusedRecordIndex(int index) {
    view_->DataController().SetFocusedRecordIndex(index);
}

// Gives -1 both when no record has the focus and when the filter leaves the focused record out of
// the rows.
int TcxGridTableController::FocusedRowIndex() const {
    const int rec = FocusedRecordIndex();
    if (rec < 0) return -1;
    const auto rows = view_->RowRecordIndexes();
    auto it = std::find(rows.begin(), rows.end(), rec);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

void TcxGridTableController::SetFocusedRowIndex(int index) {
    const auto rows = view_->RowRecordIndexes();
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    SetFocusedRecordIndex(rows[static_cast<size_t>(index)]);
}

TcxCustomGridRow TcxGridTableController::FocusedRow() const {
    // Raises EInvalidOperation when there is no focused row, because Rows refuses -1.
    return view_->Rows(FocusedRowIndex());
}

// The focus is kept as an index into all the columns, not only the visible ones. When that column
// is hidden or gone, the first visible one stands in, so the result is null only when no column is
// visible.
TcxGridColumn* TcxGridTableController::FocusedColumn() const {
    if (focusedColumn_ >= 0 && focusedColumn_ < view_->ColumnCount() &&
        view_->Columns(focusedColumn_)->Visible())
        return view_->Columns(focusedColumn_);
    return view_->VisibleColumnCount() > 0 ? view_->VisibleColumns(0) : nullptr;
}

void TcxGridTableController::SetFocusedColumn(TcxGridColumn* column) {
    focusedColumn_ = column ? column->Index() : -1;
}

int TcxGridTableController::SelectedRowCount() const {
    // Without MultiSelect the focused record is the selection and selected_ is not consulted.
    if (!view_->OptionsSelection.MultiSelect) return FocusedRecordIndex() >= 0 ? 1 : 0;
    return static_cast<int>(selected_.size());
}

TcxCustomGridRow TcxGridTableController::SelectedRows(int index) const {
    if (index < 0 || index >= SelectedRowCount())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    if (!view_->OptionsSelection.MultiSelect) return FocusedRow();
    // Selected rows come in the order shown, not the order picked. With records 4, 2, 7 shown and
    // 2 and 7 selected, index 1 passes over 4, counts 2 and returns 7. A selected record that is
    // not shown is not found.
    const auto rows = view_->RowRecordIndexes();
    int n = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (selected_.count(rows[i]) && n++ == index) return view_->Rows(static_cast<int>(i));
    return {};
}

bool TcxGridTableController::RecordSelected(int recordIndex) const {
    if (!view_->OptionsSelection.MultiSelect) return recordIndex >= 0 && recordIndex == FocusedRecordIndex();
    return selected_.count(recordIndex) != 0;
}

void TcxGridTableController::ClearSelection() {
    if (selected_.empty()) return;
    selected_.clear();
    if (view_->OnSelectionChanged) view_->OnSelectionChanged(view_);
}

void TcxGridTableController::SelectAll() {
    if (!view_->OptionsSelection.MultiSelect) return;
    for (int i = 0; i < view_->DataController().RecordCount(); ++i) selected_.insert(i);
    if (view_->OnSelectionChanged) view_->OnSelectionChanged(view_);
}

void TcxGridTableController::SelectRow(int rowIndex, bool selected) {
    const auto rows = view_->RowRecordIndexes();
    if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size()) || !view_->OptionsSelection.MultiSelect)
        return;
    const int rec = rows[static_cast<size_t>(rowIndex)];
    if (selected)
        selected_.insert(rec);
    else
        selected_.erase(rec);
    if (view_->OnSelectionChanged) view_->OnSelectionChanged(view_);
}

void TcxGridTableController::GoToFirst() {
    SetFocusedRowIndex(0);
}
void TcxGridTableController::GoToLast() {
    SetFocusedRowIndex(view_->RowCount() - 1);
}
void TcxGridTableController::GoToNext() {
    // With no row focused the index is -1, so this goes to row 0. In an empty view the smaller
    // number is -1, which SetFocusedRowIndex ignores.
    SetFocusedRowIndex(std::min(FocusedRowIndex() + 1, view_->RowCount() - 1));
}
void TcxGridTableController::GoToPrev() {
    SetFocusedRowIndex(std::max(FocusedRowIndex() - 1, 0));
}

// ---- views --------------------------------------------------------------------------------------
TcxGrid* TcxCustomGridView::Control() const {
    return site_ ? dynamic_cast<TcxGrid*>(site_->Parent()) : nullptr;
}

TcxGridTableView::TcxGridTableView(TComponent* AOwner) : TcxGridTableView(AOwner, false) {}

TcxGridTableView::TcxGridTableView(TComponent* AOwner, bool dataBound)
    : TcxCustomGridTableView(AOwner), controller_(this) {
    if (dataBound)
        dataController_ = std::make_unique<TcxGridDBDataController>(this);
    else
        dataController_ = std::make_unique<TcxGridDataController>(this);
}

TcxGridTableView::~TcxGridTableView() {
    // The columns go with their view (they reach back into it while they go).
    while (!columns_.empty()) columns_.back()->Free();
    // The data controller goes last, since components owned by the view may still ask for it while
    // they are destroyed.
    DestroyComponents();
    dataController_.reset();
}

TcxGridColumn* TcxGridTableView::Columns(int index) const {
    if (index < 0 || index >= ColumnCount())
        throw EInvalidOperation("Column index out of bounds (" + std::to_string(index) + ")");
    return static_cast<TcxGridColumn*>(columns_[static_cast<size_t>(index)]);
}

TcxGridColumn* TcxGridTableView::CreateColumn() {
    return NewColumn();
}

TcxGridColumn* TcxGridTableView::GetColumnByFieldName(const String& fieldName) const {
    for (TcxCustomGridTableItem* c : columns_)
        if (AnsiSameText(c->FieldName, fieldName)) return static_cast<TcxGridColumn*>(c);
    return nullptr;
}

int TcxGridTableView::VisibleColumnCount() const {
    return static_cast<int>(std::count_if(columns_.begin(), columns_.end(),
                                          [](TcxCustomGridTableItem* c) { return c->Visible(); }));
}

TcxGridColumn* TcxGridTableView::VisibleColumns(int index) const {
    // index goes down only at visible columns, because the test before && fails for hidden ones.
    // With A shown, B hidden and C shown, index 1 becomes 0 at A and C is returned.
    for (TcxCustomGridTableItem* c : columns_)
        if (c->Visible() && index-- == 0) return static_cast<TcxGridColumn*>(c);
    throw EInvalidOperation("Column index out of bounds");
}

// Filters, then sorts, and does it all again at each call. A loop over the rows should keep the
// returned list instead of calling Rows for each index, which builds the whole list every time.
std::vector<int> TcxGridTableView::RowRecordIndexes() const {
    const int n = DataController().RecordCount();
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(n));
    const TcxDataFilterCriteria& filter = DataController().Filter();
    for (int i = 0; i < n; ++i)
        if (filter.Accepts(i)) rows.push_back(i);
    std::vector<TcxGridColumn*> keys;
    for (TcxCustomGridTableItem* c : columns_)
        if (c->SortOrder() != soNone) keys.push_back(static_cast<TcxGridColumn*>(c));
    if (keys.empty()) return rows;
    std::stable_sort(keys.begin(), keys.end(), [](TcxGridColumn* a, TcxGridColumn* b) {
        // A column with a negative SortIndex comes after the numbered ones; equal indexes keep the
        // order of the columns, because the sort is stable.
        return (a->SortIndex < 0 ? 1 << 30 : a->SortIndex) < (b->SortIndex < 0 ? 1 << 30 : b->SortIndex);
    });
    // The sort values are read once beforehand, since the comparison runs many times for each
    // record. The list has a place for each record, not each row, because the comparison gets
    // record indexes.
    std::vector<std::vector<Variant>> values(static_cast<size_t>(n));
    for (int i : rows)
        for (TcxGridColumn* k : keys)
            values[static_cast<size_t>(i)].push_back(DataController().Values(i, k->Index()));
    // Records with equal keys stay in the controller's order.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const Variant& va = values[static_cast<size_t>(a)][k];
            const Variant& vb = values[static_cast<size_t>(b)][k];
            // Empty values first when ascending.
            const bool na = va.IsNull() || va.IsEmpty(), nb = vb.IsNull() || vb.IsEmpty();
            int cmp = 0;
            if (na || nb)
                cmp = na == nb ? 0 : (na ? -1 : 1);
            else {
                auto o = va <=> vb;
                cmp = o < 0 ? -1 : (o > 0 ? 1 : 0);
            }
            // Descending turns the whole result round, blanks included: 3, blank, 1 becomes blank,
            // 1, 3 ascending and 3, 1, blank descending.
            if (cmp != 0) return keys[k]->SortOrder() == soAscending ? cmp < 0 : cmp > 0;
        }
        return false;
    });
    return rows;
}

TcxCustomGridRow TcxGridTableView::Rows(int rowIndex) const {
    const auto rows = RowRecordIndexes();
    if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size()))
        throw EInvalidOperation("Row index out of bounds (" + std::to_string(rowIndex) + ")");
    return TcxCustomGridRow{const_cast<TcxGridTableView*>(this), rowIndex,
                            rows[static_cast<size_t>(rowIndex)]};
}

void TcxGridTableView::FocusedRecordChanged(int previous, int current) {
    // -2 means the caller does not know the previous record. With the last reported one in its
    // place, a notice that changes nothing ends at the next test without an event.
    if (previous == -2) previous = lastFocused_;
    if (previous == current) return;
    lastFocused_ = current;
    if (OnFocusedRecordChanged) OnFocusedRecordChanged(this, previous, current, false);
}

void TcxGridTableView::DataChanged(bool reset) {
    // The selection holds record indexes, which may stand for other records after a change, so it
    // is dropped with or without a reset.
    controller_.selected_.clear();
    if (reset) {
        expanded_.clear();
        // A reset takes the new focus over silently, while the other branch raises
        // OnFocusedRecordChanged if the record differs from the last one reported.
        lastFocused_ = DataController().FocusedRecordIndex();
    } else {
        FocusedRecordChanged(-2, DataController().FocusedRecordIndex());
    }
}

void TcxGridTableView::HeaderClick(TcxGridColumn* column) {
    if (column == nullptr) return;
    if (column->Options.Sorting) {
        // An unsorted or descending column becomes ascending and an ascending one descending. The
        // other columns lose their order, so a click leaves one sort key.
        const TcxDataSortOrder next = column->SortOrder() == soAscending ? soDescending : soAscending;
        for (TcxCustomGridTableItem* c : columns_)
            if (c != column) c->SetSortOrder(soNone);
        column->SetSortOrder(next);
    }
    // Runs after the sort, and also for a column that does not allow sorting.
    if (OnColumnHeaderClick) OnColumnHeaderClick(this, column);
}

void TcxGridTableView::DrawCells() {
    drawn_.clear();
    const auto rows = RowRecordIndexes();
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<TcxDrawnCell> line;
        for (TcxCustomGridTableItem* item : columns_)
            if (item->Visible())
                line.push_back(DrawCell(static_cast<int>(r), rows[r], static_cast<TcxGridColumn*>(item)));
        drawn_.push_back(std::move(line));
    }
}

TcxDrawnCell TcxGridTableView::DrawCell(int rowIndex, int recordIndex, TcxGridColumn* column) {
    TcxGridTableDataCellViewInfo info;
    info.GridRecord = TcxCustomGridRow{this, rowIndex, recordIndex};
    info.Focused = recordIndex == DataController().FocusedRecordIndex();
    info.Selected = controller_.RecordSelected(recordIndex);
    info.Item = column;
    TcxCanvas canvas;
    bool done = false;
    // The handler works by changing the canvas: the brush and font it leaves there become the
    // cell's colours and style, while the text comes from the column.
    if (OnCustomDrawCell) OnCustomDrawCell(this, &canvas, &info, done);
    return {canvas.Brush.Color, canvas.Font.Color(), canvas.Font.Style(), column->DisplayText(recordIndex)};
}

TcxGridTableView* TcxGridTableView::ChildView() const {
    TcxGridLevel* level = Level();
    if (level == nullptr || level->Count() == 0) return nullptr;
    // Only the first level below this one counts as the child view.
    return dynamic_cast<TcxGridTableView*>(level->Items(0)->GridView());
}

std::vector<int> TcxGridTableView::ChildRecordIndexes(int recordIndex) const {
    std::vector<int> result;
    TcxGridTableView* child = ChildView();
    if (child == nullptr) return result;
    const TcxCustomDataController& cd = child->DataController();
    // Both key names are kept by the child's controller: the first names a field of this view's
    // records, the second a field of the child's.
    const String masterKey = cd.MasterKeyFieldNames, detailKey = cd.DetailKeyFieldNames;
    if (masterKey == "" || detailKey == "") return result;
    const Variant key = DataController().FieldValue(recordIndex, masterKey);
    if (IsBlank(key)) return result;
    // Goes over the child's shown rows, so its filter and sort order hold for the result. Blank
    // keys match nothing, not even each other.
    for (int r : child->RowRecordIndexes()) {
        const Variant v = cd.FieldValue(r, detailKey);
        if (!IsBlank(v) && (v <=> key) == 0) result.push_back(r);
    }
    return result;
}

namespace {

// A key that orders as a number: a number that a double holds exactly.
bool NumberKey(const Variant& v, double& key) {
    if (!v.IsNumeric()) return false;
    key = v.AsFloat();
    // From 2^53 on, neighbouring whole numbers can share one double: 9007199254740993 is held as
    // 9007199254740992 and would match the wrong key. NaN is refused as well, because it has no
    // place in a sorted list.
    return std::isfinite(key) && std::fabs(key) < 9007199254740992.0;  // 2^53
}

// The keys of records (in keyField) with each record's place among them, ordered by key and then
// by place, so that a key's records are found by a search; false when a key is neither blank nor a
// number (the records are then compared one by one).
bool RecordsByKey(const TcxCustomDataController& dc, const std::vector<int>& records, const String& keyField,
                  std::vector<std::pair<double, size_t>>& keyed) {
    keyed.clear();
    keyed.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const Variant v = dc.FieldValue(records[i], keyField);
        double key = 0;
        if (IsBlank(v)) continue;
        // keyed is then only partly filled and not sorted, so callers must not search it after
        // false.
        if (!NumberKey(v, key)) return false;
        keyed.emplace_back(key, i);
    }
    // Pairs are ordered by key, then by place. Records 7, 3, 5 with keys 2, 1, 2 give (1,1),
    // (2,0), (2,2), and key 2 leads to places 0 and 2, which are records 7 and 5.
    std::sort(keyed.begin(), keyed.end());
    return true;
}

// The places of the records whose key is `key`, in their order.
template <class Each>
void WithKey(const std::vector<std::pair<double, size_t>>& keyed, double key, Each each) {
    // Place 0 is the smallest there is, so the search lands on the first pair of the key, or on a
    // greater key when there is none.
    for (auto it = std::lower_bound(keyed.begin(), keyed.end(), std::make_pair(key, size_t{0}));
         it != keyed.end() && it->first == key; ++it)
        each(it->second);
}

}  // namespace

std::vector<std::vector<int>> TcxGridTableView::ChildRecordIndexes(
    const std::vector<int>& recordIndexes) const {
    // One list for each given record, in the same order; it stays empty for a record without
    // children or with a blank key.
    std::vector<std::vector<int>> result(recordIndexes.size());
    TcxGridTableView* child = ChildView();
    if (child == nullptr || recordIndexes.empty()) return result;
    const TcxCustomDataController& cd = child->DataController();
    const String masterKey = cd.MasterKeyFieldNames, detailKey = cd.DetailKeyFieldNames;
    if (masterKey == "" || detailKey == "") return result;
    // the child's rows by their keys, when every key is a number (as keys are); other keys are
    // compared row by row, as for one record
    const std::vector<int> rows = child->RowRecordIndexes();
    std::vector<std::pair<double, size_t>> keyed;
    const bool numbers = RecordsByKey(cd, rows, detailKey, keyed);
    for (size_t k = 0; k < recordIndexes.size(); ++k) {
        const Variant v = DataController().FieldValue(recordIndexes[k], masterKey);
        double key = 0;
        if (IsBlank(v)) continue;
        // A master key that is not such a number goes to the slower way even when the child's keys
        // are all numbers, so that the Variant comparison decides about mixed kinds.
        if (numbers && NumberKey(v, key))
            WithKey(keyed, key, [&](size_t place) { result[k].push_back(rows[place]); });
        else
            result[k] = ChildRecordIndexes(recordIndexes[k]);
    }
    return result;
}

bool TcxGridTableView::HasChildren(int recordIndex) const {
    return !ChildRecordIndexes(recordIndex).empty();
}

void TcxGridTableView::SetExpanded(int recordIndex, bool expanded) {
    // A record without children is never marked as expanded; asking for it takes away a mark it
    // may have.
    if (expanded && HasChildren(recordIndex))
        expanded_.insert(recordIndex);
    else
        expanded_.erase(recordIndex);
}

void TcxGridTableView::Expand(bool Recursive) {
    TcxGridTableView* child = ChildView();
    if (child == nullptr) return;
    // every child record by its key, found by a search when the keys are numbers
    const TcxCustomDataController& cd = child->DataController();
    std::vector<int> records(static_cast<size_t>(cd.RecordCount()));
    for (size_t r = 0; r < records.size(); ++r) records[r] = static_cast<int>(r);
    std::vector<std::pair<double, size_t>> keyed;
    const bool numbers = RecordsByKey(cd, records, cd.DetailKeyFieldNames, keyed);
    for (int r : RowRecordIndexes()) {
        const Variant key = DataController().FieldValue(r, cd.MasterKeyFieldNames);
        if (IsBlank(key)) continue;
        double n = 0;
        bool has = false;
        if (numbers && NumberKey(key, n))
            WithKey(keyed, n, [&](size_t) { has = true; });
        else
            has = std::any_of(records.begin(), records.end(), [&](int c) {
                const Variant k = cd.FieldValue(c, cd.DetailKeyFieldNames);
                return !IsBlank(k) && (k <=> key) == 0;
            });
        // Records are only added, so those expanded before stay so.
        if (has) expanded_.insert(r);
    }
    if (Recursive) child->Expand(true);
}

void TcxGridTableView::Collapse(bool Recursive) {
    expanded_.clear();
    if (TcxGridTableView* child = ChildView(); child != nullptr && Recursive) child->Collapse(true);
}

std::vector<String> TcxGridTableView::FooterTexts() const {
    std::vector<String> texts;
    const TcxCustomDataController& dc = DataController();
    // Each visible column gets a text, even an empty one, so that places in the list match the
    // visible columns. When several summaries belong to one column, the last one shows.
    for (TcxCustomGridTableItem* c : columns_) {
        if (!c->Visible()) continue;
        String t;
        for (int i = 0; i < static_cast<int>(dc.FooterSummaryItems.size()); ++i)
            if (dc.FooterSummaryItems[static_cast<size_t>(i)].Column == c) t = dc.FooterSummaryTexts(i);
        texts.push_back(t);
    }
    return texts;
}

TcxGridBand& TcxGridBandedTableView::AddBand(const String& caption) {
    bands_.push_back({caption, true, 0});
    return bands_.back();
}

// ---- grid site ----------------------------------------------------------------------------------
TcxGridSite::TcxGridSite(TcxGrid* grid, TcxGridTableView* view) : TcxControl(grid), view_(view) {
    SetTabStop(true);
    SetParent(grid);
}

void TcxGridSite::PostCell() {
    // The text belongs to the cell that has the focus at this moment, so callers must post before
    // they move the focus. An exception here then also stops their move.
    if (!editing_) return;
    TcxGridColumn* column = view_->Controller().FocusedColumn();
    const int rec = view_->DataController().FocusedRecordIndex();
    if (column == nullptr || rec < 0) {
        editing_ = false;
        return;
    }
    Variant valor(editText_);
    if (column->Properties.Editor == ekCurrency) {
        // An emptied currency cell stores an empty Variant instead of failing as a number.
        if (Trim(editText_).empty()) {
            valor = Variant();
        } else {
            // Ties go to the even digit: with two places 0.125 becomes 0.12. Text that is not a
            // number raises here, while editing_ is still true, so the typed text stays.
            valor = static_cast<double>(
                RoundHalfEven(StrToFloat(Trim(editText_)), column->Properties.DecimalPlaces));
        }
    }
    if (column->Properties.OnValidate) {
        String erro;
        bool recusado = false;
        // The handler sees the converted value and can replace it before it is stored.
        column->Properties.OnValidate(column, valor, erro, recusado);
        if (recusado) {
            // The cell stays in editing with its text. The mark tells DoExit that the user has
            // been told already.
            refused_ = true;
            throw EcxEditValidationError(erro.empty() ? String("Invalid input value") : erro);
        }
    }
    // The edit is closed before the value is stored, so a call that comes back here from a data
    // event does not store it a second time.
    editing_ = false;
    refused_ = false;
    view_->DataController().SetValues(rec, column->Index(), valor);
    // Without ImmediatePost the value stays in the dataset's open edit until something posts or
    // cancels it.
    if (view_->OptionsBehavior.ImmediatePost && view_->OptionsData.Editing &&
        view_->DataController().DataSet()) {
        // A post the dataset refuses takes the value back: the row keeps what it stored, the editor
        // the refused text.
        TOnFailure devolve([&] {
            view_->DataController().Cancel();
            editing_ = true;
            refused_ = true;
        });
        view_->DataController().Post();
    }
}

void TcxGridSite::KeyDown(Word& key, TShiftState shift) {
    // The view's handler sees the key first and can stop it by setting it to 0.
    if (view_->OnKeyDown) view_->OnKeyDown(view_, key, shift);
    if (key != 0) TcxControl::KeyDown(key, shift);
}

void TcxGridSite::KeyPress(TKeyChar& key) {
    if (view_->OnKeyPress) view_->OnKeyPress(view_, key);
    if (key != 0) TcxControl::KeyPress(key);
}

void TcxGridSite::HandleKeyDown(Word& key, TShiftState shift) {
    auto& c = view_->Controller();
    auto moveColumn = [&](int dir) {
        const int visible = view_->VisibleColumnCount();
        if (visible == 0) return;
        int pos = 0;
        for (int i = 0; i < visible; ++i)
            if (view_->VisibleColumns(i) == c.FocusedColumn()) pos = i;
        // The steps of -1000 and 1000 used for Home and End are cut to the first and last visible
        // column: from place 2 of 5 they lead to 0 and 4.
        pos = std::clamp(pos + dir, 0, visible - 1);
        PostCell();
        c.SetFocusedColumn(view_->VisibleColumns(pos));
    };
    switch (key) {
        case VK_DOWN:
            PostCell();
            c.GoToNext();
            break;
        case VK_UP:
            PostCell();
            c.GoToPrev();
            break;
        case VK_HOME:
            if (shift.Contains(ssCtrl)) {
                PostCell();
                c.GoToFirst();
            } else
                moveColumn(-1000);
            break;
        case VK_END:
            if (shift.Contains(ssCtrl)) {
                PostCell();
                c.GoToLast();
            } else
                moveColumn(1000);
            break;
        case VK_LEFT:
            moveColumn(-1);
            break;
        case VK_RIGHT:
            moveColumn(1);
            break;
        case VK_NEXT:
            PostCell();
            c.SetFocusedRowIndex(std::min(c.FocusedRowIndex() + 10, view_->RowCount() - 1));
            break;
        case VK_PRIOR:
            PostCell();
            c.SetFocusedRowIndex(std::max(c.FocusedRowIndex() - 10, 0));
            break;
        case VK_DELETE:
            if (shift.Contains(ssCtrl) && view_->OptionsData.Deleting && c.FocusedRecordIndex() >= 0 &&
                MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0) == mrOk) {
                // The typed text belonged to the record being deleted and must not be stored in
                // the one that takes its place.
                editing_ = false;
                // The cast holds because of the focus test above: a controller for a dataset
                // reports -1 when it has none, so without a dataset only the plain controller gets
                // this far.
                if (TDataSet* ds = view_->DataController().DataSet())
                    ds->Delete();
                else
                    static_cast<TcxGridDataController&>(view_->DataController())
                        .DeleteRecord(c.FocusedRecordIndex());
            }
            break;
        default:
            break;
    }
}

void TcxGridSite::HandleKeyPress(TKeyChar& key) {
    if (key == 27) {
        // The first Esc gives up the typed text only; another one, with no text open, cancels the
        // changes waiting in the record.
        if (editing_) {
            editing_ = false;
            refused_ = false;
        } else
            view_->DataController().Cancel();
        return;
    }
    if (key == '\r') {
        TcxGridColumn* column = view_->Controller().FocusedColumn();
        if (view_->OptionsBehavior.GoToNextCellOnEnter) {
            // Posted before the next cell is worked out, so a refused value keeps the focus where
            // it is.
            PostCell();
            auto& c = view_->Controller();
            const int visible = view_->VisibleColumnCount();
            int pos = -1;
            for (int i = 0; i < visible; ++i)
                if (view_->VisibleColumns(i) == c.FocusedColumn()) pos = i;
            // After the last visible column Enter goes on with the first column of the next row;
            // in the last row the focus stays.
            if (pos + 1 < visible) {
                c.SetFocusedColumn(view_->VisibleColumns(pos + 1));
            } else if (c.FocusedRowIndex() + 1 < view_->RowCount()) {
                c.GoToNext();
                if (visible > 0) c.SetFocusedColumn(view_->VisibleColumns(0));
            }
        } else if (column == nullptr || !column->Properties.OnValidate ||
                   column->Properties.ValidateOnEnter) {
            // A column with an OnValidate handler posts on Enter only if ValidateOnEnter is set;
            // otherwise its text waits until the focus moves.
            PostCell();
        }
        return;
    }
    if (key < 32 && key != 8) return;
    TcxGridColumn* column = view_->Controller().FocusedColumn();
    if (!view_->OptionsData.Editing || column == nullptr || !column->Options.Editing ||
        view_->DataController().FocusedRecordIndex() < 0)
        return;
    // Typing starts from empty text, so the first key replaces the cell's value, and Backspace as
    // the first key empties it. Working on whole characters lets Backspace remove one of several
    // bytes at once.
    std::u32string t = editing_ ? ui_text::ToU32(editText_) : std::u32string();
    if (key == 8) {
        if (!t.empty()) t.pop_back();
    } else {
        t += key;
    }
    editing_ = true;
    // Changed text has not been refused yet, so leaving the grid validates it again.
    refused_ = false;
    editText_ = ui_text::FromU32(t);
}

void TcxGridSite::DoExit() {
    // A refusal already told is not told again on the way out: the refused text is dropped.
    if (editing_ && refused_) {
        editing_ = false;
        refused_ = false;
    }
    // Text not refused before is validated here, and a refusal raises before the inherited exit
    // runs.
    PostCell();
    TcxControl::DoExit();
}

int TcxGridSite::UserRowCount() const {
    return view_->RowCount();
}
int TcxGridSite::UserColumnCount() const {
    return view_->VisibleColumnCount();
}
String TcxGridSite::UserColumnCaption(int column) const {
    return view_->VisibleColumns(column)->Caption();
}

bool TcxGridSite::ClickCell(int row, int column, TShiftState shift, bool dbl) {
    auto& c = view_->Controller();
    // Comes first, while the focus is still on the cell the text was typed in; if it raises, the
    // click goes no further.
    PostCell();
    c.SetFocusedRowIndex(row);
    TcxGridColumn* col = view_->VisibleColumns(column);
    c.SetFocusedColumn(col);
    if (view_->OptionsSelection.MultiSelect && !dbl) {
        if (shift.Contains(ssCtrl)) {
            const int rec = view_->Rows(row).RecordIndex;
            // Ctrl turns the row's selection round and leaves the others alone.
            c.SelectRow(row, c.selected_.count(rec) == 0);
        } else {
            // Emptied directly instead of with ClearSelection, so that OnSelectionChanged runs
            // once, from SelectRow, with the new row already in place.
            c.selected_.clear();
            c.SelectRow(row, true);
        }
    }
    TcxGridTableDataCellViewInfo info;
    info.GridRecord = view_->Rows(row);
    info.Item = col;
    bool handled = false;
    auto& handler = dbl ? view_->OnCellDblClick : view_->OnCellClick;
    if (handler) handler(view_, &info, mbLeft, shift, handled);
    if (!dbl && col->Properties.CheckBox && view_->OptionsData.Editing && col->Options.Editing) {
        // the check box toggles at the click
        const int rec = info.GridRecord.RecordIndex;
        const Variant current = view_->DataController().Values(rec, col->Index());
        // A blank value counts as not checked, so the first click stores ValueChecked.
        const bool checked = !IsBlank(current) && VarToStr(current) == VarToStr(col->Properties.ValueChecked);
        view_->DataController().SetValues(
            rec, col->Index(), checked ? col->Properties.ValueUnchecked : col->Properties.ValueChecked);
        if (col->Properties.OnEditValueChanged) col->Properties.OnEditValueChanged(col);
        if (col->Properties.ImmediatePost) view_->DataController().Post();
    }
    return handled;
}

void TcxGridSite::UserClickCell(int row, int column, TShiftState shift) {
    ClickCell(row, column, shift, false);
}

void TcxGridSite::UserDblClickCell(int row, int column) {
    // A double click is a single click followed by the double one, which is why ClickCell leaves
    // selection and check box alone when dbl is set. The site's own DblClick runs only if the
    // view's handler did not report the click as handled.
    ClickCell(row, column, {}, false);
    if (!ClickCell(row, column, {}, true)) DblClick();
}

void TcxGridSite::UserClickTitle(int column) {
    view_->HeaderClick(view_->VisibleColumns(column));
}

void TcxGridSite::UserClickCellButton(int row, int column) {
    // The full click runs first, so the cell has the focus when OnButtonClick is called.
    ClickCell(row, column, {}, false);
    TcxGridColumn* col = view_->VisibleColumns(column);
    if (col->Properties.Editor == ekButton && col->Properties.OnButtonClick)
        col->Properties.OnButtonClick(col);
}

void TcxGridSite::UserMouseMove(int X, int Y, TShiftState shift) {
    if (view_->OnMouseMove) view_->OnMouseMove(view_, shift, X, Y);
}

void TcxGridSite::UserMouseLeave() {
    if (view_->OnMouseLeave) view_->OnMouseLeave(view_);
}

// ---- geometry -----------------------------------------------------------------------------------
TcxGridHitTest TcxGridTableView::GetHitTest(int X, int Y) const {
    TcxGridHitTest h;
    if (X < 0 || Y < 0) return h;
    TcxGridColumn* item = nullptr;
    int left = 0;
    for (int i = 0; i < VisibleColumnCount(); ++i) {
        TcxGridColumn* c = VisibleColumns(i);
        // A column owns its left edge but not its right one: with widths 50 and 30, X = 50 belongs
        // to the second column.
        if (X >= left && X < left + c->Width) {
            item = c;
            break;
        }
        left += c->Width;
    }
    if (item == nullptr) return h;
    const int cabecalho = HeadersHeight();
    if (Y < cabecalho) {
        // Column headers take the lowest HeaderHeight pixels of the header area; a point above
        // them returns the plain result without an item.
        if (OptionsView.Header && Y >= cabecalho - OptionsView.HeaderHeight) {
            h.HitTestCode = htColumnHeader;
            h.Item = item;
        }
        return h;
    }
    // With headers of 20 pixels and rows of 18, Y = 65 gives 45 / 18 = row 2. A row height of 0
    // would divide by zero, so it gives no row.
    const int row = OptionsView.DataRowHeight > 0 ? (Y - cabecalho) / OptionsView.DataRowHeight : -1;
    if (row < 0 || row >= RowCount()) return h;
    h.HitTestCode = htCell;
    h.RowIndex = row;
    h.Item = item;
    return h;
}

// Gives a point that GetHitTest maps back to the same cell: with widths 50 and 30, headers of 20
// and rows of 18, row 2 and column 1 give X = 50 + 15 and Y = 20 + 36 + 9, both 65. The row index
// is not checked.
void TcxGridTableView::CellCenter(int RowIndex, int VisibleColumn, int& X, int& Y) const {
    int left = 0;
    for (int i = 0; i < VisibleColumn && i < VisibleColumnCount(); ++i) left += VisibleColumns(i)->Width;
    X = left + VisibleColumns(VisibleColumn)->Width / 2;
    Y = HeadersHeight() + RowIndex * OptionsView.DataRowHeight + OptionsView.DataRowHeight / 2;
}

// ---- the grid -----------------------------------------------------------------------------------
void TcxGridLevel::SetGridView(TcxCustomGridView* view) {
    view_ = view;
    if (view) view->level_ = this;
    // Only a level made by TcxGrid::AddLevel has its grid set. The view of a level made by Add
    // gets no site here and serves as a child view.
    if (grid_) grid_->ViewAssigned(this);
}

TcxGridLevel* TcxGridLevel::Add() {
    auto* level = New<TcxGridLevel>(this);
    level->parent_ = this;
    children_.push_back(level);
    return level;
}

TcxGrid::TcxGrid(TComponent* AOwner) : TcxCustomGrid(AOwner) {}

TcxGrid::~TcxGrid() {
    // A view can outlive the grid, so it must lose its pointer to the site, and the grid must no
    // longer be told when the view goes.
    for (TcxGridLevel* l : levels_)
        if (l->view_) {
            l->view_->RemoveFreeNotification(this);
            l->view_->site_ = nullptr;
        }
}

TcxGridLevel* TcxGrid::AddLevel(TcxCustomGridView* view) {
    auto* level = New<TcxGridLevel>(this);
    // Set before SetGridView, which needs it to have the grid make the view's site.
    level->grid_ = this;
    levels_.push_back(level);
    if (view) level->SetGridView(view);
    return level;
}

void TcxGrid::ViewAssigned(TcxGridLevel* level) {
    auto* view = dynamic_cast<TcxGridTableView*>(level->view_);
    // A view keeps the site it has, so assigning it again makes no second one.
    if (view == nullptr || view->site_ != nullptr) return;
    view->site_ = New<TcxGridSite>(this, view);
    view->FreeNotification(this);  // the grid forgets a view that goes before it
}

void TcxGrid::Notification(TComponent* component, TOperation operation) {
    TcxCustomGrid::Notification(component, operation);
    if (operation != opRemove) return;
    for (TcxGridLevel* l : levels_)
        if (l->view_ == component) l->view_ = nullptr;
    // Works on a copy of the list, because freeing a site takes it out of the grid's controls. The
    // site has to go because it keeps a pointer to the view.
    for (TControl* c : std::vector<TControl*>(ControlList()))
        if (auto* site = dynamic_cast<TcxGridSite*>(c);
            site && static_cast<TComponent*>(site->GridView()) == component)
            site->Free();
}

TcxCustomGridView* TcxGrid::ActiveView() const {
    // The first level decides; views on later levels are not reached by the user calls below.
    return levels_.empty() ? nullptr : levels_.front()->view_;
}

TcxGridSite* TcxGrid::ActiveSite() const {
    TcxCustomGridView* v = ActiveView();
    return v ? v->site_ : nullptr;
}

TWinControl* TcxGrid::FocusTarget() {
    // The site handles the keys, so it takes the focus in place of the grid; without a view the
    // grid itself is returned.
    TcxGridSite* site = ActiveSite();
    return site ? static_cast<TWinControl*>(site) : this;
}

bool TcxGrid::CanFocus() const {
    return ActiveSite() != nullptr && ActiveSite()->CanFocus();
}

int TcxGrid::UserRowCount() const {
    // Without a site the grid answers as an empty one, and the clicks below do nothing.
    return ActiveSite() ? ActiveSite()->UserRowCount() : 0;
}
int TcxGrid::UserColumnCount() const {
    return ActiveSite() ? ActiveSite()->UserColumnCount() : 0;
}
String TcxGrid::UserColumnCaption(int column) const {
    return ActiveSite() ? ActiveSite()->UserColumnCaption(column) : String();
}

void TcxGrid::UserClickCell(int row, int column, TShiftState shift) {
    if (TcxGridSite* s = ActiveSite()) s->UserClickCell(row, column, shift);
}

void TcxGrid::UserDblClickCell(int row, int column) {
    if (TcxGridSite* s = ActiveSite()) s->UserDblClickCell(row, column);
}

void TcxGrid::UserClickTitle(int column) {
    if (TcxGridSite* s = ActiveSite()) s->UserClickTitle(column);
}
