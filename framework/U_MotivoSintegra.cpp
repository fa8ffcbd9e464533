/*
 * Puts a memo and a cancel button on the inherited form and reuses its exit button as the confirm
 * button. A click on confirm raises `ok` and hands over to the base handler; FormCloseQuery then
 * vetoes the close if the memo is empty. Cancelling closes with `ok` still false.
 */
#include "framework/U_MotivoSintegra.h"

#include "framework/Traducao.h"
#include "ui/Dialogs.h"

TComponentRef<TF_MotivoSintegra> F_MotivoSintegra;

TF_MotivoSintegra::TF_MotivoSintegra(TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetName("F_MotivoSintegra");
    SetCaption("Motivo para Liberação do Pedido");

    Memo1 = NewControl<TMemo>(this, this, "Memo1", {.Align = alClient});
    Memo1->Lines()->Clear();

    B_Sair->SetCaption("&Ok");
    B_Sair->SetHint("Ok e Fechar a tela");

    SpeedButton1 = NewControl<TSpeedButton>(this, ToolBar1, "SpeedButton1",
                                            {.Caption = "&Cancelar", .Hint = "Cancelar"});
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };

    AdicionaTextos(siLang_F_Single_Form5,
                   {{"IDS_0", "Informe um Motivo!", "¡Informe un motivo!", "Enter a reason!"}});
    AdicionaLegendas(siLang_F_Single_Form5,
                     {{"F_MotivoSintegra", "Motivo para Liberação do Pedido",
                       "Motivo para Liberación del Pedido", "Reason for Releasing the Order"},
                      {"B_Sair", "&Ok", "&Ok", "&Ok"},
                      {"SpeedButton1", "&Cancelar", "&Cancelar", "&Cancel"}});

    OnCloseQuery = [this](TObject* s, bool& pode) { FormCloseQuery(s, pode); };
}

void TF_MotivoSintegra::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Reset on each show, so a dialog shown again does not keep the true of an earlier
    // confirmation.
    ok = false;
}

void TF_MotivoSintegra::B_SairClick(TObject* Sender) {
    // Set before the base handler runs, because FormCloseQuery reads it when that handler leads to
    // a close.
    ok = true;
    TF_Single_Form5::B_SairClick(Sender);
}

void TF_MotivoSintegra::SpeedButton1Click(TObject*) {
    Close();
}

void TF_MotivoSintegra::FormCloseQuery(TObject*, bool& CanClose) {
    if (ok && Memo1->Lines()->Text().empty()) {
        MessageDlg(TextoTraduzido(siLang_F_Single_Form5, "IDS_0"), mtWarning, {mbOK}, 0);
        // Back to false, or a later cancel with the memo still empty would be refused too.
        ok = false;
        CanClose = false;
    }
}
