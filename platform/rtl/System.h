// Basic types of the run-time library: strings, integers, TObject with the original class names,
// TDateTime and Currency.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

using String = std::string;  // UTF-8; character routines count code points, not bytes
using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using Int64 = std::int64_t;
using Word = std::uint16_t;
using Byte = std::uint8_t;
using Extended = long double;

// True when a and b differ at most in the case of ASCII letters (names of classes, fields, params).
bool SameAsciiText(std::string_view a, std::string_view b);

// Class descriptor: the original class name and its parent, so that code can test classes by name
// (exactly with ClassNameIs, or with descendants through InheritsFrom).
struct TClassInfo {
    const char* Name;
    const TClassInfo* Parent;
};

// True in the builds that check how objects are used (debug and sanitizer builds): a component ended
// without Free, a form dispatched outside the UI thread stop the program there.
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
inline constexpr bool CheckedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool CheckedBuild = true;
#else
inline constexpr bool CheckedBuild = false;
#endif
#else
inline constexpr bool CheckedBuild = false;
#endif

class TObject {
  public:
    virtual ~TObject() = default;
    static const TClassInfo* StaticClassInfo() {
        static const TClassInfo info{"TObject", nullptr};
        return &info;
    }
    virtual const TClassInfo* ClassInfo() const { return StaticClassInfo(); }
    String ClassName() const { return ClassInfo()->Name; }
    bool ClassNameIs(std::string_view name) const;   // case-insensitive, like the original
    bool InheritsFrom(std::string_view name) const;  // this class or any ancestor

    // Runs once the whole object exists, after its constructors (forms fire OnCreate here). The
    // creation routine New<T> calls it; it must tolerate a second call.
    virtual void AfterConstruction() {}
    // Runs while the object is still whole, before its destructors (forms fire OnDestroy here).
    // Free, FreeAndNil and owners freeing their components call it; it must tolerate a second call.
    virtual void BeforeDestruction() {}
    // The one way an object ends: BeforeDestruction, then the destructors.
    void Free() {
        BeforeDestruction();
        FreeInstance();
    }

  protected:
    // Ends the object after BeforeDestruction. Components take it over to check that nothing else
    // ends them.
    virtual void FreeInstance() { delete this; }
};

// The creation routine: constructs a T and runs AfterConstruction once the whole object exists (the
// original's TX.Create(Owner)). Components can be created only through it. When AfterConstruction
// raises, the object is freed and the exception goes on.
template <class T, class... Args>
T* New(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    try {
        object->AfterConstruction();
    } catch (...) {
        object->Free();
        throw;
    }
    return object;
}

// The deleter of an owning pointer to a TObject: the object ends through Free.
struct TFreeDeleter {
    void operator()(TObject* object) const {
        if (object != nullptr) object->Free();
    }
};
// An owning pointer to an object or component that frees it (through Free) when it goes.
template <class T>
using TOwned = std::unique_ptr<T, TFreeDeleter>;
// New<T> into an owning pointer.
template <class T, class... Args>
TOwned<T> NewOwned(Args&&... args) {
    return TOwned<T>(New<T>(std::forward<Args>(args)...));
}

// Writes to the error log (standard error) a failure that could not go on because another one was
// already leaving the block: what failed is never lost without a word.
void LogSuppressedFailure(std::exception_ptr failure) noexcept;

// A function run when the guard goes: always (TFinally) or only when an exception leaves the block
// (TOnFailure). An exception of the function itself goes on only when none is leaving the block
// already (the first one goes on, the function's own is logged).
template <class F, bool OnlyOnFailure>
class TScopeGuard {
  public:
    explicit TScopeGuard(F f) : f_(std::move(f)), exceptions_(std::uncaught_exceptions()) {}
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;
    ~TScopeGuard() noexcept(OnlyOnFailure) {
        const bool failing = std::uncaught_exceptions() != exceptions_;
        if (!failing) {
            if constexpr (!OnlyOnFailure) f_();
            return;
        }
        try {
            f_();
        } catch (...) {
            LogSuppressedFailure(std::current_exception());
        }
    }

  private:
    F f_;
    int exceptions_;
};

// The try/finally of the original: the function runs on the normal way out and when an exception
// leaves the block.
//   sql.BeginUpdate();
//   TFinally end([&] { sql.EndUpdate(); });
template <class F>
class TFinally : public TScopeGuard<F, false> {
  public:
    using TScopeGuard<F, false>::TScopeGuard;
};
template <class F>
TFinally(F) -> TFinally<F>;

// The except-and-raise-again of the original: the function runs only when an exception leaves the
// block (undoing what the block began), and the exception goes on.
//   TOnFailure undo([&] { database->Rollback(); });
template <class F>
class TOnFailure : public TScopeGuard<F, true> {
  public:
    using TScopeGuard<F, true>::TScopeGuard;
};
template <class F>
TOnFailure(F) -> TOnFailure<F>;

// Put first in the body of every class that stands for an original class:
//   class TEdit : public TCustomEdit { TORVA_CLASS(TEdit, TCustomEdit) public: ... };
#define TORVA_CLASS(Name, Parent)                                       \
  public:                                                               \
    static const TClassInfo* StaticClassInfo() {                        \
        static const TClassInfo info{#Name, Parent::StaticClassInfo()}; \
        return &info;                                                   \
    }                                                                   \
    const TClassInfo* ClassInfo() const override {                      \
        return StaticClassInfo();                                       \
    }                                                                   \
                                                                        \
  private:

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Days since 1899-12-30; the fraction is the time of day. A distinct type (not a bare double) so
// that a Variant built from it is a date, as in the original.
struct TDateTime {
    double Value = 0.0;
    constexpr TDateTime() = default;
    constexpr TDateTime(double v) : Value(v) {}          // NOLINT(google-explicit-constructor)
    constexpr operator double() const { return Value; }  // NOLINT(google-explicit-constructor)
    TDateTime& operator+=(double d) {
        Value += d;
        return *this;
    }
    TDateTime& operator-=(double d) {
        Value -= d;
        return *this;
    }
};

// Fixed point with four decimals, stored as a 64-bit count of ten-thousandths.
struct Currency {
    Int64 Raw = 0;  // value * 10000
    constexpr Currency() = default;
    Currency(double v);  // NOLINT(google-explicit-constructor) rounds halves to even
    static constexpr Currency FromRaw(Int64 raw) {
        Currency c;
        c.Raw = raw;
        return c;
    }
    double ToDouble() const { return static_cast<double>(Raw) / 10000.0; }
    operator double() const { return ToDouble(); }  // NOLINT(google-explicit-constructor)
    friend bool operator==(Currency a, Currency b) { return a.Raw == b.Raw; }
    friend auto operator<=>(Currency a, Currency b) { return a.Raw <=> b.Raw; }
};
