// Statement parameters and the reading of :NAME binds from SQL text.
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "db/DB.h"
#include "oracle/Tokenizer.h"
#include "rtl/Unicode.h"

namespace {

// What a statement's text gives: its parameters' names and the text sent.
struct ParsedSql {
    std::vector<String> Names;
    String Sent;
};

ParsedSql ReadSqlParams(std::string_view sql) {
    ParsedSql parsed;
    std::vector<String>& names = parsed.Names;
    String* sent = &parsed.Sent;
    sent->reserve(sql.size());
    size_t copied = 0;  // the text before this offset is in *sent
    ora::Scanner scanner(sql);
    for (;;) {
        ora::Token t;
        ora::ScanError e;
        if (!scanner.Next(t, e)) {
            if (e.Unterminated()) break;  // an open string or comment holds no parameter
            continue;                     // a stray character is the engine's to report
        }
        if (t.Kind == ora::TokenKind::End) break;
        const std::string_view source = sql.substr(static_cast<size_t>(t.Pos), static_cast<size_t>(t.Len));
        if (t.Kind == ora::TokenKind::Bind) {
            // the name as written (the token's text is upper case), without quotes when quoted
            const String name = source[1] == '"' ? t.Text : String(source.substr(1));
            if (!name.empty() && std::none_of(names.begin(), names.end(),
                                              [&](const String& n) { return unicode::SameText(n, name); }))
                names.push_back(name);
        } else if (t.Kind == ora::TokenKind::Symbol && source.starts_with("::")) {
            sent->append(sql.substr(copied, static_cast<size_t>(t.Pos) - copied));
            sent->append(t.Text);  // "::" is sent as ":", "::=" as ":="
            copied = static_cast<size_t>(t.Pos + t.Len);
        }
    }
    sent->append(sql.substr(copied));
    return parsed;
}

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace

std::vector<String> ParseSqlParams(std::string_view sql, String* sent) {
    // Each text is read once (per thread): forms give their datasets the same statements each time
    // they are made, and a statement is read again at each change of its lines. The texts kept are
    // dropped together when they pass a few megabytes; a text of more than a few pages is read as
    // it comes.
    constexpr size_t kKeptBytes = 4 << 20;
    if (sql.size() > kKeptBytes / 64) {
        ParsedSql parsed = ReadSqlParams(sql);
        if (sent != nullptr) *sent = std::move(parsed.Sent);
        return std::move(parsed.Names);
    }
    thread_local std::unordered_map<String, ParsedSql, TextHash, std::equal_to<>> read;
    thread_local size_t readBytes = 0;
    auto it = read.find(sql);
    if (it == read.end()) {
        if (readBytes + 2 * sql.size() > kKeptBytes) {
            read.clear();
            readBytes = 0;
        }
        it = read.emplace(String(sql), ReadSqlParams(sql)).first;
        readBytes += 2 * sql.size();
    }
    if (sent != nullptr) *sent = it->second.Sent;
    return it->second.Names;
}

bool SqlIsOnlyComments(std::string_view sql) {
    ora::Scanner scanner(sql);
    ora::Token t;
    ora::ScanError e;
    return scanner.Next(t, e) && t.Kind == ora::TokenKind::End;
}

// ---------------------------------------------------------------------------------------------
// TParam

void TParam::SetDataType(TFieldType t) {
    dataType_ = t;
}

void TParam::SetValue(const Variant& v) {
    value_ = v.IsEmpty() ? ::Null : v;
    bound_ = true;
    if (dataType_ == ftUnknown) {
        switch (v.VarType()) {
            case varString:
                dataType_ = ftString;
                break;
            case varSmallint:
                dataType_ = ftSmallint;
                break;
            case varInteger:
                dataType_ = ftInteger;
                break;
            case varInt64:
                dataType_ = ftLargeint;
                break;
            case varSingle:
            case varDouble:
                dataType_ = ftFloat;
                break;
            case varCurrency:
                dataType_ = ftCurrency;
                break;
            case varDate:
                dataType_ = ftDateTime;
                break;
            case varBoolean:
                dataType_ = ftBoolean;
                break;
            default:
                break;
        }
    }
}

String TParam::AsString() const {
    return IsNull() ? String() : value_.AsString();
}
void TParam::SetAsString(const String& v) {
    dataType_ = ftString;
    SetValue(Variant(v));
}

Integer TParam::AsInteger() const {
    return IsNull() ? 0 : value_.AsInteger();
}
void TParam::SetAsInteger(Integer v) {
    dataType_ = ftInteger;
    SetValue(Variant(v));
}
void TParam::SetAsSmallInt(Integer v) {
    dataType_ = ftSmallint;
    SetValue(Variant(v));
}

double TParam::AsFloat() const {
    return IsNull() ? 0.0 : value_.AsFloat();
}
void TParam::SetAsFloat(double v) {
    dataType_ = ftFloat;
    SetValue(Variant(v));
}

Currency TParam::AsCurrency() const {
    return IsNull() ? Currency() : value_.AsCurrency();
}
void TParam::SetAsCurrency(Currency v) {
    dataType_ = ftCurrency;
    SetValue(Variant(v));
}

TDateTime TParam::AsDateTime() const {
    return IsNull() ? TDateTime() : value_.AsDateTime();
}
void TParam::SetAsDateTime(TDateTime v) {
    dataType_ = ftDateTime;
    SetValue(Variant(v));
}
void TParam::SetAsDate(TDateTime v) {
    dataType_ = ftDate;
    SetValue(Variant(v));
}

bool TParam::AsBoolean() const {
    return IsNull() ? false : value_.AsBoolean();
}
void TParam::SetAsBoolean(bool v) {
    dataType_ = ftBoolean;
    SetValue(Variant(v));
}

void TParam::SetAsBlob(const String& v) {
    dataType_ = ftBlob;
    SetValue(Variant(v));
}
void TParam::SetAsMemo(const String& v) {
    dataType_ = ftMemo;
    SetValue(Variant(v));
}

void TParam::Clear() {
    value_ = ::Null;
}

void TParam::AssignField(const TField* f) {
    if (f == nullptr) return;
    dataType_ = f->DataType();
    value_ = f->Value();
    bound_ = true;
}

void TParam::Assign(const TParam& other) {
    name_ = other.name_;
    dataType_ = other.dataType_;
    paramType_ = other.paramType_;
    value_ = other.value_;
    bound_ = other.bound_;
}

// ---------------------------------------------------------------------------------------------
// TParams

TParam* TParams::Items(int i) const {
    if (i < 0 || i >= Count()) throw Exception("List index out of bounds (" + std::to_string(i) + ")");
    return items_[static_cast<size_t>(i)].get();
}

TParam* TParams::FindParam(std::string_view name) const {
    for (auto& p : items_)
        if (unicode::SameText(p->Name(), name)) return p.get();
    return nullptr;
}

TParam* TParams::ParamByName(std::string_view name) const {
    TParam* p = FindParam(name);
    if (p == nullptr) DatabaseError("Parameter '" + String(name) + "' not found");
    return p;
}

TParam* TParams::CreateParam(TFieldType type, const String& name, TParamType paramType) {
    items_.push_back(std::make_unique<TParam>(name, type, paramType));
    return items_.back().get();
}

void TParams::AddParam(std::unique_ptr<TParam> p) {
    if (p) items_.push_back(std::move(p));
}

void TParams::RemoveParam(TParam* p) {
    std::erase_if(items_, [&](const std::unique_ptr<TParam>& x) { return x.get() == p; });
}

void TParams::Assign(const TParams& other) {
    items_.clear();
    for (auto& p : other.items_) {
        auto n = std::make_unique<TParam>();
        n->Assign(*p);
        items_.push_back(std::move(n));
    }
}

void TParams::AssignValues(const TParams& other) {
    for (auto& p : items_) {
        TParam* o = other.FindParam(p->Name());
        if (o == nullptr) continue;
        String name = p->Name();
        p->Assign(*o);
        p->SetName(name);
    }
}

bool TParams::IsEqual(const TParams& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i) {
        const TParam* a = Items(i);
        const TParam* b = other.Items(i);
        if (!unicode::SameText(a->Name(), b->Name()) || a->DataType() != b->DataType() ||
            a->ParamType() != b->ParamType() || !(a->Value() == b->Value()))
            return false;
    }
    return true;
}

String TParams::ParseSQL(const String& sql, bool doCreate) {
    String sent;
    std::vector<String> names = ParseSqlParams(sql, &sent);
    if (doCreate) {
        items_.clear();
        for (const String& n : names) CreateParam(ftUnknown, n, ptUnknown);
    }
    return sent;
}
