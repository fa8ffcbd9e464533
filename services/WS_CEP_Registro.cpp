// The postal-code contract's registrations with the SOAP run time, made while the library is loaded (in
// the load sequence of the contract units) and withdrawn when it unloads. A unit of its own: nothing
// refers to it, so it is part of the library (linked whole) and of no program that only uses the client.
#include <cstdint>

#include "framework/RegistroBiblioteca.h"
#include "services/WS_CEP.h"
#include "soap/Registry.h"

namespace {

// Registers once per load of the library (the first run of the routine), in the library's order of
// the contract units (host/Contratos.cpp): after meat traceability, before the freight platform.
std::int32_t g_inicio = 0;

void Registra() {
    if (g_inicio-- != 0) return;
    using WS_CEP::IVTQCep_Table;
    soap::TRegistrationScope scope("WS_CEP");
    soap::InvRegistry().RegisterInterface(IVTQCep_Table.Interface, IVTQCep_Table.Namespace,
                                          IVTQCep_Table.Encoding);
    soap::InvRegistry().RegisterDefaultSOAPAction(IVTQCep_Table.Interface.Guid,
                                                  IVTQCep_Table.DefaultSOAPAction);
    for (std::uint32_t i = 0; i < IVTQCep_Table.OperationCount; ++i) {
        const soap::OperationDesc& op = IVTQCep_Table.Operations[i];
        soap::InvRegistry().RegisterMethodInfo(IVTQCep_Table.Interface.Guid, op.Name);
        for (std::uint32_t j = 0; j < op.ParamCount; ++j)
            soap::InvRegistry().RegisterParamInfo(IVTQCep_Table.Interface.Guid, op.Name, op.Params[j].Name);
    }
    soap::RemClassRegistry().RegisterXSClass(WS_CEP::CepStruct_Desc, WS_CEP::CepStruct_Desc.Namespace,
                                             "CepStruct");
    soap::RemClassRegistry().RegisterXSInfo(WS_CEP::CepStructArray_Desc,
                                            WS_CEP::CepStructArray_Desc.Namespace, "CepStructArray");
}

TRegistroContrato registro("WS_CEP", {Registra, [] { soap::WithdrawUnit("WS_CEP"); }, [] { ++g_inicio; }});

}  // namespace
