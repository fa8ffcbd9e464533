// A small hand-written contract unit for the SOAP run-time tests: every type word and flag word,
// an element class named apart from its XML type (`Veiculo2` of `Veiculo4`), a class that extends
// another (`Motorista3` extends `Pessoa2`), a cycle (`Pessoa2` <-> `DadosBancarios2`, `Veiculo4`
// holds a list of `Veiculo4`), a booking-like type with required members in an order of its own,
// a by-reference member and a value name outside ASCII (`Poupança`).
#pragma once

#include "soap/Descriptors.h"

namespace exemplo {

extern const soap::EnumDesc TipoPessoa, TipoConta, DiaSemana, SituacaoVeiculo;
extern const soap::ArrayDesc ArrayOfAnexo, ArrayOfint, ArrayOfstring, ArrayOfVeiculo, ArrayOfDiaSemana,
    ArrayOfMotorista, ArrayOfdecimal, ArrayOfanyType, ArrayOfdateTime, ArrayOflong, ArrayOfboolean,
    ArrayOfdouble;
extern const soap::ClassDesc Anexo2, Anexo, Pessoa2, Pessoa, DadosBancarios2, DadosBancarios, Motorista3,
    Motorista2, Veiculo4, Veiculo2, Carga2, Carga, Reserva2, Reserva, Resposta2, Resposta;

extern const soap::UnitDesc Unit;  // "Exemplo"

}  // namespace exemplo
