// The grid pack's grid (TcxGrid) with table and banded table views, plain or on a data source.
// A view has columns (caption, visibility, editing, sort order), a data controller (records and
// their values: Values(record, item)), and a controller (focused row, selected rows in the order
// the view shows them). The grid's focus goes to its grid site (TcxGridSite). Custom drawing
// (OnCustomDrawCell) runs on demand: DrawCells records the colours of every cell, DrawCell draws one.
// Geometry, for hit tests only: a header line (and a band line in banded views) and data rows of
// fixed heights, visible columns side by side at their widths.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "db/DB.h"
#include "rtl/SysUtils.h"
#include "ui/cxEdits.h"

class TcxCustomGridView;
class TcxGridTableView;
class TcxGridColumn;
class TcxGridSite;
class TcxGrid;

enum TcxDataSortOrder { soNone, soAscending, soDescending };
enum TcxFilterOperatorKind { foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual, foLike };
enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };

class TcxCustomGridTableItem;
class TcxCustomDataController;

// ---- the view's own filter ----------------------------------------------------------------------
// Conditions on the view's columns, all of which a record must meet while the filter is active. The
// view then shows only the records that pass. AutoDataSetFilter applies the same conditions to the
// dataset of a data-bound view (its Filtered and OnFilterRecord, given back when it is switched off).
class TcxDataFilterCriteria {
  public:
    explicit TcxDataFilterCriteria(TcxCustomDataController& controller) : controller_(controller) {}
    ~TcxDataFilterCriteria();
    bool Active() const { return active_; }
    void SetActive(bool active);
    // foLike takes the SQL wildcards % and _.
    void AddItem(TcxCustomGridTableItem* item, TcxFilterOperatorKind op, const Variant& value);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    bool AutoDataSetFilter() const { return autoDataSet_; }
    void SetAutoDataSetFilter(bool apply);
    // Whether a record passes (always, while the filter is not active).
    bool Accepts(int recordIndex) const;

  private:
    struct Item {
        TcxCustomGridTableItem* item;
        TcxFilterOperatorKind op;
        Variant value;
    };
    static bool Meets(const Variant& v, TcxFilterOperatorKind op, const Variant& value);
    void ApplyToDataSet();
    void RestoreDataSet();
    TcxCustomDataController& controller_;
    std::vector<Item> items_;
    bool active_ = false;
    bool autoDataSet_ = false;
    bool applied_ = false;
    bool savedFiltered_ = false;
    std::function<void(TDataSet*, bool&)> savedOnFilter_;
};

// ---- footer summaries ---------------------------------------------------------------------------
// A footer cell under Column: the Kind of the values of FieldName (Column's field when empty) over
// the records the view shows, shown through Format (a FormatFloat format; the text itself for skNone),
// or through OnGetText when set.
struct TcxGridTableSummaryItem {
    TcxCustomGridTableItem* Column = nullptr;
    TcxSummaryKind Kind = skSum;
    String Format;
    String FieldName;
    std::function<void(const Variant& Value, String& Text)> OnGetText;
};

// ---- data controllers ---------------------------------------------------------------------------
// Records and their values, by record index and item (column) index.
class TcxCustomDataController {
  public:
    explicit TcxCustomDataController(TcxGridTableView* view) : view_(view) {}
    virtual ~TcxCustomDataController() = default;
    virtual int RecordCount() const = 0;
    virtual Variant Values(int recordIndex, int itemIndex) const = 0;
    virtual void SetValues(int recordIndex, int itemIndex, const Variant& value) = 0;
    Variant Value(int recordIndex, int itemIndex) const { return Values(recordIndex, itemIndex); }
    virtual int FocusedRecordIndex() const = 0;
    virtual void SetFocusedRecordIndex(int index) = 0;
    virtual TDataSet* DataSet() const { return nullptr; }
    // Writes what is being edited (a posted cell, a data set record).
    virtual void Post() {}
    virtual void Cancel() {}
    TcxGridTableView* View() const { return view_; }
    // The value of a field of a record (data-bound controllers), or Null.
    virtual Variant FieldValue(int recordIndex, const String& fieldName) const;
    TcxDataFilterCriteria& Filter() { return filter_; }
    const TcxDataFilterCriteria& Filter() const { return filter_; }
    // The footer's summary items, in the order they were added.
    std::vector<TcxGridTableSummaryItem> FooterSummaryItems;
    TcxGridTableSummaryItem& AddFooterSummary(TcxCustomGridTableItem* column, TcxSummaryKind kind,
                                              const String& format, const String& fieldName = "");
    Variant FooterSummaryValues(int index) const;
    String FooterSummaryTexts(int index) const;
    // A data-bound child view's records for one master record: those whose DetailKeyFieldNames values
    // equal the master's MasterKeyFieldNames values (set on the child's controller).
    String MasterKeyFieldNames;
    String DetailKeyFieldNames;

  protected:
    TcxGridTableView* view_;
    TcxDataFilterCriteria filter_{*this};
};

// Records kept by the view itself.
class TcxGridDataController : public TcxCustomDataController {
  public:
    using TcxCustomDataController::TcxCustomDataController;
    int RecordCount() const override { return static_cast<int>(rows_.size()); }
    void SetRecordCount(int count);
    int AppendRecord();
    void DeleteRecord(int recordIndex);
    Variant Values(int recordIndex, int itemIndex) const override;
    void SetValues(int recordIndex, int itemIndex, const Variant& value) override;
    int FocusedRecordIndex() const override { return focused_; }
    void SetFocusedRecordIndex(int index) override;

  private:
    std::vector<std::vector<Variant>> rows_;
    int focused_ = -1;
};

// Records of a dataset through a data source: record i is the dataset's row i; the focused record
// is the dataset's current one; a value set goes into the dataset (edit state, posted when the
// focus leaves the record).
class TcxGridDBDataController : public TcxCustomDataController {
  public:
    explicit TcxGridDBDataController(TcxGridTableView* view);
    ~TcxGridDBDataController() override;
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
    TDataSet* DataSet() const override;
    String KeyFieldNames;
    int RecordCount() const override;
    Variant Values(int recordIndex, int itemIndex) const override;
    void SetValues(int recordIndex, int itemIndex, const Variant& value) override;
    int FocusedRecordIndex() const override;
    void SetFocusedRecordIndex(int index) override;
    void Post() override;
    void Cancel() override;
    Variant FieldValue(int recordIndex, const String& fieldName) const override;

  private:
    class Link;
    std::unique_ptr<Link> linkOwner_;
    TDataLink& link_;
};

// ---- columns and bands --------------------------------------------------------------------------
struct TcxGridColumnOptions {
    bool Editing = true;
    bool Focusing = true;
    bool Sorting = true;
    bool Filtering = true;
};

// What a column's editor shows and how it edits. DisplayFormat formats numbers (FormatFloat) and
// dates (FormatDateTime). A check-box column (CheckBox) toggles its value between ValueChecked and
// ValueUnchecked when its cell is clicked, runs OnEditValueChanged, and posts the record at once with
// ImmediatePost.
//
// Editor: a currency editor (ekCurrency) takes a typed number (the decimal separator of the settings),
// keeps DecimalPlaces decimals of it and shows it with thousands separators and that many decimals
// (unless DisplayFormat says otherwise); an empty text clears the value. A button editor (ekButton)
// runs OnButtonClick when its button is clicked (TcxGridSite::UserClickCellButton).
//
// OnValidate runs when a typed value is about to be posted, as the cell is left (another cell, row or
// control; Enter only when ValidateOnEnter), with the value typed (a number for a currency editor,
// Null for an empty text): setting Error refuses it, the editor stays open with the text and
// EcxEditValidationError carries ErrorText to the caller. A value posted at once (ImmediatePost) that
// the dataset refuses (its BeforePost) is taken back the same way: the row keeps its stored values
// and the editor the text. Esc drops a refused text (or any being typed), the cell showing its stored
// value again; and leaving the grid with a refused text the user has not changed since drops it
// without telling the refusal again, so a refusal never holds the user in the grid or the form.
enum TcxEditorKind { ekText, ekCurrency, ekButton };
using TcxEditValidateEvent =
    std::function<void(TObject* Sender, Variant& DisplayValue, String& ErrorText, bool& Error)>;
struct TcxColumnProperties {
    String DisplayFormat;
    bool CheckBox = false;
    Variant ValueChecked = 1;
    Variant ValueUnchecked = 0;
    bool ImmediatePost = false;
    TNotifyEvent OnEditValueChanged;
    TcxEditorKind Editor = ekText;
    int DecimalPlaces = 2;
    TNotifyEvent OnButtonClick;
    TcxEditValidateEvent OnValidate;
    bool ValidateOnEnter = false;
};

// A typed value the column's OnValidate refused.
class EcxEditValidationError : public Exception {
    TORVA_CLASS(EcxEditValidationError, Exception)
  public:
    using Exception::Exception;
};

class TcxCustomGridTableItem : public TComponent, public TTranslatableTexts {
    TORVA_CLASS(TcxCustomGridTableItem, TComponent)
  public:
    bool GetTranslatableText(const String& property, String& value) const override {
        if (!AnsiSameText(property, "Caption")) return false;
        value = caption_;
        return true;
    }
    bool SetTranslatableText(const String& property, const String& value) override {
        if (!AnsiSameText(property, "Caption")) return false;
        SetCaption(value);
        return true;
    }
    explicit TcxCustomGridTableItem(TcxGridTableView* view);
    ~TcxCustomGridTableItem() override;
    TcxGridTableView* GridView() const { return view_; }
    int Index() const;  // position among the view's columns (the item index of the values)
    void SetIndex(int index);
    const String& Caption() const { return caption_; }
    void SetCaption(const String& c);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    TcxDataSortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(TcxDataSortOrder o);
    int SortIndex = -1;
    int Width = 64;
    TcxGridColumnOptions Options;
    TcxColumnProperties Properties;
    TAlignment HeaderAlignmentHorz = taLeftJustify;
    // Value of this column in a record.
    Variant Values(int recordIndex) const;
    // The value as the cell shows it: "[X]" / "[ ]" for a check box, through Properties.DisplayFormat
    // (or the currency editor) when the column formats, else the bound field's display text on that
    // record (its DisplayFormat and OnGetText), else the value's text.
    String DisplayText(int recordIndex) const;
    // The field of a data-bound column (DataBinding.FieldName), or null.
    String FieldName;
    TField* Field() const;

  private:
    friend class TcxGridTableView;
    TcxGridTableView* view_;
    String caption_;
    bool visible_ = true;
    TcxDataSortOrder sortOrder_ = soNone;
};

class TcxGridColumn : public TcxCustomGridTableItem {
    TORVA_CLASS(TcxGridColumn, TcxCustomGridTableItem)
  public:
    using TcxCustomGridTableItem::TcxCustomGridTableItem;
};

class TcxGridDBColumn : public TcxGridColumn {
    TORVA_CLASS(TcxGridDBColumn, TcxGridColumn)
  public:
    using TcxGridColumn::TcxGridColumn;
};

struct TcxGridBandedColumnPosition {
    int BandIndex = 0;
    int ColIndex = 0;
    int RowIndex = 0;
};

class TcxGridBandedColumn : public TcxGridColumn {
    TORVA_CLASS(TcxGridBandedColumn, TcxGridColumn)
  public:
    using TcxGridColumn::TcxGridColumn;
    TcxGridBandedColumnPosition Position;
};

class TcxGridDBBandedColumn : public TcxGridBandedColumn {
    TORVA_CLASS(TcxGridDBBandedColumn, TcxGridBandedColumn)
  public:
    using TcxGridBandedColumn::TcxGridBandedColumn;
};

struct TcxGridBand {
    String Caption;
    bool Visible = true;
    int Width = 0;
};

// ---- rows, drawing, controller ------------------------------------------------------------------
// A row as the view shows it: Index is the row's position in the view, RecordIndex the record.
struct TcxCustomGridRow {
    TcxGridTableView* View = nullptr;
    int Index = -1;
    int RecordIndex = -1;
    Variant Values(int itemIndex) const;
    bool Selected() const;
    bool Focused() const;
};
using TcxCustomGridRecord = TcxCustomGridRow;
using TcxGridDataRow = TcxCustomGridRow;

struct TcxCanvas {
    struct {
        TColor Color = clWindow;
    } Brush;
    TFont Font;
};

struct TcxGridTableDataCellViewInfo {
    TcxCustomGridRow GridRecord;
    TcxGridColumn* Item = nullptr;
    Variant Value() const { return Item ? GridRecord.Values(Item->Index()) : Variant(); }
    bool Selected = false;
    bool Focused = false;
};

struct TcxDrawnCell {
    TColor BrushColor;
    TColor FontColor;
    TFontStyles FontStyle;
    String Text;
};

class TcxGridTableController {
  public:
    explicit TcxGridTableController(TcxGridTableView* view) : view_(view) {}
    int FocusedRecordIndex() const;
    void SetFocusedRecordIndex(int index);
    int FocusedRowIndex() const;
    void SetFocusedRowIndex(int index);
    TcxCustomGridRow FocusedRow() const;
    TcxCustomGridRecord FocusedRecord() const { return FocusedRow(); }
    TcxGridColumn* FocusedColumn() const;
    void SetFocusedColumn(TcxGridColumn* column);
    TcxGridColumn* FocusedItem() const { return FocusedColumn(); }
    // Selected rows in the order the view shows them.
    int SelectedRowCount() const;
    TcxCustomGridRow SelectedRows(int index) const;
    // Whether a record the view shows is among the selected rows (the focused record when the view
    // selects one row at a time), without walking the rows.
    bool RecordSelected(int recordIndex) const;
    int SelectedRecordCount() const { return SelectedRowCount(); }
    TcxCustomGridRecord SelectedRecords(int index) const { return SelectedRows(index); }
    void ClearSelection();
    void SelectAll();
    void SelectRow(int rowIndex, bool selected);
    void GoToFirst();
    void GoToLast();
    void GoToNext();
    void GoToPrev();

  private:
    friend class TcxGridTableView;
    friend class TcxGridSite;
    TcxGridTableView* view_;
    std::set<int> selected_;  // record indexes
    int focusedColumn_ = -1;
};

struct TcxGridTableOptionsData {
    bool Editing = true;
    bool Inserting = true;
    bool Deleting = true;
    bool Appending = false;
};
struct TcxGridTableOptionsSelection {
    bool MultiSelect = false;
    bool CellSelect = true;
    bool HideSelection = false;
};
struct TcxGridTableOptionsView {
    bool ColumnAutoWidth = false;
    bool GroupByBox = true;
    bool Header = true;
    bool Footer = false;
    bool Indicator = false;
    int HeaderHeight = 20;
    int DataRowHeight = 20;
};
struct TcxGridTableOptionsBehavior {
    // Enter leaves the cell for the next one (the next row's first after the last).
    bool GoToNextCellOnEnter = false;
    // The record is posted as soon as a cell's edit ends (else when the row is left).
    bool ImmediatePost = false;
};

// What lies at a point of the view: nothing, a column header or a data cell (its row and column).
enum TcxGridHitTestCode { htNone, htColumnHeader, htCell };
struct TcxGridHitTest {
    TcxGridHitTestCode HitTestCode = htNone;
    int RowIndex = -1;
    TcxGridColumn* Item = nullptr;
};

using TcxGridCellClickEvent =
    std::function<void(TcxGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                       TMouseButton AButton, TShiftState AShift, bool& AHandled)>;
using TcxGridCustomDrawCellEvent = std::function<void(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                                      TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridFocusedRecordChangedEvent =
    std::function<void(TcxGridTableView* Sender, int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                       bool ANewItemRecordFocusingChanged)>;
using TcxGridColumnEvent = std::function<void(TcxGridTableView* Sender, TcxGridColumn* AColumn)>;
using TcxGridMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// ---- views --------------------------------------------------------------------------------------
class TcxGridLevel;

class TcxCustomGridView : public TComponent {
    TORVA_CLASS(TcxCustomGridView, TComponent)
  public:
    explicit TcxCustomGridView(TComponent* AOwner) : TComponent(AOwner) {}
    TcxGridSite* Site() const { return site_; }
    TcxGrid* Control() const;
    // The level showing the view, or null.
    TcxGridLevel* Level() const { return level_; }

  private:
    friend class TcxGrid;
    friend class TcxGridLevel;
    TcxGridSite* site_ = nullptr;
    TcxGridLevel* level_ = nullptr;
};

class TcxCustomGridTableView : public TcxCustomGridView {
    TORVA_CLASS(TcxCustomGridTableView, TcxCustomGridView)
  public:
    using TcxCustomGridView::TcxCustomGridView;
};

class TcxGridTableView : public TcxCustomGridTableView {
    TORVA_CLASS(TcxGridTableView, TcxCustomGridTableView)
  public:
    explicit TcxGridTableView(TComponent* AOwner);
    ~TcxGridTableView() override;

    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TcxGridColumn* Columns(int index) const;
    // A new column of the view's kind (DB views give TcxGridDBColumn ...), owned by the view's owner (the
    // form).
    virtual TcxGridColumn* CreateColumn();
    TcxGridColumn* GetColumnByFieldName(const String& fieldName) const;
    int VisibleColumnCount() const;
    TcxGridColumn* VisibleColumns(int index) const;

    TcxCustomDataController& DataController() const { return *dataController_; }
    TcxGridTableController& Controller() { return controller_; }
    const TcxGridTableController& Controller() const { return controller_; }
    TcxGridTableOptionsData OptionsData;
    TcxGridTableOptionsSelection OptionsSelection;
    TcxGridTableOptionsView OptionsView;
    TcxGridTableOptionsBehavior OptionsBehavior;

    // The records in the order the view shows them (sorted by the columns' sort orders), without
    // those the view's filter leaves out.
    std::vector<int> RowRecordIndexes() const;
    std::vector<int> FilteredRecordIndexes() const { return RowRecordIndexes(); }
    int RowCount() const { return static_cast<int>(RowRecordIndexes().size()); }
    TcxCustomGridRow Rows(int rowIndex) const;

    // ---- child levels ----
    // The view of the first child level of the view's level (the item level under the orders), or
    // null.
    TcxGridTableView* ChildView() const;
    // The child view's records under one record of this view, in the child's display order.
    std::vector<int> ChildRecordIndexes(int recordIndex) const;
    // The same for each of several records, from one pass over the child's rows.
    std::vector<std::vector<int>> ChildRecordIndexes(const std::vector<int>& recordIndexes) const;
    // Whether a record has child records (the expand button shows only then).
    bool HasChildren(int recordIndex) const;
    bool Expanded(int recordIndex) const { return expanded_.count(recordIndex) != 0; }
    // Expands (a record without children stays collapsed) or collapses a record.
    void SetExpanded(int recordIndex, bool expanded);
    // Every record the view shows; Recursive: the child view's records too.
    void Expand(bool Recursive);
    void Collapse(bool Recursive);
    TcxGridTableView& ViewData() { return *this; }

    // ---- footer ----
    // The footer as shown: one text per visible column (empty under a column without a summary).
    std::vector<String> FooterTexts() const;

    // ---- geometry ----
    // What lies at the point (view coordinates).
    TcxGridHitTest GetHitTest(int X, int Y) const;
    // The middle of a data cell (row in view order, column among the visible ones).
    void CellCenter(int RowIndex, int VisibleColumn, int& X, int& Y) const;

    // Runs OnCustomDrawCell for every row and visible column; what each cell was painted with.
    void DrawCells();
    // Runs OnCustomDrawCell for one cell, as DrawCells does: the row at rowIndex in view order, which
    // shows recordIndex (as RowRecordIndexes gives them), and a visible column.
    TcxDrawnCell DrawCell(int rowIndex, int recordIndex, TcxGridColumn* column);
    const std::vector<std::vector<TcxDrawnCell>>& DrawnCells() const { return drawn_; }

    // A column header click: sorting columns alternate the sort order (the others are cleared),
    // then OnColumnHeaderClick runs.
    void HeaderClick(TcxGridColumn* column);

    TcxGridCellClickEvent OnCellClick;
    TcxGridCellClickEvent OnCellDblClick;
    TcxGridCustomDrawCellEvent OnCustomDrawCell;
    TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
    TcxGridColumnEvent OnColumnHeaderClick;
    std::function<void(TcxGridTableView* Sender)> OnSelectionChanged;
    TcxGridMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseLeave;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

  protected:
    // DB views give a data controller on a data source.
    TcxGridTableView(TComponent* AOwner, bool dataBound);
    // Height above the first data row (the band line of banded views, the header line).
    virtual int HeadersHeight() const { return OptionsView.Header ? OptionsView.HeaderHeight : 0; }
    virtual TcxGridColumn* NewColumn() { return New<TcxGridColumn>(this); }

  private:
    friend class TcxCustomGridTableItem;
    friend class TcxGridTableController;
    friend class TcxGridDBDataController;
    friend class TcxGridDataController;
    friend class TcxGridSite;
    void FocusedRecordChanged(int previous, int current);
    // The records changed: the selection is dropped; reset (a new set of records) also drops the
    // expanded records, otherwise a new focused record is reported.
    void DataChanged(bool reset = true);
    std::vector<TcxCustomGridTableItem*> columns_;  // in creation/index order
    std::unique_ptr<TcxCustomDataController> dataController_;
    TcxGridTableController controller_;
    std::vector<std::vector<TcxDrawnCell>> drawn_;
    int lastFocused_ = -1;
    std::set<int> expanded_;  // record indexes
};

class TcxGridDBTableView : public TcxGridTableView {
    TORVA_CLASS(TcxGridDBTableView, TcxGridTableView)
  public:
    explicit TcxGridDBTableView(TComponent* AOwner) : TcxGridTableView(AOwner, true) {}
    TcxGridDBDataController& DataController() const {
        return static_cast<TcxGridDBDataController&>(TcxGridTableView::DataController());
    }
    TcxGridDBColumn* CreateColumn() override {
        return static_cast<TcxGridDBColumn*>(TcxGridTableView::CreateColumn());
    }

  protected:
    TcxGridColumn* NewColumn() override { return New<TcxGridDBColumn>(this); }
};

class TcxGridBandedTableView : public TcxGridTableView, public TTranslatableTexts {
    TORVA_CLASS(TcxGridBandedTableView, TcxGridTableView)
  public:
    bool GetTranslatableText(const String& property, String& value) const override {
        int i = 0;
        if (!ParseIndexedProperty(property, "Bands", ".Caption", i) || i >= static_cast<int>(bands_.size()))
            return false;
        value = bands_[static_cast<size_t>(i)].Caption;
        return true;
    }
    bool SetTranslatableText(const String& property, const String& value) override {
        int i = 0;
        if (!ParseIndexedProperty(property, "Bands", ".Caption", i) || i >= static_cast<int>(bands_.size()))
            return false;
        bands_[static_cast<size_t>(i)].Caption = value;
        return true;
    }
    explicit TcxGridBandedTableView(TComponent* AOwner) : TcxGridTableView(AOwner) {}
    std::vector<TcxGridBand>& Bands() { return bands_; }
    TcxGridBand& AddBand(const String& caption);
    TcxGridBandedColumn* CreateColumn() override {
        return static_cast<TcxGridBandedColumn*>(TcxGridTableView::CreateColumn());
    }

  protected:
    TcxGridBandedTableView(TComponent* AOwner, bool dataBound) : TcxGridTableView(AOwner, dataBound) {}
    TcxGridColumn* NewColumn() override { return New<TcxGridBandedColumn>(this); }
    int HeadersHeight() const override {
        return TcxGridTableView::HeadersHeight() + (OptionsView.Header ? OptionsView.HeaderHeight : 0);
    }
    std::vector<TcxGridBand> bands_;
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
    TORVA_CLASS(TcxGridDBBandedTableView, TcxGridBandedTableView)
  public:
    explicit TcxGridDBBandedTableView(TComponent* AOwner) : TcxGridBandedTableView(AOwner, true) {}
    TcxGridDBDataController& DataController() const {
        return static_cast<TcxGridDBDataController&>(TcxGridTableView::DataController());
    }
    TcxGridDBBandedColumn* CreateColumn() override {
        return static_cast<TcxGridDBBandedColumn*>(TcxGridTableView::CreateColumn());
    }

  protected:
    TcxGridColumn* NewColumn() override { return New<TcxGridDBBandedColumn>(this); }
};

// ---- the grid control ---------------------------------------------------------------------------
// The control inside the grid that has the focus and takes the keys: arrows move the focused row,
// Left/Right the focused column; typing edits the focused cell when the view and column allow it
// (posted on Enter, on leaving the row or the grid).
class TcxGridSite : public TcxControl, public TUserGrid {
    TORVA_CLASS(TcxGridSite, TcxControl)
  public:
    TcxGridSite(TcxGrid* grid, TcxGridTableView* view);
    TcxGridTableView* GridView() const { return view_; }
    // The arrows; Enter and Esc too while a cell is being edited (they post or drop the edit).
    bool WantsKey(Word key, TShiftState shift) const override {
        return (key >= VK_PRIOR && key <= VK_DOWN) || (editing_ && (key == VK_RETURN || key == VK_ESCAPE));
    }
    const String& EditingText() const { return editText_; }
    bool Editing() const { return editing_; }

    int UserRowCount() const override;
    int UserColumnCount() const override;
    String UserColumnCaption(int column) const override;
    void UserClickCell(int row, int column, TShiftState shift) override;
    void UserDblClickCell(int row, int column) override;
    void UserClickTitle(int column) override;
    // The button of a button editor's cell clicked.
    void UserClickCellButton(int row, int column);
    // The mouse moved to a point of the view (view coordinates), or left it.
    void UserMouseMove(int X, int Y, TShiftState shift = {});
    void UserMouseLeave();

  protected:
    void HandleKeyDown(Word& key, TShiftState shift) override;
    void HandleKeyPress(TKeyChar& key) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(TKeyChar& key) override;
    void DoExit() override;

  private:
    // Posts the text being typed into the focused cell (validated and converted by its editor);
    // a refusal keeps the editor open and raises EcxEditValidationError.
    void PostCell();
    bool ClickCell(int row, int column, TShiftState shift, bool dbl);
    TcxGridTableView* view_;
    bool editing_ = false;
    String editText_;
    // The text being edited was refused as it stands (told to the user once).
    bool refused_ = false;
};

class TcxGridLevel : public TComponent {
    TORVA_CLASS(TcxGridLevel, TComponent)
  public:
    explicit TcxGridLevel(TComponent* AOwner) : TComponent(AOwner) {}
    TcxCustomGridView* GridView() const { return view_; }
    void SetGridView(TcxCustomGridView* view);
    String Caption;
    // A child level (the details of each record of this level's view), owned by this level.
    TcxGridLevel* Add();
    int Count() const { return static_cast<int>(children_.size()); }
    TcxGridLevel* Items(int index) const { return children_.at(static_cast<size_t>(index)); }
    TcxGridLevel* Parent() const { return parent_; }

  private:
    friend class TcxGrid;
    TcxGrid* grid_ = nullptr;
    TcxGridLevel* parent_ = nullptr;
    TcxCustomGridView* view_ = nullptr;
    std::vector<TcxGridLevel*> children_;
};

class TcxCustomGrid : public TcxControl {
    TORVA_CLASS(TcxCustomGrid, TcxControl)
  public:
    using TcxControl::TcxControl;
};

class TcxGrid : public TcxCustomGrid, public TUserGrid {
    TORVA_CLASS(TcxGrid, TcxCustomGrid)
  public:
    explicit TcxGrid(TComponent* AOwner);
    ~TcxGrid() override;
    // A level showing the view (the first level's view is the active one).
    TcxGridLevel* AddLevel(TcxCustomGridView* view = nullptr);
    int LevelCount() const { return static_cast<int>(levels_.size()); }
    TcxGridLevel* Levels(int index) const { return levels_.at(static_cast<size_t>(index)); }
    TcxCustomGridView* ActiveView() const;
    TcxCustomGridView* FocusedView() const { return ActiveView(); }
    TcxGridSite* ActiveSite() const;
    TWinControl* FocusTarget() override;
    bool CanFocus() const override;

    int UserRowCount() const override;
    int UserColumnCount() const override;
    String UserColumnCaption(int column) const override;
    void UserClickCell(int row, int column, TShiftState shift) override;
    void UserDblClickCell(int row, int column) override;
    void UserClickTitle(int column) override;

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TcxGridLevel;
    void ViewAssigned(TcxGridLevel* level);
    std::vector<TcxGridLevel*> levels_;
};
