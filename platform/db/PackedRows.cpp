// TPackedRows: the packed form of a dataset's rows.
#include <cstring>
#include <iterator>

#include "db/DB.h"
#include "oracle/Engine.h"

namespace {

// The tag before each value.
enum Tag : std::uint8_t {
    // The order of the tags is also the order of the kTypes table in typeAt, so a new tag needs an
    // entry there, and cases in GetValue and SkipValue. The first four tags are complete values
    // with no bytes after them.
    tEmpty,
    tNull,
    tFalse,
    tTrue,
    tSmallint,  // zig-zag variable-length integers
    tInteger,
    tInt64,
    tSingle,  // the value's own bytes
    tDouble,
    tCurrency,
    tDate,
    tString,  // length (variable-length) and bytes
};

// Writes seven bits to a byte, lowest first, with the high bit set on all but the last. 300
// becomes 0xAC 0x02: its low seven bits are 0x2C, plus 0x80, then 300 >> 7 = 2.
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Zig-zag puts the sign in the lowest bit, so small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Without it, -1 would take ten bytes. Values from -64 to 63 fit in one byte.
void PutSigned(std::vector<std::uint8_t>& out, Int64 v) {
    PutVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

template <class T>
void PutBytes(std::vector<std::uint8_t>& out, const T& v) {
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    // Copied bytewise because the position in the buffer need not be aligned for T; GetBytes reads
    // it back the same way.
    std::memcpy(out.data() + at, &v, sizeof(T));
}

// p must stand at the start of a number written by PutVarint, since only a byte with a clear high
// bit ends the loop. It is left just after that byte.
std::uint64_t GetVarint(const std::uint8_t*& p) {
    std::uint64_t v = 0;
    int shift = 0;
    while (*p & 0x80) {
        v |= static_cast<std::uint64_t>(*p++ & 0x7F) << shift;
        shift += 7;
    }
    v |= static_cast<std::uint64_t>(*p++) << shift;
    return v;
}

Int64 GetSigned(const std::uint8_t*& p) {
    const std::uint64_t z = GetVarint(p);
    // The second term is all ones when the lowest bit is set and zero otherwise: 5 gives 2 ^ -1 =
    // -3.
    return static_cast<Int64>((z >> 1) ^ (~(z & 1) + 1));
}

template <class T>
T GetBytes(const std::uint8_t*& p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    p += sizeof(T);
    return v;
}

// Reads the value at p, moving p past it.
Variant GetValue(const std::uint8_t*& p) {
    // Reading the tag moves p to the value's own bytes, where each case goes on.
    switch (*p++) {
        case tEmpty:
            return Variant();
        case tNull:
            return Variant(VariantNull{});
        case tFalse:
            return false;
        case tTrue:
            return true;
        case tSmallint:
            // The casts bring back the Variant type that was packed; all three integer tags share
            // one encoding, so only the tag tells them apart.
            return static_cast<std::int16_t>(GetSigned(p));
        case tInteger:
            return static_cast<int>(GetSigned(p));
        case tInt64:
            return static_cast<long long>(GetSigned(p));
        case tSingle:
            return GetBytes<float>(p);
        case tDouble:
            return GetBytes<double>(p);
        case tCurrency:
            return Currency::FromRaw(GetBytes<Int64>(p));
        case tDate:
            return TDateTime(GetBytes<double>(p));
        default: {
            const size_t n = static_cast<size_t>(GetVarint(p));
            String s(reinterpret_cast<const char*>(p), n);
            p += n;
            return s;
        }
    }
}

// Moves p past the value at it.
void SkipValue(const std::uint8_t*& p) {
    switch (*p++) {
        case tSmallint:
        case tInteger:
        case tInt64:
            GetVarint(p);
            break;
        case tSingle:
            p += sizeof(float);
            break;
        case tDouble:
        case tCurrency:
        case tDate:
            p += 8;
            break;
        case tString:
            // GetVarint first moves p past the length bytes, then the length itself is added.
            p += GetVarint(p);
            break;
        // The tags for empty, null, false and true have no bytes to skip.
        default:
            break;
    }
}

}  // namespace

TPackedRows& TPackedRows::operator=(TPackedRows&& other) noexcept {
    rows_ = std::move(other.rows_);
    plain_ = std::move(other.plain_);
    packed_ = other.packed_;
    // The count is raised, not copied from other, so the assignment shows as a change to anyone
    // comparing it with an earlier value.
    ++generation_;
    return *this;
}

// Picks the form for all rows by the width of the first: more than kPlainColumns values means
// packed. While rows are held the choice stands, so it must be called before a row is added.
void TPackedRows::Decide(size_t count) {
    if (empty()) packed_ = count > kPlainColumns;
}

// Encodes the values in slot order into scratch_, each behind its tag, and lets Seal copy them
// out. The tag follows the Variant's exact type, so unpacking returns the same type.
TPackedRows::Packed TPackedRows::Pack(const Row& row) {
    std::vector<std::uint8_t>& out = scratch_;
    out.clear();
    for (const Variant& v : row) {
        switch (v.VarType()) {
            case varEmpty:
                out.push_back(tEmpty);
                break;
            case varNull:
                out.push_back(tNull);
                break;
            case varBoolean:
                out.push_back(*v.HeldAs<bool>() ? tTrue : tFalse);
                break;
            case varSmallint:
                out.push_back(tSmallint);
                PutSigned(out, *v.HeldAs<std::int16_t>());
                break;
            case varInteger:
                out.push_back(tInteger);
                PutSigned(out, *v.HeldAs<std::int32_t>());
                break;
            case varInt64:
                out.push_back(tInt64);
                PutSigned(out, *v.HeldAs<Int64>());
                break;
            case varSingle:
                out.push_back(tSingle);
                PutBytes(out, *v.HeldAs<float>());
                break;
            case varDouble:
                out.push_back(tDouble);
                PutBytes(out, *v.HeldAs<double>());
                break;
            case varCurrency:
                out.push_back(tCurrency);
                PutBytes(out, v.HeldAs<Currency>()->Raw);
                break;
            case varDate:
                out.push_back(tDate);
                PutBytes(out, v.HeldAs<TDateTime>()->Value);
                break;
            default: {
                // A type without its own case must hold a String, because the pointer is
                // dereferenced directly.
                const String& s = *v.HeldAs<String>();
                out.push_back(tString);
                PutVarint(out, s.size());
                out.insert(out.end(), s.begin(), s.end());
                break;
            }
        }
    }
    return Seal(static_cast<std::uint32_t>(row.size()));
}

// Copies scratch_ into a block of exactly the needed size, so a stored row carries no spare
// capacity and the buffer can serve the next row.
TPackedRows::Packed TPackedRows::Seal(std::uint32_t count) {
    std::vector<std::uint8_t>& out = scratch_;
    Packed p;
    p.size = static_cast<std::uint32_t>(out.size());
    p.count = count;
    p.bytes.reset(new std::uint8_t[out.size()]);
    if (!out.empty()) std::memcpy(p.bytes.get(), out.data(), out.size());
    // a scratch buffer grown by one long row is not kept at that size for the rows after it
    if (out.capacity() > (1u << 16)) std::vector<std::uint8_t>().swap(out);
    return p;
}

void TPackedRows::push_back(const ora::RowView& row) {
    const size_t n = row.size();
    Decide(n);
    if (!packed_) {
        // each value built in its place as the Variant a Row holds for its cell (Null, Int64, double,
        // TDateTime, String)
        Row& values = plain_.emplace_back();
        values.reserve(n);
        // Text is copied into a String of its own, so the stored row does not depend on the view's
        // memory.
        for (size_t c = 0; c < n; ++c) {
            const ora::Cell v = row[c];
            switch (v.kind) {
                case ora::Cell::Null:
                    values.emplace_back(VariantNull{});
                    break;
                case ora::Cell::Integer:
                    values.emplace_back(static_cast<long long>(v.integer));
                    break;
                case ora::Cell::Real:
                    values.emplace_back(v.real);
                    break;
                case ora::Cell::Date:
                    // A Date cell carries its value in real, just as a Real cell does; only the
                    // kind tells them apart.
                    values.emplace_back(TDateTime(v.real));
                    break;
                case ora::Cell::Text:
                    values.emplace_back(String(v.text));
                    break;
            }
        }
        ++generation_;
        return;
    }
    // each cell packed as Pack packs the Variant a Row holds for it (Int64, double, TDateTime, String)
    std::vector<std::uint8_t>& out = scratch_;
    out.clear();
    for (size_t c = 0; c < n; ++c) {
        const ora::Cell v = row[c];
        switch (v.kind) {
            case ora::Cell::Null:
                out.push_back(tNull);
                break;
            case ora::Cell::Integer:
                // An integer cell gets the Int64 tag whatever its size, but small ones stay short:
                // 5 takes two bytes, the tag and 10.
                out.push_back(tInt64);
                PutSigned(out, v.integer);
                break;
            case ora::Cell::Real:
                out.push_back(tDouble);
                PutBytes(out, v.real);
                break;
            case ora::Cell::Date:
                out.push_back(tDate);
                PutBytes(out, v.real);
                break;
            case ora::Cell::Text:
                out.push_back(tString);
                PutVarint(out, v.text.size());
                out.insert(out.end(), v.text.begin(), v.text.end());
                break;
        }
    }
    rows_.push_back(Seal(static_cast<std::uint32_t>(n)));
    ++generation_;
}

void TPackedRows::clear() {
    // Swapping with a fresh vector gives the memory back, which the vector's own clear would not.
    // With no rows left, the next row added decides the form again.
    std::vector<Packed>().swap(rows_);
    std::vector<Row>().swap(plain_);
    packed_ = false;
    ++generation_;
}

void TPackedRows::push_back(const Row& row) {
    Decide(row.size());
    if (packed_)
        rows_.push_back(Pack(row));
    else
        plain_.push_back(row);
    ++generation_;
}

// Only the plain form takes over the caller's row; packing just reads it and leaves it unchanged.
void TPackedRows::push_back(Row&& row) {
    Decide(row.size());
    if (packed_)
        rows_.push_back(Pack(row));
    else
        plain_.push_back(std::move(row));
    ++generation_;
}

// pos may run from 0 to the number of rows, the last meaning append. Later rows move up by one.
void TPackedRows::insert(size_t pos, const Row& row) {
    Decide(row.size());
    const auto at = static_cast<std::ptrdiff_t>(pos);
    if (packed_)
        rows_.insert(rows_.begin() + at, Pack(row));
    else
        plain_.insert(plain_.begin() + at, row);
    ++generation_;
}

void TPackedRows::erase(size_t pos) {
    const auto at = static_cast<std::ptrdiff_t>(pos);
    if (packed_)
        rows_.erase(rows_.begin() + at);
    else
        plain_.erase(plain_.begin() + at);
    ++generation_;
}

// Keeps the current form without calling Decide, since row i must already exist.
void TPackedRows::set(size_t i, const Row& row) {
    if (packed_)
        rows_[i] = Pack(row);
    else
        plain_[i] = row;
    ++generation_;
}

void TPackedRows::get(size_t i, Row& out) const {
    if (!packed_) {
        out = plain_[i];
        return;
    }
    const Packed& p = rows_[i];
    // Clearing keeps the capacity, so a caller that passes the same Row in a loop, as ApplyFilter
    // does, avoids repeated allocation.
    out.clear();
    out.reserve(p.count);
    const std::uint8_t* at = p.bytes.get();
    for (std::uint32_t c = 0; c < p.count; ++c) out.push_back(GetValue(at));
}

TPackedRows::Row TPackedRows::get(size_t i) const {
    Row row;
    get(i, row);
    return row;
}

// Reads one value without unpacking the whole row. A slot past the row's end gives Null in both
// forms.
Variant TPackedRows::value(size_t i, size_t slot) const {
    if (!packed_) return slot < plain_[i].size() ? plain_[i][slot] : Variant(Null);
    const Packed& p = rows_[i];
    if (slot >= p.count) return Null;
    const std::uint8_t* at = p.bytes.get();
    // Values vary in length, so those before the slot must be stepped over; the cost grows with
    // the slot number.
    for (size_t c = 0; c < slot; ++c) SkipValue(at);
    return GetValue(at);
}

// Lists where each value's tag starts, so that valueAt and typeAt can go straight to it. Null,
// Int64 5 and "AB" take 1, 2 and 4 bytes, giving 0, 1, 3. It reads rows_ and so applies to the
// packed form only.
void TPackedRows::offsets(size_t i, std::vector<std::uint32_t>& out) const {
    const Packed& p = rows_[i];
    out.resize(p.count);
    const std::uint8_t* start = p.bytes.get();
    const std::uint8_t* at = start;
    for (std::uint32_t c = 0; c < p.count; ++c) {
        out[c] = static_cast<std::uint32_t>(at - start);
        SkipValue(at);
    }
}

// The offset must come from offsets for this same row, and goes stale once the row is replaced or
// moved to another index.
Variant TPackedRows::valueAt(size_t i, std::uint32_t offset) const {
    const std::uint8_t* at = rows_[i].bytes.get() + offset;
    return GetValue(at);
}

// Looks at the tag alone, without building the value. Empty is reported as varNull, and both
// Boolean tags as varBoolean.
TVarType TPackedRows::typeAt(size_t i, std::uint32_t offset) const {
    static constexpr TVarType kTypes[] = {varNull,     varNull,     varBoolean, varBoolean,
                                          varSmallint, varInteger,  varInt64,   varSingle,
                                          varDouble,   varCurrency, varDate,    varString};
    // Catches a tag added without a table entry; it checks the length only, not the order.
    static_assert(std::size(kTypes) == tString + 1);
    return kTypes[rows_[i].bytes[offset]];
}

// order[k] is the old index of the row that goes to place k: {2, 0, 1} puts old row 2 first. Rows
// are moved, so each index must appear exactly once; a repeated one would yield an emptied row,
// and one left out is dropped.
void TPackedRows::reorder(const std::vector<size_t>& order) {
    if (packed_) {
        std::vector<Packed> rows;
        rows.reserve(order.size());
        for (size_t i : order) rows.push_back(std::move(rows_[i]));
        rows_ = std::move(rows);
    } else {
        std::vector<Row> rows;
        rows.reserve(order.size());
        for (size_t i : order) rows.push_back(std::move(plain_[i]));
        plain_ = std::move(rows);
    }
    ++generation_;
}

// Moves row i out but leaves its emptied place, so the other indexes stay valid while a caller
// takes rows one by one. ApplyFilter replaces the whole container afterwards.
TPackedRows::Kept TPackedRows::take(size_t i) {
    ++generation_;
    Kept k;
    k.isPacked = packed_;
    if (packed_)
        k.packed = std::move(rows_[i]);
    else
        k.plain = std::move(plain_[i]);
    return k;
}

void TPackedRows::push_back(Kept&& row) {
    // An empty container adopts the form the row already has, instead of judging by width, so the
    // row can be moved in without conversion.
    if (empty()) packed_ = row.isPacked;
    if (packed_ == row.isPacked) {
        if (packed_)
            rows_.push_back(std::move(row.packed));
        else
            plain_.push_back(std::move(row.plain));
    } else if (packed_) {
        // The row was taken from a container of the other form, so it is converted here; below,
        // the opposite case unpacks it.
        rows_.push_back(Pack(row.plain));
    } else {
        Row values;
        values.reserve(row.packed.count);
        const std::uint8_t* at = row.packed.bytes.get();
        for (std::uint32_t c = 0; c < row.packed.count; ++c) values.push_back(GetValue(at));
        plain_.push_back(std::move(values));
    }
    ++generation_;
}
