// A client bound to a registered invokable interface of document style (ioDocument): it calls an
// operation by name with its arguments and hands back the answer read into a new instance of the
// result's member-carrying class, which the caller owns.
//
// The request's Body holds one element named after the operation in the interface's namespace;
// its children are the In and InOut parameters in declared order, each named letter for letter
// after its parameter and in the interface's namespace, written by the document/literal writer
// (soap/Xml.h) with the flags and item element registered for it; the content of a complex
// parameter is in its own type's namespaces. The SOAP action is the interface's registered default
// action for the operation. The answer's Body holds `<operation>Response` with the return name
// registered for the operation (`<operation>Result`; a procedure's is empty), the items of an array
// result under the item element registered for it; it is read by the generic reader (no DTD,
// bounded depth, unknown enumeration values refused). A SOAP Fault raises ERemotableException with
// its text; the transport's own failures pass through.
#pragma once

#include <string_view>
#include <vector>

#include "soap/Envelope.h"
#include "soap/Operations.h"
#include "soap/Transport.h"

namespace contracts {

// A transport that keeps what it is sent and answers with the envelope it holds (tests and tools:
// nothing goes to a network).
class TRecordingTransport : public soap::TSoapTransport {
  public:
    String Execute(const String& soapAction, const String& request) override {
        Actions.push_back(soapAction);
        Requests.push_back(request);
        return Answer;
    }
    String Answer;
    std::vector<String> Actions, Requests;
};

// The envelope of a request to op with the text of each credential parameter (ParamDesc::Secret)
// replaced by "***", for anything that shows or keeps a request: credentials are never logged.
// Works on either style's envelope (the parameters are the operation element's scalar children).
String RedactSecrets(const soap::OperationDesc& op, std::string_view envelope);

class TDocumentClient {
  public:
    // ESOAPDomConvertError when the interface is not registered, or not of document style.
    TDocumentClient(const soap::InterfaceTable& table, soap::TSoapTransport& transport);

    // args: the In and InOut parameters' values in declared order (objects move in and are freed
    // with the request). ESOAPDomConvertError for an unknown operation, arguments that do not fit
    // the parameters, an answer that is not an envelope or that holds no result; a null instance
    // when the result is an explicit nil.
    TOwned<soap::TRemotable> Invoke(std::string_view operation, soap::ValueList args);

    // The same for any result: the value of the operation's result type (an object, a text, a list
    // of the array's items ...); an empty Value for a procedure, whose answer carries nothing.
    soap::Value Call(std::string_view operation, soap::ValueList args);

    // The request envelope of a call, as Invoke sends it (the SOAP action in action).
    String Request(std::string_view operation, soap::ValueList args, String* action = nullptr);

    // The class whose members are the parameters an operation sends (named after them, in declared
    // order), so that arguments can also be read from XML (soap/Xml.h ReadXml); and the request
    // envelope of an instance of it.
    const soap::ClassDesc& RequestClass(std::string_view operation);
    String Request(std::string_view operation, const soap::TRemotable& request, String* action = nullptr);

    const soap::InterfaceTable& Table() const { return table_; }
    // The operation of that name; ESOAPDomConvertError when the interface has none.
    const soap::OperationDesc& Operation(std::string_view operation) const { return Find(operation); }

  private:
    const soap::OperationDesc& Find(std::string_view operation) const;
    const soap::InterfaceTable& table_;
    soap::TSoapTransport& transport_;
    soap::TInterfaceEntry entry_;
};

}  // namespace contracts
