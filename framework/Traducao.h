// Translated texts of the framework's forms. Each form keeps its texts in its own translation
// component (numbered strings "IDS_n" and component captions, in Portuguese, Spanish and English),
// bound to the shared language dispatcher of the data module once the form is complete, so that a
// language switch re-captions it.
#pragma once

#include <initializer_list>

#include "lang/siLang.h"

// One text in the three languages: Chave is the string id ("IDS_0") or the component's name.
struct TTextoTraduzido {
    const char* Chave;
    const char* Pt;
    const char* Es;
    const char* En;
};

// A translation component named Nome, owned by Form (which it translates).
TsiLang* CriaTraducao(TComponent* Form, const char* Nome);
// Numbered strings, read with TextoTraduzido.
void AdicionaTextos(TsiLang* Lang, std::initializer_list<TTextoTraduzido> Textos);
// Captions of the form's components (the form itself by its own name).
void AdicionaLegendas(TsiLang* Lang, std::initializer_list<TTextoTraduzido> Legendas);
// Binds the component to the data module's language dispatcher when the module exists (the active
// language is applied at once); without the module the design texts stay.
void LigaAoDespachante(TsiLang* Lang);
// The string in the active language ("" for an unknown id).
String TextoTraduzido(const TsiLang* Lang, const char* Chave);

// The text in the language the forms speak now (the data module's dispatcher; Portuguese without it).
String NoIdioma(const String& Pt, const String& Es, const String& En);
// A file that could not be written: "Erro ao Gerar Arquivo! ..." in the active language.
String ErroAoGerarArquivo();
// What a user is told of an export that wrote nothing: for rows past a sheet's limit, the limit and
// (for .xls) the .xlsx way out; for a file the system could not write, that cause; for any other
// failure ErroAoGerarArquivo.
String FalhaNaExportacao(const Exception& Erro);
// A print the print service did not take, on that printer ("" when none is known): the service
// refused the job, or (SemServico) none is set up or it could not be started.
String FalhaNaImpressao(const String& Impressora, bool SemServico);
