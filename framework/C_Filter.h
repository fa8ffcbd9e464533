// TFilter: the OK/Cancel dialog base. Both buttons close the form; descendants record which one was
// pressed. Enter moves on to the next control except in data grids (next column) and memos.
// Translations live in siLang_Filter (see C_Single_Form5.h for how descendants add to it).
#pragma once

#include "framework/C_TeclaEnter.h"
#include "lang/siLang.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"

class TFilter : public TForm {
    TORVA_CLASS(TFilter, TForm)
  public:
    explicit TFilter(TComponent* AOwner);

    TPanel* Panel_ToolBar = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TSpeedButton* B_OK = nullptr;
    TSpeedButton* B_Cancela = nullptr;
    TsiLang* siLang_Filter = nullptr;  // descendants add their texts to it

    virtual void B_OKClick(TObject* Sender);
    virtual void B_CancelaClick(TObject* Sender);
    virtual void FormKeyPress(TObject* Sender, TKeyChar& Key);

  protected:
    // Binds the translations once the whole form (descendants included) exists, then runs OnCreate.
    void DoCreate() override;
};
