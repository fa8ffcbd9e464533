// The data grid (TDBGrid): a row per record of its data source and a column per field (the
// columns given, or every visible field). The grid follows the dataset's current record; arrows
// move it, Down on the last row appends when editing is allowed, typing edits the selected cell
// (the dataset goes into edit state) and the cell is written when the column or row changes or the
// grid loses the focus. Multi-select grids keep a list of selected rows (SelectedRows) in dataset
// order. Custom drawing (OnDrawColumnCell) is run on demand by DrawCells and its colours recorded.
#pragma once

#include <memory>
#include <set>
#include <unordered_set>

#include "db/DB.h"
#include "ui/StdCtrls.h"

class TCustomDBGrid;

struct TColumnTitle {
    String Caption;
    TAlignment Alignment = taLeftJustify;
    TColor Color = clBtnFace;
    TFont Font;
};

class TColumn : public TObject {
    TORVA_CLASS(TColumn, TObject)
  public:
    explicit TColumn(TCustomDBGrid* grid) : grid_(grid) {}
    const String& FieldName() const { return fieldName_; }
    void SetFieldName(const String& name);
    // The field of the grid's dataset with that name, or null.
    TField* Field() const;
    TColumnTitle& Title() { return title_; }
    const TColumnTitle& Title() const { return title_; }
    // The title's caption, or the field's display label when none was given.
    String TitleCaption() const;
    int Width = 64;
    bool Visible = true;
    bool ReadOnly = false;
    TColor Color = clWindow;
    TAlignment Alignment = taLeftJustify;
    TFont Font;
    int Index() const;
    TCustomDBGrid* Grid() const { return grid_; }

  private:
    TCustomDBGrid* grid_;
    String fieldName_;
    TColumnTitle title_;
};

enum TDBGridColumnsState { csDefault, csCustomized };

class TDBGridColumns {
  public:
    explicit TDBGridColumns(TCustomDBGrid* grid) : grid_(grid) {}
    int Count() const { return static_cast<int>(items_.size()); }
    TColumn* Items(int index) const;
    TColumn* operator[](int index) const { return Items(index); }
    // A column added in code makes the set customized (it no longer follows the dataset's fields).
    TColumn* Add();
    void Clear();
    void Delete(int index);
    TDBGridColumnsState State() const { return state_; }
    void SetState(TDBGridColumnsState s);
    // Columns from the dataset's visible fields (the default set). The column of a field keeps
    // being the same object while the grid lives, also across the dataset being closed and opened
    // again (a title click that re-sorts the query still holds its column).
    void RebuildDefault();

  private:
    friend class TColumn;
    TCustomDBGrid* grid_;
    std::vector<std::unique_ptr<TColumn>> items_;
    std::vector<std::unique_ptr<TColumn>> dormant_;  // default columns whose field is gone for now
    TDBGridColumnsState state_ = csDefault;
};

enum TDBGridOption : unsigned {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
};
using TDBGridOptions = unsigned;
constexpr TDBGridOptions DefaultDBGridOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize |
                                                dgColLines | dgRowLines | dgTabs | dgConfirmDelete |
                                                dgCancelOnExit;

// The selected rows of a multi-select grid, as bookmarks in dataset order.
class TBookmarkList {
  public:
    explicit TBookmarkList(TCustomDBGrid* grid) : grid_(grid) {}
    int Count() const { return static_cast<int>(list_.size()); }
    TBookmark Items(int index) const;
    TBookmark operator[](int index) const { return Items(index); }
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool selected);
    bool Find(TBookmark b, int& index) const;
    int IndexOf(TBookmark b) const;
    void Clear();
    // Drops bookmarks of rows that are gone; true when some were.
    bool Refresh();
    // Deletes the selected rows from the dataset.
    void Delete();

  private:
    // The list in the dataset's order, sorted when it is read after rows were added (selecting
    // every row of a large grid one by one stays linear).
    void Sort() const;
    TCustomDBGrid* grid_;
    mutable std::vector<TBookmark> list_;
    mutable bool sorted_ = true;
    std::unordered_set<TBookmark> chosen_;  // the same bookmarks, to answer "is it selected"
};

enum TGridDrawStateItem : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// What a draw handler paints with: the colours are recorded per cell.
struct TGridCanvas {
    struct {
        TColor Color = clWindow;
    } Brush;
    TFont Font;
};

using TDrawColumnCellEvent = std::function<void(TObject* Sender, const TRect& Rect, int DataCol,
                                                TColumn* Column, TGridDrawState State)>;
using TDBGridClickEvent = std::function<void(TColumn* Column)>;

struct TDrawnCell {
    TColor BrushColor;
    TColor FontColor;
    TFontStyles FontStyle;
    String Text;
};

class TCustomGrid : public TCustomControl {
    TORVA_CLASS(TCustomGrid, TCustomControl)
  public:
    explicit TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
        SetTabStop(true);
        SetColor(clWindow);
    }
};

class TCustomDBGrid : public TCustomGrid, public TUserGrid, public TTranslatableTexts {
    TORVA_CLASS(TCustomDBGrid, TCustomGrid)
  public:
    explicit TCustomDBGrid(TComponent* AOwner);
    ~TCustomDBGrid() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* ds);
    TDataSet* DataSet() const;
    TDBGridColumns& Columns() { return columns_; }
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions o);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    // The selected column (by index in Columns) and its field.
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    TField* SelectedField() const;
    void SetSelectedField(TField* field);
    int FieldCount() const;  // visible columns with a field
    TField* Fields(int index) const;
    TBookmarkList& SelectedRows() { return selectedRows_; }
    TGridCanvas& Canvas() { return canvas_; }
    bool EditorMode() const { return editorMode_; }
    void SetEditorMode(bool v);
    // The text being typed in the selected cell (editor mode).
    const String& EditorText() const { return editorText_; }

    // User actions the interaction driver performs.
    void TitleClick(TColumn* column);
    void CellClick(int row, int column, TShiftState shift = {});  // row: 0-based in the dataset
    // Runs OnDrawColumnCell for every row and visible column (moving through the dataset with its
    // controls disabled, then back) and records what each cell was painted with.
    void DrawCells();
    const std::vector<std::vector<TDrawnCell>>& DrawnCells() const { return drawn_; }
    void DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);

    bool WantsKey(Word key, TShiftState shift) const override;

    int UserRowCount() const override;
    int UserColumnCount() const override;
    String UserColumnCaption(int column) const override;
    void UserClickCell(int row, int column, TShiftState shift) override;
    void UserDblClickCell(int row, int column) override;
    void UserClickTitle(int column) override;
    // The index in Columns of a visible column counted among the visible ones.
    int VisibleColumnIndex(int visible) const;
    bool GetTranslatableText(const String& property, String& value) const override;
    bool SetTranslatableText(const String& property, const String& value) override;

    TDrawColumnCellEvent OnDrawColumnCell;
    TDBGridClickEvent OnTitleClick;
    TDBGridClickEvent OnCellClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    bool DefaultDrawing = true;

  protected:
    void HandleKeyDown(Word& key, TShiftState shift) override;
    void HandleKeyPress(TKeyChar& key) override;
    void DoExit() override;

  private:
    class GridLink;
    friend class GridLink;
    friend class TDBGridColumns;
    friend class TColumn;
    bool CanEditCell() const;
    void PostCell();  // writes the cell editor's text into the selected field
    void LayoutChanged();
    void RecordChanged();
    std::unique_ptr<GridLink> linkOwner_;
    TDataLink& link_;
    TDBGridColumns columns_;
    TBookmarkList selectedRows_;
    TDBGridOptions options_ = DefaultDBGridOptions;
    bool readOnly_ = false;
    int selectedIndex_ = 0;
    bool editorMode_ = false;
    bool cellModified_ = false;
    String editorText_;
    TGridCanvas canvas_;
    std::vector<std::vector<TDrawnCell>> drawn_;
};

class TDBGrid : public TCustomDBGrid {
    TORVA_CLASS(TDBGrid, TCustomDBGrid)
  public:
    using TCustomDBGrid::TCustomDBGrid;
};
