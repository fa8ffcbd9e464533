// TF_DigitacaoPedidoSelecionaRomaneio: choosing an open load list by its number ("Selecione o
// Romaneio"), for the load-list assembly whose user answered No to a new list. The number is typed in
// NumEdit1 or looked up (SpeedButton1); "&Ok" (or Enter) checks it and hands it to the assembly form
// that opened the dialog (TEscolhaRomaneio, orders/EscolhaRomaneio.h); "&Cancel" and the close box set
// `cancela`.
#pragma once

#include "framework/C_Single_Form5.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"

class TF_DigitacaoPedidoSelecionaRomaneio : public TF_Single_Form5 {
    TORVA_CLASS(TF_DigitacaoPedidoSelecionaRomaneio, TF_Single_Form5)
  public:
    explicit TF_DigitacaoPedidoSelecionaRomaneio(TComponent* AOwner);

    TLabel* Label1 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;

    String vFiltroDigitacaoPedido = "R";
    bool cancela = true;  // until a list is confirmed (the close box counts as Cancel)

    void B_SairClick(TObject* Sender) override;
    virtual void SpeedButton1Click(TObject* Sender);
    virtual void SpeedButton3Click(TObject* Sender);

    // The lookup text of the current kind (region or team); with the number condition when Numero.
    String TextoRomaneios(bool Numero) const;
};
