// The field search of the checkout client's answers (TCieloCheckout::getCamposJsonString), on its own
// so that it can be fuzzed: the value, as text, of the first member named Nome (trimmed, without regard
// to ASCII case) found depth first in the JSON object Json. Members are visited in order; an object
// member is searched inside; of an array member only the first element is searched, and only when it
// is an object. The search ends at the first match whose value is not empty (a string's text, another
// value's JSON text). Text that is not JSON, a value that is not an object, or no such member: empty.
//
// Also here, for the same targets, the checks of the texts the client keeps from an answer.
#pragma once

#include <string_view>

#include "rtl/SysUtils.h"

String CampoJson(const String& Json, const String& Nome);

// Whether the text holds a control character (C0, DEL, or C1 in UTF-8): no text the checkout hands
// back holds one, and a line break or a NUL in a kept text would end or split it where it is shown
// or sent.
bool TemControle(std::string_view Texto);

// Whether the text is a payment link's address as the customer is given it: an absolute https
// address with a host (a name, or an IPv6 address in brackets), or http on the loopback host
// (localhost, 127.x.x.x, [::1]: a test or demo service); no blank, no control character, no
// credentials before the host. The one check of every link kept.
bool EnderecoDeLink(const String& Url);
