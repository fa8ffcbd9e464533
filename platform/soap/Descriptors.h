// Descriptor tables: the constant data that describes one contract unit (its classes, their
// members, its array types and its enumerations). The tables are the classes: a remotable instance
// (TRemotable) is a generic object over a ClassDesc, and the document/literal writer and reader
// work from the tables alone. A class name means different types in different units, so every
// unit has its own tables, and a member's referenced type points into the same unit.
//
// How a generator (or a hand-written test unit) fills them
// --------------------------------------------------------
// Everything is plain aggregate data with static storage; no constructor runs at load time. The
// types refer to one another in cycles, so a generated file first declares every descriptor
//
//     extern const soap::ClassDesc Pessoa2_Desc;           // one line per class, array, enumeration
//
// and then defines each one with constant data only (addresses of other descriptors and string
// literals), so the compiler initializes them statically in any order:
//
//     constexpr const char* TipoPessoa_Values[] = {"Fisica", "Juridica"};   // wire names, UTF-8
//     constinit const soap::EnumDesc TipoPessoa_Desc{"TipoPessoa", nullptr, NS "Dominio.Enumeradores",
//                                                    TipoPessoa_Values, 2};
//     constinit const soap::ArrayDesc ArrayOfVeiculo_Desc{"ArrayOfVeiculo", nullptr, NS "...Frota",
//                                                         {soap::TypeWord::Class, &Veiculo4_Desc},
//                                                         "Veiculo"};
//     constinit const soap::MemberDesc Veiculo4_Members[] = {
//         {"AnoFabricacao", nullptr, {soap::TypeWord::Integer}, soap::mfOptional},
//         {"Anexos", nullptr, {soap::TypeWord::Array, nullptr, nullptr, &ArrayOfAnexo_Desc},
//          soap::mfOptional | soap::mfNillable, "Anexo"},
//     };
//     constinit const soap::ClassDesc Veiculo4_Desc{"Veiculo4", "Veiculo", NS "...Frota", nullptr,
//                                                   false, Veiculo4_Members, 2};
//     constinit const soap::ClassDesc Veiculo2_Desc{"Veiculo2", "Veiculo", NS "...Frota",
//                                                   &Veiculo4_Desc, true, nullptr, 0};
//
// - ClassDesc: Name is the class name (`Veiculo4`), XmlName the XML type name (`Veiculo`), or null
//   where they are the same; Namespace is the whole namespace text (use the base constants below).
//   A member-carrying class lists its own members in declared order (never sorted) and has a null
//   Base, or the member-carrying class of the type it extends (whose members come first). An
//   element class has ElementClass set, Base pointing at its member-carrying class and no members.
// - MemberDesc: Name is the member name; ExternalName the element name where it differs (null:
//   the same); Type the type word with the referenced descriptor of the same unit (the
//   member-carrying class for a complex type, never the element class); Flags the member's flag
//   word (a sum of mfOptional, mfUnbounded, mfNillable, mfUnqualified, mfByReference; 0 for a
//   required member); ItemName, for an array member, the element that carries each item.
// - ArrayDesc: the array type's own name, XML name where different, namespace, item type and the
//   default item element (the item type's XML name, "string", "int", "anyType").
// - EnumDesc: the type's own name, XML name where different, namespace and the value names in
//   declared order as they travel (UTF-8); a value is held as its position in that list.
// - UnitDesc: the unit's name and its classes, arrays and enumerations in the unit's own
//   registration order (each member-carrying class before its element class).
//
// Everything here is read-only once the program runs and may be shared by any number of threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soap {

// Namespace bases of the implementation: the data-contract base (a data-contract namespace is this
// text followed by its suffix), the namespace of arrays of primitive values, the message
// namespace, and the XML Schema namespaces used for types and nil.
inline constexpr const char* kDataContractBase = "http://schemas.datacontract.org/2004/07/";
inline constexpr const char* kSerializationArraysNs =
    "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
inline constexpr const char* kMessageNs = "http://schemas.microsoft.com/Message";
inline constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";

// The same bases as macros, so that generated tables can join them to a suffix by literal
// concatenation: TORVA_SOAP_DC_NS "Dominio.Enumeradores".
#define TORVA_SOAP_DC_NS "http://schemas.datacontract.org/2004/07/"
#define TORVA_SOAP_ARRAYS_NS "http://schemas.microsoft.com/2003/10/Serialization/Arrays"

// What a member, an array item or a parameter holds.
enum class TypeWord : std::uint8_t {
    String,       // text (UTF-8)
    Boolean,      // false or true
    Integer,      // 32-bit signed
    Int64,        // 64-bit signed
    SmallInt,     // 16-bit signed
    Byte,         // 8-bit unsigned
    Double,       // 64-bit floating point
    Decimal,      // TXSDecimal: an exact decimal kept as its text
    DateTime,     // TXSDateTime: a date and time kept as its text
    Variant,      // a dynamically typed simple value (anyType)
    XmlDocument,  // an XML document (IXMLDocument)
    Enumeration,  // the position of a value of Enum
    Class,        // an instance of Class, owned by its holder
    Array,        // a sequence of Array's items
};

// The flag word of a member: its form on the wire.
enum MemberFlag : std::uint8_t {
    mfRequired = 0,       // always written
    mfOptional = 1,       // written only while specified
    mfUnbounded = 2,      // an array written as repeated elements named after the member, no wrapper
    mfNillable = 4,       // may stand as an explicit nil
    mfUnqualified = 8,    // element name without a namespace
    mfByReference = 128,  // refers to a global element, written under that element's own name
};

struct ClassDesc;
struct ArrayDesc;
struct EnumDesc;

// A type word with its referenced descriptor: Class for TypeWord::Class, Enum for
// TypeWord::Enumeration, Array for TypeWord::Array; the others stay null.
struct TypeRef {
    TypeWord Word = TypeWord::String;
    const ClassDesc* Class = nullptr;
    const EnumDesc* Enum = nullptr;
    const ArrayDesc* Array = nullptr;
};

struct MemberDesc {
    const char* Name;                    // member name (the value field is F + Name)
    const char* ExternalName = nullptr;  // element name where it differs from Name
    TypeRef Type;
    std::uint8_t Flags = mfRequired;  // MemberFlag bits
    const char* ItemName = nullptr;   // array members: the element of each item

    constexpr bool Optional() const { return (Flags & mfOptional) != 0; }
    constexpr bool Unbounded() const { return (Flags & mfUnbounded) != 0; }
    constexpr bool Nillable() const { return (Flags & mfNillable) != 0; }
    constexpr bool Unqualified() const { return (Flags & mfUnqualified) != 0; }
    constexpr bool ByReference() const { return (Flags & mfByReference) != 0; }
    constexpr const char* ElementName() const { return ExternalName ? ExternalName : Name; }
};

struct ArrayDesc {
    const char* Name;               // the array type's own name (`ArrayOfVeiculo`)
    const char* XmlName = nullptr;  // XML name where it differs from Name
    const char* Namespace = "";
    TypeRef Item;                    // never an array
    const char* ItemName = nullptr;  // default item element (the item type's XML name)

    constexpr const char* TypeName() const { return XmlName ? XmlName : Name; }
};

struct EnumDesc {
    const char* Name;               // the enumeration type's own name (`UnidadeMedida2`)
    const char* XmlName = nullptr;  // XML name where it differs from Name (`UnidadeMedida`)
    const char* Namespace = "";
    const char* const* Values = nullptr;  // wire names in declared order, UTF-8
    std::uint32_t ValueCount = 0;

    constexpr const char* TypeName() const { return XmlName ? XmlName : Name; }
};

// A named simple type: an XML type of a service's own whose values are of a plain type word (a
// named string type such as `ObterDadosNFeResult`). It is registered, and travels as its word.
struct SimpleDesc {
    const char* Name;               // the type's own name
    const char* XmlName = nullptr;  // XML name where it differs from Name
    const char* Namespace = "";
    TypeWord Word = TypeWord::String;

    constexpr const char* TypeName() const { return XmlName ? XmlName : Name; }
};

struct ClassDesc {
    const char* Name;               // class name, what ClassName() answers (`Veiculo4`)
    const char* XmlName = nullptr;  // XML type name where it differs from Name (`Veiculo`)
    const char* Namespace = "";
    const ClassDesc* Base = nullptr;  // element class: its member-carrying class; else the type it extends
    bool ElementClass = false;        // stands for the global element; adds no members
    const MemberDesc* Members = nullptr;  // own members in declared order
    std::uint32_t MemberCount = 0;

    constexpr const char* TypeName() const { return XmlName ? XmlName : Name; }
    // The member-carrying class (an element class's base, else this class).
    constexpr const ClassDesc* MemberClass() const { return ElementClass && Base ? Base : this; }
};

struct UnitDesc {
    const char* Name;  // the unit (`WSCargas`)
    const ClassDesc* const* Classes = nullptr;
    std::uint32_t ClassCount = 0;
    const ArrayDesc* const* Arrays = nullptr;
    std::uint32_t ArrayCount = 0;
    const EnumDesc* const* Enums = nullptr;
    std::uint32_t EnumCount = 0;
};

// The faults of a unit's tables, one line each (empty when sound): a missing referenced
// descriptor, an array member without item element, an element class with members or without its
// member-carrying class, flags outside the defined bits, an unbounded member that is not an array,
// an array of arrays, an enumeration without values, a base chain that loops. A generator runs it
// over what it wrote; the run time trusts the tables.
std::vector<std::string> CheckUnit(const UnitDesc& unit);

}  // namespace soap
