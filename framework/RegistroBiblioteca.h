// What the library's entry points need from subsystems built after the framework: the order list
// form and the certificate and transit-guide layouts. Those subsystems fill this registry while the
// library loads (a static registrar in their own code, linked whole into the shared library); the
// entry points look things up here at call time and never include the later subsystems.
//
//   // orders/U_DigitacaoPedido.cpp
//   static TRegistroFormulario registro("TF_DigitacaoPedido",
//       [](TComponent* Owner) -> TForm* { return New<TF_DigitacaoPedido>(Owner); },
//       [](TForm* f) { F_DigitacaoPedido = static_cast<TF_DigitacaoPedido*>(f); });
//
//   // printing/U_Ostrevo.cpp
//   static TRegistroImpressao registro("impressao_guia_transito_ostrevo", impressao_guia_transito_ostrevo);
//
// A lookup of something that is not registered raises an Exception naming it.
#pragma once

#include <functional>

#include "rtl/SysUtils.h"

class TComponent;
class TForm;

// ---- forms -------------------------------------------------------------------------------------

// Creates the form owned by Owner (the application object when opened by an entry point).
using TCriaFormulario = std::function<TForm*(TComponent* Owner)>;
// Stores the form in the unit's global reference, or clears it (nullptr) before it is freed.
using TPublicaFormulario = std::function<void(TForm* Form)>;

struct TClasseFormulario {
    String Nome;  // the form's class name, e.g. "TF_DigitacaoPedido"
    TCriaFormulario Cria;
    TPublicaFormulario Publica;  // may be empty: the unit keeps no global reference
};

// Registering a class name again replaces the earlier entry.
void RegistraFormulario(TClasseFormulario Classe);
// The registered class, or nullptr.
const TClasseFormulario* ProcuraFormulario(const String& Nome);
// The registered class; raises "Formulário <Nome> não disponível nesta biblioteca." when missing.
const TClasseFormulario& ClasseFormulario(const String& Nome);

// ---- print layouts -----------------------------------------------------------------------------

// A layout routine receives the address of the host's variable that holds its certificate form,
// unchanged (the host's by-reference argument), and reads the form through it at every access.
using TRotinaImpressao = std::function<void(TObject** Formulario)>;

void RegistraImpressao(const String& Nome, TRotinaImpressao Rotina);
// The registered routine, or nullptr.
const TRotinaImpressao* ProcuraImpressao(const String& Nome);
// Runs the routine registered under Nome with Formulario unchanged; raises
// "Rotina de impressão <Nome> não disponível nesta biblioteca." when it is missing. Whatever the
// routine raises passes through unchanged.
void ExecutaImpressao(const String& Nome, TObject** Formulario);

// ---- the application's error handler ---------------------------------------------------------

// The error form's translating handler, installed by DBSync as the application's OnException.
using TManipuladorErros = std::function<void(TObject* Sender, Exception& E)>;
void RegistraManipuladorErros(TManipuladorErros Manipulador);
// The registered handler, or nullptr.
const TManipuladorErros* ProcuraManipuladorErros();

// Registrars for static objects in the later subsystems' units.
struct TRegistroFormulario {
    TRegistroFormulario(const String& Nome, TCriaFormulario Cria, TPublicaFormulario Publica = {}) {
        RegistraFormulario({Nome, std::move(Cria), std::move(Publica)});
    }
};
struct TRegistroImpressao {
    TRegistroImpressao(const String& Nome, TRotinaImpressao Rotina) { RegistraImpressao(Nome, std::move(Rotina)); }
};
