#include "rtl/System.h"

#include <cmath>
#include <cstdio>

#include "rtl/SysUtils.h"

// Names of classes, fields, parameters and components compare without regard to ASCII case.
bool SameAsciiText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool TObject::ClassNameIs(std::string_view name) const {
    return SameAsciiText(ClassInfo()->Name, name);
}

bool TObject::InheritsFrom(std::string_view name) const {
    for (const TClassInfo* c = ClassInfo(); c != nullptr; c = c->Parent)
        if (SameAsciiText(c->Name, name)) return true;
    return false;
}

// Halves go to the even neighbour, as the original converts floating point to Currency.
Currency::Currency(double v) : Raw(static_cast<Int64>(std::nearbyint(v * 10000.0))) {}

void Abort() {
    throw EAbort();
}

void LogSuppressedFailure(std::exception_ptr failure) noexcept {
    const char* what = "unknown exception";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "error while another error was being handled: %s\n", what);
}
