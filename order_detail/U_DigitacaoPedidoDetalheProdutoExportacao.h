// TF_DigitacaoPedidoDetalheProdutoExportacao ("Detalhe Itens Exportação"): the record editor of one
// entry invoice an item of indirect export takes its goods from, created with the item form (its
// owner) and run on the item form's Q_ItemPedidoExportacao; its controls are bound to the item form's
// DS_ItemPedidoExportacao. Its save posts the link and commits it in a transaction of its own.
#pragma once

#include "framework/C_DetailGrid5.h"

class TDBEdit;
class TF_DigitacaoPedidoDetalheProduto;

class TF_DigitacaoPedidoDetalheProdutoExportacao : public TF_DetailGrid5 {
    TORVA_CLASS(TF_DigitacaoPedidoDetalheProdutoExportacao, TF_DetailGrid5)
  public:
    explicit TF_DigitacaoPedidoDetalheProdutoExportacao(TComponent* AOwner);

    TDBEdit* DBEditRE = nullptr;    // "Número R.E."
    TDBEdit* DBEditnota = nullptr;  // "Chave Nota de Entrada"
    TSpeedButton* btnNE = nullptr;  // the invoice lookup
    TDBEdit* DBEditNotaEntrada = nullptr;
    TDBEdit* DBEditSerie = nullptr;
    TDBEdit* DBEditDataEntrada = nullptr;
    TDBEdit* DBEditFornecedor = nullptr;
    TDBEdit* DBEditqtd = nullptr;  // "Quantidade Exportada"

    void btnNEClick(TObject* Sender);
    void DBEditnotaExit(TObject* Sender);
    void DBEditnotaKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  private:
    TF_DigitacaoPedidoDetalheProduto* ItemForm() const;
};
