// TF_DigitacaoPedidoCancelamento: the reason of an order's cancellation ("Motivo Cancelamento
// Pedido"). The order list sets `pedido` (the order's SEQUENCIAL_PEDIDO), shows the dialog modally and
// frees it. Confirm takes the order's card payment link down at the checkout service when the order
// is paid by card through the integrated checkout, then cancels the order through
// TORVA_VEN.PKG_PEDIDO.CANCELAR and closes the dialog.
//
// The cancellation confirms the order as the list (or the dialog) showed it: another user's
// cancellation or invoice since then refuses it as a stale save is refused, before the checkout is
// asked anything and again under the write lock with the cancellation itself.
//
// A card payment already paid or authorised (CARTAO_SITUACAO "A") whose void the service does not
// accept stops the cancellation: the order stays as it was, the customer would otherwise stay charged
// for a cancelled order.
#pragma once

#include "framework/C_Single_Form5.h"
#include "framework/Recusa.h"
#include "orders/regras/Cancelamento.h"
#include "ui/DBCtrls.h"
#include "ui/StdCtrls.h"

class TQuery;
class TDataSource;

// The controls and datasets of the dialog, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoCancelamento {
    TQuery* Q_Motivo = nullptr;
    TDataSource* dsMotivo = nullptr;
    TQuery* Q_Pedido = nullptr;
    TLabel* Label1 = nullptr;
    TDBLookupComboBox* cmbMotivo = nullptr;
    TSpeedButton* btnConfirmar = nullptr;
};

class TF_DigitacaoPedidoCancelamento : public TF_Single_Form5, private Ui_TF_DigitacaoPedidoCancelamento {
    TORVA_CLASS(TF_DigitacaoPedidoCancelamento, TF_Single_Form5)
  public:
    explicit TF_DigitacaoPedidoCancelamento(TComponent* AOwner);

    Int64 pedido = 0;  // the order's SEQUENCIAL_PEDIDO, the opener's argument, set before showing

  private:
    void FormShow(TObject* Sender) override;
    void btnConfirmarClick(TObject* Sender);
    // ---- the writing action: one unit of work that confirms what it relies on ----
    TVeredito cancelaPedido(Integer Motivo);
    // The order as the screen that asked for its cancellation showed it: the order list's row when the
    // list opened the dialog on it, else the order as the dialog read it when shown.
    pedidos::regras::TPedidoACancelar mostrado_;

    // Takes down the card link of the order AIdPedido (its key as text); false when the order must not
    // be cancelled (a card collection type outside the integrated checkout). A failing service call
    // raises "Erro cancelamento Cielo (...)" with the call's message.
    bool cancelaLinkPagamentoCartao(const String& AIdPedido);

    // For the tests, which drive the dialog as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoCancelamento& Ui(TF_DigitacaoPedidoCancelamento& F) { return F; }
};
