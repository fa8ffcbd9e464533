// Remotable instances: TRemotable is one generic class whose instances are described by a
// ClassDesc (soap/Descriptors.h), so every class of every contract unit is an instance of it with
// its own descriptor. ClassName() answers the descriptor's class name.
//
//   TOwned<TRemotable> carga = TRemotable::Create(wscargas::CargaIntegracao2);
//   carga->Set("NumeroCarga", String("123"));                 // sets the specified flag too
//   carga->SetObject("Remetente", TRemotable::Create(wscargas::Pessoa2));   // moves in
//   TOwned<TRemotable> old = carga->SetObject("Remetente", other);          // the replaced one comes back
//   carga->Get<String>("NumeroCarga"); carga->Object("Remetente"); carga->IsSpecified("CFOP");
//
// Storage. An instance keeps a value only for the members that were set, side by side in member
// order in its own block (a member never set takes no room and reads as the zero of its type), and
// a bit per member telling which ones have one.
//
// Values. Each member holds a Value of its type word: TText (a text; Get<String> answers it as a
// String), bool, Integer, Int64, SmallInt, Byte, double, TXSDecimal, TXSDateTime, Variant,
// IXMLDocument, TEnumValue (the position of the value in its enumeration), TOwned<TRemotable> (an
// owned object, or none) and ValueList (an array: one Value per item, of the array's item type). A
// new instance holds the zero of each type (empty text, 0, false, first enumeration value, no
// object, empty list, nil decimal/date-time)
// and every specified flag clear.
//
// Presence. Setting a member, whatever the value, sets its specified flag; nothing clears it. A
// required member (no optional flag) has no flag and counts as specified always.
//
// Ownership. Objects move into their holder (TOwned), so an object has one holder and no cycle can
// be built. A setter hands back what it replaced: the replaced object, or the replaced list with
// its objects, belongs to the caller again. Freeing an instance frees, for its own class and then
// for each base part in turn: each list of objects in declared order (each element in index order,
// then the list), then each object member in declared order. Decimals and date-times are values
// held in place (their text kept exactly) and go with their holder.
//
// Instances have no locks: one thread at a time. Wrong use (an unknown member, a value of another
// type, an object of an unrelated class) raises ESOAPDomConvertError.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/Variants.h"
#include "soap/Descriptors.h"

namespace soap {

// A failure to convert between instances and XML, or a wrong use of an instance.
class ESOAPDomConvertError : public Exception {
    TORVA_CLASS(ESOAPDomConvertError, Exception)
  public:
    using Exception::Exception;
};

// Storage for the instances and texts made while one message is read: their blocks are carved in
// turn from large chunks, which spares a heap allocation and a free for each and keeps a tree's
// instances and their texts together in memory. Each chunk counts the blocks in it; it goes back to
// the heap once the pool is gone and its last block is freed, so an instance or a text taken out of
// its tree stays valid on its own (and keeps its chunk). Freeing order and destructors are those of
// any instance.
class InstancePool {
  public:
    InstancePool() = default;
    InstancePool(const InstancePool&) = delete;
    InstancePool& operator=(const InstancePool&) = delete;
    ~InstancePool();

  private:
    friend class TRemotable;
    friend class TText;
    struct Chunk;
    void* Allocate(std::size_t bytes);  // a block after its header (bytes count the header)
    // A block of its own on the heap, after its header; the way back for either kind of block.
    static void* AllocateAlone(std::size_t bytes);
    static void Free(void* block) noexcept;
    // A text's bytes, without header: their holder keeps the chunk (null for a block on the heap,
    // made with new[]) and gives both back.
    char* AllocateText(std::size_t bytes, void*& chunk);
    static void FreeText(char* text, std::size_t bytes, void* chunk) noexcept;
    // n texts' bytes of chunk, given back at once (their holders have left it: TText::LeaveChunk).
    static void FreeTexts(void* chunk, std::size_t n) noexcept;
    // The room left in the current chunk, at least `least` bytes (from a fresh chunk when it has
    // less; least well below a chunk's size), for a text written in place before its length is
    // known: its size in room. Its holder then keeps the first bytes (KeepText) or leaves them all
    // (DropText).
    char* TextRoom(std::size_t least, std::size_t& room, void*& chunk);
    void KeepText(char* text, std::size_t room, std::size_t bytes) noexcept;
    void DropText(char* text, std::size_t room) noexcept;
    Chunk* current_ = nullptr;  // the chunk being filled, held by the pool (see Chunk)
    std::size_t given_ = 0;     // the blocks handed out from it, counted in once it is left
};

// The value of a text member or item: UTF-8 bytes, held by one value at a time (a copy is a copy of
// the bytes). A text read from a message lives in the message's instance storage (InstancePool),
// any other on the heap; either way it goes with its holder. It reads as a std::string_view, and
// compares with texts of any kind.
class TText {
  public:
    TText() = default;  // empty
    TText(std::string_view s);
    TText(const String& s) : TText(std::string_view(s)) {}
    TText(const char* s) : TText(std::string_view(s)) {}
    TText(std::string_view s, InstancePool& pool);  // the bytes kept in pool
    // Makes this empty text one written straight into pool's storage: fill(room, roomEnd) writes
    // it at room (writing nothing at roomEnd or beyond) and answers where it ends, or null when it
    // gives up; then nothing is kept and the answer is false.
    template <class Fill>
    bool WriteInPool(InstancePool& pool, std::size_t least, Fill&& fill) {
        std::size_t room;
        void* chunk;
        char* text = pool.TextRoom(least, room, chunk);
        char* end;
        try {
            end = fill(text, text + room - 1);  // and the NUL
        } catch (...) {
            pool.DropText(text, room);
            throw;
        }
        if (!end || end == text) {
            pool.DropText(text, room);
            return end != nullptr;
        }
        size_ = static_cast<std::size_t>(end - text);
        text[size_] = '\0';
        pool.KeepText(text, room, size_ + 1);
        data_ = text;
        chunk_ = chunk;
        return true;
    }
    TText(const TText& other) : TText(other.View()) {}
    TText(TText&& other) noexcept : data_(other.data_), size_(other.size_), chunk_(other.chunk_) {
        other.data_ = nullptr;
        other.size_ = 0;
        other.chunk_ = nullptr;
    }
    TText& operator=(TText other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(chunk_, other.chunk_);
        return *this;
    }
    ~TText() {
        if (data_) InstancePool::FreeText(data_, size_ + 1, chunk_);
    }

    std::string_view View() const { return {c_str(), size_}; }
    operator std::string_view() const { return View(); }
    String Str() const { return String(View()); }
    const char* c_str() const { return data_ ? data_ : ""; }  // NUL-terminated
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const TText& a, const TText& b) { return a.View() == b.View(); }
    friend bool operator==(const TText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const TText& a, const String& b) { return a.View() == b; }
    friend bool operator==(const TText& a, const char* b) { return a.View() == b; }
    friend std::ostream& operator<<(std::ostream& out, const TText& t);

  private:
    friend class TRemotable;
    // Empties the text, giving its bytes back but for their chunk's count: the chunk that holds
    // them is answered (to InstancePool::FreeTexts), null for none (bytes on the heap are freed).
    void* LeaveChunk() noexcept;

    char* data_ = nullptr;  // the bytes and a NUL, in a chunk of a pool or on the heap; none when empty
    std::size_t size_ = 0;
    void* chunk_ = nullptr;  // the pool chunk holding them (freeing them touches only the chunk)
};

// An exact decimal number kept as its text ("1.50" stays "1.50"); no text stands for nil.
class TXSDecimal {
  public:
    TXSDecimal() = default;  // nil
    // The text of an XML Schema decimal (sign, digits, one optional point); surrounding blanks are
    // dropped. ESOAPDomConvertError when it is not one.
    explicit TXSDecimal(std::string_view text);
    static bool IsValid(std::string_view text);
    bool IsNil() const { return text_.empty(); }
    const String& DecimalString() const { return text_; }
    friend bool operator==(const TXSDecimal&, const TXSDecimal&) = default;

  private:
    String text_;
};

// A date and time kept as its text (XML Schema dateTime: "2024-03-05T10:20:30", with optional
// fraction and zone), taken only when it is a date and time of the calendar (IsValid: month lengths,
// leap years, 24:00:00 only as the end of a day, no second 60); no text stands for nil. Every
// reader and writer goes through it, so no other text is read or written as one.
class TXSDateTime {
  public:
    TXSDateTime() = default;                      // nil
    explicit TXSDateTime(std::string_view text);  // ESOAPDomConvertError when not a dateTime
    static bool IsValid(std::string_view text);
    bool IsNil() const { return text_.empty(); }
    const String& NativeToXS() const { return text_; }
    friend bool operator==(const TXSDateTime&, const TXSDateTime&) = default;

  private:
    String text_;
};

// A counted reference to an XML document, held as the text of its root element (without
// declaration). Equal texts are equal documents; no text is nil.
class IXMLDocument {
  public:
    IXMLDocument() = default;  // nil
    // Parses xml (one root element, no DOCTYPE) and keeps its root in the writer's form.
    // ESOAPDomConvertError when it is not such a document.
    static IXMLDocument LoadXML(std::string_view xml);
    bool IsNil() const { return !xml_; }
    const String& XML() const;  // "" when nil
    friend bool operator==(const IXMLDocument& a, const IXMLDocument& b) { return a.XML() == b.XML(); }

  private:
    friend class XmlReader;
    std::shared_ptr<const String> xml_;
};

// The value of an enumeration member: the position of the value in the declared list.
struct TEnumValue {
    Byte Ordinal = 0;
    friend bool operator==(TEnumValue, TEnumValue) = default;
};

// An enumeration member that may travel as an explicit nil (optional and nillable) holds this when
// it is set to nil: written as nil, and what such a member reads from a nil element. No enumeration
// has that many values.
inline constexpr TEnumValue kNilEnumeration{0xFF};

class TRemotable;
struct Value;
using ValueList = std::vector<Value>;

// One member value or array item. The alternative's index is the TypeWord's value.
using ValueBase = std::variant<TText, bool, Integer, Int64, std::int16_t, Byte, double, TXSDecimal,
                               TXSDateTime, Variant, IXMLDocument, TEnumValue, TOwned<TRemotable>, ValueList>;
struct Value : ValueBase {
    using ValueBase::ValueBase;
    Value() = default;
    Value(const String& s) : ValueBase(std::in_place_index<0>, s) {}
    Value(const char* s) : ValueBase(std::in_place_index<0>, s) {}
    TypeWord Word() const { return static_cast<TypeWord>(index()); }
    static Value Zero(TypeWord word);  // the zero of a type word
};

// A list of the given values (objects move in): MakeList(String("a"), String("b")).
template <class... T>
ValueList MakeList(T&&... items) {
    ValueList list;
    list.reserve(sizeof...(T));
    (list.emplace_back(std::forward<T>(items)), ...);
    return list;
}

// The flattened members of a class: base members first, each with the class that declares it.
struct ClassLayout {
    std::vector<const MemberDesc*> Members;
    std::vector<const ClassDesc*> DeclaredBy;
    // The element each member is read from (an unbounded array's items carry the member's name).
    std::vector<std::string_view> Elements;
    // Base parts from the most derived (this member-carrying class) to the root, each with the
    // range of its members: freeing works through them in this order.
    struct Part {
        const ClassDesc* Class;
        std::size_t First, Count;
        std::vector<std::size_t> ObjectLists, Objects;  // what it frees, in declared order
    };
    std::vector<Part> Parts;
    bool HoldsObjects = false;        // some part frees objects or lists of them
    std::vector<std::uint8_t> Frees;  // by member: 1 a list of objects, 2 an object, 0 neither
    // Each member's type word, and its flag in a new instance (set for a required member).
    std::vector<TypeWord> Words;
    std::vector<std::uint8_t> SpecifiedAtFirst;
    // What the reader needs of each member, side by side: a message's tree soon pushes the
    // descriptor tables out of the cache, and these stay few lines per class.
    struct Reading {
        const char* Element;  // Elements[i], NUL-terminated, in the layout's own copy
        std::size_t Size;
        TypeRef Type;  // the member's type; an unbounded array's item type when Items
        bool Items;    // an unbounded array (not of Byte): each element is one item
        const MemberDesc* Member;
    };
    std::vector<Reading> Readings;
    int IndexOf(std::string_view name) const;  // by member name; -1 when none
    // The member whose element is `name`, searching from `from` on and then from the start;
    // -1 when none.
    int FindElement(std::string_view name, std::size_t from) const;

    static const ClassLayout& Of(const ClassDesc& cls);  // built once per class, thread-safe

  private:
    static const ClassLayout& Build(const ClassDesc& cls);
    std::vector<std::pair<std::string_view, int>> by_name_, by_element_;  // sorted
    String element_names_;  // the elements' names, each after the other with its NUL
};

class TRemotable : public TObject {
  public:
    // A new, empty instance of cls (a member-carrying or an element class), on the heap or in pool.
    static TOwned<TRemotable> Create(const ClassDesc& cls);
    static TOwned<TRemotable> Create(const ClassDesc& cls, InstancePool& pool);
    ~TRemotable() override;
    const TClassInfo* ClassInfo() const override;

    const ClassDesc& Desc() const { return *desc_; }
    const ClassLayout& Layout() const { return *layout_; }
    std::size_t MemberCount() const { return count_; }
    const MemberDesc& Member(std::size_t i) const { return *layout_->Members[i]; }
    int IndexOf(std::string_view name) const { return layout_->IndexOf(name); }
    // True when cls is this instance's class, its member-carrying class or one of its bases.
    bool IsA(const ClassDesc& cls) const;

    // The stored test: the flag of an optional member; true for a required one.
    bool IsSpecified(std::size_t i) const { return Stored(i) || layout_->SpecifiedAtFirst[i]; }
    bool IsSpecified(std::string_view name) const { return IsSpecified(Index(name)); }
    // f(i, value) for each member that is specified (an optional one set, or a required one), in
    // declared order: how the writers walk an instance.
    template <class F>
    void ForEachSpecified(F&& f) const {
        std::size_t k = 0;
        const std::uint8_t* required = layout_->SpecifiedAtFirst.data();
        for (std::size_t i = 0; i < count_; ++i) {
            if (Stored(i))
                f(i, entries_[k++].Val);
            else if (required[i])
                f(i, ZeroOf(layout_->Words[i]));
        }
    }
    // The value of member i (the zero of its type while it was never set).
    const Value& At(std::size_t i) const {
        return Stored(i) ? entries_[Rank(i)].Val : ZeroOf(layout_->Words[i]);
    }

    // The setter: stores v (of the member's type), sets the flag and hands back the value it
    // replaced, with any objects in it.
    Value Assign(std::size_t i, Value v);
    Value Assign(std::string_view name, Value v) { return Assign(Index(name), std::move(v)); }

    // The value of a member, by reference; Get<String> answers a text as a String of its own.
    template <class T>
    std::conditional_t<std::is_same_v<T, String>, String, const T&> Get(std::string_view name) const {
        const Value& v = At(Index(name));
        if constexpr (std::is_same_v<T, String>) {
            if (const TText* p = std::get_if<TText>(&v)) return p->Str();
        } else {
            if (const T* p = std::get_if<T>(&v)) return *p;
        }
        WrongType(name);
    }
    template <class T>
    void Set(std::string_view name, T v) {
        Assign(Index(name), Value(std::move(v)));
    }
    TRemotable* Object(std::string_view name) const { return Get<TOwned<TRemotable>>(name).get(); }
    TOwned<TRemotable> SetObject(std::string_view name, TOwned<TRemotable> object);
    const ValueList& List(std::string_view name) const { return Get<ValueList>(name); }
    ValueList SetList(std::string_view name, ValueList list);

    // Called at the start of every instance's destructor (diagnostics and tests); null for none.
    using DestroyHook = void (*)(const TRemotable&);
    static void SetDestroyHook(DestroyHook hook);

    // Instances live in one block with their values, made by Create alone; a header before the
    // instance tells the pool chunk it came from, if any.
    static void operator delete(void* p) noexcept;

    // One member's value as an instance holds it: only the members set have one (a message's
    // objects mostly carry a few of their many members).
    struct Entry {
        Value Val;
        std::uint32_t Index;  // the member's
    };

  private:
    friend struct MemberStack;  // the readers build instances from the members they have read

    // A new instance of cls (its layout at hand: ClassLayout::Of(cls)), in pool or on the heap,
    // with room for `room` members before its values need storage of their own.
    static TOwned<TRemotable> Create(const ClassDesc& cls, const ClassLayout& layout, InstancePool* pool,
                                     std::size_t room);
    // A new instance holding the n entries given (distinct members, by member index; their values
    // fit their members), moved in.
    static TOwned<TRemotable> Build(const ClassDesc& cls, const ClassLayout& layout, InstancePool* pool,
                                    Entry* entries, std::size_t n);
    TRemotable(const ClassDesc& cls, const ClassLayout& layout, std::size_t room);
    std::size_t Index(std::string_view name) const;
    [[noreturn]] void WrongType(std::string_view name) const;
    void Check(const MemberDesc& m, const Value& v) const;
    static const Value& ZeroOf(TypeWord word);

    bool Stored(std::size_t i) const { return (bits_[i >> 6] >> (i & 63)) & 1; }
    // The position of member i's entry: the members stored before it.
    std::size_t Rank(std::size_t i) const {
        std::size_t rank = 0;
        for (std::size_t w = 0; w < (i >> 6); ++w)
            rank += static_cast<std::size_t>(__builtin_popcountll(bits_[w]));
        std::uint64_t below = (i & 63) ? bits_[i >> 6] & ((std::uint64_t(1) << (i & 63)) - 1) : 0;
        return rank + static_cast<std::size_t>(__builtin_popcountll(below));
    }
    Entry* InlineEntries() const;  // the room in the instance's own block

    const ClassDesc* desc_;
    const ClassLayout* layout_;
    std::uint32_t count_;
    std::uint32_t stored_ = 0;  // entries held
    std::uint32_t room_;        // entries there is room for at entries_
    Entry* entries_;            // by member index: in the instance's block, or a heap block once grown
    std::uint64_t* bits_;  // a bit per member, set while it has an entry; in the block after the instance
};

// The zero value of an array item or member, and checks of a value against a type.
bool Fits(const TypeRef& type, const Value& v);  // same type word; objects of the class or a subclass

}  // namespace soap
