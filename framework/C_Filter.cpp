#include "framework/C_Filter.h"

#include "framework/Traducao.h"

TFilter::TFilter(TComponent* AOwner) : TForm(AOwner) {
    SetName("Filter");
    SetCaption("Filter");
    SetBorderStyle(bsSingle);
    SetKeyPreview(true);
    SetPosition(poScreenCenter);

    Panel_ToolBar = NewControl<TPanel>(this, this, "Panel_ToolBar", {.Caption = "", .Align = alTop});
    ToolBar1 = NewControl<TToolBar>(this, Panel_ToolBar, "ToolBar1", {.Align = alClient});
    B_OK = NewControl<TSpeedButton>(this, ToolBar1, "B_OK", {.Caption = "&OK"});
    B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
    B_Cancela = NewControl<TSpeedButton>(this, ToolBar1, "B_Cancela", {.Caption = "&Cancela"});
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
