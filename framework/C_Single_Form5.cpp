#include "framework/C_Single_Form5.h"

#include "framework/C_Componentes.h"
#include "framework/Traducao.h"

TF_Single_Form5::TF_Single_Form5(TComponent* AOwner) : TF_Global_Form5(AOwner) {
    SetName("F_Single_Form5");
    SetBorderStyle(bsSizeable);
    SetKeyPreview(true);

    B_Sair = CriaBotao(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };

    PopupMenu3 = NewNamed<TPopupMenu>(this, "PopupMenu3");
    Sair1 = CriaItemMenu(this, PopupMenu3, "Sair1", "&Sair", ShortCut(VK_ESCAPE, {}));
    Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
    Sair1->SetActionControl(B_Sair);
    SetPopupMenu(PopupMenu3);

    siLang_F_Single_Form5 = CriaTraducao(this, "siLang_F_Single_Form5");
    AdicionaLegendas(siLang_F_Single_Form5,
                     {{"B_Sair", "&Sair", "&Salir", "E&xit"}, {"Sair1", "&Sair", "&Salir", "E&xit"}});

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnKeyPress = [this](TObject* s, TKeyChar& k) { FormKeyPress(s, k); };
}

void TF_Single_Form5::DoCreate() {
    LigaAoDespachante(siLang_F_Single_Form5);
    TF_Global_Form5::DoCreate();
}

void TF_Single_Form5::FormCreate(TObject*) {
    Application->ProcessMessages();
}

void TF_Single_Form5::FormShow(TObject*) {}

void TF_Single_Form5::FormDestroy(TObject*) {}

void TF_Single_Form5::FormKeyPress(TObject*, TKeyChar& Key) {
    EnterComoTab(this, Key, MemoOuGradeCx);
}

void TF_Single_Form5::B_SairClick(TObject*) {
    Close();
}

void TF_Single_Form5::Sair1Click(TObject*) {
    B_Sair->Click();
}
