// Building the forms: components named and placed in one call, the tool-bar speed buttons and the
// popup-menu items they share, and a data field's enabling.
#pragma once

#include "ui/Buttons.h"
#include "ui/Controls.h"
#include "ui/Menus.h"

class TDataSource;

// A component of class T owned by Owner and named Nome, on Parent and with Legenda as its caption when
// they are given.
template <class T>
T* Cria(TComponent* Owner, TWinControl* Parent, const char* Nome, const char* Legenda = nullptr) {
    auto* c = New<T>(Owner);
    c->SetName(Nome);
    if (Parent != nullptr) c->SetParent(Parent);
    if (Legenda != nullptr) c->SetCaption(Legenda);
    return c;
}
// A data-aware control made as Cria makes it, bound to Campo of Fonte.
template <class T>
T* CriaDB(TComponent* Owner, TWinControl* Parent, const char* Nome, TDataSource* Fonte, const char* Campo) {
    auto* c = Cria<T>(Owner, Parent, Nome);
    c->SetDataSource(Fonte);
    c->SetDataField(Campo);
    return c;
}

// Enables or disables a data field and paints it: window colour when enabled, menu colour otherwise.
void HabilitaCampo(TControl* Campo, bool Habilita);

// An edit of a code (a customer, an agent, a product): it takes digits only, so that blanks around a
// pasted code, signs, letters and exponents are never part of it, and at most Digitos of them (the
// most its column holds; 0 keeps the length the edit has), so that what the edit shows is the code
// the form looks up and a code no row can have is one that finds nothing.
void CampoDeCodigo(TWinControl* Campo, int Digitos);

// A speed button owned by Owner on Parent, with its caption and a hint that shows.
TSpeedButton* CriaBotao(TComponent* Owner, TWinControl* Parent, const char* Nome, const char* Legenda,
                        const char* Dica);
// A menu item owned by Owner, added at the end of Menu, with its caption and shortcut (0: none).
TMenuItem* CriaItemMenu(TComponent* Owner, TMenu* Menu, const char* Nome, const char* Legenda,
                        TShortCut Atalho);
