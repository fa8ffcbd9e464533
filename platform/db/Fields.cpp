// Fields: typed access to the values of the current record.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "db/DB.h"
#include "rtl/Unicode.h"

// Gives typed access to the values a dataset holds for its fields, and finds fields and field
// definitions by name. A field stores no value itself: a read takes its slot from dataSet_,
// usually through CurrentValue and the class's Coerce, then converts or formats it. The setters
// end in SetValue, which hands the value to the dataset, or in Clear. A null reads as zero, false
// or empty text in the typed readers. Lookups by name ignore case, with hashes to shorten the
// search, and FieldClassOfType picks the class for a field type. Errors leave through
// DatabaseError, which puts the component's name, if any, before the message.
[[noreturn]] void DatabaseError(const String& message, const TComponent* component) {
    if (component != nullptr && !component->Name().empty())
        throw EDatabaseError(component->Name() + ": " + message);
    throw EDatabaseError(message);
}

const char* FieldTypeName(TFieldType t) {
    // Indexed by the numeric value of TFieldType, so the order here must follow the enum; a value
    // past the end gives "Unknown".
    static const char* const names[] = {
        "Unknown",     "String",    "SmallInt",  "Integer",    "Word",     "Boolean",    "Float",
        "Currency",    "BCD",       "Date",      "Time",       "DateTime", "Bytes",      "VarBytes",
        "AutoInc",     "Blob",      "Memo",      "Graphic",    "FmtMemo",  "ParadoxOle", "dBaseOle",
        "TypedBinary", "Cursor",    "FixedChar", "WideString", "Largeint", "ADT",        "Array",
        "Reference",   "DataSet",   "OraBlob",   "OraClob",    "Variant",  "Interface",  "IDispatch",
        "Guid",        "TimeStamp", "FMTBcd"};
    auto i = static_cast<size_t>(t);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "Unknown";
}

// ---------------------------------------------------------------------------------------------
// TField

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::TField(TComponent* AOwner, TFieldType type, int size)
    : TComponent(AOwner), dataType_(type), size_(size) {}

TField::~TField() {
    if (dataSet_ != nullptr) dataSet_->RemoveField(this);
}

void TField::SetFieldName(const String& name) {
    if (dataSet_ != nullptr && dataSet_->Active())
        DatabaseError("Cannot perform this operation on an open dataset", dataSet_);
    fieldName_ = name;
    // FindField's index is built from the names, so the list must hear of a rename or it would go
    // on searching by the old one.
    if (dataSet_ != nullptr) dataSet_->fields_.Changed();
}

void TField::SetFieldKind(TFieldKind kind) {
    if (dataSet_ != nullptr && dataSet_->Active())
        DatabaseError("Cannot perform this operation on an open dataset", dataSet_);
    fieldKind_ = kind;
}

// Doesn't assign dataSet_ itself: the old dataset's RemoveField and the new one's
// AddPersistentField handle the two ends. Removal comes first, so the field is not listed in two
// datasets at once.
void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_ != nullptr) dataSet_->RemoveField(this);
    if (dataSet != nullptr) dataSet->AddPersistentField(this);
}

int TField::Index() const {
    return dataSet_ != nullptr ? dataSet_->Fields().IndexOf(this) : -1;
}

// Numbers data slots from 1: slot 0 is field 1. A result of 0 means no dataset, no slot, or a slot
// beyond the dataset's data slots.
int TField::FieldNo() const {
    if (dataSet_ == nullptr || slot_ < 0 || slot_ >= dataSet_->dataSlots_) return 0;
    return slot_ + 1;
}

void TField::SetDisplayLabel(const String& s) {
    displayLabel_ = s;
    if (dataSet_ != nullptr) dataSet_->DataEvent(deLayoutChange);
}

// An explicit width wins. Otherwise the larger of the size and the label's length is used, with 10
// standing in for a missing size: size 5 with a label of length 8 gives 8, and size 0 with the
// same label gives 10.
int TField::DisplayWidth() const {
    if (displayWidth_ > 0) return displayWidth_;
    int w = size_ > 0 ? size_ : 10;
    int l = static_cast<int>(DisplayLabel().size());
    return w > l ? w : l;
}

void TField::SetDisplayWidth(int w) {
    displayWidth_ = w;
    if (dataSet_ != nullptr) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetDisplayFormat(const String& s) {
    displayFormat_ = s;
    if (dataSet_ != nullptr) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetVisible(bool v) {
    visible_ = v;
    if (dataSet_ != nullptr) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetReadOnly(bool v) {
    readOnly_ = v;
    if (dataSet_ != nullptr) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetAlignment(TAlignment a) {
    alignment_ = a;
    if (dataSet_ != nullptr) dataSet_->DataEvent(deLayoutChange);
}

bool TField::CanModify() const {
    if (readOnly_ || dataSet_ == nullptr) return false;
    // Fields of other kinds than fkData accept values only while the dataset is in dsCalcFields,
    // whatever its own CanModify says.
    if (fieldKind_ != fkData) return dataSet_->State() == dsCalcFields;
    return dataSet_->CanModify();
}

void TField::CheckDataSet() const {
    if (dataSet_ == nullptr) DatabaseError("Field '" + DisplayName() + "' has no dataset");
}

// Returns nullptr for a null or empty value, the dataset's own value when its type needs no
// conversion, and otherwise the coerced value, placed in the caller's converted. The result may
// point into that variable, so converted must outlive every use of it. Avoiding a copy matters
// here because the typed readers come through this method.
const Variant* TField::CurrentValue(Variant& converted) const {
    if (dataSet_ == nullptr) return nullptr;
    const Variant& v = dataSet_->FieldSlotValue(this);
    if (v.IsNull() || v.IsEmpty()) return nullptr;
    if (keepsAll_ || v.VarType() == keptType_) return &v;
    converted = Coerce(v);
    return converted.IsNull() || converted.IsEmpty() ? nullptr : &converted;
}

const Variant& TField::StoredValue() const {
    return dataSet_ != nullptr ? dataSet_->FieldSlotValue(this) : ::Null;
}

Variant TField::Value() const {
    Variant converted;
    const Variant* v = CurrentValue(converted);
    if (v == nullptr) return ::Null;
    // The pointer tells whose value it is: the local one can be moved out, the dataset's must be
    // copied.
    return v == &converted ? std::move(converted) : *v;
}

void TField::SetValue(const Variant& v) {
    CheckDataSet();
    dataSet_->SetFieldValue(this, v);
}

bool TField::IsNull() const {
    if (dataSet_ == nullptr) return true;
    const Variant& v = dataSet_->FieldSlotValue(this);
    return v.IsNull() || v.IsEmpty();
}

// A text enters the library composed (NFC) where a field gives it as text: what the row holds stays
// as stored (its writes and the check of the row as read compare the stored bytes), what the forms,
// the layouts and the rules read of it is composed, so that every measure counts printed letters.
String TField::ValueToString(const Variant& v) const {
    if (const String* s = v.HeldAs<String>()) return unicode::ComposedText(*s);
    return v.AsString();
}

String TField::AsString() const {
    Variant converted;
    const Variant* v = CurrentValue(converted);
    return v == nullptr ? String() : ValueToString(*v);
}

// Empty text is stored as null, so the two can't be told apart when read back.
void TField::SetAsString(const String& s) {
    SetValue(s.empty() ? ::Null : Variant(s));
}

// This reader and the typed ones below share a pattern: converted lives in the reader's frame,
// because v may point to it, and a null gives the type's zero value. Callers that must tell null
// from 0 have to ask IsNull.
Integer TField::AsInteger() const {
    Variant converted;
    const Variant* v = CurrentValue(converted);
    return v == nullptr ? 0 : v->AsInteger();
}
void TField::SetAsInteger(Integer v) {
    SetValue(Variant(v));
}

Int64 TField::AsLargeInt() const {
    Variant converted;
    const Variant* v = CurrentValue(converted);
    return v == nullptr ? 0 : v->AsInt64();
}
void TField::SetAsLargeInt(Int64 v) {
    SetValue(Variant(static_cast<long long>(v)));
}

double TField::AsFloat() const {
    Variant converted;
    const Variant* v = CurrentValue(converted);
    return v == nullptr ? 0.0 : v->AsFloat();
}
void TField::SetAsFloat(double v) {
    SetValue(Variant(v));
}

Currency TField::AsCurrency() const {
    Variant converted;
    const Variant* v = CurrentValue(converted);
    return v == nullptr ? Currency() : v->AsCurrency();
}
void TField::SetAsCurrency(Currency v) {
    SetValue(Variant(v));
}

TDateTime TField::AsDateTime() const {
    Variant converted;
    const Variant* v = CurrentValue(converted);
    return v == nullptr ? TDateTime() : v->AsDateTime();
}
void TField::SetAsDateTime(TDateTime v) {
    SetValue(Variant(v));
}

bool TField::AsBoolean() const {
    Variant converted;
    const Variant* v = CurrentValue(converted);
    return v == nullptr ? false : v->AsBoolean();
}
void TField::SetAsBoolean(bool v) {
    SetValue(Variant(v));
}

Variant TField::OldValue() const {
    if (dataSet_ == nullptr) return ::Null;
    Variant v = dataSet_->OldSlotValue(this);
    if (v.IsNull() || v.IsEmpty()) return ::Null;
    // Coerced without the kept-type shortcut of CurrentValue, so the old value comes out in the
    // same form as a converted current one.
    return Coerce(v);
}

String TField::FormatValue(const Variant& v, bool) const {
    return v.IsNull() ? String() : ValueToString(v);
}

// Text gives the form for editing and DisplayText the form for showing; they differ only in the
// flag passed on. A handler in OnGetText replaces the formatting altogether, and what it leaves in
// text is returned even if empty.
String TField::Text() const {
    String text;
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, false);
        return text;
    }
    return FormatValue(Value(), false);
}

void TField::SetText(const String& s) {
    if (OnSetText)
        OnSetText(this, s);
    else
        SetAsString(s);
}

String TField::DisplayText() const {
    String text;
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, true);
        return text;
    }
    return FormatValue(Value(), true);
}

void TField::FocusControl() {
    if (dataSet_ != nullptr) dataSet_->DataEvent(deFocusControl, 0, this);
}

// ---------------------------------------------------------------------------------------------
// Typed fields

TStringField::TStringField(TComponent* AOwner) : TField(AOwner, ftString, 20) {
    // CurrentValue has already returned for empty values when it compares types, so varEmpty
    // matches nothing there.
    SetKeptType(varEmpty);
    SetKeepsText();
}

// Both empty text and a value whose text form is empty become null, in line with SetAsString,
// which never stores "".
Variant TStringField::Coerce(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return ::Null;
    if (const String* s = v.HeldAs<String>()) return s->empty() ? ::Null : v;
    String s = v.AsString();
    return s.empty() ? ::Null : Variant(std::move(s));
}

String TStringField::AsString() const {
    // text is its own value ("" reads as the null it stands for)
    const Variant& v = StoredValue();
    if (const String* s = v.HeldAs<String>()) return unicode::ComposedText(*s);
    // Reached by values not held as text, such as numbers, and by nulls; the base method converts
    // them.
    return TField::AsString();
}

void TStringField::SetAsString(const String& s) {
    SetValue(s.empty() ? ::Null : Variant(s));
}

// Size limits characters, not bytes, and a size of 0 or less means no limit. With size 4, a text
// of 6 bytes and 4 characters fails the quick byte test but passes on the count; one of 5
// characters raises the error.
void TStringField::CheckFits(const Variant& v) const {
    if (Size() <= 0) return;
    const String* s = v.HeldAs<String>();
    if (s == nullptr || s->size() <= static_cast<size_t>(Size()))
        return;  // no more bytes: no more characters
    const size_t n = unicode::CharCount(*s);
    if (n <= static_cast<size_t>(Size())) return;
    DatabaseError("O campo " + DisplayName() + " aceita no máximo " + std::to_string(Size()) +
                  " caracteres e o texto informado tem " + std::to_string(n) +
                  ". Encurte o texto e grave novamente.");
}

TNumericField::TNumericField(TComponent* AOwner, TFieldType type) : TField(AOwner, type, 0) {
    SetAlignment(taRightJustify);
}

// The edit format serves only editing, and only when there is one; otherwise the display format
// serves both uses. With neither, the value's plain text is returned.
String TNumericField::FormatValue(const Variant& v, bool display) const {
    if (v.IsNull()) return String();
    const String& fmt = (display || EditFormat().empty()) ? DisplayFormat() : EditFormat();
    if (fmt.empty()) return ValueToString(v);
    return FormatFloat(fmt, v.AsFloat());
}

// The field's type decides the parser: "12.5" is accepted for the floating and decimal types
// listed here but refused for the rest, which must parse as a 64-bit integer. Text that doesn't
// parse raises before SetValue, so the current value stays.
void TNumericField::SetAsString(const String& s) {
    if (s.empty()) {
        Clear();
        return;
    }
    if (DataType() == ftFloat || DataType() == ftCurrency || DataType() == ftBCD || DataType() == ftFMTBcd) {
        double d = 0;
        if (!TryStrToFloat(s, d))
            DatabaseError("'" + s + "' is not a valid floating point value for field '" + DisplayName() +
                          "'");
        SetValue(Variant(d));
        return;
    }
    Int64 i = 0;
    if (!TryStrToInt64(s, i))
        DatabaseError("'" + s + "' is not a valid integer value for field '" + DisplayName() + "'");
    SetValue(Variant(static_cast<long long>(i)));
}

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner, ftInteger) {
    SetKeptType(varInteger);
}

Variant TIntegerField::Coerce(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return ::Null;
    if (v.VarType() == varInteger) return v;
    return Variant(v.AsInteger());
}

// Coerce makes an integer of any value: reading it as one is the same conversion.
// An integer value as it is read most often (a 64-bit integer from the engine, in range), else nullopt.
static std::optional<Integer> HeldInteger(const Variant& v) {
    // The bounds are tested before the cast, which would otherwise change a larger number without
    // notice. Such a value falls through to nullopt and is left to the caller's AsInteger
    // conversion.
    if (const Int64* i = v.HeldAs<Int64>();
        i && *i >= std::numeric_limits<Integer>::min() && *i <= std::numeric_limits<Integer>::max())
        return static_cast<Integer>(*i);
    if (const std::int32_t* i = v.HeldAs<std::int32_t>()) return *i;
    return std::nullopt;
}

// Takes the common integer forms straight from the row, without building a Variant through
// CurrentValue.
Integer TIntegerField::AsInteger() const {
    const Variant& v = StoredValue();
    if (auto i = HeldInteger(v)) return *i;
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner, ftSmallint) {
    SetKeptType(varEmpty);  // every value is range-checked
}

// Accepts both bounds: 32767 passes and 32768 raises. Coerce and AsInteger both go through here,
// so a stored value out of range raises when read as well.
Integer TSmallintField::InRange(Integer i) const {
    if (i < -32768 || i > 32767)
        DatabaseError(std::to_string(i) + " is not a valid value for field '" + DisplayName() +
                      "'. The allowed range is -32768 to 32767");
    return i;
}

Variant TSmallintField::Coerce(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return ::Null;
    return Variant(InRange(v.AsInteger()));
}

Integer TSmallintField::AsInteger() const {
    const Variant& v = StoredValue();
    // The shortcut must keep the range check, or this reader would accept values that Coerce
    // refuses.
    if (auto i = HeldInteger(v)) return InRange(*i);
    return v.IsNull() || v.IsEmpty() ? 0 : InRange(v.AsInteger());
}

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner, ftLargeint) {
    SetKeptType(varInt64);
}

Variant TLargeintField::Coerce(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return ::Null;
    if (v.VarType() == varInt64) return v;
    return Variant(static_cast<long long>(v.AsInt64()));
}

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner, ftFloat) {
    SetKeptType(varDouble);
}

Variant TFloatField::Coerce(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return ::Null;
    if (v.VarType() == varDouble) return v;
    return Variant(v.AsFloat());
}

// Doubles and 64-bit integers are read without a temporary Variant. An integer beyond 2 to the
// 53rd may lose its last digits, since a double can't hold every one of them.
double TFloatField::AsFloat() const {
    const Variant& v = StoredValue();
    if (const double* d = v.HeldAs<double>()) return *d;
    if (const Int64* i = v.HeldAs<Int64>()) return static_cast<double>(*i);
    return v.IsNull() || v.IsEmpty() ? 0.0 : v.AsFloat();
}

String TFloatField::FormatValue(const Variant& v, bool display) const {
    if (v.IsNull()) return String();
    const String& fmt = (display || EditFormat().empty()) ? DisplayFormat() : EditFormat();
    if (!fmt.empty()) return FormatFloat(fmt, v.AsFloat());
    if (currency_) {
        // Without a format string, a currency field shows the currency form but is edited as a
        // plain fixed number, with the same count of decimals in both. Other float fields use the
        // general form with precision_ digits.
        if (display) return FloatToStrF(v.AsFloat(), ffCurrency, 15, FormatSettings.CurrencyDecimals);
        return FloatToStrF(v.AsFloat(), ffFixed, 15, FormatSettings.CurrencyDecimals);
    }
    return FloatToStrF(v.AsFloat(), ffGeneral, precision_, 0);
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, ftCurrency) {
    // Selects the currency branch of FormatValue, used when neither format string applies.
    SetCurrency(true);
}

TBCDField::TBCDField(TComponent* AOwner) : TFloatField(AOwner, ftBCD) {}

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner, ftDateTime, 0) {
    SetKeptType(varDate);
}

Variant TDateTimeField::Coerce(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return ::Null;
    if (v.VarType() == varDate) return v;
    if (v.IsString()) {
        const String s = v.AsString();
        if (s.empty()) return ::Null;
        // Text is parsed by the field's own type, so a date field reads a date alone and a time
        // field a time alone; other types expect the combined form.
        if (DataType() == ftDate) return Variant(StrToDate(s));
        if (DataType() == ftTime) return Variant(StrToTime(s));
        return Variant(StrToDateTime(s));
    }
    return Variant(v.AsDateTime());
}

TDateTime TDateTimeField::AsDateTime() const {
    const Variant& v = StoredValue();
    if (const TDateTime* d = v.HeldAs<TDateTime>()) return *d;
    if (v.IsNull() || v.IsEmpty()) return TDateTime();
    // Text must go through the base reader, whose Coerce parses it by DataType.
    return v.IsString() ? TField::AsDateTime() : v.AsDateTime();  // text reads as the field's kind of date
}

void TDateTimeField::SetAsString(const String& s) {
    if (s.empty()) {
        Clear();
        return;
    }
    // Coerced before it is stored, so the dataset receives a date value instead of the typed text.
    SetValue(Coerce(Variant(s)));
}

String TDateTimeField::FormatValue(const Variant& v, bool display) const {
    if (v.IsNull()) return String();
    TDateTime d = v.AsDateTime();
    // The display format applies only to showing. Text for editing keeps the default form of the
    // field's type, which is also the kind of text Coerce parses back.
    if (display && !DisplayFormat().empty()) return FormatDateTime(DisplayFormat(), d);
    if (DataType() == ftDate) return DateToStr(d);
    if (DataType() == ftTime) return TimeToStr(d);
    return DateTimeToStr(d);
}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner, ftBoolean, 0) {
    SetKeptType(varBoolean);
}

Variant TBooleanField::Coerce(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return ::Null;
    if (v.VarType() == varBoolean) return v;
    return Variant(v.AsBoolean());
}

namespace {
// Splits at the first semicolon into the texts for true and false: "Yes;No" gives "Yes" and "No",
// while "Yes" alone leaves the false text empty.
std::pair<String, String> SplitBoolValues(const String& values) {
    auto p = values.find(';');
    if (p == String::npos) return {values, String()};
    return {values.substr(0, p), values.substr(p + 1)};
}
}  // namespace

// Empty text means whichever value has an empty display text, with false tried first; if neither
// has one, the field becomes null. Other text may be any leading part of a display text, in either
// case: with "Yes;No", "n" gives false and "ye" gives true. False is also tried first here, so a
// prefix common to both texts gives false.
void TBooleanField::SetAsString(const String& s) {
    auto [t, f] = SplitBoolValues(displayValues_);
    if (s.empty()) {
        if (f.empty())
            SetAsBoolean(false);
        else if (t.empty())
            SetAsBoolean(true);
        else
            Clear();
        return;
    }
    auto prefixOf = [&](const String& full) { return AnsiCompareText(s, Copy(full, 1, Length(s))) == 0; };
    if (prefixOf(f))
        SetAsBoolean(false);
    else if (prefixOf(t))
        SetAsBoolean(true);
    else
        DatabaseError("'" + s + "' is not a valid boolean value for field '" + DisplayName() + "'");
}

String TBooleanField::FormatValue(const Variant& v, bool) const {
    if (v.IsNull()) return String();
    auto [t, f] = SplitBoolValues(displayValues_);
    return v.AsBoolean() ? t : f;
}

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner, ftBlob, 0) {
    SetKeptType(varString);
}

Variant TBlobField::Coerce(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return ::Null;
    if (v.IsString()) return v;
    return Variant(v.AsString());
}

// Reads the slot directly, since any value only has to become a string here and needs no Coerce
// first.
String TBlobField::AsString() const {
    if (DataSet() == nullptr) return String();
    const Variant& v = DataSet()->FieldSlotValue(this);
    if (v.IsNull() || v.IsEmpty()) return String();
    // a memo's text composed as every field's text; other binary data as stored
    return DataType() == ftMemo || DataType() == ftFmtMemo ? unicode::ComposedText(v.AsString())
                                                           : v.AsString();
}

String TBlobField::FormatValue(const Variant& v, bool) const {
    // A grid or form gets a marker in place of the content, with capitals when there is data. The
    // content itself comes from AsString.
    return v.IsNull() ? "(Blob)" : "(BLOB)";
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}

String TMemoField::FormatValue(const Variant& v, bool) const {
    return v.IsNull() ? "(Memo)" : "(MEMO)";
}

namespace {

template <class F>
TFieldClass ClassOf() {
    // Pairs the class's identity with a function that creates it, so a caller can compare or
    // create the class without naming it.
    return {F::StaticClassInfo(), [](TComponent* owner) -> TOwned<TField> { return NewOwned<F>(owner); }};
}

}  // namespace

// Several types share one class, and a field made from it starts with the DataType set by that
// class's constructor: one asked for as ftAutoInc is a TIntegerField reporting ftInteger. Types
// not listed fall back to TBlobField.
TFieldClass FieldClassOfType(TFieldType type) {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftUnknown:
        case ftGuid:
            return ClassOf<TStringField>();
        case ftSmallint:
        case ftWord:
            return ClassOf<TSmallintField>();
        case ftInteger:
        case ftAutoInc:
            return ClassOf<TIntegerField>();
        case ftLargeint:
            return ClassOf<TLargeintField>();
        case ftBoolean:
            return ClassOf<TBooleanField>();
        case ftFloat:
            return ClassOf<TFloatField>();
        case ftCurrency:
            return ClassOf<TCurrencyField>();
        case ftBCD:
        case ftFMTBcd:
            return ClassOf<TBCDField>();
        case ftDate:
            return ClassOf<TDateField>();
        case ftTime:
            return ClassOf<TTimeField>();
        case ftDateTime:
        case ftTimeStamp:
            return ClassOf<TDateTimeField>();
        case ftMemo:
        case ftFmtMemo:
        case ftOraClob:
            return ClassOf<TMemoField>();
        default:
            return ClassOf<TBlobField>();
    }
}

TOwned<TField> CreateFieldOfType(TFieldType type, int size, TComponent* owner) {
    TOwned<TField> f = FieldClassOfType(type).Make(owner);
    // Tests for exactly TStringField, the class whose size is a character limit. The size given
    // replaces the constructor's 20, and 0 turns the limit off in CheckFits.
    if (f->ClassInfo() == TStringField::StaticClassInfo()) f->SetSize(size);
    return f;
}

// ---------------------------------------------------------------------------------------------
// TFields / TFieldDefs

TField* TFields::Fields(int i) const {
    if (i < 0 || i >= Count()) throw Exception("List index out of bounds (" + std::to_string(i) + ")");
    return list_[static_cast<size_t>(i)];
}

namespace {

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// A list of fewer fields, or searched fewer times since it changed, is searched in order: the index
// pays from there on.
constexpr size_t kIndexedFields = 12;
constexpr unsigned kSearchesBeforeIndex = 8;

}  // namespace

namespace {

// A name's hash, the letters' case apart (ASCII).
size_t AsciiNameHash(std::string_view s) {
    // Letters are folded before mixing, so names that AsciiNamesEqual finds alike also hash alike,
    // as the index requires.
    size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
    return h;
}

// Whether two ASCII names are alike, the letters' case apart.
bool AsciiNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

}  // namespace

TField* TFields::FindField(std::string_view name) const {
    // The order of the tests matters: searches are counted only for a list of at least 12 fields
    // that isn't indexed yet. The first 8 go through the list, and the ninth builds the index.
    if (!indexed_ && list_.size() >= kIndexedFields && ++searches_ > kSearchesBeforeIndex) {
        indexable_ =
            std::all_of(list_.begin(), list_.end(), [](const TField* f) { return IsAscii(f->FieldName()); });
        if (indexable_) {
            size_t slots = 16;
            while (slots < 2 * list_.size()) slots *= 2;
            index_.assign(slots, {0, nullptr});
            for (TField* f : list_) {
                const size_t h = AsciiNameHash(f->FieldName());
                // On a collision the next slot is tried, wrapping round: with 32 slots, slot 31 is
                // followed by slot 0. The search further down must step in the same way to find
                // what is placed here.
                for (size_t i = h & (slots - 1);; i = (i + 1) & (slots - 1)) {
                    auto& [hash, field] = index_[i];
                    if (field == nullptr) {
                        hash = h;
                        field = f;
                        break;
                    }
                    // the first field of a name is the one found
                    if (hash == h && AsciiNamesEqual(field->FieldName(), f->FieldName())) break;
                }
            }
        }
        // Set even when a name outside ASCII prevented the index, so the names aren't checked
        // again on every search.
        indexed_ = true;
    }
    // a name outside ASCII may be SameText to an ASCII one: searched in order
    if (indexed_ && indexable_ && IsAscii(name)) {
        const size_t h = AsciiNameHash(name), mask = index_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const auto& [hash, field] = index_[i];
            // A free slot ends the probe: a field with this name would have been placed no later
            // than here.
            if (field == nullptr) return nullptr;
            if (hash == h && AsciiNamesEqual(field->FieldName(), name)) return field;
        }
    }
    for (TField* f : list_)
        if (unicode::SameText(f->FieldName(), name)) return f;
    return nullptr;
}

// For callers that need the field to exist: unlike FindField, it raises instead of returning
// nullptr, naming the owner in the message.
TField* TFields::FieldByName(std::string_view name) const {
    TField* f = FindField(name);
    if (f == nullptr) DatabaseError("Field '" + String(name) + "' not found", owner_);
    return f;
}

TField* TFields::FieldByNumber(int fieldNo) const {
    for (TField* f : list_)
        if (f->FieldNo() == fieldNo) return f;
    return nullptr;
}

int TFields::IndexOf(const TField* f) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i] == f) return static_cast<int>(i);
    return -1;
}

namespace {

// A name's hash as SameText compares names: equal for names SameText finds alike.
size_t FoldedNameHash(std::string_view name) {
    size_t h = 14695981039346656037ull;
    if (!IsAscii(name)) {
        // Both branches start and mix alike, so a name outside ASCII whose upper case is plain
        // ASCII hashes like the ASCII spelling of it.
        for (char c : unicode::Upper(name)) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return h;
    }
    for (char c : name) h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
    return h;
}

}  // namespace

// Refuses a name that SameText finds already present, before anything is added. The hash only
// rules out most comparisons; SameText decides.
void TFieldDefs::Add(const String& name, TFieldType type, int size, bool required) {
    const size_t h = FoldedNameHash(name);
    for (size_t i = 0; i < list_.size(); ++i)
        if (hashes_[i] == h && unicode::SameText(list_[i].Name, name))
            DatabaseError("Duplicate field name '" + name + "'");
    list_.push_back(TFieldDef{name, type, size, required, 0});
    // hashes_ runs parallel to list_, entry by entry, so whatever adds, removes or reorders
    // definitions must treat both alike.
    hashes_.push_back(h);
}

int TFieldDefs::IndexOf(std::string_view name) const {
    const size_t h = FoldedNameHash(name);
    for (size_t i = 0; i < list_.size(); ++i)
        if (hashes_[i] == h && unicode::SameText(list_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

// The pointer leads into list_, so it shouldn't be kept across an Add, which may move the entries.
const TFieldDef* TFieldDefs::Find(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &list_[static_cast<size_t>(i)];
}

TFieldDef* TFieldDefs::Find(std::string_view name) {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &list_[static_cast<size_t>(i)];
}
