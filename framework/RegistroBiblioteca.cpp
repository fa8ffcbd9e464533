#include "framework/RegistroBiblioteca.h"

#include <map>

namespace {

// Function-local statics: registrars run during static initialisation, in any order.
std::map<String, TClasseFormulario>& Formularios() {
    static std::map<String, TClasseFormulario> m;
    return m;
}

std::map<String, TRotinaImpressao>& Impressoes() {
    static std::map<String, TRotinaImpressao> m;
    return m;
}

TManipuladorErros& Manipulador() {
    static TManipuladorErros m;
    return m;
}

}  // namespace

void RegistraFormulario(TClasseFormulario Classe) {
    String nome = Classe.Nome;
    Formularios()[nome] = std::move(Classe);
}

const TClasseFormulario* ProcuraFormulario(const String& Nome) {
    auto it = Formularios().find(Nome);
    return it == Formularios().end() || !it->second.Cria ? nullptr : &it->second;
}

const TClasseFormulario& ClasseFormulario(const String& Nome) {
    const TClasseFormulario* c = ProcuraFormulario(Nome);
    if (c == nullptr) throw Exception("Formulário " + Nome + " não disponível nesta biblioteca.");
    return *c;
}

void RegistraImpressao(const String& Nome, TRotinaImpressao Rotina) { Impressoes()[Nome] = std::move(Rotina); }

const TRotinaImpressao* ProcuraImpressao(const String& Nome) {
    auto it = Impressoes().find(Nome);
    return it == Impressoes().end() || !it->second ? nullptr : &it->second;
}

void ExecutaImpressao(const String& Nome, TObject** Formulario) {
    const TRotinaImpressao* r = ProcuraImpressao(Nome);
    if (r == nullptr) throw Exception("Rotina de impressão " + Nome + " não disponível nesta biblioteca.");
    (*r)(Formulario);
}

void RegistraManipuladorErros(TManipuladorErros M) { Manipulador() = std::move(M); }

const TManipuladorErros* ProcuraManipuladorErros() { return Manipulador() ? &Manipulador() : nullptr; }
