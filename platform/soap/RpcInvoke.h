// Calling one operation of an RPC/encoded interface (its constant table, soap/Operations.h):
// the arguments are written in the operation's element in the interface's namespace (each In and
// InOut parameter in declared order, in the encoded form of soap/Encoded.h), sent with the
// interface's SOAP action through a transport, and the answer's result element (the operation's
// return name, else "return", else the first element that names no parameter) is read back
// into the result's type.
#pragma once

#include "soap/Encoded.h"
#include "soap/Operations.h"
#include "soap/Transport.h"

namespace soap {

// args: the In and InOut parameters' values in declared order. Raises ESOAPDomConvertError for an
// interface of document style, an unknown operation, arguments that do not fit the parameters,
// or an answer that is not an envelope or whose result is not of its type; ERemotableException for
// a Fault; and whatever the transport raises.
Value InvokeRpc(TSoapTransport& transport, const InterfaceTable& itf, std::string_view operation,
                const ValueList& args);

}  // namespace soap
