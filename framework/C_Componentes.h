// Building the framework's forms: the tool-bar speed buttons and the popup-menu items they share.
#pragma once

#include "ui/Buttons.h"
#include "ui/Menus.h"

// A speed button owned by Owner on Parent, with its caption and a hint that shows.
TSpeedButton* CriaBotao(TComponent* Owner, TWinControl* Parent, const char* Nome, const char* Legenda,
                        const char* Dica);
// A menu item owned by Owner, added at the end of Menu, with its caption and shortcut (0: none).
TMenuItem* CriaItemMenu(TComponent* Owner, TMenu* Menu, const char* Nome, const char* Legenda,
                        TShortCut Atalho);
