// The order list's hand-off to the taxpayer-registry consultation (the registry form of services,
// TF_SEFAZ): what the list asks of it and how the list creates it.
#pragma once

#include <functional>

#include "framework/Dados.h"
#include "rtl/SysUtils.h"

class TComponent;

// What the list asks of the registry form: ConsultaCNPJ (0 enabled, 1 not enabled, -1 no usable
// answer) and, after it, the answer's XML and its status code (cStat; empty when nothing answered).
class IConsultaCadastroSefaz {
  public:
    virtual ~IConsultaCadastroSefaz() = default;
    virtual int ConsultaCNPJ(dados::Chave CodigoEmpresa, const String& CNPJ, const String& UF) = 0;
    virtual String XMLCadastroXML() const = 0;
    virtual String SituacaoRetorno() const = 0;
};
// Creates the registry form owned by AOwner (the list frees it with itself).
struct TConsultaSefazCriada {
    TComponent* Componente = nullptr;
    IConsultaCadastroSefaz* Consulta = nullptr;
};
using TCriaConsultaSefaz = std::function<TConsultaSefazCriada(TComponent* AOwner)>;

// Puts Cria in place (the registry form's unit for the list, U_SEFAZ_Lista, when the library loads;
// empty: none) and gives back the factory it replaces.
TCriaConsultaSefaz RegistraConsultaSefaz(TCriaConsultaSefaz Cria);
// The factory in place, empty while none is: every consultation then counts as failed.
const TCriaConsultaSefaz& ConsultaSefazRegistrada();
