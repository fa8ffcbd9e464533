// TF_DigitacaoPedidoDetalheProdutoExportacao ("Detalhe Itens Exportação"): the record editor of one
// entry invoice an item of indirect export takes its goods from, created with the item form (its
// owner) and run on the item form's Q_ItemPedidoExportacao; its controls are bound to the item form's
// DS_ItemPedidoExportacao. Its save posts the link and commits it in a transaction of its own.
#pragma once

#include "framework/C_DetailGrid5.h"

class TDBEdit;
class TItemDosDialogos;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoDetalheProdutoExportacao {
    TDBEdit* DBEditRE = nullptr;    // "Número R.E."
    TDBEdit* DBEditnota = nullptr;  // "Chave Nota de Entrada"
    TSpeedButton* btnNE = nullptr;  // the invoice lookup
    TDBEdit* DBEditNotaEntrada = nullptr;
    TDBEdit* DBEditSerie = nullptr;
    TDBEdit* DBEditDataEntrada = nullptr;
    TDBEdit* DBEditFornecedor = nullptr;
    TDBEdit* DBEditqtd = nullptr;  // "Quantidade Exportada"
};

class TF_DigitacaoPedidoDetalheProdutoExportacao : public TF_DetailGrid5,
                                                   private Ui_TF_DigitacaoPedidoDetalheProdutoExportacao {
    TORVA_CLASS(TF_DigitacaoPedidoDetalheProdutoExportacao, TF_DetailGrid5)
  public:
    explicit TF_DigitacaoPedidoDetalheProdutoExportacao(TComponent* AOwner);

  private:
    void btnNEClick(TObject* Sender);
    void DBEditnotaExit(TObject* Sender);
    void DBEditnotaKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    TItemDosDialogos* ItemForm() const;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoDetalheProdutoExportacao& Ui(TF_DigitacaoPedidoDetalheProdutoExportacao& F) {
        return F;
    }
};
