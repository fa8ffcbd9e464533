// The manifest contract unit WSMDFe: its registration routine and closing routine.
//
// Register makes, inside a registration scope named after the unit, the interface IMDFe with its
// 11 operations (method information, then the parameter information of each operation's
// parameters and of its result) and then the unit's type registrations in their order, all from the
// generated tables (WSMDFe.h). Only the first run registers; Close only gives back what a run took
// from the start counter and withdraws nothing (soap::WithdrawUnit does that).
#pragma once

#include <cstdint>

namespace contracts::wsmdfe {

inline constexpr const char* kUnitName = "WSMDFe";

void Register();
void Close();
std::int32_t StartCount();  // 0 before the first run; each run subtracts one, each Close adds one

}  // namespace contracts::wsmdfe
