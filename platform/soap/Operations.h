// An invokable interface as constant data: its identity, the namespace, encoding, default SOAP action
// and invoke options it is registered with, and its operations in declaration order, each with its
// parameters (name, type, direction, the parameter information registered for it) and its result.
// A contract unit's generated tables fill these like the descriptors (soap/Descriptors.h): plain
// aggregates with static storage, pointing into the same unit's class, array and enumeration
// descriptors. No C++ class stands for an interface; a client works from this table and the registry.
#pragma once

#include <cstdint>

#include "soap/Descriptors.h"
#include "soap/Registry.h"

namespace soap {

// The namespace under which a WCF service contract registers its interface and from which its SOAP
// actions are formed, as constant and as macro (for literal concatenation in generated tables).
inline constexpr const char* kDefaultServiceNs = "http://tempuri.org/";
#define TORVA_SOAP_SERVICE_NS "http://tempuri.org/"

enum class ParamDirection : std::uint8_t { In, Out, InOut };

struct ParamDesc {
    const char* Name;  // the parameter's name, also its element name in a request
    TypeRef Type;      // Class: the member-carrying class of the parameter's XML type
    ParamDirection Direction = ParamDirection::In;
    bool HasInfo = false;             // parameter information is registered for it
    const char* Namespace = nullptr;  // registered namespace (whole), null when none
    const char* ItemName = nullptr;   // registered array item element, null when none
    std::uint8_t Flags = 0;           // registered flags (MemberFlag bits)
    bool Secret = false;              // a credential: never logged, shown only redacted
};

struct OperationDesc {
    const char* Name;                   // the operation's name, also its XML name and the tail of its action
    const ParamDesc* Params = nullptr;  // in declared order
    std::uint32_t ParamCount = 0;
    TypeRef Result;                         // the result's member-carrying class
    const char* ReturnName = nullptr;       // `<operation>Result`
    const char* ResultNamespace = nullptr;  // namespace registered for the result (whole)
    std::uint8_t ReturnFlags = 0;           // method information flags (MemberFlag bits)
    std::uint8_t ResultFlags = 0;           // the result's parameter information flags
    bool Procedure = false;                 // no result: the answer carries nothing back but out values
};

struct InterfaceTable {
    InterfaceDesc Interface;
    const char* Namespace = "";          // registered interface namespace
    const char* Encoding = "";           // WSDL encoding
    const char* DefaultSOAPAction = "";  // may hold "%operationName%"
    std::uint32_t InvokeOptions = ioDefault;
    const OperationDesc* Operations = nullptr;  // in declaration order
    std::uint32_t OperationCount = 0;
};

}  // namespace soap
