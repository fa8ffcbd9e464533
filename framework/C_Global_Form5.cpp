#include "framework/C_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Global_Form5");
    SetCaption("<Inserir um Título>");
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);

    Panel_ToolBar = NewControl<TPanel>(this, this, "Panel_ToolBar", {.Caption = "", .Align = alTop});
    Bevel_Panel = NewControl<TBevel>(this, Panel_ToolBar, "Bevel_Panel", {.Align = alTop});
    Panel_TopToolBar =
        NewControl<TPanel>(this, Panel_ToolBar, "Panel_TopToolBar", {.Caption = "", .Align = alClient});
    ToolBar1 = NewControl<TToolBar>(this, Panel_TopToolBar, "ToolBar1", {.Align = alClient});
}
