// The registration convention shared by every contract unit. A unit's generated tables give its
// interface (soap/Operations.h) and its type registrations in the unit's own order; the routines
// below make the registry calls from those tables, so no unit repeats them by hand.
//
// A unit's registration routine guards itself with a start counter: only the first run registers,
// and the unit's closing routine only gives the count back (StartCounter).
#pragma once

#include <cstdint>
#include <span>

#include "soap/Descriptors.h"
#include "soap/Operations.h"

namespace contracts {

// One type registration of a unit: a class (member-carrying or element class), an array type or an
// enumeration, in its batch.
struct TypeRegistration {
    std::uint8_t Batch;
    const soap::ClassDesc* Class = nullptr;
    const soap::ArrayDesc* Array = nullptr;
    const soap::EnumDesc* Enum = nullptr;
};

// RegisterInterface with the table's namespace and encoding, the default SOAP action, the invoke
// options, then per operation in declaration order its method information, the parameter
// information of each parameter that has some (in declared order) and that of its result.
void RegisterInterface(const soap::InterfaceTable& table);

// Each registration in order: a class with RegisterXSClass under its namespace and own name, with
// the XML name as external name where the two differ (a member-carrying class is always followed by
// the item element of each of its array members, RegisterExternalPropName with
// [ArrayItemName="..."], in member order); an array or enumeration with RegisterXSInfo likewise.
void RegisterTypes(std::span<const TypeRegistration> registrations);

// The start counter of a unit's registration routine: Enter subtracts one and answers whether the
// counter was 0 before (the first run, which registers); Leave adds one (the closing routine).
class StartCounter {
  public:
    bool Enter() { return count_-- == 0; }
    void Leave() { ++count_; }
    std::int32_t Value() const { return count_; }

  private:
    std::int32_t count_ = 0;
};

}  // namespace contracts
