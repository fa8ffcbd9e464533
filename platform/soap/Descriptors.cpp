#include "soap/Descriptors.h"

#include <set>

namespace soap {

namespace {

void CheckType(const TypeRef& t, const std::string& where, std::vector<std::string>& faults) {
    switch (t.Word) {
        case TypeWord::Class:
            if (!t.Class)
                faults.push_back(where + ": complex type without its class");
            else if (t.Class->ElementClass)
                faults.push_back(where + ": refers to the element class " + t.Class->Name);
            break;
        case TypeWord::Enumeration:
            if (!t.Enum) faults.push_back(where + ": enumeration without its descriptor");
            break;
        case TypeWord::Array:
            if (!t.Array) faults.push_back(where + ": array without its descriptor");
            break;
        default:
            break;
    }
}

}  // namespace

std::vector<std::string> CheckUnit(const UnitDesc& unit) {
    std::vector<std::string> faults;
    for (std::uint32_t i = 0; i < unit.EnumCount; ++i) {
        const EnumDesc* e = unit.Enums[i];
        if (!e->Values || e->ValueCount == 0)
            faults.push_back(std::string(e->Name) + ": no values");
        else if (e->ValueCount > 256)
            faults.push_back(std::string(e->Name) + ": more than 256 values");
    }
    for (std::uint32_t i = 0; i < unit.ArrayCount; ++i) {
        const ArrayDesc* a = unit.Arrays[i];
        std::string where = a->Name;
        if (a->Item.Word == TypeWord::Array) faults.push_back(where + ": an array of arrays");
        CheckType(a->Item, where, faults);
        // An array of bytes travels as Base64 text in one element: it has no item element.
        if ((!a->ItemName || !*a->ItemName) && a->Item.Word != TypeWord::Byte)
            faults.push_back(where + ": no item element");
    }
    for (std::uint32_t i = 0; i < unit.ClassCount; ++i) {
        const ClassDesc* c = unit.Classes[i];
        std::string name = c->Name;
        std::set<const ClassDesc*> seen{c};
        for (const ClassDesc* b = c->Base; b; b = b->Base) {
            if (!seen.insert(b).second) {
                faults.push_back(name + ": its bases loop");
                break;
            }
        }
        if (c->ElementClass) {
            if (!c->Base) faults.push_back(name + ": element class without its member-carrying class");
            if (c->MemberCount) faults.push_back(name + ": element class with members");
            continue;
        }
        if (c->Base && c->Base->ElementClass) faults.push_back(name + ": extends an element class");
        for (std::uint32_t m = 0; m < c->MemberCount; ++m) {
            const MemberDesc& d = c->Members[m];
            std::string where = name + "." + d.Name;
            constexpr unsigned known = mfOptional | mfUnbounded | mfNillable | mfUnqualified | mfByReference;
            if (d.Flags & ~known) faults.push_back(where + ": unknown flag bits");
            CheckType(d.Type, where, faults);
            if (d.Type.Word == TypeWord::Array && (!d.ItemName || !*d.ItemName))
                faults.push_back(where + ": array member without item element");
            if (d.Unbounded() && d.Type.Word != TypeWord::Array)
                faults.push_back(where + ": unbounded but not an array");
        }
    }
    return faults;
}

}  // namespace soap
