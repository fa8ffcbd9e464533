// TF_Global_Form5: the bare window that the single form and, through it, most dialogs of the system
// start from: a fixed single border, centred, with an empty toolbar strip at the top.
#pragma once

#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"

class TF_Global_Form5 : public TForm {
    TORVA_CLASS(TF_Global_Form5, TForm)
  public:
    explicit TF_Global_Form5(TComponent* AOwner);

    TPanel* Panel_ToolBar = nullptr;
    TBevel* Bevel_Panel = nullptr;
    TPanel* Panel_TopToolBar = nullptr;
    TToolBar* ToolBar1 = nullptr;
};
