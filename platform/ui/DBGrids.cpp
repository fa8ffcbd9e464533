/*
 * Ties a grid of columns and rows to a dataset, turning keys and clicks into cursor moves,
 * selections and edits. Change notices from the data link end in LayoutChanged, which rebuilds
 * default columns and bounds the selected index, or in RecordChanged, which reloads the editor
 * text from the selected field. Typed text goes the other way: HandleKeyPress puts the dataset in
 * edit state and marks the cell modified, and PostCell later writes the text to the field. The
 * cellModified_ flag joins both paths: while it is set RecordChanged keeps the typed text, so code
 * that discards the text must clear the flag first.
 */
#include "ui/DBGrids.h"

#include <algorithm>

#include "ui/Dialogs.h"
#include "ui/Forms.h"

// ---- the grid's data link -----------------------------------------------------------------------
class TCustomDBGrid::GridLink : public TDataLink {
  public:
    explicit GridLink(TCustomDBGrid* grid) : grid_(grid) {}

  protected:
    void ActiveChanged() override { grid_->LayoutChanged(); }
    void DataSetChanged() override { grid_->RecordChanged(); }
    void DataSetScrolled(int) override { grid_->RecordChanged(); }
    void LayoutChanged() override { grid_->LayoutChanged(); }
    void RecordChanged(TField*) override { grid_->RecordChanged(); }
    void EditingChanged() override {
        // Once editing has ended, typed text has no record to go to. The flag is cleared before
        // RecordChanged, which would otherwise return early and leave the old text in the editor.
        if (!Editing()) {
            grid_->cellModified_ = false;
            grid_->editorMode_ = false;
            grid_->RecordChanged();
        }
    }
    // The link asks for pending input here, so text still in the cell editor reaches the field.
    void UpdateData() override { grid_->PostCell(); }

  private:
    TCustomDBGrid* grid_;
};

// ---- columns ------------------------------------------------------------------------------------
void TColumn::SetFieldName(const String& name) {
    fieldName_ = name;
    if (grid_) grid_->RecordChanged();
}

// The field is looked up by name on each call and not cached, so a column holds no field pointer
// that could outlive a closed dataset. Callers must expect null for an inactive dataset or an
// empty name.
TField* TColumn::Field() const {
    TDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
    if (ds == nullptr || !ds->Active() || fieldName_.empty()) return nullptr;
    return ds->FindField(fieldName_);
}

String TColumn::TitleCaption() const {
    if (!title_.Caption.empty()) return title_.Caption;
    TField* f = Field();
    return f ? f->DisplayLabel() : fieldName_;
}

// Searches the shown columns only, so a column put aside in dormant_ answers -1 although the
// object still exists.
int TColumn::Index() const {
    if (!grid_) return -1;
    auto& items = grid_->columns_.items_;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this) return static_cast<int>(i);
    return -1;
}

TColumn* TDBGridColumns::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EInvalidOperation("Column index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)].get();
}

TColumn* TDBGridColumns::Add() {
    // The first Add on a default set puts the shown columns aside and starts from nothing: with
    // five default columns, Count() is 1 afterwards. The old ones stay alive in dormant_ and
    // RebuildDefault can bring them back.
    if (state_ == csDefault) {
        for (auto& c : items_) dormant_.push_back(std::move(c));
        items_.clear();
        state_ = csCustomized;
    }
    items_.push_back(std::make_unique<TColumn>(grid_));
    return items_.back().get();
}

// The shown columns are destroyed here, not put aside as in Add, so pointers to them stop being
// valid.
void TDBGridColumns::Clear() {
    items_.clear();
    grid_->selectedIndex_ = 0;
}

void TDBGridColumns::Delete(int index) {
    // Called for its range check alone: it throws before erase could be given an iterator outside
    // the vector.
    Items(index);
    items_.erase(items_.begin() + index);
    // Deleting the last of three columns while it is selected moves the selected index from 2 to
    // 1; with no columns left it rests at 0.
    if (grid_->selectedIndex_ >= Count()) grid_->selectedIndex_ = std::max(0, Count() - 1);
}

// Going to csDefault rebuilds at once. Going to csCustomized keeps the present columns and only
// stops them following the dataset's fields.
void TDBGridColumns::SetState(TDBGridColumnsState s) {
    state_ = s;
    if (s == csDefault) RebuildDefault();
}

// Takes the old columns out, then fills items_ in field order, reusing a column by field name
// where one exists. If field B of A, B, C is hidden, its column moves to dormant_ and the set
// becomes A, C; when B is visible again the same object returns between them with its width and
// title. With no active dataset all the columns are put aside.
void TDBGridColumns::RebuildDefault() {
    std::vector<std::unique_ptr<TColumn>> shown = std::move(items_);
    items_.clear();
    // The column a field had (shown now, or put aside when its field went), if any.
    auto reuse = [&](const String& fieldName) -> std::unique_ptr<TColumn> {
        // Shown columns are searched before the dormant ones, so if both hold the same field name
        // the one on display wins.
        for (auto* list : {&shown, &dormant_})
            for (auto it = list->begin(); it != list->end(); ++it)
                if ((*it)->FieldName() == fieldName) {
                    std::unique_ptr<TColumn> c = std::move(*it);
                    list->erase(it);
                    return c;
                }
        return nullptr;
    };
    TDataSet* ds = grid_->DataSet();
    if (ds != nullptr && ds->Active()) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* f = ds->Fields()[i];
            if (!f->Visible()) continue;
            std::unique_ptr<TColumn> c = reuse(f->FieldName());
            if (!c) {
                c = std::make_unique<TColumn>(grid_);
                // This calls back into the grid's RecordChanged while items_ is only partly
                // filled. SelectedField checks the index against the current count, so it answers
                // null until the selected column is back.
                c->SetFieldName(f->FieldName());
                // The field's alignment is copied only into a new column; a reused one keeps its
                // own.
                c->Alignment = f->Alignment();
            }
            items_.push_back(std::move(c));
        }
    }
    // What was not reused has no visible field now, and is kept for a later rebuild.
    for (auto& c : shown) dormant_.push_back(std::move(c));
}

// ---- selected rows ------------------------------------------------------------------------------
TBookmark TBookmarkList::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    Sort();
    return list_[static_cast<size_t>(index)];
}

void TBookmarkList::Sort() const {
    if (sorted_) return;
    sorted_ = true;
    TDataSet* ds = grid_->DataSet();
    if (ds == nullptr) return;
    std::sort(list_.begin(), list_.end(),
              [ds](TBookmark a, TBookmark b) { return ds->CompareBookmarks(a, b) < 0; });
}

// The hash set answers first, so a bookmark that is not selected costs neither a sort nor a search
// through the list.
int TBookmarkList::IndexOf(TBookmark b) const {
    if (!chosen_.contains(b)) return -1;
    Sort();
    auto it = std::find(list_.begin(), list_.end(), b);
    return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

bool TBookmarkList::Find(TBookmark b, int& index) const {
    index = IndexOf(b);
    return index >= 0;
}

bool TBookmarkList::CurrentRowSelected() const {
    TDataSet* ds = grid_->DataSet();
    if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return false;
    return chosen_.contains(ds->GetBookmark());
}

void TBookmarkList::SetCurrentRowSelected(bool selected) {
    TDataSet* ds = grid_->DataSet();
    if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return;
    const TBookmark b = ds->GetBookmark();
    if (selected && chosen_.insert(b).second) {
        // Appending keeps the order unless the new row comes before the last one. With rows 1 and
        // 4 listed, adding 6 leaves the list sorted; adding 2 after that clears the flag and the
        // next read sorts. Once the flag is clear, further additions skip the comparison.
        if (!list_.empty() && sorted_ && ds->CompareBookmarks(list_.back(), b) > 0) sorted_ = false;
        list_.push_back(b);
    } else if (!selected && chosen_.erase(b) > 0) {
        // Removing an entry keeps the order of the rest, so sorted_ needs no change.
        list_.erase(std::find(list_.begin(), list_.end(), b));
    }
    ui_detail::Changed(grid_, "SelectedRows");
}

void TBookmarkList::Clear() {
    if (list_.empty()) return;
    list_.clear();
    chosen_.clear();
    sorted_ = true;
    ui_detail::Changed(grid_, "SelectedRows");
}

bool TBookmarkList::Refresh() {
    TDataSet* ds = grid_->DataSet();
    const size_t before = list_.size();
    list_.erase(std::remove_if(list_.begin(), list_.end(),
                               [&](TBookmark b) {
                                   const bool gone = ds == nullptr || !ds->BookmarkValid(b);
                                   // list_ and chosen_ must hold the same bookmarks, so a row
                                   // leaves both in the same step. Without a dataset every
                                   // bookmark counts as gone.
                                   if (gone) chosen_.erase(b);
                                   return gone;
                               }),
                list_.end());
    return list_.size() != before;
}

void TBookmarkList::Delete() {
    TDataSet* ds = grid_->DataSet();
    if (ds == nullptr) return;
    Sort();
    {
        // Declared before the guard that enables the controls, so on a failure it runs after that
        // guard: the controls are back on when the list is refreshed.
        TOnFailure forget([this] { Refresh(); });  // the rows deleted before the failure leave the list
        ds->DisableControls();
        TFinally enable([ds] { ds->EnableControls(); });
        // Goes from the last selected row to the first, so a deletion shifts only rows that have
        // already been dealt with.
        for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
            // A row may have gone since it was selected, and GotoBookmark must not be asked for
            // it.
            if (!ds->BookmarkValid(*it)) continue;
            ds->GotoBookmark(*it);
            ds->Delete();
        }
    }
    list_.clear();
    chosen_.clear();
}

// ---- the grid -----------------------------------------------------------------------------------
TCustomDBGrid::TCustomDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner),
      linkOwner_(std::make_unique<GridLink>(this)),
      link_(*linkOwner_),
      columns_(this),
      selectedRows_(this) {}

// Detaches the link while all members still exist. Members are destroyed in reverse order of
// declaration, so the link outlives columns_ and selectedRows_, and a notice arriving then would
// reach destroyed objects.
TCustomDBGrid::~TCustomDBGrid() {
    link_.SetDataSource(nullptr);
}

void TCustomDBGrid::SetDataSource(TDataSource* ds) {
    link_.SetDataSource(ds);
    LayoutChanged();
}

TDataSet* TCustomDBGrid::DataSet() const {
    return link_.DataSet();
}

void TCustomDBGrid::SetOptions(TDBGridOptions o) {
    if (!(o & dgMultiSelect)) selectedRows_.Clear();
    options_ = o;
}

void TCustomDBGrid::SetReadOnly(bool v) {
    if (readOnly_ == v) return;
    readOnly_ = v;
    Changed("ReadOnly");
}

// The order matters: the columns are rebuilt first, the selected index is then bounded by the new
// count, and RecordChanged comes last because it reads the field under that index.
void TCustomDBGrid::LayoutChanged() {
    if (columns_.State() == csDefault) columns_.RebuildDefault();
    if (selectedIndex_ >= columns_.Count()) selectedIndex_ = std::max(0, columns_.Count() - 1);
    if (DataSet() == nullptr || !DataSet()->Active()) selectedRows_.Clear();
    RecordChanged();
}

void TCustomDBGrid::RecordChanged() {
    // A notice about the record must not overwrite what the user is typing.
    if (cellModified_) return;
    TField* f = SelectedField();
    editorText_ = f ? f->Text() : String();
}

void TCustomDBGrid::SetSelectedIndex(int index) {
    if (columns_.Count() == 0) return;
    // Out of range values are pulled in, not refused: with three columns, 7 selects index 2 and -1
    // selects index 0.
    index = std::clamp(index, 0, columns_.Count() - 1);
    if (index == selectedIndex_) return;
    // Must run before selectedIndex_ changes, because PostCell writes to the selected field. If
    // the field refuses the value, the exception leaves the selection where it was and neither
    // column event fires.
    PostCell();
    if (OnColExit) OnColExit(this);
    selectedIndex_ = index;
    editorMode_ = (options_ & dgAlwaysShowEditor) != 0;
    RecordChanged();
    Changed("SelectedIndex");
    if (OnColEnter) OnColEnter(this);
}

TField* TCustomDBGrid::SelectedField() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= columns_.Count()) return nullptr;
    return columns_.Items(selectedIndex_)->Field();
}

void TCustomDBGrid::SetSelectedField(TField* field) {
    for (int i = 0; i < columns_.Count(); ++i)
        if (columns_.Items(i)->Field() == field) {
            SetSelectedIndex(i);
            return;
        }
}

int TCustomDBGrid::FieldCount() const {
    int n = 0;
    for (int i = 0; i < columns_.Count(); ++i)
        if (columns_.Items(i)->Visible && columns_.Items(i)->Field()) ++n;
    return n;
}

// Counts only visible columns that have a field. With A, a hidden B, and C, Fields(1) passes A,
// skips B and returns C's field; an index beyond the last gives null.
TField* TCustomDBGrid::Fields(int index) const {
    for (int i = 0; i < columns_.Count(); ++i) {
        TColumn* c = columns_.Items(i);
        if (!c->Visible || !c->Field()) continue;
        if (index-- == 0) return c->Field();
    }
    return nullptr;
}

// Switching on is silently refused for a cell that cannot be edited. Switching off does not write
// the text: a modified cell stays pending until PostCell runs or the edit is dropped.
void TCustomDBGrid::SetEditorMode(bool v) {
    if (v && !CanEditCell()) return;
    editorMode_ = v;
}

bool TCustomDBGrid::CanEditCell() const {
    if (!(options_ & dgEditing) || readOnly_ || (options_ & dgRowSelect)) return false;
    if (selectedIndex_ < 0 || selectedIndex_ >= columns_.Count() || columns_.Items(selectedIndex_)->ReadOnly)
        return false;
    TField* f = SelectedField();
    return f != nullptr && f->CanModify();
}

// The cell is written once: a handler of the field that posts the row (which posts the cell again)
// finds nothing left to write; a refused value leaves the cell as typed.
void TCustomDBGrid::PostCell() {
    if (!cellModified_) return;
    TField* f = SelectedField();
    // A copy is needed: with the flag cleared, a notice raised during SetText can reload
    // editorText_ from the field, and the catch block has to restore what was typed.
    const String texto = editorText_;
    cellModified_ = false;
    if (f == nullptr) return;
    try {
        f->SetText(texto);
    } catch (...) {
        editorText_ = texto;
        cellModified_ = true;
        throw;
    }
}

bool TCustomDBGrid::WantsKey(Word key, TShiftState shift) const {
    // The virtual key codes from VK_PRIOR to VK_DOWN are consecutive and cover Page Up, Page Down,
    // End, Home and the four arrows.
    if (key >= VK_PRIOR && key <= VK_DOWN) return true;
    if (key == VK_TAB) return (options_ & dgTabs) != 0 && !shift.Contains(ssCtrl);
    return false;
}

// Turns a position among the visible columns into an index in columns_. With the column at index 0
// hidden, position 0 gives index 1. Returns -1 when there are not that many visible columns.
int TCustomDBGrid::VisibleColumnIndex(int visible) const {
    for (int i = 0; i < columns_.Count(); ++i)
        if (columns_.Items(i)->Visible && visible-- == 0) return i;
    return -1;
}

void TCustomDBGrid::HandleKeyDown(Word& key, TShiftState shift) {
    TDataSet* ds = DataSet();
    if (ds == nullptr || !ds->Active()) return;
    const bool canAppend = (options_ & dgEditing) && !readOnly_ && ds->CanModify();
    // Walks past hidden columns. When none is left in that direction it returns -1 or Count(), so
    // the callers test the result before selecting.
    auto step = [&](int dir) {
        int i = selectedIndex_;
        do {
            i += dir;
        } while (i >= 0 && i < columns_.Count() && !columns_.Items(i)->Visible);
        return i;
    };
    switch (key) {
        case VK_DOWN:
            // A new record with nothing entered is abandoned by Down instead of being posted. At
            // the end of the dataset it is kept, so repeated presses do not add one blank record
            // after another.
            if (ds->State() == dsInsert && !ds->Modified() && !cellModified_) {
                if (ds->Eof()) return;
                ds->Cancel();
                return;
            }
            // MoveBy reports the rows actually moved, so zero means the cursor was already on the
            // last row.
            if (ds->MoveBy(1) == 0 && canAppend) ds->Append();
            break;
        case VK_UP:
            if (ds->State() == dsInsert && !ds->Modified() && !cellModified_)
                ds->Cancel();
            else
                ds->MoveBy(-1);
            break;
        case VK_NEXT:
            ds->MoveBy(10);
            break;
        case VK_PRIOR:
            ds->MoveBy(-10);
            break;
        case VK_HOME:
            if (shift.Contains(ssCtrl))
                ds->First();
            else
                SetSelectedIndex(VisibleColumnIndex(0));
            break;
        case VK_END:
            if (shift.Contains(ssCtrl))
                ds->Last();
            else
                SetSelectedIndex(VisibleColumnIndex(std::max(0, FieldCount() - 1)));
            break;
        case VK_LEFT: {
            int i = step(-1);
            if (i >= 0) SetSelectedIndex(i);
            break;
        }
        case VK_RIGHT: {
            int i = step(1);
            if (i < columns_.Count()) SetSelectedIndex(i);
            break;
        }
        case VK_TAB: {
            const int dir = shift.Contains(ssShift) ? -1 : 1;
            // Tab past the last visible column goes on to the first one of the next record, and
            // Shift+Tab mirrors this. If no record lies that way, the selection stays put.
            int i = step(dir);
            if (i >= 0 && i < columns_.Count()) {
                SetSelectedIndex(i);
            } else if (ds->MoveBy(dir) != 0) {
                SetSelectedIndex(dir > 0 ? VisibleColumnIndex(0)
                                         : VisibleColumnIndex(std::max(0, FieldCount() - 1)));
            }
            break;
        }
        case VK_INSERT:
            if (canAppend && shift.Empty()) ds->Insert();
            break;
        case VK_DELETE:
            if (shift.Contains(ssCtrl) && canAppend && !ds->IsEmpty()) {
                if (!(options_ & dgConfirmDelete) ||
                    MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0) == mrOk)
                    ds->Delete();
            }
            break;
        case VK_F2:
            SetEditorMode(!editorMode_);
            break;
        default:
            break;
    }
}

void TCustomDBGrid::HandleKeyPress(TKeyChar& key) {
    TDataSet* ds = DataSet();
    if (ds == nullptr || !ds->Active()) return;
    if (key == 27) {
        // Escape works in two steps: the first press drops the typed text and reloads the field's,
        // and a second one cancels the record's edit or insert.
        if (cellModified_) {
            cellModified_ = false;
            RecordChanged();
        } else if (ds->State() == dsEdit || ds->State() == dsInsert) {
            ds->Cancel();
        }
        editorMode_ = false;
        return;
    }
    if (key == '\r') {
        // Enter writes the cell to its field but does not itself post the record. If the value is
        // refused, the exception leaves editor mode as it was.
        PostCell();
        editorMode_ = false;
        return;
    }
    if ((key < 32 && key != 8) || !CanEditCell()) return;
    // The dataset must accept the edit before the editor changes; otherwise the key is ignored.
    if (!link_.Edit()) return;
    // Outside editor mode typing replaces the content, inside it extends it. On a cell holding
    // "abc", typing d gives "d", but after F2 it gives "abcd". Backspace outside editor mode
    // empties the cell. UTF-32 makes pop_back remove a whole code point instead of part of its
    // encoding.
    std::u32string t = editorMode_ ? ui_text::ToU32(editorText_) : std::u32string();
    if (key == 8) {
        if (!t.empty()) t.pop_back();
    } else {
        t += key;
    }
    editorMode_ = true;
    editorText_ = ui_text::FromU32(t);
    cellModified_ = true;
    Changed("EditorText");
}

void TCustomDBGrid::DoExit() {
    TDataSet* ds = DataSet();
    if (ds != nullptr && ds->Active()) {
        // With dgCancelOnExit an untouched new record is dropped on leaving the grid; in other
        // cases the pending cell is written. If that write throws, the inherited DoExit does not
        // run.
        if ((options_ & dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() && !cellModified_)
            ds->Cancel();
        else
            PostCell();
    }
    editorMode_ = false;
    TCustomGrid::DoExit();
}

void TCustomDBGrid::TitleClick(TColumn* column) {
    if (OnTitleClick) OnTitleClick(column);
}

void TCustomDBGrid::CellClick(int row, int column, TShiftState shift) {
    TDataSet* ds = DataSet();
    if (ds == nullptr || !ds->Active()) return;
    // RecNo counts from 1 and row from 0, so a click on row 3 goes to record 4. The move comes
    // before the column and selection steps, which act on the current record.
    if (row != ds->RecNo() - 1) ds->SetRecNo(row + 1);
    // A negative column, as VisibleColumnIndex returns for an unknown position, still moves the
    // row but keeps the selected column and raises no OnCellClick.
    if (column >= 0) SetSelectedIndex(column);
    if (options_ & dgMultiSelect) {
        if (shift.Contains(ssCtrl)) {
            selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
        } else if (shift.Contains(ssShift)) {
            selectedRows_.SetCurrentRowSelected(true);
        } else {
            // A plain click reduces the selection to the clicked row; Ctrl toggles that row, and
            // Shift adds it to those already selected.
            selectedRows_.Clear();
            selectedRows_.SetCurrentRowSelected(true);
        }
    }
    if (OnCellClick && column >= 0) OnCellClick(columns_.Items(selectedIndex_));
}

int TCustomDBGrid::UserRowCount() const {
    TDataSet* ds = DataSet();
    return ds && ds->Active() ? ds->RecordCount() : 0;
}

int TCustomDBGrid::UserColumnCount() const {
    int n = 0;
    for (int i = 0; i < columns_.Count(); ++i)
        if (columns_.Items(i)->Visible) ++n;
    return n;
}

String TCustomDBGrid::UserColumnCaption(int column) const {
    const int i = VisibleColumnIndex(column);
    return i < 0 ? String() : columns_.Items(i)->TitleCaption();
}

void TCustomDBGrid::UserClickCell(int row, int column, TShiftState shift) {
    CellClick(row, VisibleColumnIndex(column), shift);
}

// A double click includes a full single click, so the row and column are selected and OnCellClick
// has run before DblClick.
void TCustomDBGrid::UserDblClickCell(int row, int column) {
    CellClick(row, VisibleColumnIndex(column), {});
    DblClick();
}

void TCustomDBGrid::UserClickTitle(int column) {
    const int i = VisibleColumnIndex(column);
    if ((options_ & dgTitles) && i >= 0) TitleClick(columns_.Items(i));
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect&, int, TColumn*, TGridDrawState) {}

void TCustomDBGrid::DrawCells() {
    drawn_.clear();
    TDataSet* ds = DataSet();
    if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return;
    auto drawRow = [&](bool current) {
        std::vector<TDrawnCell> row;
        int dataCol = 0;
        for (int i = 0; i < columns_.Count(); ++i) {
            TColumn* c = columns_.Items(i);
            if (!c->Visible) continue;
            // Brush and font are set again from the column for each cell, so what a draw handler
            // changed for one cell does not carry over to the next.
            canvas_.Brush.Color = c->Color;
            canvas_.Font.Assign(&c->Font);
            TGridDrawState state = 0;
            if (current && i == selectedIndex_) state |= gdFocused | gdSelected;
            // The current row's focused cell gets both flags, value 3. In a multi-selected row
            // each cell gets gdSelected, value 1, even when the row is not current.
            if (selectedRows_.CurrentRowSelected()) state |= gdSelected;
            if (OnDrawColumnCell) OnDrawColumnCell(this, TRect{}, dataCol, c, state);
            TField* f = c->Field();
            // Read after the handler has run, so its colours are the ones recorded.
            row.push_back({canvas_.Brush.Color, canvas_.Font.Color(), canvas_.Font.Style(),
                           f ? f->DisplayText() : String()});
            ++dataCol;
        }
        drawn_.push_back(std::move(row));
    };
    if (ds->State() != dsBrowse) {  // moving would post the record being edited
        drawRow(true);
        return;
    }
    const TBookmark here = ds->GetBookmark();
    ds->DisableControls();
    TFinally enable([ds] { ds->EnableControls(); });
    for (ds->First(); !ds->Eof(); ds->Next()) drawRow(ds->GetBookmark() == here);
    // Runs before the guard enables the controls again, so by then the dataset is back on its
    // original row.
    ds->GotoBookmark(here);
}

bool TCustomDBGrid::GetTranslatableText(const String& property, String& value) const {
    int i = 0;
    if (!ParseIndexedProperty(property, "Columns", ".Title.Caption", i) || i >= columns_.Count())
        return false;
    // Yields the field's display label when no caption was set. SetTranslatableText stores an
    // explicit caption, which from then on takes the label's place unless it is empty.
    value = columns_.Items(i)->TitleCaption();
    return true;
}

bool TCustomDBGrid::SetTranslatableText(const String& property, const String& value) {
    int i = 0;
    if (!ParseIndexedProperty(property, "Columns", ".Title.Caption", i) || i >= columns_.Count())
        return false;
    columns_.Items(i)->Title().Caption = value;
    return true;
}
