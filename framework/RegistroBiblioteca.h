// What the library's entry points and base forms need from subsystems built after the framework: the
// order list form, the certificate and transit-guide layouts, the framework's own dialogs reached by
// the base forms (the filter dialog, the listing report). Those subsystems fill one registry per kind
// of entry, TRegistro<T>, while the library loads (a static registrar in their own code, linked whole
// into the shared library); the entry points look things up at call time and never include the later
// subsystems. A new kind of entry is a new T, not a new pair of routines.
//
//   // orders/lista/U_DigitacaoPedido.cpp
//   TComponentRef<TF_DigitacaoPedido> F_DigitacaoPedido;  // the unit's global reference
//   static TRegistroFormulario<TF_DigitacaoPedido> registro(F_DigitacaoPedido);
//
//   // printing/U_MultiPagina_OstrevoBrisova.cpp
//   static TRegistroImpressao registro("impressao_guia_transito_ostrevo", impressao_guia_transito_ostrevo);
//
//   // framework/U_FiltroGlobal2.cpp
//   static TRegistroDe<TCriaFiltroGlobal2> registro("TF_FiltroGlobal2", CriaFiltro);
//
// A lookup of something that is not registered raises an Exception naming it.
#pragma once

#include <functional>
#include <map>

#include "rtl/SysUtils.h"
#include "ui/Forms.h"

// ---- the registry ------------------------------------------------------------------------------

// The entries of one kind, by name. T is tested for emptiness (a std::function, or a struct with an
// explicit operator bool): registering an empty value removes the name. Registering a name again
// replaces the entry.
template <class T>
class TRegistro {
  public:
    static void Registra(const String& Nome, T Valor) {
        if (static_cast<bool>(Valor))
            Entradas()[Nome] = std::move(Valor);
        else
            Entradas().erase(Nome);
    }
    // The entry, or nullptr.
    static const T* Procura(const String& Nome) {
        auto it = Entradas().find(Nome);
        return it == Entradas().end() ? nullptr : &it->second;
    }
    // The entry; raises "<Tipo> <Nome> não disponível nesta biblioteca." when it is missing.
    static const T& Obtem(const String& Nome, const char* Tipo) {
        const T* e = Procura(Nome);
        if (e == nullptr) throw Exception(String(Tipo) + " " + Nome + " não disponível nesta biblioteca.");
        return *e;
    }

  private:
    // A function-local static: registrars run during static initialisation, in any order.
    static std::map<String, T>& Entradas() {
        static std::map<String, T> m;
        return m;
    }
};

// The registrar of one entry, for a static object in the registering unit.
template <class T>
struct TRegistroDe {
    TRegistroDe(const String& Nome, T Valor) { TRegistro<T>::Registra(Nome, std::move(Valor)); }
};

// ---- forms -------------------------------------------------------------------------------------

// Creates the form owned by Owner (the application object when opened by an entry point).
using TCriaFormulario = std::function<TForm*(TComponent* Owner)>;
// Stores the form in the unit's global reference (a TComponentRef, so that it clears itself when the
// form goes, whoever frees it); the entry points also clear it (nullptr) before they free the form.
using TPublicaFormulario = std::function<void(TForm* Form)>;

struct TClasseFormulario {
    String Nome;  // the form's class name, e.g. "TF_DigitacaoPedido"
    TCriaFormulario Cria;
    TPublicaFormulario Publica;  // may be empty: the unit keeps no global reference
    explicit operator bool() const { return static_cast<bool>(Cria); }
};

inline void RegistraFormulario(TClasseFormulario Classe) {
    const String nome = Classe.Nome;
    TRegistro<TClasseFormulario>::Registra(nome, std::move(Classe));
}
// The registered class, or nullptr.
inline const TClasseFormulario* ProcuraFormulario(const String& Nome) {
    return TRegistro<TClasseFormulario>::Procura(Nome);
}
// The registered class; raises "Formulário <Nome> não disponível nesta biblioteca." when missing.
inline const TClasseFormulario& ClasseFormulario(const String& Nome) {
    return TRegistro<TClasseFormulario>::Obtem(Nome, "Formulário");
}

// The registrar of the form class T, under its class name: created with New<T>(Owner) and published
// in the unit's global reference, when it has one.
template <class T>
struct TRegistroFormulario {
    TRegistroFormulario() { RegistraFormulario({T::StaticClassInfo()->Name, Cria, {}}); }
    explicit TRegistroFormulario(TComponentRef<T>& Global) {
        RegistraFormulario(
            {T::StaticClassInfo()->Name, Cria, [&Global](TForm* f) { Global = static_cast<T*>(f); }});
    }

  private:
    static TForm* Cria(TComponent* Owner) { return New<T>(Owner); }
};

// ---- print layouts -----------------------------------------------------------------------------

// A layout routine receives the address of the host's variable that holds its certificate form,
// unchanged (the host's by-reference argument), and reads the form through it at every access.
using TRotinaImpressao = std::function<void(TObject** Formulario)>;

inline void RegistraImpressao(const String& Nome, TRotinaImpressao Rotina) {
    TRegistro<TRotinaImpressao>::Registra(Nome, std::move(Rotina));
}
// The registered routine, or nullptr.
inline const TRotinaImpressao* ProcuraImpressao(const String& Nome) {
    return TRegistro<TRotinaImpressao>::Procura(Nome);
}
// Runs the routine registered under Nome with Formulario unchanged; raises
// "Rotina de impressão <Nome> não disponível nesta biblioteca." when it is missing. Whatever the
// routine raises passes through unchanged.
inline void ExecutaImpressao(const String& Nome, TObject** Formulario) {
    TRegistro<TRotinaImpressao>::Obtem(Nome, "Rotina de impressão")(Formulario);
}
using TRegistroImpressao = TRegistroDe<TRotinaImpressao>;

// ---- the application's error handler ---------------------------------------------------------

// The error form's translating handler, installed by DBSync as the application's OnException. One
// entry, under the error form's class name.
using TManipuladorErros = std::function<void(TObject* Sender, Exception& E)>;
inline void RegistraManipuladorErros(TManipuladorErros Manipulador) {
    TRegistro<TManipuladorErros>::Registra("TF_Erro", std::move(Manipulador));
}
// The registered handler, or nullptr.
inline const TManipuladorErros* ProcuraManipuladorErros() {
    return TRegistro<TManipuladorErros>::Procura("TF_Erro");
}

// ---- contract units ----------------------------------------------------------------------------

// A SOAP contract unit: its registration routine, the withdrawal of its registrations and its
// closing routine. The library's load sequence runs the units' registration routines in its own
// order, once, while the library is loaded; its teardown, when the library image goes, withdraws
// each unit's registrations and runs its closing routine, the last unit first.
struct TUnidadeContrato {
    std::function<void()> Registra;
    std::function<void()> Retira;
    std::function<void()> Encerra;
    explicit operator bool() const { return static_cast<bool>(Registra); }
};
using TRegistroContrato = TRegistroDe<TUnidadeContrato>;
inline const TUnidadeContrato* ProcuraContrato(const String& Nome) {
    return TRegistro<TUnidadeContrato>::Procura(Nome);
}
