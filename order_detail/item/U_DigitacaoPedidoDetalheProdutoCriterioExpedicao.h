// TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao ("Detalhes Critério Expedição"): the record editor
// of one shipping criterion of an order item, created per use by the item form (its owner) and run
// on the item form's Q_CriterioExpedicao; its controls are bound to the item form's
// DS_CriterioExpedicao. Its save checks the dates (or the batch) and then saves the criterion in a
// transaction of its own.
#pragma once

#include "framework/C_DetailGrid5.h"

class TDBEdit;
class TcxDBDateEdit;
class TItemDosDialogos;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao {
    TPanel* pnlData = nullptr;
    TcxDBDateEdit* AdrockDBDateTimeEdit1 = nullptr;  // "Data Inicial"
    TcxDBDateEdit* AdrockDBDateTimeEdit2 = nullptr;  // "Data Final"
    TPanel* pnlNumeroLote = nullptr;
    TDBEdit* DBEdit1 = nullptr;  // "Número Lote"
    TDBEdit* DBEdit4 = nullptr;  // "Quantidade"
};

class TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao
    : public TF_DetailGrid5,
      private Ui_TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao {
    TORVA_CLASS(TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao, TF_DetailGrid5)
  public:
    explicit TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(TComponent* AOwner);

  private:
    void FormShow(TObject* Sender) override;
    void B_GravaClick(TObject* Sender) override;

    TItemDosDialogos* ItemForm() const;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao& Ui(
        TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao& F) {
        return F;
    }
};
