// TF_Single_Form5: a plain window with a toolbar and a leave button, the base of most dialogs of the
// order module and of several framework forms. Enter moves on to the next control (except in a data
// grid, where it moves to the next column, and in memos and grid-pack grids, which keep it); Esc
// leaves through the form's popup menu.
//
// Handlers are virtual: a descendant overrides the ones it extends and calls the base's as the
// inherited step (TF_Single_Form5::FormShow(Sender)).
//
// Translations: the base's translation component siLang_F_Single_Form5 carries the captions of
// B_Sair and Sair1 in the three languages. A descendant adds its own texts to that same component
// (AdicionaTextos / AdicionaLegendas of framework/Traducao.h, in its constructor); one that gives an
// inherited control another caption (B_Sair as "&Ok") replaces that control's entry there too, or a
// language switch would bring the base's caption back. The component is bound to the language
// dispatcher once the whole form exists.
#pragma once

#include "framework/C_Global_Form5.h"
#include "framework/C_TeclaEnter.h"
#include "lang/siLang.h"
#include "ui/Buttons.h"
#include "ui/Menus.h"

class TF_Single_Form5 : public TF_Global_Form5 {
    TORVA_CLASS(TF_Single_Form5, TF_Global_Form5)
  public:
    explicit TF_Single_Form5(TComponent* AOwner);

    TSpeedButton* B_Sair = nullptr;
    TPopupMenu* PopupMenu3 = nullptr;
    TMenuItem* Sair1 = nullptr;
    TsiLang* siLang_F_Single_Form5 = nullptr;  // descendants add their texts to it

    virtual void FormCreate(TObject* Sender);
    virtual void FormShow(TObject* Sender);
    virtual void FormDestroy(TObject* Sender);
    virtual void FormKeyPress(TObject* Sender, TKeyChar& Key);
    virtual void B_SairClick(TObject* Sender);
    virtual void Sair1Click(TObject* Sender);

  protected:
    // Binds the translations once the whole form (descendants included) exists, then runs OnCreate.
    void DoCreate() override;
};
