#include "framework/Traducao.h"

#include "framework/U_DataModule_Library.h"

TsiLang* CriaTraducao(TComponent* Form, const char* Nome) {
    auto* lang = New<TsiLang>(Form);
    lang->SetName(Nome);
    return lang;
}

void AdicionaTextos(TsiLang* Lang, std::initializer_list<TTextoTraduzido> Textos) {
    for (const TTextoTraduzido& t : Textos) Lang->AddString(t.Chave, {t.Pt, t.Es, t.En});
}

void AdicionaLegendas(TsiLang* Lang, std::initializer_list<TTextoTraduzido> Legendas) {
    for (const TTextoTraduzido& t : Legendas) Lang->AddCaption(t.Chave, {t.Pt, t.Es, t.En});
}

void LigaAoDespachante(TsiLang* Lang) {
    if (DataModule_Library != nullptr && DataModule_Library->siLangDispatcher_Main != nullptr)
        Lang->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
}

String TextoTraduzido(const TsiLang* Lang, const char* Chave) {
    return Lang->GetText(Chave);
}
