/*
 * Describes a small SOAP contract as constant tables: enumerations, lists and classes refer to one
 * another by address, and one unit descriptor gathers them. A class names its member table, and
 * each member's type word says which of the class, enumeration or list pointers beside it counts.
 * Tables may point forward, since the header declares the descriptors extern and an address is a
 * constant expression; constinit makes the compiler reject an entry that would need start-up code.
 */
#include "ExampleUnit.h"

namespace exemplo {

using soap::TypeWord;
using W = soap::TypeWord;
// Both words let a member be absent; ON also lets it be nil.
constexpr std::uint8_t O = soap::mfOptional;
constexpr std::uint8_t ON = soap::mfOptional | soap::mfNillable;

// Macros, not constants, because adjacent string literals join only at compile time:
// TORVA_SOAP_DC_NS must itself expand to a literal.
#define NS_FROTA TORVA_SOAP_DC_NS "Exemplo.Frota"
#define NS_PESSOAS TORVA_SOAP_DC_NS "Exemplo.Pessoas"
#define NS_CARGA TORVA_SOAP_DC_NS "Exemplo.Carga"
#define NS_ENUM TORVA_SOAP_DC_NS "Exemplo.Enumeradores"

// A value's position is its ordinal, so the order matters: in DiaSemana_Values ordinal 2 is Terca.
// Reordering changes the meaning of a stored TEnumValue.
constexpr const char* TipoPessoa_Values[] = {"Fisica", "Juridica"};
constexpr const char* TipoConta_Values[] = {"Corrente", "Poupança"};
constexpr const char* DiaSemana_Values[] = {"Domingo", "Segunda", "Terca", "Quarta",
                                            "Quinta",  "Sexta",   "Sabado"};
constexpr const char* SituacaoVeiculo_Values[] = {"Ativo", "Inativo"};

// The trailing count is written by hand and has to follow the value list; a larger number would
// let a reader run past the array.
constinit const soap::EnumDesc TipoPessoa{"TipoPessoa", nullptr, NS_ENUM, TipoPessoa_Values, 2};
constinit const soap::EnumDesc TipoConta{"TipoConta", nullptr, NS_ENUM, TipoConta_Values, 2};
constinit const soap::EnumDesc DiaSemana{"DiaSemana", nullptr, NS_ENUM, DiaSemana_Values, 7};
constinit const soap::EnumDesc SituacaoVeiculo{"SituacaoVeiculo2", "SituacaoVeiculo", NS_ENUM,
                                               SituacaoVeiculo_Values, 2};

// Anexo2 is defined further down; only its address is taken here, so definition order does not
// matter. The last string names each item's element.
constinit const soap::ArrayDesc ArrayOfAnexo{"ArrayOfAnexo", nullptr, NS_FROTA, {W::Class, &Anexo2}, "Anexo"};
// Lists of built-in types live in the shared arrays namespace, while a list of one of this
// contract's own types takes that type's namespace.
constinit const soap::ArrayDesc ArrayOfint{"ArrayOfint", nullptr, TORVA_SOAP_ARRAYS_NS, {W::Integer}, "int"};
constinit const soap::ArrayDesc ArrayOfstring{
    "ArrayOfstring", nullptr, TORVA_SOAP_ARRAYS_NS, {W::String}, "string"};
constinit const soap::ArrayDesc ArrayOfVeiculo{
    "ArrayOfVeiculo", nullptr, NS_FROTA, {W::Class, &Veiculo4}, "Veiculo"};
// The pointer's slot in the braces depends on the type word: class second, enumeration third, list
// fourth, hence the nullptr before &DiaSemana.
constinit const soap::ArrayDesc ArrayOfDiaSemana{
    "ArrayOfDiaSemana", nullptr, NS_ENUM, {W::Enumeration, nullptr, &DiaSemana}, "DiaSemana"};
constinit const soap::ArrayDesc ArrayOfMotorista{
    "ArrayOfMotorista", nullptr, NS_FROTA, {W::Class, &Motorista3}, "Motorista"};
constinit const soap::ArrayDesc ArrayOfdecimal{
    "ArrayOfdecimal", nullptr, TORVA_SOAP_ARRAYS_NS, {W::Decimal}, "decimal"};
constinit const soap::ArrayDesc ArrayOfanyType{
    "ArrayOfanyType", nullptr, TORVA_SOAP_ARRAYS_NS, {W::Variant}, "anyType"};
constinit const soap::ArrayDesc ArrayOfdateTime{
    "ArrayOfdateTime", nullptr, TORVA_SOAP_ARRAYS_NS, {W::DateTime}, "dateTime"};
constinit const soap::ArrayDesc ArrayOflong{"ArrayOflong", nullptr, TORVA_SOAP_ARRAYS_NS, {W::Int64}, "long"};
constinit const soap::ArrayDesc ArrayOfboolean{
    "ArrayOfboolean", nullptr, TORVA_SOAP_ARRAYS_NS, {W::Boolean}, "boolean"};
constinit const soap::ArrayDesc ArrayOfdouble{
    "ArrayOfdouble", nullptr, TORVA_SOAP_ARRAYS_NS, {W::Double}, "double"};

constinit const soap::MemberDesc Anexo2_Members[] = {
    {"Nome", nullptr, {W::String}, ON},
    {"Tamanho", nullptr, {W::Int64}, O},
};
constinit const soap::ClassDesc Anexo2{"Anexo2", "Anexo", NS_FROTA, nullptr, false, Anexo2_Members, 2};
// An element class: it has the true flag and Anexo2 as base, and lists no members because its
// content is that of the base. The pairs below follow the same pattern.
constinit const soap::ClassDesc Anexo{"Anexo", nullptr, NS_FROTA, &Anexo2, true};

constinit const soap::MemberDesc Pessoa2_Members[] = {
    {"CPF", nullptr, {W::String}, ON},
    {"DadosBancarios", nullptr, {W::Class, &DadosBancarios2}, ON},
    {"Nascimento", nullptr, {W::DateTime}, ON},
    {"Nome", nullptr, {W::String}, ON},
    {"Tipo", nullptr, {W::Enumeration, nullptr, &TipoPessoa}, O},
};
constinit const soap::ClassDesc Pessoa2{"Pessoa2", "Pessoa", NS_PESSOAS, nullptr, false, Pessoa2_Members, 5};
constinit const soap::ClassDesc Pessoa{"Pessoa", nullptr, NS_PESSOAS, &Pessoa2, true};

// Titular closes the cycle with Pessoa2, so a recursive walk needs a stop of its own: Populate in
// Instances.cpp, started at Pessoa2, fills DadosBancarios but leaves its Titular unset.
constinit const soap::MemberDesc DadosBancarios2_Members[] = {
    {"Agencia", nullptr, {W::String}, ON},
    {"TipoConta", nullptr, {W::Enumeration, nullptr, &TipoConta}, O},
    {"Titular", nullptr, {W::Class, &Pessoa2}, ON},
};
constinit const soap::ClassDesc DadosBancarios2{
    "DadosBancarios2", "DadosBancarios", NS_PESSOAS, nullptr, false, DadosBancarios2_Members, 3};
constinit const soap::ClassDesc DadosBancarios{"DadosBancarios", nullptr, NS_PESSOAS, &DadosBancarios2, true};

// Extends Pessoa2: the person's members come first, in the person's namespace.
constinit const soap::MemberDesc Motorista3_Members[] = {
    {"CNH", nullptr, {W::String}, ON},
    {"Telefones",
     nullptr,
     {W::Array, nullptr, nullptr, &ArrayOfstring},
     soap::mfOptional | soap::mfUnbounded | soap::mfNillable | soap::mfUnqualified,
     "string"},
};
// A base together with false means real extension, unlike the element classes. The count of 2
// covers only the members added here, not the five from Pessoa2. Telefones shares ArrayOfstring
// with Lacres in Carga2; only its flags, unbounded and unqualified, set it apart.
constinit const soap::ClassDesc Motorista3{"Motorista3", "Motorista",        NS_FROTA, &Pessoa2,
                                           false,        Motorista3_Members, 2};
constinit const soap::ClassDesc Motorista2{"Motorista2", "Motorista", NS_FROTA, &Motorista3, true};

// Class, Int64 and DateTime occur here only as list items, through Anexos, Reboques, Renavams and
// Datas. The last string of a list member repeats the item name of its ArrayDesc, so the two
// change together.
constinit const soap::MemberDesc Veiculo4_Members[] = {
    {"AnoFabricacao", nullptr, {W::Integer}, O},
    {"Anexos", nullptr, {W::Array, nullptr, nullptr, &ArrayOfAnexo}, ON, "Anexo"},
    {"Ativo", nullptr, {W::Boolean}, O},
    {"CapacidadeMaxima", nullptr, {W::Decimal}, ON},
    {"Codigos", nullptr, {W::Array, nullptr, nullptr, &ArrayOfint}, ON, "int"},
    {"Datas", nullptr, {W::Array, nullptr, nullptr, &ArrayOfdateTime}, ON, "dateTime"},
    {"Documento", nullptr, {W::XmlDocument}, O},
    {"Eixos", nullptr, {W::SmallInt}, O},
    {"Extra", nullptr, {W::Variant}, ON},
    {"Extras", nullptr, {W::Array, nullptr, nullptr, &ArrayOfanyType}, ON, "anyType"},
    {"Flags", nullptr, {W::Array, nullptr, nullptr, &ArrayOfboolean}, ON, "boolean"},
    {"Lotacao", nullptr, {W::Byte}, O},
    {"Medidas", nullptr, {W::Array, nullptr, nullptr, &ArrayOfdouble}, ON, "double"},
    {"Peso", nullptr, {W::Double}, O},
    {"Placa", nullptr, {W::String}, soap::mfOptional | soap::mfUnqualified},
    {"Reboques", nullptr, {W::Array, nullptr, nullptr, &ArrayOfVeiculo}, ON, "Veiculo"},
    {"Renavams", nullptr, {W::Array, nullptr, nullptr, &ArrayOflong}, ON, "long"},
    {"Situacao", nullptr, {W::Enumeration, nullptr, &SituacaoVeiculo}, ON},
    {"Tabelas", nullptr, {W::Array, nullptr, nullptr, &ArrayOfdecimal}, ON, "decimal"},
};
// sizeof keeps the count, 19 now, in step with the table.
constinit const soap::ClassDesc Veiculo4{"Veiculo4",
                                         "Veiculo",
                                         NS_FROTA,
                                         nullptr,
                                         false,
                                         Veiculo4_Members,
                                         sizeof(Veiculo4_Members) / sizeof(Veiculo4_Members[0])};
constinit const soap::ClassDesc Veiculo2{"Veiculo2", "Veiculo", NS_FROTA, &Veiculo4, true};

// The load: two persons, a list of drivers, a decimal, a list of seals (texts) and of days.
constinit const soap::MemberDesc Carga2_Members[] = {
    {"Destinatario", nullptr, {W::Class, &Pessoa2}, ON},
    {"DiasRestricaoEntrega", nullptr, {W::Array, nullptr, nullptr, &ArrayOfDiaSemana}, ON, "DiaSemana"},
    {"Lacres", nullptr, {W::Array, nullptr, nullptr, &ArrayOfstring}, ON, "string"},
    {"Motoristas", nullptr, {W::Array, nullptr, nullptr, &ArrayOfMotorista}, ON, "Motorista"},
    {"NumeroCarga", nullptr, {W::String}, ON},
    {"PesoBruto", nullptr, {W::Decimal}, ON},
    {"ProtocoloCarga", nullptr, {W::Integer}, O},
    {"ProtocoloCotacao", nullptr, {W::Int64}, O},
    {"Remetente", nullptr, {W::Class, &Pessoa2}, ON},
    {"Veiculo", nullptr, {W::Class, &Veiculo4}, ON},
};
// Remetente and Destinatario use the same class side by side, which is no cycle: Populate drops a
// class from its path when the object is done, so both get filled.
constinit const soap::ClassDesc Carga2{"Carga2",
                                       "Carga",
                                       NS_CARGA,
                                       nullptr,
                                       false,
                                       Carga2_Members,
                                       sizeof(Carga2_Members) / sizeof(Carga2_Members[0])};
constinit const soap::ClassDesc Carga{"Carga", nullptr, NS_CARGA, &Carga2, true};

// Booking-like: required members in an order of their own, one nillable optional text.
constinit const soap::MemberDesc Reserva2_Members[] = {
    {"Numero", nullptr, {W::String}, soap::mfRequired},
    {"Data", nullptr, {W::DateTime}, soap::mfRequired},
    {"Cliente", nullptr, {W::Class, &Pessoa2}, soap::mfNillable},
    {"Agente", nullptr, {W::Class, &Pessoa2}, soap::mfRequired},
    {"Quantidade", nullptr, {W::Integer}, soap::mfRequired},
    {"Observacao", nullptr, {W::String}, ON},
    {"Cancelada", nullptr, {W::Boolean}, soap::mfNillable},
};
// mfNillable alone, on Cliente and Cancelada, is not the same as ON: without mfOptional the
// element has to be present, though it may be nil.
constinit const soap::ClassDesc Reserva2{"Reserva2",
                                         "Reserva",
                                         NS_CARGA,
                                         nullptr,
                                         false,
                                         Reserva2_Members,
                                         sizeof(Reserva2_Members) / sizeof(Reserva2_Members[0])};
constinit const soap::ClassDesc Reserva{"Reserva", nullptr, NS_CARGA, &Reserva2, true};

// A by-reference member (written under the global element `Veiculo`) and an unqualified text.
constinit const soap::MemberDesc Resposta2_Members[] = {
    {"Mensagem", nullptr, {W::String}, soap::mfOptional | soap::mfUnqualified},
    {"VeiculoRef", "Veiculo", {W::Class, &Veiculo4}, soap::mfByReference},
};
// VeiculoRef is the one member with a second string, since its element name differs from its
// member name. Its type is the type class Veiculo4, not the element class Veiculo2.
constinit const soap::ClassDesc Resposta2{"Resposta2", "Resposta",        NS_CARGA, nullptr,
                                          false,       Resposta2_Members, 2};
constinit const soap::ClassDesc Resposta{"Resposta", nullptr, NS_CARGA, &Resposta2, true};

// Unit lists only what these three arrays name; a new descriptor needs an entry of its own, even
// if another table already points to it.
constexpr const soap::ClassDesc* Classes[] = {
    &Anexo2,   &Anexo,    &Pessoa2, &Pessoa, &DadosBancarios2, &DadosBancarios, &Motorista3, &Motorista2,
    &Veiculo4, &Veiculo2, &Carga2,  &Carga,  &Reserva2,        &Reserva,        &Resposta2,  &Resposta,
};
constexpr const soap::ArrayDesc* Arrays[] = {
    &ArrayOfAnexo,   &ArrayOfint,     &ArrayOfstring,   &ArrayOfVeiculo, &ArrayOfDiaSemana, &ArrayOfMotorista,
    &ArrayOfdecimal, &ArrayOfanyType, &ArrayOfdateTime, &ArrayOflong,    &ArrayOfboolean,   &ArrayOfdouble,
};
constexpr const soap::EnumDesc* Enums[] = {&TipoPessoa, &TipoConta, &DiaSemana, &SituacaoVeiculo};

// std::size takes the counts from the lists, so adding an entry needs no change here. The lists
// must stay above this line, as nothing declares them earlier.
constinit const soap::UnitDesc Unit{"Exemplo",         Classes, std::size(Classes), Arrays,
                                    std::size(Arrays), Enums,   std::size(Enums)};

}  // namespace exemplo
