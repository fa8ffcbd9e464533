#include "framework/C_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Global_Form5");
    SetCaption("<Inserir um Título>");
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);

    Panel_ToolBar = New<TPanel>(this);
    Panel_ToolBar->SetName("Panel_ToolBar");
    Panel_ToolBar->SetParent(this);
    Panel_ToolBar->SetAlign(alTop);
    Panel_ToolBar->SetCaption("");

    Bevel_Panel = New<TBevel>(this);
    Bevel_Panel->SetName("Bevel_Panel");
    Bevel_Panel->SetParent(Panel_ToolBar);
    Bevel_Panel->SetAlign(alTop);

    Panel_TopToolBar = New<TPanel>(this);
    Panel_TopToolBar->SetName("Panel_TopToolBar");
    Panel_TopToolBar->SetParent(Panel_ToolBar);
    Panel_TopToolBar->SetAlign(alClient);
    Panel_TopToolBar->SetCaption("");

    ToolBar1 = New<TToolBar>(this);
    ToolBar1->SetName("ToolBar1");
    ToolBar1->SetParent(Panel_TopToolBar);
    ToolBar1->SetAlign(alClient);
}
