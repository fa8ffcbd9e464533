#include "contracts/freight/WSNFeUnit.h"

#include "contracts/common/Registration.h"
#include "contracts/freight/WSNFe.h"
#include "framework/RegistroBiblioteca.h"
#include "soap/Registry.h"

namespace contracts::wsnfe {

namespace {

StartCounter g_start;

// The unit as the library's load sequence knows it.
TRegistroContrato registro(kUnitName, {Register, [] { soap::WithdrawUnit(kUnitName); }, Close});

}  // namespace

void Register() {
    if (!g_start.Enter()) return;
    soap::TRegistrationScope scope(kUnitName);
    RegisterInterface(INFe());
    RegisterTypes(TypeRegistrations());
}

void Close() {
    g_start.Leave();
}

std::int32_t StartCount() {
    return g_start.Value();
}

}  // namespace contracts::wsnfe
