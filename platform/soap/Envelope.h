// SOAP 1.1 envelopes: requests written and answers read, in the two styles the services use.
//
// RPC/encoded. A call is an operation element in the interface's namespace inside the Body (with
// the SOAP encoding style), one child per argument, each with its xsi:type: scalars as
// xsd:string, xsd:int ..., structs as their XML type in its namespace, arrays as SOAP-ENC:Array
// with SOAP-ENC:arrayType "type[count]" and one "item" per entry. The answer is read back into
// the same kind of tree (TSoapValue): the operation's response element's children, multi-reference
// values (href="#id") resolved, xsi:type and arrays recognised by SOAP-ENC:Array or arrayType; a
// value with child elements is a struct, and so is an empty one typed with a type of the
// service's own, while text under such a type (an enumeration's value) stays a scalar.
//
// Document/literal. The Body holds one element: a remotable instance written by the generic
// writer (soap/Xml.h) under its global element; the answer's first Body element is read by the
// generic reader into an instance of the class expected.
//
// Reading refuses what is not a SOAP 1.1 envelope with a Body, a DOCTYPE (so no DTD and no entity
// declarations are ever read), nesting deeper than kMaxDepth, and multi-reference values named so
// often that their copies would pass 4 times the message's size (at least 4 MB); those raise
// ESOAPDomConvertError. A SOAP Fault in the Body raises ERemotableException with its faultcode,
// faultstring (the message), faultactor and detail.
#pragma once

#include <string_view>
#include <vector>

#include "soap/Remotable.h"
#include "soap/Xml.h"

namespace soap {

// (kXsdNs and kXsiNs: soap/Descriptors.h; kMaxDepth: soap/Xml.h)
inline constexpr std::string_view kSoapEnvNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view kSoapEncNs = "http://schemas.xmlsoap.org/soap/encoding/";

// A SOAP Fault answered by the service.
class ERemotableException : public Exception {
    TORVA_CLASS(ERemotableException, Exception)
  public:
    ERemotableException(String message, String faultCode, String faultActor, String faultDetail)
        : Exception(std::move(message)),
          FaultCode(std::move(faultCode)),
          FaultActor(std::move(faultActor)),
          FaultDetail(std::move(faultDetail)) {}
    String FaultCode;  // as written, e.g. "SOAP-ENV:Server"
    String FaultActor;
    String FaultDetail;  // the detail element's content as XML text, "" when none
};

// One value of an RPC/encoded message.
struct TSoapValue {
    enum class TKind { Nil, Scalar, Struct, Array };
    TKind Kind = TKind::Nil;
    String Name;                       // element name: argument, member, or "item" inside an array
    String TypeName;                   // XML type: "string", "int" ... for scalars, the struct's type, or an
    String TypeNamespace;              // array's item type; its namespace (the XML Schema one for scalars)
    String Text;                       // a scalar's text
    std::vector<TSoapValue> Children;  // a struct's members or an array's items, in order

    static TSoapValue Nil(String name);
    static TSoapValue String_(String name, String text);  // xsd:string
    static TSoapValue Int(String name, Integer value);    // xsd:int
    static TSoapValue Scalar(String name, String xsdType, String text);
    static TSoapValue Struct(String name, String typeName, String typeNamespace,
                             std::vector<TSoapValue> members);
    // items are structs or scalars of the one type named here.
    static TSoapValue Array(String name, String itemType, String itemNamespace,
                            std::vector<TSoapValue> items);

    // The first child of that name, or null.
    const TSoapValue* Find(std::string_view name) const;
    // The text of the first child of that name ("" when absent or nil).
    String ChildText(std::string_view name) const;
};

struct TRpcCall {
    String Operation;
    String Namespace;  // the interface's namespace
    std::vector<TSoapValue> Arguments;
    String Encoding;  // the interface's WSDL encoding: "" or "utf-8" (any case), or "ISO-8859-1"
};

// The envelope of an RPC/encoded call, with its XML declaration, in the call's encoding: UTF-8, or
// ISO-8859-1 (declared as the interface writes it). ESOAPDomConvertError for another encoding, or a
// text of an argument holding a character outside ISO-8859-1 (the error names the argument).
String BuildRpcRequest(const TRpcCall& call);

// The children of the answer's response element (the Body's first element), in order.
std::vector<TSoapValue> ReadRpcResponse(std::string_view envelope);

// The envelope of a document/literal request whose Body holds object under its class's global
// element, or under the element given.
String BuildDocumentRequest(const TRemotable& object);
String BuildDocumentRequest(const TRemotable& object, std::string_view elementName,
                            std::string_view nameSpace);

// The answer's first Body element read as an instance of cls.
TOwned<TRemotable> ReadDocumentResponse(const ClassDesc& cls, std::string_view envelope);

// The SOAP action of an operation: pattern with "%operationName%" replaced by the operation's
// name ("urn:X#%operationName%" gives "urn:X#ConsultaCep"), or pattern itself.
String SoapActionFor(std::string_view pattern, std::string_view operation);

}  // namespace soap
