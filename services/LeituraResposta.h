// Reading what an outside service answered: the one reader of an answer's values that every client
// shares (the registry's XML, the postal-code service's SOAP, the checkout's JSON), so that a value is
// taken by its kind and never as the bytes happen to stand.
//
// Each value is read by its kind, as the service's schema defines it:
// - a code (a status, a document, a state, an id) and a number are tokens (xs:token): the blanks an
//   XML writer puts around them (spaces, tabs, line breaks: a pretty-printer's indentation) are
//   dropped and inner runs of spaces made one; a line break, a tab or another control character
//   inside a value is no writer's indentation and refuses it; a number then holds only its digits
//   and a sign where one may stand;
// - a text (a name, an address) is read the same way, for the one-line columns that keep it, and
//   composed (NFC): an accent sent apart from its letter is joined to it as it enters;
// - a date is an ISO 8601 text.
// A value that holds a control character, or is not of its form, is not that value: ERespostaInvalida
// names it, and the client refuses the answer whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "rtl/SysUtils.h"

namespace resposta {

class EValorInvalido : public Exception {
    TORVA_CLASS(EValorInvalido, Exception)
  public:
    EValorInvalido(String nome, String valor);
    String Nome;   // the element or member
    String Valor;  // what it held, collapsed (its first 60 characters)
};

// xs:token's collapse: XML blanks (space, tab, line feed, carriage return) at the ends dropped and
// each inner run of them made one space.
String Colapsado(std::string_view texto);

// A code: its blanks dropped and collapsed (above); one holding a control character is refused.
String Codigo(std::string_view nome, std::string_view bruto);
// A code of digits only, one to maximo of them: an empty code (absent, empty, blanks only) is no
// code and is refused; a caller whose code may be absent asks Vazio first.
String Digitos(std::string_view nome, std::string_view bruto, size_t maximo);
// Whether a value holds nothing but the blanks a writer puts around values (or nothing at all).
bool Vazio(std::string_view bruto);
// A whole number from minimo to maximo: collapsed, digits with a "-" (where minimo is below zero) or
// a "+" before them; anything else (an exponent, a point, a blank inside, an empty text) is refused.
Int64 Inteiro(std::string_view nome, std::string_view bruto, Int64 minimo, Int64 maximo);
// A text: read as a code, then composed.
String Texto(std::string_view nome, std::string_view bruto);
// A code and a text as a JSON string holds them (no writer puts blanks around a JSON value): a control
// character anywhere in it refuses it, and a code with a blank at either end is refused too; a text is
// then read as above.
String CodigoLiteral(std::string_view nome, std::string_view bruto);
String TextoLiteral(std::string_view nome, std::string_view bruto);
// An amount in cents written as a text: digits only (no sign, no blank, no point), at most maximo.
Int64 Centavos(std::string_view nome, std::string_view bruto, Int64 maximo);
// An ISO 8601 date ("2024-03-15", or with "T10:30", optional seconds and a fraction of them, which is
// not kept, and an optional zone: "Z", "+hh:mm", "+hhmm", "+hh" or with "-"), collapsed: a time that
// names its zone is that instant in the host's local time, one without is local time already.
// nullopt for an empty text; any other text is refused.
std::optional<TDateTime> Data(std::string_view nome, std::string_view bruto);

}  // namespace resposta
