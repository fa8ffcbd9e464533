// The dataset layer: fields, datasets, data sources and data links, parameters.
//
// A dataset holds all its rows in memory (opening fetches everything; no cursor stays open on the
// database), unless it is forward-only (a TQuery with UniDirectional): that one holds its current
// row alone and fetches the next as it moves on. States, events, navigation, field events and
// cached updates behave as the original class library's:
//
//   Q->Open();                        // BeforeOpen, fetch, AfterOpen, AfterScroll
//   while (!Q->Eof()) { ... Q->FieldByName("X")->AsFloat() ...; Q->Next(); }
//   Q->Edit(); Q->FieldByName("X")->SetAsFloat(2); Q->Post();   // BeforePost may Abort()
//
// With CachedUpdates, Post and Delete only change the cache; ApplyUpdates sends the cache through
// the update object (see DBTables.h) and the cache stays pending until CommitUpdates;
// CancelUpdates puts every original row back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "rtl/Component.h"
#include "rtl/SysUtils.h"
#include "rtl/Variants.h"

namespace ora {
class RowView;
}

class TDataSet;
class TField;
class TDataSource;
class TDataLink;
class TParams;

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd
};

const char* FieldTypeName(TFieldType t);  // "String", "Integer", ... as the original's FieldTypeNames

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    dePropertyChange,
    deFieldListChange,
    deFocusControl,
    deParentScroll,
    deConnectChange,
    deReconcileError,
    deDisabledStateChange
};

// Options of Locate.
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;  // loCaseInsensitive | loPartialKey

// A bookmark names a row for as long as the dataset is open; rows are numbered in the order the
// database returned them (so after a re-open the same number finds the row at the same place). 0 is
// no bookmark.
using TBookmark = Int64;
using TBookmarkStr = Int64;

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const String& Text)>;
using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;
using TUpdateRecordEvent =
    std::function<void(TDataSet* DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction)>;

// Raises EDatabaseError with a message, prefixed with the component name as the original does
// ("Q_Item: Field 'X' not found") when the component has one.
[[noreturn]] void DatabaseError(const String& message, const TComponent* component = nullptr);

// ---------------------------------------------------------------------------------------------
// Fields

class TField : public TComponent {
    TORVA_CLASS(TField, TComponent)
  public:
    explicit TField(TComponent* AOwner = nullptr);
    ~TField() override;

    // Identity
    const String& FieldName() const { return fieldName_; }
    void SetFieldName(const String& name);
    TFieldType DataType() const { return dataType_; }
    TFieldKind FieldKind() const { return fieldKind_; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const { return fieldKind_ == fkCalculated || fieldKind_ == fkInternalCalc; }
    bool Lookup() const { return fieldKind_ == fkLookup; }
    // Attaches a field created in code (a persistent field) to a dataset; it then stays with the
    // dataset across Close/Open. Fields the dataset creates from its columns are owned by it.
    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    int Index() const;    // position in DataSet->Fields(), -1 when not there
    int FieldNo() const;  // 1-based column number of a data field, 0 for calculated fields
    int Size() const { return size_; }
    // The decimals its column keeps (NUMBER(p, s)): 0 for a whole number, -1 where the query's
    // description tells none (a plain NUMBER, an expression, a field not from a query).
    int Scale() const { return scale_; }
    void SetSize(int size) { size_ = size; }
    virtual bool IsBlob() const { return false; }

    // Presentation
    String DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const String& s);
    String DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int w);
    // Number and date fields: the mask for DisplayText (FormatFloat / FormatDateTime) and the mask
    // for the edit text; other fields ignore them.
    const String& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const String& s);
    const String& EditFormat() const { return editFormat_; }
    void SetEditFormat(const String& s) { editFormat_ = s; }
    const String& EditMask() const { return editMask_; }
    void SetEditMask(const String& s) { editMask_ = s; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    bool Required() const { return required_; }
    void SetRequired(bool v) { required_ = v; }
    // A value kept only in the dataset's rows, no column of a table (a mark ticked on a list): under
    // cached updates a post that changes only such values changes its row in place and leaves no
    // update to apply, so a mark costs no copy of its row.
    bool RowOnly() const { return rowOnly_; }
    void SetRowOnly(bool v) { rowOnly_ = v; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool CanModify() const;

    // Values of the current record (of the record being edited in edit/insert state). Reading a
    // null field gives "" / 0 / false; Value and AsVariant give Null.
    Variant Value() const;
    void SetValue(const Variant& v);
    Variant AsVariant() const { return Value(); }
    void SetAsVariant(const Variant& v) { SetValue(v); }
    virtual String AsString() const;
    virtual void SetAsString(const String& s);
    virtual Integer AsInteger() const;
    virtual void SetAsInteger(Integer v);
    Int64 AsLargeInt() const;
    void SetAsLargeInt(Int64 v);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double v);
    Currency AsCurrency() const;
    void SetAsCurrency(Currency v);
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime v);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool v);
    bool IsNull() const;
    void Clear() { SetValue(::Null); }
    // Under cached updates OldValue is the value the row had in the database (before every cached
    // change); otherwise the value before the current edit. NewValue is the value being posted.
    Variant OldValue() const;
    Variant NewValue() const { return Value(); }

    // Text: the edit text (EditFormat, OnGetText with DisplayText false); SetText goes through
    // OnSetText when assigned. DisplayText: DisplayFormat, OnGetText with DisplayText true.
    String Text() const;
    void SetText(const String& s);
    String DisplayText() const;

    // Asks the data-aware control showing the field to take the focus.
    void FocusControl();

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    // The value converted to this field's type, as it would be stored (EConvertError when text
    // does not convert). Null stays Null.
    virtual Variant Coerce(const Variant& v) const { return v; }
    // Raises EDatabaseError when a value (as Coerce gives it) cannot be stored in the field: a text
    // longer than a string field's size. Nothing is cut on the way.
    virtual void CheckFits(const Variant& v) const {}

  protected:
    TField(TComponent* AOwner, TFieldType type, int size);
    // Coerce gives a stored value of this type back unchanged, so the readers use it where it is
    // instead of converting a copy. A class that overrides Coerce says which type it keeps (varEmpty:
    // none); the base class keeps every value.
    void SetKeptType(TVarType t) {
        keptType_ = t;
        keepsAll_ = false;
    }
    // A class whose Coerce gives a text back unchanged unless it is empty (then Null) says so, so
    // that a reader that decodes a text uses it where it is instead of converting a copy.
    void SetKeepsText() { keepsText_ = true; }
    // The current value as this field's type: nullptr when null, the stored value when Coerce keeps
    // it, else the converted value, held in `converted`.
    const Variant* CurrentValue(Variant& converted) const;
    // The value as the dataset stores it, not converted (Null without a dataset).
    const Variant& StoredValue() const;
    void SetDataType(TFieldType t) { dataType_ = t; }
    // Text of a value, without events: for display (DisplayFormat) or for editing (EditFormat).
    virtual String FormatValue(const Variant& v, bool display) const;
    // AsString of a non-null value: plain text, no format.
    virtual String ValueToString(const Variant& v) const;
    void CheckDataSet() const;

  private:
    friend class TDataSet;
    String fieldName_;
    TFieldType dataType_ = ftUnknown;
    TFieldKind fieldKind_ = fkData;
    TDataSet* dataSet_ = nullptr;
    bool persistent_ = false;
    int size_ = 0;
    int scale_ = -1;
    int slot_ = -1;  // index in the record buffer
    String displayLabel_;
    int displayWidth_ = 0;
    String displayFormat_;
    String editFormat_;
    String editMask_;
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    bool rowOnly_ = false;
    TAlignment alignment_ = taLeftJustify;
    bool keepsAll_ = true;
    TVarType keptType_ = varEmpty;
    bool keepsText_ = false;
};

class TStringField : public TField {
    TORVA_CLASS(TStringField, TField)
  public:
    explicit TStringField(TComponent* AOwner = nullptr);
    Variant Coerce(const Variant& v) const override;
    String AsString() const override;
    // Text longer than Size characters (when the size is known) is refused, never cut: the user
    // is told and the field keeps its value.
    void SetAsString(const String& s) override;
    void CheckFits(const Variant& v) const override;
};

class TNumericField : public TField {
    TORVA_CLASS(TNumericField, TField)
  protected:
    TNumericField(TComponent* AOwner, TFieldType type);
    String FormatValue(const Variant& v, bool display) const override;

  public:
    void SetAsString(const String& s) override;
};

class TIntegerField : public TNumericField {
    TORVA_CLASS(TIntegerField, TNumericField)
  public:
    explicit TIntegerField(TComponent* AOwner = nullptr);
    Variant Coerce(const Variant& v) const override;
    Integer AsInteger() const override;

  protected:
    TIntegerField(TComponent* AOwner, TFieldType type) : TNumericField(AOwner, type) {
        SetKeptType(varInteger);
    }
};

class TSmallintField : public TIntegerField {
    TORVA_CLASS(TSmallintField, TIntegerField)
  public:
    explicit TSmallintField(TComponent* AOwner = nullptr);
    Variant Coerce(const Variant& v) const override;
    Integer AsInteger() const override;

  private:
    Integer InRange(Integer i) const;  // the value, or EDatabaseError outside -32768..32767
};

class TLargeintField : public TNumericField {
    TORVA_CLASS(TLargeintField, TNumericField)
  public:
    explicit TLargeintField(TComponent* AOwner = nullptr);
    Variant Coerce(const Variant& v) const override;
};

class TFloatField : public TNumericField {
    TORVA_CLASS(TFloatField, TNumericField)
  public:
    explicit TFloatField(TComponent* AOwner = nullptr);
    Variant Coerce(const Variant& v) const override;
    double AsFloat() const override;
    bool Currency() const { return currency_; }
    void SetCurrency(bool v) { currency_ = v; }
    int Precision() const { return precision_; }
    void SetPrecision(int p) { precision_ = p; }

  protected:
    TFloatField(TComponent* AOwner, TFieldType type) : TNumericField(AOwner, type) { SetKeptType(varDouble); }
    String FormatValue(const Variant& v, bool display) const override;
    String ValueToString(const Variant& v) const override { return FloatToStr(v.AsFloat()); }

  private:
    bool currency_ = false;
    int precision_ = 15;
};

class TCurrencyField : public TFloatField {
    TORVA_CLASS(TCurrencyField, TFloatField)
  public:
    explicit TCurrencyField(TComponent* AOwner = nullptr);
};

class TBCDField : public TFloatField {
    TORVA_CLASS(TBCDField, TFloatField)
  public:
    explicit TBCDField(TComponent* AOwner = nullptr);
};

class TDateTimeField : public TField {
    TORVA_CLASS(TDateTimeField, TField)
  public:
    explicit TDateTimeField(TComponent* AOwner = nullptr);
    Variant Coerce(const Variant& v) const override;
    TDateTime AsDateTime() const override;
    void SetAsString(const String& s) override;

  protected:
    TDateTimeField(TComponent* AOwner, TFieldType type) : TField(AOwner, type, 0) { SetKeptType(varDate); }
    String FormatValue(const Variant& v, bool display) const override;
    String ValueToString(const Variant& v) const override { return FormatValue(v, false); }
};

class TDateField : public TDateTimeField {
    TORVA_CLASS(TDateField, TDateTimeField)
  public:
    explicit TDateField(TComponent* AOwner = nullptr);
};

class TTimeField : public TDateTimeField {
    TORVA_CLASS(TTimeField, TDateTimeField)
  public:
    explicit TTimeField(TComponent* AOwner = nullptr);
};

class TBooleanField : public TField {
    TORVA_CLASS(TBooleanField, TField)
  public:
    explicit TBooleanField(TComponent* AOwner = nullptr);
    Variant Coerce(const Variant& v) const override;
    void SetAsString(const String& s) override;
    // "True;False" by default; DisplayText and AsString use it, SetAsString accepts it.
    const String& DisplayValues() const { return displayValues_; }
    void SetDisplayValues(const String& s) { displayValues_ = s; }

  protected:
    String FormatValue(const Variant& v, bool display) const override;
    String ValueToString(const Variant& v) const override { return FormatValue(v, false); }

  private:
    String displayValues_ = "True;False";
};

// Binary data as a byte string; Modified tells whether it was written since the record was read.
class TBlobField : public TField {
    TORVA_CLASS(TBlobField, TField)
  public:
    String AsString() const override;
    explicit TBlobField(TComponent* AOwner = nullptr);
    bool IsBlob() const override { return true; }
    Variant Coerce(const Variant& v) const override;
    bool Modified() const { return modified_; }
    void SetModified(bool v) { modified_ = v; }
    Int64 BlobSize() const { return static_cast<Int64>(AsString().size()); }

  protected:
    TBlobField(TComponent* AOwner, TFieldType type) : TField(AOwner, type, 0) { SetKeptType(varString); }
    String FormatValue(const Variant& v, bool display) const override;

  private:
    friend class TDataSet;
    bool modified_ = false;
};

class TMemoField : public TBlobField {
    TORVA_CLASS(TMemoField, TBlobField)
  public:
    explicit TMemoField(TComponent* AOwner = nullptr);

  protected:
    String FormatValue(const Variant& v, bool display) const override;
};

// The fields of a dataset in order.
class TFields {
  public:
    int Count() const { return static_cast<int>(list_.size()); }
    TField* operator[](int i) const { return Fields(i); }
    TField* Fields(int i) const;  // EDatabaseError-free: raises Exception "List index out of bounds"
    TField* FindField(std::string_view name) const;
    TField* FieldByName(std::string_view name) const;  // "Field 'X' not found"
    TField* FieldByNumber(int fieldNo) const;
    int IndexOf(const TField* f) const;
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

  private:
    friend class TDataSet;
    friend class TField;
    // The list or a name in it changed: the index of names is made again when it pays.
    void Changed() const {
        indexed_ = false;
        searches_ = 0;
    }

    TDataSet* owner_ = nullptr;
    std::vector<TField*> list_;
    // FindField's index of a long list whose names are all ASCII: an open-addressed table (a power of
    // two of slots, at least twice the fields) of each name's hash, its case apart, and the name's
    // first field; an empty slot has no field. Made again in place, so that a dataset opened again
    // and again does not allocate it each time. A list with another name is searched in order, as
    // SameText compares such names.
    mutable std::vector<std::pair<size_t, TField*>> index_;
    mutable bool indexed_ = false;
    mutable bool indexable_ = false;
    mutable unsigned searches_ = 0;  // since the list changed
};

// Definition of a column: what the dataset creates a field from.
struct TFieldDef {
    String Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
    int Precision = 0;
    int Scale = -1;  // NUMBER(p, s): s; -1 when not known
};

class TFieldDefs {
  public:
    int Count() const { return static_cast<int>(list_.size()); }
    const TFieldDef& operator[](int i) const { return list_.at(static_cast<size_t>(i)); }
    const TFieldDef& Items(int i) const { return list_.at(static_cast<size_t>(i)); }
    void Add(const String& name, TFieldType type, int size = 0, bool required = false);
    void Clear() {
        list_.clear();
        hashes_.clear();
    }
    int IndexOf(std::string_view name) const;
    const TFieldDef* Find(std::string_view name) const;
    TFieldDef* Find(std::string_view name);
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

  private:
    std::vector<TFieldDef> list_;
    // each name's hash as SameText compares names (case apart), so that a search compares the text
    // of the names of its hash only: a dataset's open adds every column, each checked against the others
    std::vector<size_t> hashes_;
};

// ---------------------------------------------------------------------------------------------
// Data sources and data links: how data-aware controls (and detail datasets) follow a dataset.

class TDataSource : public TComponent {
    TORVA_CLASS(TDataSource, TComponent)
  public:
    explicit TDataSource(TComponent* AOwner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool v) { autoEdit_ = v; }
    // dsInactive without a dataset or while disabled.
    TDataSetState State() const;
    // Puts the dataset in edit state when AutoEdit allows and it is browsing.
    void Edit();

    TDataChangeEvent OnDataChange;  // a field changed (Field) or the record / dataset changed (null)
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;  // before the dataset posts: controls write what was typed

    const std::vector<TDataLink*>& DataLinks() const { return links_; }

  protected:
    void Notification(TComponent* c, TOperation op) override;

  private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField* field, Int64 info);
    void NotifyLinks(TDataEvent event, TField* field, Int64 info);
    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
    TDataSetState lastState_ = dsInactive;
    std::vector<TDataLink*> links_;
};

// Base of everything that follows a data source: override the hooks.
class TDataLink : public TObject {
    TORVA_CLASS(TDataLink, TObject)
  public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* ds);
    TDataSet* DataSet() const;
    bool Active() const { return active_; }
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    // Puts the dataset in edit state (when the link and the source allow it); true when editing.
    bool Edit();
    // Makes the link write its pending change (UpdateData) now.
    void UpdateRecord();
    int RecordCount() const;

  protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField* field) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* field) {}
    virtual void UpdateData() {}

  private:
    friend class TDataSource;
    void DataEvent(TDataEvent event, TField* field, Int64 info);
    void UpdateState();
    TDataSource* dataSource_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
};

// The link of a data-aware control to one field.
class TFieldDataLink : public TDataLink {
    TORVA_CLASS(TFieldDataLink, TDataLink)
  public:
    TFieldDataLink() = default;
    const String& FieldName() const { return fieldName_; }
    void SetFieldName(const String& name);
    TField* Field() const { return field_; }
    TComponent* Control() const { return control_; }
    void SetControl(TComponent* c) { control_ = c; }
    bool CanModify() const;
    // Edit state for typing: true when the field may be changed now.
    bool Edit();
    // Marks that the control holds text not yet written to the field.
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    // Throws the control's pending text away and shows the field again (OnDataChange).
    void Reset();

    TNotifyEvent OnDataChange;  // show the field's value
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;  // write the control's text into the field
    TNotifyEvent OnActiveChange;
    std::function<void(TField* field, bool& focused)> OnFocusControl;

  protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField* field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

  private:
    // Finds the field again; a field that went away (layout change) just leaves the link empty.
    void UpdateField(bool mustExist = true);
    String fieldName_;
    TField* field_ = nullptr;
    TComponent* control_ = nullptr;
    bool modified_ = false;
};

// ---------------------------------------------------------------------------------------------
// TDataSet

// The rows of a dataset. A row of many columns is packed into one block of bytes: a value takes a
// tag byte, a number its digits (integers as variable-length integers) or its eight bytes, a text its
// length and its bytes, and a null nothing more than its tag; so a row of a wide query, most of whose
// columns are null or small numbers, takes a few bytes a column instead of a Variant (40 bytes) for
// each. Rows of few columns are kept as their values, which fields read where they are. The first
// row decides for the rows after it. Every change counts in Generation, so that a decoded copy of a
// row knows when it is stale.
class TPackedRows {
  public:
    using Row = std::vector<Variant>;
    // Rows of up to this many values are kept as they are.
    static constexpr size_t kPlainColumns = 16;
    TPackedRows() = default;
    TPackedRows(TPackedRows&&) noexcept = default;
    TPackedRows& operator=(TPackedRows&&) noexcept;
    TPackedRows(const TPackedRows&) = delete;
    TPackedRows& operator=(const TPackedRows&) = delete;

    size_t size() const { return packed_ ? rows_.size() : plain_.size(); }
    bool empty() const { return size() == 0; }
    void clear();  // and gives the memory back
    void reserve(size_t n) { packed_ ? rows_.reserve(n) : plain_.reserve(n); }
    void push_back(const Row& row);
    void push_back(Row&& row);  // a row kept as it is is moved in
    // A query's row packed from the statement's own row as it is fetched, without a Variant for each
    // value: kept exactly as push_back keeps the Row the query's Result would hold.
    void push_back(const ora::RowView& row);
    void insert(size_t pos, const Row& row);
    void erase(size_t pos);
    void set(size_t i, const Row& row);
    // Row i decoded into out (its capacity reused) or into a new row.
    void get(size_t i, Row& out) const;
    Row get(size_t i) const;
    // One value of row i without decoding the others (Null past the row's end).
    Variant value(size_t i, size_t slot) const;
    // Rows kept as their values: row i where it is.
    bool Plain() const { return !packed_; }
    const Row& PlainRow(size_t i) const { return plain_[i]; }
    // Packed rows: where each value of row i starts, and the value that starts at one of those places.
    void offsets(size_t i, std::vector<std::uint32_t>& out) const;
    Variant valueAt(size_t i, std::uint32_t offset) const;
    // The type of the value that starts there, read without decoding it (varNull for a null or
    // empty value).
    TVarType typeAt(size_t i, std::uint32_t offset) const;
    // Puts the rows in the order given (order[k] is the row that goes to place k).
    void reorder(const std::vector<size_t>& order);
    // Moves row i out as it is kept, and such a row to the end of (an empty store takes the form of
    // the first row it is given). Rows taken out and not put back leave places that must be erased
    // or filled before anything else reads them.
    struct Packed {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint32_t size = 0;   // bytes
        std::uint32_t count = 0;  // values
    };
    struct Kept {
        Packed packed;
        Row plain;
        bool isPacked = false;
    };
    Kept take(size_t i);
    void push_back(Kept&& row);
    std::uint64_t Generation() const { return generation_; }

  private:
    Packed Pack(const Row& row);
    Packed Seal(std::uint32_t count);  // the values packed into scratch_ as a packed row
    void Decide(size_t count);         // the form, from the first row's number of values
    std::vector<Packed> rows_;
    std::vector<Row> plain_;
    bool packed_ = false;
    std::vector<std::uint8_t> scratch_;  // a row being packed
    std::uint64_t generation_ = 0;
};

class TDataSet : public TComponent {
    TORVA_CLASS(TDataSet, TComponent)
  public:
    explicit TDataSet(TComponent* AOwner = nullptr);
    ~TDataSet() override;

    // Opening and closing
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool v) { v ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    // Fields
    TFields& Fields() { return fields_; }
    const TFields& Fields() const { return fields_; }
    int FieldCount() const { return fields_.Count(); }
    TField* FindField(std::string_view name) const { return fields_.FindField(name); }
    TField* FieldByName(std::string_view name) const;  // EDatabaseError "Field 'X' not found"
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    // Values of several fields ("A;B") of the current record; one field gives its value.
    Variant FieldValues(std::string_view names) const;
    void GetFieldNames(std::vector<String>& names) const;

    // Navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // A forward-only dataset holds its current row alone: Next fetches the next row in its place (at
    // the end the last row stays current, as in any dataset), MoveBy forward and Last read on, and
    // First after moving on runs the query again (its rows as stored then); going back (Prior, a
    // backward MoveBy or RecNo), Locate, Lookup, another row's bookmark, RecordCount, Refresh and
    // every change raise "Operation not allowed on a unidirectional dataset". A filter changed while
    // it is open runs the query again, skipping the rows it refuses as they are fetched.
    bool IsUniDirectional() const { return uniDirectional_; }
    int RecordCount() const;
    int RecNo() const;  // 1-based; -1 when there is no current record
    void SetRecNo(int recNo);
    bool IsEmpty() const;
    bool Locate(std::string_view keyFields, const Variant& keyValue, TLocateOptions options = 0);
    bool Locate(std::string_view keyFields, const std::vector<Variant>& keyValues,
                TLocateOptions options = 0);
    // Value of resultField in the first row matching (without moving); Null when none matches.
    Variant Lookup(std::string_view keyFields, const Variant& keyValue, std::string_view resultField);
    Variant Lookup(std::string_view keyFields, const std::vector<Variant>& keyValues,
                   std::string_view resultField);

    // Bookmarks
    TBookmark GetBookmark() const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(TBookmark b) { GotoBookmark(b); }
    void GotoBookmark(TBookmark b);  // EDatabaseError "Record not found" for a bookmark not in view
    bool BookmarkValid(TBookmark b) const;
    void FreeBookmark(TBookmark) {}
    int CompareBookmarks(TBookmark a, TBookmark b) const;

    // Editing
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    void UpdateRecord();  // data-aware controls write their pending text (before Post)
    bool Modified() const { return modified_; }
    bool CanModify() const;
    void AppendRecord(const std::vector<Variant>& values);
    void InsertRecord(const std::vector<Variant>& values);
    void ClearFields();
    void Refresh();  // fetches the rows again and keeps the position

    // Calculated fields
    bool AutoCalcFields() const { return autoCalcFields_; }
    void SetAutoCalcFields(bool v) { autoCalcFields_ = v; }

    // Filtering: Filter is an expression over field names (=, <>, <, >, <=, >=, AND, OR, NOT,
    // IS NULL, IS NOT NULL, parentheses, quoted text, numbers; '*' at the end of text matches a
    // prefix) and OnFilterRecord decides too; both apply while Filtered is set.
    const String& Filter() const { return filter_; }
    void SetFilter(const String& f);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool v);
    TFilterRecordEvent OnFilterRecord;

    // Controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Cached updates
    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool v);
    bool UpdatesPending() const;
    TUpdateStatus UpdateStatus() const;  // of the current record
    virtual void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    void RevertRecord();

    // Values of row `recIndex` (0-based, in view order) without moving; calculated fields are
    // calculated for that row. For grids that draw several rows.
    Variant ValueAt(int recIndex, const TField* field);
    // The field's AsString on row `recIndex`, without moving (so without scroll events).
    String AsStringAt(int recIndex, const TField* field);
    // The field's DisplayText on row `recIndex`, without moving: its DisplayFormat, or its OnGetText
    // run while every field reads that row. For grids that show several rows.
    String DisplayTextAt(int recIndex, const TField* field);

    // Events
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnCalcFields;
    TUpdateRecordEvent OnUpdateRecord;

    const std::vector<TDataSource*>& DataSources() const { return dataSources_; }

    // Raw engine rows and descriptions are turned into fields by descendants.
    using Row = std::vector<Variant>;

  protected:
    // Descendants supply the rows: fill FieldDefs() and the rows (in order) on open.
    virtual void InternalOpen(TPackedRows& rows) = 0;
    virtual void InternalClose() {}
    // A forward-only dataset: InternalOpen gives its first row alone, and this the next one in place of
    // what rows held; false when there is none.
    virtual bool InternalFetch(TPackedRows& rows) { return false; }
    void SetUniDirectional(bool v) { uniDirectional_ = v; }
    // Called on open once the fields exist, before the rows are sorted and filtered.
    virtual void FieldsCreated() {}
    // Whether Edit/Insert/Delete are allowed at all (ReadOnly, no update object, ...).
    virtual bool GetCanModify() const { return true; }
    // Sends one cached change to the database (ApplyUpdates). `values` are the row's current values,
    // `original` its old values (empty for an insert).
    virtual void ApplyOne(TUpdateKind kind, const Row& values, const Row& original);
    // A change posted without cached updates (in-memory datasets keep it; others refuse).
    virtual void CheckDirectPost() const {}
    // Sort order kept by in-memory datasets with an index: rows are ordered by these fields
    // (nulls first) whenever they change.
    void SetSortFields(std::vector<TField*> fields);
    void SortRows();
    std::vector<TField*> sortFields_;
    // Hook for datasets that follow a master (TQuery with DataSource).
    virtual void MasterChanged() {}
    // Tells the data sources (and through them the controls); a field change also recalculates.
    void DataEvent(TDataEvent event, Int64 info = 0, TField* field = nullptr) {
        if (event != deFieldChange && disableCount_ == 0 && dataSources_.empty()) return;  // nobody listens
        NotifyDataEvent(event, info, field);
    }
    void CheckActive() const;
    void CheckInactive() const;
    int SlotCount() const { return slotCount_; }
    // Transaction outcome reported by the database: work applied inside it is to be sent again.
    void TransactionRolledBack(Int64 serial);
    virtual Int64 CurrentTransaction() const { return 0; }
    // The value of a field in a row of this dataset (calculated fields are calculated for it).
    Variant RowValue(const Row& row, const TField* f);
    TPackedRows& RowsForDescendants() { return rows_; }
    void ResyncAfterRowsChanged();

  private:
    friend class TField;
    friend class TBlobField;
    friend class TDataSource;
    friend class TDatabase;

    struct CacheEntry {
        TUpdateStatus status = usUnmodified;
        Row original;          // values in the database (modify/delete)
        Int64 seq = 0;         // order of the first change
        bool applied = false;  // sent by ApplyUpdates and not rolled back
        Int64 appliedTxn = 0;  // transaction it was sent in, 0 when it committed on its own
        // A row changed again after it was applied is re-based on the applied values; a rollback of
        // that transaction puts the earlier change back.
        bool rebased = false;
        Int64 rebasedTxn = 0;
        TUpdateStatus preStatus = usUnmodified;
        Row preOriginal;
        Row appliedValues;
        Row values;  // a deleted row's last values
    };
    struct DeletedRow {
        Int64 id;
        Row values;
        int index;  // view position when deleted
    };
    struct UndoOp {
        enum Kind { Insert, Delete } kind;
        Int64 id;
        int index;
    };

    // record access for fields
    // Browsing reads the current row straight away; every other case takes StateSlotValue.
    const Variant& FieldSlotValue(const TField* f) const {
        const unsigned slot = static_cast<unsigned>(f->slot_);  // a field without a slot: past any row
        if (readsRows_ && cur_ >= 0 && slot < static_cast<unsigned>(dataSlots_))
            if (const Variant* v = CurrentValue(slot)) return *v;
        return StateSlotValue(f);
    }
    const Variant& StateSlotValue(const TField* f) const;
    Variant OldSlotValue(const TField* f) const;
    void SetFieldValue(TField* f, const Variant& v);
    bool HasCurrentRecord() const;

    void SetState(TDataSetState s);
    void NotifyDataEvent(TDataEvent event, Int64 info, TField* field);
    void CreateFields();
    void DestroyFields();
    void BindField(TField* f, int slot);
    void AddPersistentField(TField* f);
    void RemoveField(TField* f);
    void CalculateFields();
    // Runs OnCalcFields for a data row; the calculated values go to target from offset on.
    void CalculateFieldsFor(const Row& data, Row& target, int offset);
    // Runs handler while the fields read data and write their calculated values to target from
    // offset on, in the given state; everything is put back afterwards, also when handler raises.
    void RunOnRow(const Row& data, Row& target, int offset, TDataSetState state,
                  const std::function<void()>& handler);
    void MoveTo(int index);  // sets the cursor, recalculates, no events
    // Forward-only: refuses what needs other rows than the current one.
    void CheckBidirectional() const;
    // Forward-only: the next row the filter lets through in place of the current one, numbered on;
    // false at the end (the current row stays).
    bool FetchNext();
    // Forward-only: the query run again, from its first row the filter lets through.
    void Reexecute();
    // The first row fetched (after an open or a reexecution) replaced by the first one the filter
    // lets through, when it refuses it.
    void SkipRefusedFirst();
    int MoveForward(int distance);
    // The rows just fetched become the view, numbered from 1 in fetch order; nothing is cached.
    void TakeFetchedRows(TPackedRows&& rows);
    int IndexOfId(Int64 id) const;
    bool RowMatchesFilter(const Row& row);
    void ApplyFilter();
    int FindRow(const std::vector<TField*>& keys, const std::vector<Variant>& values, TLocateOptions options);
    std::vector<TField*> ParseFieldList(std::string_view names) const;
    void CheckCanModify() const;
    void CheckRequiredFields();
    void InternalPostRecord();
    void InternalDeleteRecord();
    void BeginInsertAppend(bool append);
    void AddDataSource(TDataSource* ds);
    void RemoveDataSource(TDataSource* ds);
    Int64 NextId() { return ++lastId_; }
    CacheEntry& EntryFor(Int64 id);

    TDataSetState state_ = dsInactive;
    bool uniDirectional_ = false;
    // Browsing, outside OnCalcFields and OnUpdateRecord: fields read the current row of rows_. Kept
    // by StateChanged wherever state_, inCalc_ or applyValues_ change.
    bool readsRows_ = false;
    void StateChanged() { readsRows_ = state_ == dsBrowse && !inCalc_ && applyValues_ == nullptr; }
    TDataSetState disableState_ = dsInactive;
    TDataEvent enableEvent_ = deDataSetChange;
    int disableCount_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    // a value other than a row-only field's changed in the edit under way (TField::RowOnly)
    bool updateModified_ = false;
    bool autoCalcFields_ = true;
    bool cachedUpdates_ = false;
    bool filtered_ = false;
    bool inCalc_ = false;
    String filter_;
    struct FilterExpr;
    std::shared_ptr<FilterExpr> filterExpr_;

    TFields fields_;
    TFieldDefs fieldDefs_;
    std::vector<TField*> persistentFields_;
    std::vector<TOwned<TField>> ownedFields_;  // created from the columns; kept until destroyed
    int slotCount_ = 0;                        // data columns + calculated fields
    int dataSlots_ = 0;                        // data columns

    // rows in view order, their ids, and the rows hidden by the filter
    TPackedRows rows_;
    // The current row decoded (fields read it by reference) and another row decoded for ValueAt, each
    // with the row's place and the rows' generation when it was decoded. The current row's values are
    // decoded as they are read: moving on costs only finding where its values start.
    struct DecodedRow {
        Row values;
        std::vector<std::uint32_t> offsets;
        std::vector<char> ready;  // which values are decoded
        bool whole = false;       // all of them
        int index = -1;
        std::uint64_t generation = 0;
    };
    mutable DecodedRow current_;
    mutable DecodedRow peeked_;
    mutable DecodedRow glanced_;  // the row ValueAt last read one value of (values left empty)
    // Points d at row index (nothing decoded yet unless it was there already).
    void PointAt(DecodedRow& d, int index) const;
    const Row& Decoded(DecodedRow& d, int index) const;
    // A value of the current row, nullptr past its end.
    const Variant* CurrentValue(unsigned slot) const {
        if (rows_.Plain()) {
            const Row& r = rows_.PlainRow(static_cast<size_t>(cur_));
            return slot < r.size() ? &r[slot] : nullptr;
        }
        DecodedRow& d = current_;
        if (d.index != cur_ || d.generation != rows_.Generation()) PointAt(d, cur_);
        if (slot >= d.values.size()) return nullptr;
        if (!d.ready[slot]) {
            d.values[slot] = rows_.valueAt(static_cast<size_t>(cur_), d.offsets[slot]);
            d.ready[slot] = 1;
        }
        return &d.values[slot];
    }
    const Row& CurrentRow() const { return Decoded(current_, cur_); }
    const Row& RowAt(int index) const { return index == cur_ ? CurrentRow() : Decoded(peeked_, index); }
    std::vector<Int64> ids_;
    std::vector<std::pair<Int64, Row>> filteredOut_;
    int cur_ = -1;
    Int64 lastId_ = 0;
    Row calcBuf_;       // calculated values of the current record (slotCount_ - dataSlots_)
    Row editBuf_;       // the record being edited or inserted (all slots)
    Row editOriginal_;  // its values when editing began
    int insertPos_ = -1;
    const Row* applyValues_ = nullptr;    // the change OnUpdateRecord is sending: fields read it
    const Row* applyOriginal_ = nullptr;  // and its old values
    const Row* calcRow_ = nullptr;        // the data row OnCalcFields sees
    Row* calcTarget_ = nullptr;           // where it writes calculated values
    int calcOffset_ = 0;

    // cached updates
    std::unordered_map<Int64, CacheEntry> cache_;
    std::vector<DeletedRow> deleted_;
    std::vector<UndoOp> undo_;
    Int64 changeSeq_ = 0;

    std::vector<TDataSource*> dataSources_;
};

// ---------------------------------------------------------------------------------------------
// Parameters of a statement

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam : public TObject {
    TORVA_CLASS(TParam, TObject)
  public:
    TParam() = default;
    TParam(const String& name, TFieldType type, TParamType paramType)
        : name_(name), dataType_(type), paramType_(paramType) {}

    const String& Name() const { return name_; }
    void SetName(const String& n) { name_ = n; }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType t);
    TParamType ParamType() const { return paramType_; }
    void SetParamType(TParamType t) { paramType_ = t; }
    // True once a value was given (by code; Clear keeps it bound to Null).
    bool Bound() const { return bound_; }
    void SetBound(bool b) { bound_ = b; }

    const Variant& Value() const { return value_; }
    void SetValue(const Variant& v);  // the data type follows the value when it was unknown
    Variant AsVariant() const { return value_; }
    void SetAsVariant(const Variant& v) { SetValue(v); }
    String AsString() const;
    void SetAsString(const String& v);
    Integer AsInteger() const;
    void SetAsInteger(Integer v);
    void SetAsSmallInt(Integer v);
    double AsFloat() const;
    void SetAsFloat(double v);
    Currency AsCurrency() const;
    void SetAsCurrency(Currency v);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime v);
    void SetAsDate(TDateTime v);
    bool AsBoolean() const;
    void SetAsBoolean(bool v);
    String AsBlob() const { return AsString(); }
    void SetAsBlob(const String& v);
    String AsMemo() const { return AsString(); }
    void SetAsMemo(const String& v);
    bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }
    void Clear();  // Null, still bound
    // Takes the value and type of a field.
    void AssignField(const TField* f);
    void Assign(const TParam& other);

  private:
    String name_;
    TFieldType dataType_ = ftUnknown;
    TParamType paramType_ = ptUnknown;
    Variant value_ = ::Null;
    bool bound_ = false;
};

class TParams : public TObject {
    TORVA_CLASS(TParams, TObject)
  public:
    TParams() = default;
    TParams(const TParams& other) { Assign(other); }
    TParams& operator=(const TParams& other) {
        if (this != &other) Assign(other);
        return *this;
    }

    int Count() const { return static_cast<int>(items_.size()); }
    TParam* operator[](int i) const { return Items(i); }
    TParam* Items(int i) const;
    TParam* FindParam(std::string_view name) const;    // case-insensitive
    TParam* ParamByName(std::string_view name) const;  // EDatabaseError "Parameter 'X' not found"
    TParam* CreateParam(TFieldType type, const String& name, TParamType paramType = ptInput);
    void AddParam(std::unique_ptr<TParam> p);
    void RemoveParam(TParam* p);
    void Clear() { items_.clear(); }
    void Assign(const TParams& other);
    // Values of the same-named params of other are copied into these.
    void AssignValues(const TParams& other);
    bool IsEqual(const TParams& other) const;
    // Reads :NAME binds from SQL text; with doCreate the params are (re)created in order of first
    // appearance, one per name. Returns the text to send: "::" becomes ":".
    String ParseSQL(const String& sql, bool doCreate);
    Variant ParamValues(std::string_view name) const { return ParamByName(name)->Value(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<std::unique_ptr<TParam>> items_;
};

// Names of the :NAME binds in SQL text in order of appearance, one per name (case-insensitive);
// quoted text and comments are skipped and "::" is a literal colon. `sent` receives the text to
// send ("::" as ":").
std::vector<String> ParseSqlParams(std::string_view sql, String* sent = nullptr);

// SQL text that holds nothing but blanks and comments.
bool SqlIsOnlyComments(std::string_view sql);

// The field class for a field type (ftString -> TStringField, ...), created with the owner given.
TOwned<TField> CreateFieldOfType(TFieldType type, int size = 0, TComponent* owner = nullptr);
// The field class a column of a type gets: its class, and what makes one.
struct TFieldClass {
    const TClassInfo* Class;
    TOwned<TField> (*Make)(TComponent* owner);
};
TFieldClass FieldClassOfType(TFieldType type);
