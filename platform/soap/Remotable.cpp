#include "soap/Remotable.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <ostream>
#include <shared_mutex>
#include <unordered_map>

namespace soap {

namespace {

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool Digits(std::string_view s, std::size_t& i, std::size_t n) {  // exactly n digits at i
    for (std::size_t k = 0; k < n; ++k, ++i)
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

int Number(std::string_view s, std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t k = 0; k < n; ++k) v = v * 10 + (s[at + k] - '0');
    return v;
}

std::atomic<TRemotable::DestroyHook> destroy_hook{nullptr};

}  // namespace

// ---- values -------------------------------------------------------------------------------------

bool TXSDecimal::IsValid(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

TXSDecimal::TXSDecimal(std::string_view text) {
    text = Trim(text);
    if (!IsValid(text)) throw ESOAPDomConvertError("\"" + String(text) + "\" is not a decimal number");
    text_ = String(text);
}

// xsd:dateTime (XML Schema 1.0): [-]yyyy-mm-ddThh:mm:ss[.s+][Z|(+|-)hh:mm], checked on the calendar:
// a year of four digits or more (no leading zero past four, never 0000), the month's own length
// (February's 29th only in a leap year of the proleptic Gregorian calendar, 1 BCE being -0001),
// hours below 24 but for 24:00:00 (every fraction digit zero) as the end of the day, minutes and
// seconds below 60 (the type has no leap second), a zone within 14 hours.
bool TXSDateTime::IsValid(std::string_view s) {
    std::size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (negative) ++i;
    std::size_t year_start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    const std::size_t year_digits = i - year_start;
    if (year_digits < 4 || (year_digits > 4 && s[year_start] == '0')) return false;
    // the year's remainders by 4, 100 and 400 decide a leap year (the digits may be many)
    int by400 = 0;
    bool zero = true;
    for (std::size_t k = year_start; k < i; ++k) {
        by400 = (by400 * 10 + (s[k] - '0')) % 400;
        zero = zero && s[k] == '0';
    }
    if (zero) return false;  // there is no year 0000
    // astronomical numbering: -0001 (1 BCE) is year 0, a leap year
    const int astronomical = negative ? (400 - by400 + 1) % 400 : by400;
    const bool leap = astronomical % 4 == 0 && (astronomical % 100 != 0 || astronomical == 0);
    std::size_t at = i;
    if (!(at < s.size() && s[at] == '-')) return false;
    i = at + 1;
    if (!Digits(s, i, 2) || i >= s.size() || s[i++] != '-' || !Digits(s, i, 2)) return false;
    const int month = Number(s, at + 1, 2), day = Number(s, at + 4, 2);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    if (i >= s.size() || s[i++] != 'T') return false;
    std::size_t t = i;
    if (!Digits(s, i, 2) || i >= s.size() || s[i++] != ':' || !Digits(s, i, 2) || i >= s.size() ||
        s[i++] != ':' || !Digits(s, i, 2))
        return false;
    const int hour = Number(s, t, 2), minute = Number(s, t + 3, 2), second = Number(s, t + 6, 2);
    if (hour > 24 || minute > 59 || second > 59) return false;
    bool fraction_zero = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t f = i;
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
            fraction_zero = fraction_zero && s[i] == '0';
        if (i == f) return false;
    }
    if (hour == 24 && (minute != 0 || second != 0 || !fraction_zero)) return false;
    if (i == s.size()) return true;
    if (s[i] == 'Z') return i + 1 == s.size();
    if (s[i] != '+' && s[i] != '-') return false;
    ++i;
    std::size_t z = i;
    if (!Digits(s, i, 2) || i >= s.size() || s[i++] != ':' || !Digits(s, i, 2)) return false;
    const int zone_hours = Number(s, z, 2), zone_minutes = Number(s, z + 3, 2);
    return i == s.size() && zone_minutes <= 59 &&
           (zone_hours < 14 || (zone_hours == 14 && zone_minutes == 0));
}

TXSDateTime::TXSDateTime(std::string_view text) {
    text = Trim(text);
    if (!IsValid(text)) throw ESOAPDomConvertError("\"" + String(text) + "\" is not a date and time");
    text_ = String(text);
}

const String& IXMLDocument::XML() const {
    static const String empty;
    return xml_ ? *xml_ : empty;
}

Value Value::Zero(TypeWord word) {
    switch (word) {
        case TypeWord::String:
            return Value(TText());
        case TypeWord::Boolean:
            return Value(false);
        case TypeWord::Integer:
            return Value(Integer{0});
        case TypeWord::Int64:
            return Value(Int64{0});
        case TypeWord::SmallInt:
            return Value(std::int16_t{0});
        case TypeWord::Byte:
            return Value(Byte{0});
        case TypeWord::Double:
            return Value(0.0);
        case TypeWord::Decimal:
            return Value(TXSDecimal());
        case TypeWord::DateTime:
            return Value(TXSDateTime());
        case TypeWord::Variant:
            return Value(Variant());
        case TypeWord::XmlDocument:
            return Value(IXMLDocument());
        case TypeWord::Enumeration:
            return Value(TEnumValue());
        case TypeWord::Class:
            return Value(TOwned<TRemotable>());
        case TypeWord::Array:
            return Value(ValueList());
    }
    return Value();
}

// ---- layouts ------------------------------------------------------------------------------------

int ClassLayout::IndexOf(std::string_view name) const {
    auto it = std::lower_bound(by_name_.begin(), by_name_.end(), name,
                               [](const auto& e, std::string_view n) { return e.first < n; });
    return it != by_name_.end() && it->first == name ? it->second : -1;
}

int ClassLayout::FindElement(std::string_view name, std::size_t from) const {
    for (std::size_t i = from; i < Elements.size(); ++i)
        if (Elements[i] == name) return static_cast<int>(i);
    auto it = std::lower_bound(by_element_.begin(), by_element_.end(), name,
                               [](const auto& e, std::string_view n) { return e.first < n; });
    return it != by_element_.end() && it->first == name ? it->second : -1;
}

const ClassLayout& ClassLayout::Of(const ClassDesc& cls) {
    // Layouts live as long as the process, so each thread keeps the ones it has used.
    thread_local std::unordered_map<const ClassDesc*, const ClassLayout*> cache;
    auto cached = cache.find(&cls);
    if (cached != cache.end()) return *cached->second;
    const ClassLayout& layout = Build(cls);
    cache.emplace(&cls, &layout);
    return layout;
}

const ClassLayout& ClassLayout::Build(const ClassDesc& cls) {
    static std::shared_mutex lock;
    static std::map<const ClassDesc*, std::unique_ptr<ClassLayout>> layouts;
    const ClassDesc* key = cls.MemberClass();
    {
        std::shared_lock read(lock);
        auto it = layouts.find(key);
        if (it != layouts.end()) return *it->second;
    }
    auto layout = std::make_unique<ClassLayout>();
    std::vector<const ClassDesc*> chain;  // root first
    for (const ClassDesc* c = key; c; c = c->Base) {
        if (std::find(chain.begin(), chain.end(), c) != chain.end()) break;  // a looping base chain
        if (!c->ElementClass) chain.insert(chain.begin(), c);
    }
    for (const ClassDesc* c : chain) {
        layout->Parts.insert(layout->Parts.begin(), {c, layout->Members.size(), c->MemberCount});
        ClassLayout::Part& part = layout->Parts.front();
        for (std::uint32_t m = 0; m < c->MemberCount; ++m) {
            int index = static_cast<int>(layout->Members.size());
            const MemberDesc& d = c->Members[m];
            if (d.Type.Word == TypeWord::Class) part.Objects.push_back(index);
            if (d.Type.Word == TypeWord::Array && d.Type.Array && d.Type.Array->Item.Word == TypeWord::Class)
                part.ObjectLists.push_back(index);
            layout->HoldsObjects |= !part.Objects.empty() || !part.ObjectLists.empty();
            layout->Frees.push_back(d.Type.Word == TypeWord::Class ? 2
                                    : !part.ObjectLists.empty() &&
                                            part.ObjectLists.back() == static_cast<std::size_t>(index)
                                        ? 1
                                        : 0);
            layout->Words.push_back(d.Type.Word);
            layout->SpecifiedAtFirst.push_back(!d.Optional());
            layout->Members.push_back(&d);
            layout->DeclaredBy.push_back(c);
            layout->by_name_.emplace_back(d.Name, index);
            layout->Elements.emplace_back(d.Unbounded() ? d.Name : d.ElementName());
            layout->by_element_.emplace_back(layout->Elements.back(), index);
        }
    }
    for (std::string_view element : layout->Elements) {
        layout->element_names_ += element;
        layout->element_names_ += '\0';
    }
    const char* names = layout->element_names_.c_str();
    for (std::size_t i = 0; i < layout->Members.size(); ++i) {
        const MemberDesc& d = *layout->Members[i];
        bool items = d.Type.Word == TypeWord::Array && d.Unbounded() &&
                     !(d.Type.Array && d.Type.Array->Item.Word == TypeWord::Byte);
        TypeRef type = d.Type;
        if (items) type = d.Type.Array ? d.Type.Array->Item : TypeRef{TypeWord::String};
        layout->Readings.push_back({names, layout->Elements[i].size(), type, items, &d});
        names += layout->Elements[i].size() + 1;
    }
    // Sorted for look-up; a stable sort keeps the first of equal names first.
    auto less = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(layout->by_name_.begin(), layout->by_name_.end(), less);
    std::stable_sort(layout->by_element_.begin(), layout->by_element_.end(), less);
    std::unique_lock write(lock);
    auto [it, inserted] = layouts.emplace(key, std::move(layout));
    return *it->second;
}

// ---- instances ----------------------------------------------------------------------------------

bool Fits(const TypeRef& type, const Value& v) {
    if (v.Word() != type.Word) return false;
    if (type.Word == TypeWord::Class) {
        const auto& object = std::get<TOwned<TRemotable>>(v);
        return !object || !type.Class || object->IsA(*type.Class);
    }
    if (type.Word == TypeWord::Enumeration && type.Enum)
        return std::get<TEnumValue>(v).Ordinal < type.Enum->ValueCount;
    if (type.Word == TypeWord::Array && type.Array) {
        for (const Value& item : std::get<ValueList>(v))
            if (!Fits(type.Array->Item, item)) return false;
    }
    return true;
}

// ---- storage ------------------------------------------------------------------------------------

namespace {

// Every block starts with this header; the instance follows it.
struct alignas(std::max_align_t) BlockHeader {
    void* chunk;        // the pool chunk holding the block, or null for a block of its own
    std::size_t bytes;  // the block's size, header included
};

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kLargestPooled = kChunkBytes / 4;  // larger blocks get their own allocation

// The instance, its bits and the room for its entries share one block, in this order.
constexpr std::size_t BitsAt() {
    return (sizeof(TRemotable) + alignof(std::uint64_t) - 1) / alignof(std::uint64_t) *
           alignof(std::uint64_t);
}
std::size_t EntriesAt(std::size_t members) {
    std::size_t at = BitsAt() + (members + 63) / 64 * sizeof(std::uint64_t);
    constexpr std::size_t align = alignof(TRemotable::Entry);
    return (at + align - 1) / align * align;
}
std::size_t BlockBytes(std::size_t members, std::size_t room) {
    std::size_t bytes = sizeof(BlockHeader) + EntriesAt(members) + room * sizeof(TRemotable::Entry);
    return (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

// Emptied chunks a thread keeps for its next messages, up to a bound (8 MB): a message's storage
// comes back without going through the heap, whose top the allocator would otherwise hand back to
// the system and fault in again for the next message. Plain data, so it outlasts the thread's
// other objects; the guard below empties it when the thread ends.
struct SpareChunks {
    static constexpr std::size_t kKept = 128;
    void* kept[kKept];
    std::size_t count;
    bool closed;  // the thread is ending: chunks go back to the heap
};
thread_local SpareChunks spare_chunks{};

struct SpareChunksGuard {
    SpareChunksGuard() = default;
    SpareChunksGuard(const SpareChunksGuard&) = delete;
    SpareChunksGuard& operator=(const SpareChunksGuard&) = delete;
    ~SpareChunksGuard() {
        spare_chunks.closed = true;
        while (spare_chunks.count) {
            void* chunk = spare_chunks.kept[--spare_chunks.count];
            ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
            ::operator delete(chunk);
        }
    }
};
thread_local SpareChunksGuard spare_chunks_guard;

}  // namespace

// A chunk counts its live blocks. While it is a pool's current chunk the count also holds kHeld, so
// no block freed meanwhile can bring it to zero, and the pool counts the blocks it hands out on its
// own (no atomic operation per block); leaving the chunk, it adds them and takes kHeld off at once.
struct InstancePool::Chunk {
    static constexpr std::size_t kHeld = std::size_t(1) << 48;  // more blocks than a chunk can hold
    std::atomic<std::size_t> live;
    std::size_t used;
    static constexpr std::size_t DataAt() {
        return (sizeof(Chunk) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
               alignof(std::max_align_t);
    }
    char* Data() { return reinterpret_cast<char*>(this) + DataAt(); }

    static Chunk* New() {
        void* raw = nullptr;
        if (spare_chunks.count) {
            raw = spare_chunks.kept[--spare_chunks.count];
            ASAN_UNPOISON_MEMORY_REGION(raw, DataAt());
        } else {
            raw = ::operator new(kChunkBytes);
            ASAN_POISON_MEMORY_REGION(static_cast<char*>(raw) + DataAt(), kChunkBytes - DataAt());
        }
        return ::new (raw) Chunk{{kHeld}, 0};
    }
    // n blocks of chunk are freed.
    static void Release(Chunk* chunk, std::size_t n = 1) {
        if (chunk->live.fetch_sub(n, std::memory_order_acq_rel) == n) Recycle(chunk);
    }
    // The pool leaves chunk, having handed out `given` blocks from it.
    static void Leave(Chunk* chunk, std::size_t given) {
        if (chunk->live.fetch_add(given - kHeld, std::memory_order_acq_rel) == kHeld - given) Recycle(chunk);
    }
    static void Recycle(Chunk* chunk) {
        chunk->~Chunk();
        (void)&spare_chunks_guard;  // registers the guard with the thread
        if (!spare_chunks.closed && spare_chunks.count < SpareChunks::kKept) {
            ASAN_POISON_MEMORY_REGION(chunk, kChunkBytes);
            spare_chunks.kept[spare_chunks.count++] = chunk;
        } else {
            ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
            ::operator delete(chunk);
        }
    }
};

InstancePool::~InstancePool() {
    if (current_) Chunk::Leave(current_, given_);
}

void* InstancePool::AllocateAlone(std::size_t bytes) {
    auto* header = static_cast<BlockHeader*>(::operator new(bytes));
    *header = {nullptr, bytes};
    return header + 1;
}

void* InstancePool::Allocate(std::size_t bytes) {
    if (bytes > kLargestPooled) return AllocateAlone(bytes);
    if (!current_ || current_->used + bytes > kChunkBytes - Chunk::DataAt()) {
        Chunk* fresh = Chunk::New();
        if (current_) Chunk::Leave(current_, given_);
        current_ = fresh;
        given_ = 0;
    }
    auto* header = reinterpret_cast<BlockHeader*>(current_->Data() + current_->used);
    ASAN_UNPOISON_MEMORY_REGION(header, bytes);  // free blocks of a chunk stay unaddressable
    current_->used += bytes;
    ++given_;
    *header = {current_, bytes};
    return header + 1;
}

void InstancePool::Free(void* block) noexcept {
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (!header->chunk) {
        ::operator delete(header);
        return;
    }
    auto* chunk = static_cast<Chunk*>(header->chunk);
    ASAN_POISON_MEMORY_REGION(header, header->bytes);  // a use after free is caught in a chunk too
    Chunk::Release(chunk);
}

void TRemotable::operator delete(void* p) noexcept {
    InstancePool::Free(p);
}

// ---- texts --------------------------------------------------------------------------------------

namespace {

constexpr std::size_t RoundedBlock(std::size_t bytes) {  // what keeps the next block aligned
    return (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

}  // namespace

char* InstancePool::AllocateText(std::size_t bytes, void*& chunk) {
    std::size_t rounded = RoundedBlock(bytes);
    if (rounded > kLargestPooled) {
        chunk = nullptr;
        return new char[bytes];
    }
    if (!current_ || current_->used + rounded > kChunkBytes - Chunk::DataAt()) {
        Chunk* fresh = Chunk::New();
        if (current_) Chunk::Leave(current_, given_);
        current_ = fresh;
        given_ = 0;
    }
    char* text = current_->Data() + current_->used;
    ASAN_UNPOISON_MEMORY_REGION(text, bytes);
    current_->used += rounded;
    ++given_;
    chunk = current_;
    return text;
}

char* InstancePool::TextRoom(std::size_t least, std::size_t& room, void*& chunk) {
    if (!current_ || current_->used + least > kChunkBytes - Chunk::DataAt()) {
        Chunk* fresh = Chunk::New();
        if (current_) Chunk::Leave(current_, given_);
        current_ = fresh;
        given_ = 0;
    }
    char* text = current_->Data() + current_->used;
    room = kChunkBytes - Chunk::DataAt() - current_->used;
    ASAN_UNPOISON_MEMORY_REGION(text, room);
    chunk = current_;
    return text;
}

void InstancePool::KeepText(char* text, std::size_t room, std::size_t bytes) noexcept {
    ASAN_POISON_MEMORY_REGION(text + bytes, room - bytes);
    current_->used += std::min(RoundedBlock(bytes), room);
    ++given_;
}

void InstancePool::DropText(char* text, std::size_t room) noexcept {
    ASAN_POISON_MEMORY_REGION(text, room);
}

void InstancePool::FreeText(char* text, std::size_t bytes, void* chunk) noexcept {
    if (!chunk) {
        delete[] text;
        return;
    }
    ASAN_POISON_MEMORY_REGION(text, bytes);
    Chunk::Release(static_cast<Chunk*>(chunk));
}

void InstancePool::FreeTexts(void* chunk, std::size_t n) noexcept {
    Chunk::Release(static_cast<Chunk*>(chunk), n);
}

void* TText::LeaveChunk() noexcept {
    void* chunk = chunk_;
    if (!data_) return nullptr;
    if (chunk)
        ASAN_POISON_MEMORY_REGION(data_, size_ + 1);
    else
        delete[] data_;
    data_ = nullptr;
    size_ = 0;
    chunk_ = nullptr;
    return chunk;
}

TText::TText(std::string_view s) : size_(s.size()) {
    if (s.empty()) return;
    data_ = new char[s.size() + 1];
    std::memcpy(data_, s.data(), s.size());
    data_[s.size()] = '\0';
}

TText::TText(std::string_view s, InstancePool& pool) : size_(s.size()) {
    if (s.empty()) return;
    data_ = pool.AllocateText(s.size() + 1, chunk_);
    std::memcpy(data_, s.data(), s.size());
    data_[s.size()] = '\0';
}

std::ostream& operator<<(std::ostream& out, const TText& t) {
    return out << t.View();
}

TOwned<TRemotable> TRemotable::Create(const ClassDesc& cls) {
    const ClassLayout& layout = ClassLayout::Of(cls);
    return Create(cls, layout, nullptr, std::min<std::size_t>(layout.Members.size(), 4));
}

TOwned<TRemotable> TRemotable::Create(const ClassDesc& cls, InstancePool& pool) {
    const ClassLayout& layout = ClassLayout::Of(cls);
    return Create(cls, layout, &pool, std::min<std::size_t>(layout.Members.size(), 4));
}

TOwned<TRemotable> TRemotable::Create(const ClassDesc& cls, const ClassLayout& layout, InstancePool* pool,
                                      std::size_t room) {
    std::size_t bytes = BlockBytes(layout.Members.size(), room);
    void* block = pool ? pool->Allocate(bytes) : InstancePool::AllocateAlone(bytes);
    return TOwned<TRemotable>(::new (block) TRemotable(cls, layout, room));
}

TOwned<TRemotable> TRemotable::Build(const ClassDesc& cls, const ClassLayout& layout, InstancePool* pool,
                                     Entry* entries, std::size_t n) {
    TOwned<TRemotable> object = Create(cls, layout, pool, n);
    TRemotable& o = *object;
    for (std::size_t k = 0; k < n; ++k) {
        // A text, the commonest, without the variant's dispatch.
        if (TText* text = std::get_if<TText>(&entries[k].Val))
            ::new (o.entries_ + k) Entry{Value(std::in_place_index<0>, std::move(*text)), entries[k].Index};
        else
            ::new (o.entries_ + k) Entry{std::move(entries[k].Val), entries[k].Index};
        o.bits_[entries[k].Index >> 6] |= std::uint64_t(1) << (entries[k].Index & 63);
    }
    o.stored_ = static_cast<std::uint32_t>(n);
    return object;
}

TRemotable::TRemotable(const ClassDesc& cls, const ClassLayout& layout, std::size_t room)
    : desc_(&cls),
      layout_(&layout),
      count_(static_cast<std::uint32_t>(layout.Members.size())),
      room_(static_cast<std::uint32_t>(room)),
      entries_(reinterpret_cast<Entry*>(reinterpret_cast<char*>(this) + EntriesAt(count_))),
      bits_(reinterpret_cast<std::uint64_t*>(reinterpret_cast<char*>(this) + BitsAt())) {
    std::memset(bits_, 0, (count_ + 63) / 64 * sizeof(std::uint64_t));
}

TRemotable::Entry* TRemotable::InlineEntries() const {
    return reinterpret_cast<Entry*>(reinterpret_cast<char*>(const_cast<TRemotable*>(this)) +
                                    EntriesAt(count_));
}

const Value& TRemotable::ZeroOf(TypeWord word) {
    static const Value zeros[] = {
        Value::Zero(TypeWord::String),      Value::Zero(TypeWord::Boolean),
        Value::Zero(TypeWord::Integer),     Value::Zero(TypeWord::Int64),
        Value::Zero(TypeWord::SmallInt),    Value::Zero(TypeWord::Byte),
        Value::Zero(TypeWord::Double),      Value::Zero(TypeWord::Decimal),
        Value::Zero(TypeWord::DateTime),    Value::Zero(TypeWord::Variant),
        Value::Zero(TypeWord::XmlDocument), Value::Zero(TypeWord::Enumeration),
        Value::Zero(TypeWord::Class),       Value::Zero(TypeWord::Array),
    };
    return zeros[static_cast<std::size_t>(word)];
}

namespace {

// Asks for the first lines of an instance's block (its header, its flags and its first entries)
// ahead of its freeing: a large tree has long left the cache.
inline void Prefetch(const TOwned<TRemotable>& object) {
    if (const char* p = reinterpret_cast<const char*>(object.get()))
        for (int line = 0; line < 6; ++line) __builtin_prefetch(p + 64 * line);
}

}  // namespace

TRemotable::~TRemotable() {
    if (auto hook = destroy_hook.load(std::memory_order_relaxed)) hook(*this);
    // Objects first, in the order of the parts (lists of objects, each item in index order, then
    // each object member, in declared order); then every value, which no longer holds an object.
    if (layout_->HoldsObjects && stored_) {
        const std::uint8_t* frees = layout_->Frees.data();
        for (std::uint32_t k = 0; k < stored_; ++k) {
            std::uint8_t f = frees[entries_[k].Index];
            if (f == 2)
                Prefetch(std::get<TOwned<TRemotable>>(entries_[k].Val));
            else if (f == 1 && !std::get<ValueList>(entries_[k].Val).empty())
                Prefetch(std::get<TOwned<TRemotable>>(std::get<ValueList>(entries_[k].Val).front()));
        }
        for (const ClassLayout::Part& part : layout_->Parts) {
            if (part.ObjectLists.empty() && part.Objects.empty()) continue;
            // The part's entries, by member index: lists first, then objects.
            for (std::uint32_t k = 0; k < stored_; ++k) {
                std::size_t i = entries_[k].Index;
                if (i < part.First || i >= part.First + part.Count || frees[i] != 1) continue;
                auto& list = std::get<ValueList>(entries_[k].Val);
                for (std::size_t j = 0; j < list.size(); ++j) {
                    if (j + 1 < list.size()) Prefetch(std::get<TOwned<TRemotable>>(list[j + 1]));
                    std::get<TOwned<TRemotable>>(list[j]).reset();
                }
                ValueList().swap(list);
            }
            for (std::uint32_t k = 0; k < stored_; ++k) {
                std::size_t i = entries_[k].Index;
                if (i >= part.First && i < part.First + part.Count && frees[i] == 2)
                    std::get<TOwned<TRemotable>>(entries_[k].Val).reset();
            }
        }
    }
    // Texts, the commonest, without the variant's dispatch; those of one chunk in a row are given
    // back to it at once.
    void* chunk = nullptr;
    std::size_t texts = 0;
    for (std::uint32_t k = 0; k < stored_; ++k) {
        if (TText* text = std::get_if<TText>(&entries_[k].Val)) {
            void* held = text->LeaveChunk();
            if (held != chunk) {
                if (texts) InstancePool::FreeTexts(chunk, texts);
                chunk = held;
                texts = 0;
            }
            texts += held != nullptr;
            text->~TText();
        } else {
            entries_[k].Val.~Value();
        }
    }
    if (texts) InstancePool::FreeTexts(chunk, texts);
    if (entries_ != InlineEntries()) ::operator delete(entries_);
}

void TRemotable::SetDestroyHook(DestroyHook hook) {
    destroy_hook.store(hook);
}

const TClassInfo* TRemotable::ClassInfo() const {
    static std::mutex lock;
    static std::map<const ClassDesc*, std::unique_ptr<TClassInfo>> infos;
    std::lock_guard guard(lock);
    auto info_of = [&](const ClassDesc* c, auto& self) -> const TClassInfo* {
        if (!c) {
            static const TClassInfo remotable{"TRemotable", TObject::StaticClassInfo()};
            return &remotable;
        }
        auto& slot = infos[c];
        if (!slot) slot = std::make_unique<TClassInfo>(TClassInfo{c->Name, self(c->Base, self)});
        return slot.get();
    };
    return info_of(desc_, info_of);
}

bool TRemotable::IsA(const ClassDesc& cls) const {
    const ClassDesc* target = cls.MemberClass();
    for (const ClassDesc* c = desc_->MemberClass(); c; c = c->Base)
        if (c == target || c == &cls) return true;
    return false;
}

std::size_t TRemotable::Index(std::string_view name) const {
    int i = layout_->IndexOf(name);
    if (i < 0) throw ESOAPDomConvertError(String(desc_->Name) + " has no member " + String(name));
    return static_cast<std::size_t>(i);
}

void TRemotable::WrongType(std::string_view name) const {
    throw ESOAPDomConvertError("the member " + String(desc_->Name) + "." + String(name) +
                               " holds a value of another type");
}

void TRemotable::Check(const MemberDesc& m, const Value& v) const {
    if (Fits(m.Type, v)) return;
    // An enumeration that may travel as an explicit nil takes the nil value.
    bool nil = m.Type.Word == TypeWord::Enumeration && m.Optional() && m.Nillable() &&
               v.Word() == m.Type.Word && std::get<TEnumValue>(v) == kNilEnumeration;
    if (!nil) WrongType(m.Name);
}

Value TRemotable::Assign(std::size_t i, Value v) {
    Check(*layout_->Members[i], v);
    std::size_t at = Rank(i);
    if (Stored(i)) {
        std::swap(entries_[at].Val, v);
        return v;
    }
    if (stored_ == room_) {  // room for twice as many, on the heap
        std::uint32_t room = std::max<std::uint32_t>(4, room_ * 2);
        auto* grown = static_cast<Entry*>(::operator new(room * sizeof(Entry)));
        for (std::uint32_t k = 0; k < stored_; ++k) {
            ::new (grown + k) Entry{std::move(entries_[k].Val), entries_[k].Index};
            entries_[k].~Entry();
        }
        if (entries_ != InlineEntries()) ::operator delete(entries_);
        entries_ = grown;
        room_ = room;
    }
    // The entries after it move up one place.
    for (std::size_t k = stored_; k > at; --k) {
        ::new (entries_ + k) Entry{std::move(entries_[k - 1].Val), entries_[k - 1].Index};
        entries_[k - 1].~Entry();
    }
    ::new (entries_ + at) Entry{std::move(v), static_cast<std::uint32_t>(i)};
    ++stored_;
    bits_[i >> 6] |= std::uint64_t(1) << (i & 63);
    return Value::Zero(layout_->Words[i]);  // what it replaced
}

TOwned<TRemotable> TRemotable::SetObject(std::string_view name, TOwned<TRemotable> object) {
    Value old = Assign(Index(name), Value(std::move(object)));
    return std::move(std::get<TOwned<TRemotable>>(old));
}

ValueList TRemotable::SetList(std::string_view name, ValueList list) {
    Value old = Assign(Index(name), Value(std::move(list)));
    return std::move(std::get<ValueList>(old));
}

}  // namespace soap
