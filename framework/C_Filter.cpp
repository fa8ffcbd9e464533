#include "framework/C_Filter.h"

#include "framework/Traducao.h"

TFilter::TFilter(TComponent* AOwner) : TForm(AOwner) {
    SetName("Filter");
    SetCaption("Filter");
    SetBorderStyle(bsSingle);
    SetKeyPreview(true);
    SetPosition(poScreenCenter);

    Panel_ToolBar = New<TPanel>(this);
    Panel_ToolBar->SetName("Panel_ToolBar");
    Panel_ToolBar->SetParent(this);
    Panel_ToolBar->SetAlign(alTop);
    Panel_ToolBar->SetCaption("");

    ToolBar1 = New<TToolBar>(this);
    ToolBar1->SetName("ToolBar1");
    ToolBar1->SetParent(Panel_ToolBar);
    ToolBar1->SetAlign(alClient);

    B_OK = New<TSpeedButton>(this);
    B_OK->SetName("B_OK");
    B_OK->SetParent(ToolBar1);
    B_OK->SetCaption("&OK");
    B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };

    B_Cancela = New<TSpeedButton>(this);
    B_Cancela->SetName("B_Cancela");
    B_Cancela->SetParent(ToolBar1);
    B_Cancela->SetCaption("&Cancela");
    B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };

    siLang_Filter = CriaTraducao(this, "siLang_Filter");
    AdicionaLegendas(siLang_Filter,
                     {{"B_OK", "&OK", "&OK", "&OK"}, {"B_Cancela", "&Cancela", "&Cancela", "&Cancel"}});

    OnKeyPress = [this](TObject* s, TKeyChar& k) { FormKeyPress(s, k); };
}

void TFilter::DoCreate() {
    LigaAoDespachante(siLang_Filter);
    TForm::DoCreate();
}

void TFilter::B_OKClick(TObject*) {
    Close();
}

void TFilter::B_CancelaClick(TObject*) {
    Close();
}

void TFilter::FormKeyPress(TObject*, TKeyChar& Key) {
    EnterComoTab(this, Key, SomenteMemo);
}
