#include "contracts/common/Registration.h"

#include <cstring>
#include <string>

#include "soap/Registry.h"

namespace contracts {

namespace {

std::string Attribute(const char* name, const char* value) {
    return std::string("[") + name + "=\"" + value + "\"]";
}

// The bracketed attribute text of a parameter: its namespace and, for an array, its item element.
std::string ParamText(const char* ns, const char* item) {
    std::string text;
    if (ns) text = std::string("Namespace=\"") + ns + "\"";
    if (item) text += (text.empty() ? "" : ", ") + std::string("ArrayItemName=\"") + item + "\"";
    return text.empty() ? text : "[" + text + "]";
}

const char* ExternalName(const char* name, const char* xmlName) {
    return xmlName && std::strcmp(name, xmlName) != 0 ? xmlName : "";
}

}  // namespace

void RegisterInterface(const soap::InterfaceTable& table) {
    soap::TInvokableClassRegistry& reg = soap::InvRegistry();
    const char* guid = table.Interface.Guid;
    soap::InterfaceDesc intf = table.Interface;
    intf.Operations = table.OperationCount;
    reg.RegisterInterface(intf, table.Namespace, table.Encoding);
    reg.RegisterDefaultSOAPAction(guid, table.DefaultSOAPAction);
    reg.RegisterInvokeOptions(guid, table.InvokeOptions);
    for (std::uint32_t i = 0; i < table.OperationCount; ++i) {
        const soap::OperationDesc& op = table.Operations[i];
        reg.RegisterMethodInfo(guid, op.Name, "", Attribute("ReturnName", op.ReturnName), op.ReturnFlags);
        for (std::uint32_t p = 0; p < op.ParamCount; ++p) {
            const soap::ParamDesc& param = op.Params[p];
            if (!param.HasInfo) continue;
            reg.RegisterParamInfo(guid, op.Name, param.Name, "", ParamText(param.Namespace, param.ItemName),
                                  param.Flags);
        }
        reg.RegisterParamInfo(guid, op.Name, op.ReturnName, "", ParamText(op.ResultNamespace, nullptr),
                              op.ResultFlags);
    }
}

void RegisterTypes(std::span<const TypeRegistration> registrations) {
    soap::TRemotableClassRegistry& reg = soap::RemClassRegistry();
    for (const TypeRegistration& r : registrations) {
        if (r.Class) {
            const soap::ClassDesc& c = *r.Class;
            reg.RegisterXSClass(c, c.Namespace, c.Name, ExternalName(c.Name, c.TypeName()));
            if (c.ElementClass) continue;
            for (std::uint32_t m = 0; m < c.MemberCount; ++m)
                if (c.Members[m].Type.Word == soap::TypeWord::Array)
                    reg.RegisterExternalPropName(c, c.Members[m].Name,
                                                 Attribute("ArrayItemName", c.Members[m].ItemName));
        } else if (r.Array) {
            reg.RegisterXSInfo(*r.Array, r.Array->Namespace, r.Array->Name,
                               ExternalName(r.Array->Name, r.Array->TypeName()));
        } else if (r.Enum) {
            reg.RegisterXSInfo(*r.Enum, r.Enum->Namespace, r.Enum->Name,
                               ExternalName(r.Enum->Name, r.Enum->TypeName()));
        }
    }
}

}  // namespace contracts
