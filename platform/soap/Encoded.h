// Remotable instances in the RPC/encoded form of an envelope (soap/Envelope.h): an instance is a
// struct typed with its class's XML type in its namespace, its members unqualified elements in
// declared order (an optional member only while specified), each with its xsi:type; an array is a
// SOAP-encoded array of its item type ("item" elements); an enumeration its value name typed
// with the enumeration's XML type.
//
// Scalars: text as xsd:string, Boolean as xsd:boolean ("true"/"false"), Integer xsd:int, Int64
// xsd:long, SmallInt xsd:short, Byte xsd:unsignedByte, Double xsd:double (the shortest text that
// reads back to the same number), decimal and date-time as their kept text, a Variant as its
// simple value with its XML Schema type (Empty and Null as nil; read back by that type, text where
// it names none of the Schema's). An XML document, and a Variant read from a struct or an array,
// have no encoded form here: they raise ESOAPDomConvertError.
//
// Decoding matches members by element name, skips undeclared children, makes a nil member
// specified with its zero value, and raises ESOAPDomConvertError naming the member for a value
// not of its type (freeing what it built).
#pragma once

#include "soap/Envelope.h"

namespace soap {

TSoapValue EncodeObject(std::string_view name, const TRemotable& object);
TSoapValue EncodeValue(std::string_view name, const TypeRef& type, const Value& value);

TOwned<TRemotable> DecodeObject(const TSoapValue& value, const ClassDesc& cls);
Value DecodeValue(const TSoapValue& value, const TypeRef& type);

}  // namespace soap
