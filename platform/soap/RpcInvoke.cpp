#include "soap/RpcInvoke.h"

namespace soap {

const OperationDesc& RpcOperation(const InterfaceTable& itf, std::string_view operation) {
    for (std::uint32_t i = 0; i < itf.OperationCount; ++i)
        if (operation == itf.Operations[i].Name) return itf.Operations[i];
    throw ESOAPDomConvertError(String("the interface ") + itf.Interface.Name + " has no operation " +
                               String(operation));
}

String BuildRpcCall(const InterfaceTable& itf, std::string_view operation, const ValueList& args,
                    String* action) {
    if (itf.InvokeOptions & (ioDocument | ioLiteral))
        throw ESOAPDomConvertError(String("the interface ") + itf.Interface.Name +
                                   " is not of RPC/encoded style");
    const OperationDesc& op = RpcOperation(itf, operation);
    TRpcCall call{op.Name, itf.Namespace, {}, itf.Encoding};
    std::size_t next = 0;
    for (std::uint32_t i = 0; i < op.ParamCount; ++i) {
        const ParamDesc& p = op.Params[i];
        if (p.Direction == ParamDirection::Out) continue;
        if (next >= args.size() || !Fits(p.Type, args[next]))
            throw ESOAPDomConvertError(String("the argument ") + p.Name + " of " + op.Name +
                                       " is missing or not of its type");
        call.Arguments.push_back(EncodeValue(p.Name, p.Type, args[next++]));
    }
    if (next != args.size()) throw ESOAPDomConvertError(String("too many arguments for ") + op.Name);
    if (action) *action = SoapActionFor(itf.DefaultSOAPAction, op.Name);
    return BuildRpcRequest(call);
}

Value InvokeRpc(TSoapTransport& transport, const InterfaceTable& itf, std::string_view operation,
                const ValueList& args, ValueList* outs) {
    String action;
    String request = BuildRpcCall(itf, operation, args, &action);
    const OperationDesc* op = &RpcOperation(itf, operation);
    String answer = transport.Execute(action, request);
    std::vector<TSoapValue> values = ReadRpcResponse(answer);

    if (outs) {
        outs->clear();
        for (std::uint32_t i = 0; i < op->ParamCount; ++i) {
            const ParamDesc& p = op->Params[i];
            if (p.Direction == ParamDirection::In) continue;
            const TSoapValue* back = nullptr;
            for (const auto& v : values)
                if (v.Name == p.Name) {
                    back = &v;
                    break;
                }
            outs->push_back(back ? DecodeValue(*back, p.Type) : Value::Zero(p.Type.Word));
        }
    }
    if (op->Procedure) return Value();

    std::string_view returnName = op->ReturnName ? op->ReturnName : "return";
    const TSoapValue* result = nullptr;
    for (const auto& v : values)
        if (v.Name == returnName) {
            result = &v;
            break;
        }
    for (std::size_t i = 0; !result && i < values.size(); ++i) {
        bool isParam = false;
        for (std::uint32_t j = 0; j < op->ParamCount; ++j)
            isParam = isParam || values[i].Name == op->Params[j].Name;
        if (!isParam) result = &values[i];
    }
    if (!result) throw ESOAPDomConvertError(String("the answer of ") + op->Name + " holds no result");
    return DecodeValue(*result, op->Result);
}

}  // namespace soap
