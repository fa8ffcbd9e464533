// TF_DigitacaoPedidoSelecionaRomaneio: choosing an open load list by its number ("Selecione o
// Romaneio"), for the load-list assembly whose user answered No to a new list. The number is typed in
// NumEdit1 or looked up (SpeedButton1); "&Ok" (or Enter) checks it and hands it to the assembly form
// that opened the dialog (TEscolhaRomaneio, orders/romaneio/EscolhaRomaneio.h); "&Cancel" and the close box
// set `cancela`.
#pragma once

#include "framework/C_Single_Form5.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"

// The controls of the dialog, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoSelecionaRomaneio {
    TLabel* Label1 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
};

class TF_DigitacaoPedidoSelecionaRomaneio : public TF_Single_Form5,
                                            private Ui_TF_DigitacaoPedidoSelecionaRomaneio {
    TORVA_CLASS(TF_DigitacaoPedidoSelecionaRomaneio, TF_Single_Form5)
  public:
    explicit TF_DigitacaoPedidoSelecionaRomaneio(TComponent* AOwner);

    // The opener's argument, set before showing: "R" lists the lists of the user's sales regions,
    // else those of his sales teams.
    String vFiltroDigitacaoPedido = "R";
    // The dialog's answer: true until a list is confirmed (the close box counts as Cancel).
    bool cancela = true;

    // The lookup text of the current kind (region or team), kept to the lists of the assembly's
    // company; with the number condition when Numero.
    String TextoRomaneios(bool Numero) const;

  private:
    void B_SairClick(TObject* Sender) override;
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);

    // For the tests, which drive the dialog as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoSelecionaRomaneio& Ui(TF_DigitacaoPedidoSelecionaRomaneio& F) { return F; }
};
