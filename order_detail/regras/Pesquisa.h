// What the order header's lookups put into the SQL texts they build.
#pragma once

#include "platform/rtl/System.h"

namespace regras {

// A code a lookup text holds as a quoted literal: kept only when it is a plain number (the customer,
// company, table and team codes are); anything else gives a literal no row has.
String LiteralCodigo(const String& valor);

}  // namespace regras
