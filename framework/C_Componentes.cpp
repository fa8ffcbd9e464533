#include "framework/C_Componentes.h"

TSpeedButton* CriaBotao(TComponent* Owner, TWinControl* Parent, const char* Nome, const char* Legenda,
                        const char* Dica) {
    auto* b = New<TSpeedButton>(Owner);
    b->SetName(Nome);
    b->SetParent(Parent);
    b->SetCaption(Legenda);
    b->SetHint(Dica);
    b->SetShowHint(true);
    return b;
}

TMenuItem* CriaItemMenu(TComponent* Owner, TMenu* Menu, const char* Nome, const char* Legenda,
                        TShortCut Atalho) {
    auto* i = New<TMenuItem>(Owner);
    i->SetName(Nome);
    i->SetCaption(Legenda);
    i->SetShortCut(Atalho);
    Menu->Items()->Add(i);
    return i;
}
