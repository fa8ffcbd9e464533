// TF_DigitacaoPedidoCorteProduto ("Cortar Produto do Pedido"): cuts part of the current item of the
// open order detail (its Q_Item_Pedido). The item keeps what will be delivered; the cut quantity,
// date, user and justification are recorded on it so that the cut list can later redeem or discard
// it.
#pragma once

#include "framework/C_Single_Form5.h"
#include "framework/Recusa.h"

class TNumEdit;
class TMemo;
class TDataSet;
class TDBText;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoCorteProduto {
    // The item, read-only: "Produto", "Quantidade", "Valor Unitário", "Quantidade Original" and
    // "Quantidade Já Cortada", each quantity followed by the item's unit.
    TDBText* dbtCodigoProduto = nullptr;
    TDBText* dbtNome = nullptr;
    TDBText* dbtQuantidade = nullptr;
    TDBText* dbtValorUnitario = nullptr;
    TDBText* dbtQuantidadeOriginal = nullptr;
    TDBText* dbtQuantidadeCorte = nullptr;
    TDBText* dbtUnidadeQuantidade = nullptr;
    TDBText* dbtUnidadeOriginal = nullptr;
    TDBText* dbtUnidadeCorte = nullptr;
    TNumEdit* nedtQtdeCortar = nullptr;  // "Quantidade à Cortar"
    TMemo* mmJustificativa = nullptr;    // "Justificativa", at most 100 characters
    TSpeedButton* btnCortarProduto = nullptr;
    TMenuItem* CortarProduto1 = nullptr;
};

class TF_DigitacaoPedidoCorteProduto : public TF_Single_Form5, private Ui_TF_DigitacaoPedidoCorteProduto {
    TORVA_CLASS(TF_DigitacaoPedidoCorteProduto, TF_Single_Form5)
  public:
    explicit TF_DigitacaoPedidoCorteProduto(TComponent* AOwner);

  private:
    void FormShow(TObject* Sender) override;
    void btnCortarProdutoClick(TObject* Sender);
    bool CortaItem(Int64 Item, const String& Produto, double Q, bool& Gravado, TVeredito& Pendurado);
    // Enter or Tab with a quantity and a justification cuts.
    void FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift);

    TDataSet* Item() const;  // the detail form's Q_Item_Pedido
    bool DistribuidoNoPedido() const;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoCorteProduto& Ui(TF_DigitacaoPedidoCorteProduto& F) { return F; }
};

extern TComponentRef<TF_DigitacaoPedidoCorteProduto> F_DigitacaoPedidoCorteProduto;
