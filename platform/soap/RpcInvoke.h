// Calling one operation of an RPC/encoded interface (its constant table, soap/Operations.h):
// the arguments are written in the operation's element in the interface's namespace (each In and
// InOut parameter in declared order, in the encoded form of soap/Encoded.h), sent with the
// interface's SOAP action through a transport, and the answer's result element (the operation's
// return name, else "return", else the first element that names no parameter) is read back
// into the result's type, with the values of its in-out and out parameters.
#pragma once

#include "soap/Encoded.h"
#include "soap/Operations.h"
#include "soap/Transport.h"

namespace soap {

// args: the In and InOut parameters' values in declared order. The message is written in the
// interface's WSDL encoding (UTF-8, or ISO-8859-1 where the interface names it: a text holding a
// character outside that set is refused, naming its parameter, never replaced). A procedure's
// answer gives an empty Value. outs, when given, receives the InOut and Out parameters' values as
// the answer carries them, in declared order (the zero of its type for one the answer leaves out).
// Raises ESOAPDomConvertError for an interface of document style, an unknown operation, arguments
// that do not fit the parameters, or an answer that is not an envelope or whose result or out value
// is not of its type; ERemotableException for a Fault; and whatever the transport raises.
Value InvokeRpc(TSoapTransport& transport, const InterfaceTable& itf, std::string_view operation,
                const ValueList& args, ValueList* outs = nullptr);

// The request envelope InvokeRpc sends for that call, and its SOAP action in action (when given);
// the same refusals for the interface, the operation and the arguments.
String BuildRpcCall(const InterfaceTable& itf, std::string_view operation, const ValueList& args,
                    String* action = nullptr);

// The operation of that name; ESOAPDomConvertError when the interface has none.
const OperationDesc& RpcOperation(const InterfaceTable& itf, std::string_view operation);

}  // namespace soap
