// The field search of the checkout client's answers (TCieloCheckout::getCamposJsonString), on its own
// so that it can be fuzzed: the value, as text, of the first member named Nome (trimmed, without regard
// to ASCII case) found depth first in the JSON object Json. Members are visited in order; an object
// member is searched inside; of an array member only the first element is searched, and only when it
// is an object. The search ends at the first match whose value is not empty (a string's text, another
// value's JSON text). Text that is not JSON, a value that is not an object, or no such member: empty.
#pragma once

#include "rtl/SysUtils.h"

String CampoJson(const String& Json, const String& Nome);
