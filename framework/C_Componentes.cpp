#include "framework/C_Componentes.h"

#include "rtl/Windows.h"
#include "ui/Graphics.h"
#include "ui/StdCtrls.h"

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

void CampoDeCodigo(TWinControl* Campo, int Digitos) {
    if (auto* edit = dynamic_cast<TCustomEdit*>(Campo); edit != nullptr && Digitos > 0)
        edit->SetMaxLength(Digitos);
    TKeyPressEvent anterior = Campo->OnKeyPress;
    Campo->OnKeyPress = [anterior](TObject* Sender, TKeyChar& Key) {
        if (anterior) anterior(Sender, Key);
        // control keys (Backspace, Enter, Esc, the clipboard's) pass; any other key but a digit is no
        // part of a code, and a digit past the code's size none either: refused with a beep, so that
        // the user hears that the field holds other than what was typed
        if (Key < 32) return;
        const auto* edit = dynamic_cast<TCustomEdit*>(Sender);
        const bool cheio = edit != nullptr && edit->MaxLength() > 0 && edit->SelLength() == 0 &&
                           Length(edit->Text()) >= edit->MaxLength();
        if (Key < '0' || Key > '9' || cheio) {
            Key = 0;
            Beep();
        }
    };
}
