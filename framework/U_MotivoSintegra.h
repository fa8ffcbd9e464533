// TF_MotivoSintegra: asks for the reason why an order is released ("Motivo para Liberação do
// Pedido"). The caller shows it modally, then reads `ok` and the text of Memo1:
//
//   F_MotivoSintegra = New<TF_MotivoSintegra>(this);
//   F_MotivoSintegra->ShowModal();
//   if (F_MotivoSintegra->ok) motivo = F_MotivoSintegra->Memo1->Lines()->Text();
//
// "&Ok" (or Esc) confirms; a confirmation with an empty memo is refused with "Informe um Motivo!"
// and the dialog stays open. "&Cancelar" and the close box leave `ok` false.
#pragma once

#include "framework/C_Single_Form5.h"
#include "ui/StdCtrls.h"

class TF_MotivoSintegra : public TF_Single_Form5 {
    TORVA_CLASS(TF_MotivoSintegra, TF_Single_Form5)
  public:
    explicit TF_MotivoSintegra(TComponent* AOwner);

    TMemo* Memo1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;

    bool ok = false;  // true when the dialog was confirmed with a reason

    void FormShow(TObject* Sender) override;
    void B_SairClick(TObject* Sender) override;
    virtual void SpeedButton1Click(TObject* Sender);
    virtual void FormCloseQuery(TObject* Sender, bool& CanClose);
};

extern TComponentRef<TF_MotivoSintegra> F_MotivoSintegra;  // cleared when the dialog goes
