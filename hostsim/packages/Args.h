// Small helpers for reading routine arguments.
#pragma once

#include <cmath>
#include <optional>

#include "oracle/Engine.h"

namespace hostsim {

// The argument at i, Null when it was left out.
inline Variant Arg(std::span<const Variant> args, size_t i) {
    return i < args.size() ? args[i] : Null;
}
inline Variant Arg(std::span<Variant> args, size_t i) {
    return i < args.size() ? args[i] : Null;
}

// A numeric argument; nullopt for Null/empty. Text that is not a number raises ORA-06502.
inline std::optional<double> NumArg(const Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return std::nullopt;
    if (v.IsString() && v.AsString().empty()) return std::nullopt;
    try {
        return v.AsFloat();
    } catch (const Exception&) {
        ora::RaiseOra(6502, "PL/SQL: numeric or value error: character to number conversion error");
    }
}

// A 0/1 flag argument: Null counts as 0, any non-zero number as 1.
inline Int64 FlagArg(const Variant& v) {
    auto n = NumArg(v);
    return n && *n != 0 ? 1 : 0;
}

}  // namespace hostsim
