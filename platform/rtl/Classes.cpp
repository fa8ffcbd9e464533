// TPersistent, TStrings and TStringList.
#include "rtl/Classes.h"

#include <algorithm>
#include <memory>

void TPersistent::Assign(const TPersistent* source) {
    if (source != nullptr) {
        source->AssignTo(this);
        return;
    }
    throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* dest) const {
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + dest->ClassName());
}

// ---------------------------------------------------------------------------------------------
// TStrings.
void TStrings::Error(const String& message, int data) const {
    throw EStringListError(Format(message, {data}));
}

void TStrings::Put(int index, const String& s) {
    TObject* object = GetObject(index);
    BeginUpdate();
    try {
        Delete(index);
        InsertObject(index, s, object);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TObject* TStrings::GetObject(int) const {
    return nullptr;
}
void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int index, const String& s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

int TStrings::Add(const String& s) {
    int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const String& s, TObject* object) {
    int index = Add(s);
    PutObject(index, object);
    return index;
}

void TStrings::AddStrings(const TStrings* strings) {
    if (strings == nullptr) return;
    // Copy first: strings may be this list.
    std::vector<std::pair<String, TObject*>> items;
    for (int i = 0; i < strings->Count(); ++i) items.emplace_back(strings->Get(i), strings->GetObject(i));
    BeginUpdate();
    try {
        for (auto& [s, o] : items) AddObject(s, o);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::IndexOf(const String& s) const {
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(Get(i), s)) return i;
    return -1;
}

int TStrings::IndexOfName(const String& name) const {
    for (int i = 0; i < Count(); ++i) {
        String line = Get(i);
        size_t p = line.find(NameValueSeparator);
        if (p != String::npos && AnsiSameText(line.substr(0, p), name)) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

void TStrings::Exchange(int index1, int index2) {
    BeginUpdate();
    try {
        String s = Get(index1);
        TObject* o = GetObject(index1);
        Put(index1, Get(index2));
        PutObject(index1, GetObject(index2));
        Put(index2, s);
        PutObject(index2, o);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    BeginUpdate();
    try {
        String s = Get(curIndex);
        TObject* o = GetObject(curIndex);
        Delete(curIndex);
        InsertObject(newIndex, s, o);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TStrings::Equals(const TStrings* strings) const {
    if (strings == nullptr || strings->Count() != Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != strings->Get(i)) return false;
    return true;
}

String TStrings::Names(int index) const {
    String line = Get(index);
    size_t p = line.find(NameValueSeparator);
    return p == String::npos ? String() : line.substr(0, p);
}

String TStrings::ValueFromIndex(int index) const {
    if (index < 0) return {};
    String line = Get(index);
    size_t p = line.find(NameValueSeparator);
    return p == String::npos ? String() : line.substr(p + 1);
}

void TStrings::SetValueFromIndex(int index, const String& value) {
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    if (index < 0) {
        Add(String(1, NameValueSeparator) + value);
        return;
    }
    Put(index, Names(index) + NameValueSeparator + value);
}

String TStrings::Values(const String& name) const {
    int i = IndexOfName(name);
    return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValues(const String& name, const String& value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    if (i < 0)
        Add(name + NameValueSeparator + value);
    else
        Put(i, name + NameValueSeparator + value);
}

String TStrings::Text() const {
    String s;
    for (int i = 0; i < Count(); ++i) {
        s += Get(i);
        s += LineBreak;
    }
    return s;
}

void TStrings::SetText(const String& text) {
    BeginUpdate();
    try {
        Clear();
        size_t i = 0;
        while (i < text.size()) {
            size_t e = text.find_first_of("\r\n", i);
            if (e == String::npos) {
                Add(text.substr(i));
                break;
            }
            Add(text.substr(i, e - i));
            i = e + 1;
            if (text[e] == '\r' && i < text.size() && text[i] == '\n') ++i;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

String TStrings::JoinDelimited(char delimiter, char quoteChar, bool strict) const {
    if (Count() == 1 && Get(0).empty()) return String(2, quoteChar);
    String out;
    for (int i = 0; i < Count(); ++i) {
        String s = Get(i);
        bool quote = false;
        for (unsigned char c : s) {
            if (c == static_cast<unsigned char>(quoteChar) || c == static_cast<unsigned char>(delimiter) ||
                (!strict && c <= ' ')) {
                quote = true;
                break;
            }
        }
        if (i > 0) out += delimiter;
        out += quote ? AnsiQuotedStr(s, quoteChar) : s;
    }
    return out;
}

void TStrings::SplitDelimited(const String& text, char delimiter, char quoteChar, bool strict) {
    BeginUpdate();
    try {
        Clear();
        size_t i = 0;
        const size_t n = text.size();
        auto blank = [&](size_t k) { return !strict && static_cast<unsigned char>(text[k]) <= ' '; };
        while (i < n && blank(i)) ++i;
        while (i < n) {
            String item;
            if (text[i] == quoteChar) {
                ++i;
                while (i < n) {
                    if (text[i] == quoteChar) {
                        if (i + 1 < n && text[i + 1] == quoteChar) {
                            item += quoteChar;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    item += text[i++];
                }
            } else {
                while (i < n && text[i] != delimiter && !blank(i)) item += text[i++];
            }
            Add(item);
            while (i < n && blank(i)) ++i;
            if (i < n && text[i] == delimiter) {
                ++i;
                while (i < n && blank(i)) ++i;
                if (i == n) Add(String());  // a trailing delimiter ends with an empty item
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

String TStrings::DelimitedText() const {
    return JoinDelimited(Delimiter, QuoteChar, StrictDelimiter);
}
void TStrings::SetDelimitedText(const String& text) {
    SplitDelimited(text, Delimiter, QuoteChar, StrictDelimiter);
}
String TStrings::CommaText() const {
    return JoinDelimited(',', '"', false);
}
void TStrings::SetCommaText(const String& text) {
    SplitDelimited(text, ',', '"', false);
}

void TStrings::BeginUpdate() {
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    if (updateCount_ == 0) return;
    --updateCount_;
    if (updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

void TStrings::Changed() {
    if (updateCount_ == 0 && OnChange) OnChange(this);
}

void TStrings::Changing() {
    if (updateCount_ == 0 && OnChanging) OnChanging(this);
}

void TStrings::LoadFromFile(const String& fileName) {
    String bytes;
    try {
        bytes = ReadFileBytes(fileName);
    } catch (const EInOutError&) {
        throw EFOpenError("Cannot open file \"" + fileName + "\"");
    }
    SetText(TextFromFileBytes(bytes));
}

void TStrings::SaveToFile(const String& fileName) const {
    try {
        WriteFileBytes(fileName, Text());
    } catch (const EInOutError&) {
        throw EFCreateError("Cannot create file \"" + fileName + "\"");
    }
}

void TStrings::Assign(const TPersistent* source) {
    if (const auto* strings = dynamic_cast<const TStrings*>(source)) {
        if (strings == this) return;
        BeginUpdate();
        try {
            Clear();
            NameValueSeparator = strings->NameValueSeparator;
            Delimiter = strings->Delimiter;
            QuoteChar = strings->QuoteChar;
            StrictDelimiter = strings->StrictDelimiter;
            AddStrings(strings);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

std::vector<String> TStrings::ToVector() const {
    std::vector<String> v;
    v.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) v.push_back(Get(i));
    return v;
}

// ---------------------------------------------------------------------------------------------
// TStringList.
TStringList::~TStringList() {
    OnChange = nullptr;
    OnChanging = nullptr;
    if (OwnsObjects)
        for (auto& item : items_)
            if (item.Object != nullptr) item.Object->Free();
}

TStringList::TStringList(const TStringList& other)
    : TStrings(),
      Duplicates(other.Duplicates),
      items_(other.items_),
      sorted_(other.sorted_),
      caseSensitive_(other.caseSensitive_) {
    NameValueSeparator = other.NameValueSeparator;
    Delimiter = other.Delimiter;
    QuoteChar = other.QuoteChar;
    StrictDelimiter = other.StrictDelimiter;
    // A copy never owns the objects of the original.
    for (auto& item : items_) item.Object = other.OwnsObjects ? nullptr : item.Object;
}

TStringList& TStringList::operator=(const TStringList& other) {
    if (this != &other) Assign(&other);
    return *this;
}

void TStringList::CheckIndex(int index, bool allowEnd) const {
    int limit = Count() + (allowEnd ? 1 : 0);
    if (index < 0 || index >= limit) Error("List index out of bounds (%d)", index);
}

String TStringList::Get(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].Text;
}

void TStringList::Put(int index, const String& s) {
    if (sorted_) Error("Operation not allowed on sorted list", 0);
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].Text = s;
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].Object;
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].Object = object;
    Changed();
}

void TStringList::Clear() {
    if (items_.empty()) return;
    Changing();
    std::vector<Item> old;
    old.swap(items_);
    if (OwnsObjects)
        for (auto& item : old)
            if (item.Object != nullptr) item.Object->Free();
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    TObject* object = items_[static_cast<size_t>(index)].Object;
    items_.erase(items_.begin() + index);
    if (OwnsObjects && object != nullptr) object->Free();
    Changed();
}

void TStringList::InsertItem(int index, const String& s, TObject* object) {
    Changing();
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Insert(int index, const String& s) {
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const String& s, TObject* object) {
    if (sorted_) Error("Operation not allowed on sorted list", 0);
    CheckIndex(index, true);
    InsertItem(index, s, object);
}

int TStringList::Add(const String& s) {
    return AddObject(s, nullptr);
}

int TStringList::AddObject(const String& s, TObject* object) {
    int index = Count();
    if (sorted_) {
        if (Find(s, index)) {
            if (Duplicates == dupIgnore) return index;
            if (Duplicates == dupError) Error("String list does not allow duplicates", 0);
        }
    }
    InsertItem(index, s, object);
    return index;
}

int TStringList::CompareStrings(const String& a, const String& b) const {
    return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

int TStringList::IndexOf(const String& s) const {
    if (sorted_) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(items_[static_cast<size_t>(i)].Text, s) == 0) return i;
    return -1;
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
    Changed();
}

bool TStringList::Find(const String& s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(items_[static_cast<size_t>(mid)].Text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (Duplicates != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort() {
    CustomSort([](TStringList* list, int a, int b) {
        return list->CompareStrings(list->items_[static_cast<size_t>(a)].Text,
                                    list->items_[static_cast<size_t>(b)].Text);
    });
}

void TStringList::CustomSort(const std::function<int(TStringList*, int, int)>& compare) {
    if (items_.size() < 2) return;
    Changing();
    // Sort a permutation with the caller's comparison (which looks items up by index), then apply it.
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order) sorted.push_back(items_[static_cast<size_t>(i)]);
    items_.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool value) {
    if (value == sorted_) return;
    if (value) Sort();
    sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == caseSensitive_) return;
    caseSensitive_ = value;
    if (sorted_) Sort();
}
