// What one unit has put in the two process-wide SOAP registries, counted by kind.
#pragma once

#include <cstddef>
#include <string>

#include "soap/Registry.h"

namespace contracts_test {

// Tallies what one unit has registered by walking both registries; the defaulted comparison makes
// two tallies equal only when all seven counts agree.
struct Census {
    std::size_t interfaces = 0, methods = 0, params = 0, classes = 0, arrays = 0, enums = 0, items = 0;
    bool operator==(const Census&) const = default;
};

inline Census Take(const std::string& unit) {
    Census c;
    for (const auto& i : soap::InvRegistry().Entries()) {
        if (i.Unit != unit) continue;
        ++c.interfaces;
        c.methods += i.Methods.size();
        for (const auto& m : i.Methods) c.params += m.Params.size();
    }
    for (const auto& e : soap::RemClassRegistry().Entries()) {
        if (e.Unit != unit) continue;
        // Each test adds 0 or 1, so an entry counts under every kind whose pointer it has set.
        c.classes += e.Class != nullptr;
        c.arrays += e.Array != nullptr;
        c.enums += e.Enum != nullptr;
    }
    // Property names are registered apart from the classes, hence their own pass.
    for (const auto& p : soap::RemClassRegistry().ExternalPropNames()) c.items += p.Unit == unit;
    return c;
}

}  // namespace contracts_test
