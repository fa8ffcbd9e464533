#include "framework/C_Componentes.h"

#include "ui/Graphics.h"

void HabilitaCampo(TControl* Campo, bool Habilita) {
    Campo->SetEnabled(Habilita);
    Campo->SetColor(Habilita ? clWindow : clMenu);
}

TSpeedButton* CriaBotao(TComponent* Owner, TWinControl* Parent, const char* Nome, const char* Legenda,
                        const char* Dica) {
    return NewControl<TSpeedButton>(Owner, Parent, Nome, {.Caption = Legenda, .Hint = Dica});
}

TMenuItem* CriaItemMenu(TComponent* Owner, TMenu* Menu, const char* Nome, const char* Legenda,
                        TShortCut Atalho) {
    auto* i = NewNamed<TMenuItem>(Owner, Nome);
    i->SetCaption(Legenda);
    i->SetShortCut(Atalho);
    Menu->Items()->Add(i);
    return i;
}
