// Reading the taxpayer registry's answer (retConsCad) as the registry consultation does: by tag text,
// not by an XML parser, so that an answer wrapped in anything (the document manager's envelope, an
// exception text) still yields its fields. On its own so that it can be fuzzed.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "rtl/SysUtils.h"

// The result of a registry consultation: 16 texts.
struct TXMLCadastro {
    String XML;               // the registry's answer as received (or from the cache)
    String SituacaoRetorno;   // cStat ("111", "112" ...)
    String MotivoRetorno;     // xMotivo, or an error text
    String SituacaoCadastro;  // cSit ("1" enabled)
    String Nome;
    String Fantasia;
    String CNPJ;
    String IE;
    String Endereco;
    String Numero;
    String Bairro;
    String Cidade;
    String CEP;  // "99999-999" after ConsultaCNPJ
    String UF;
    String RegimeApuracao;
    String CNAE;
};

namespace cadastro {

// The registry's answer as UTF-8 text, decoded by the charset it declares, as every client's answer
// is (net::BodyText: the Content-Type's charset, else the byte order mark, else the XML declaration's
// encoding, else UTF-8). Raises Exception "A resposta do registro não pôde ser lida: ...", naming the
// fault and its byte, for another charset, bytes that are not of the charset, and characters XML
// cannot carry (NUL and the other control characters but tab, line feed and carriage return, U+FFFE,
// U+FFFF).
String TextoResposta(std::string_view corpo, std::string_view contentType);

// The text between the first "<tag>" and the first "</tag>" of xml; empty unless both occur and the
// closing one comes after the opening one.
String ValorTag(const String& tag, const String& xml);
// &amp; &lt; &gt; &quot; &apos; and numeric character references decoded; anything else kept.
String DecodificaHtml(const String& texto);
// The digits of a text, in order.
String SoDigitos(const String& texto);
// "12345678" -> "12345-678" (a "-" before the sixth character); shorter texts unchanged.
String ComHifen(const String& cep);
// The contents of each "<infCad>" ... "</infCad>" block in order (the walk stops when no closing tag
// remains).
std::vector<String> BlocosInfCad(const String& xml);

// When the answer holds a SOAP Fault (1.1 or 1.2, under any prefix), its reason: the text of its
// Reason/Text (1.2) or faultstring (1.1), references decoded, "" when it gives none; nullopt for an
// answer without a Fault. A Fault is a failed consultation, whatever else it carries in its detail.
std::optional<String> FalhaSoap(const String& xml);

// The first "<CNPJ>", "<CPF>" or "<UF>" value of the answer that names another document or state
// than the one asked (the CNPJ compared by its digits, the state without regard to case or blanks;
// any CPF is another taxpayer's), as "CNPJ 99999999000199", "CPF 12345678901" or "UF SP"; "" when
// every one is the one asked.
String OutroContribuinte(const String& xml, const String& CNPJ, const String& UF);

// The answer as the consultation takes it: read as XML (soap::ElementsAndTexts), so that its
// elements are found whatever their prefixes, attributes and blanks, and given back as those
// elements and texts alone, for the tag readers above. Raises Exception naming the fault for an
// answer that is not XML, that names no CNPJ, or that names another taxpayer or state
// (OutroContribuinte): such an answer is not the customer's and is neither taken nor kept.
String LeituraDoContribuinte(const String& xml, const String& CNPJ, const String& UF);

// Fills from one registration block (the contents of an infCad), each field read by its kind
// (resposta::: codes between blanks, texts composed; raises resposta::EValorInvalido for a situation
// that is not a digit or a field holding a control character): cSit, names, documents, regime,
// CNAE, UF and, from its address, street (with its complement), number, district, city (xMun when the
// block has "<xMun>") and the CEP's digits. Cidade is left empty or "-" when the block names the city
// only by its IBGE code: CodigoMunicipio then gives that code.
void LeRegistro(const String& bloco, TXMLCadastro& dados, String& CodigoMunicipio);

}  // namespace cadastro
