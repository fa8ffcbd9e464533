// TSaidaDoDetalhe: leaving the order detail. It keeps the order the form shows (a new order discarded
// on leaving gives the list's row back to the order that was current before, which the form never
// edited), asks at the form's close whether it may close, closes at once an open order a load list
// already holds, refuses a save without the customer's purchase order where the company demands it,
// and finds an order made by a transfer order (only shown: the form is disabled but for leaving).
//
// The detail makes it once its controls are made, owned by the detail (New<TSaidaDoDetalhe>(this,
// ...)), names the controls it works on (TControlesSaida), answers what it asks of the form
// (TDetalheDaSaida) and calls it from its close, save and show steps.
#pragma once

#include <functional>
#include <optional>

#include "framework/Dados.h"
#include "rtl/Component.h"

class TQuery;
class TSpeedButton;
class TWinControl;
struct TEstadoDoDetalhe;

// What leaving asks of the detail.
struct TDetalheDaSaida {
    // The order row the detail edits (the order list's MainTable, null before it opens one).
    std::function<TQuery*()> Pedido;
    // The minimum order value of the collection type (refuses by a silent abort; True when it returns).
    std::function<bool()> ValidaPedidoMinimoEspecie;
    // Whether the company demands the customer's purchase order when the items are typed.
    std::function<bool()> ExigePedidoCompraXML;
    // The customer's purchase-order field has the focus: the focus moves on, so that its exit runs.
    std::function<void()> SaiDoPedidoCliente;
};

// The detail's controls leaving works on, under the detail's names.
struct TControlesSaida {
    TComponentRef<TWinControl> Detalhe;  // the detail's own controls, all of them
    TComponentRef<TSpeedButton> B_FecharPedido;
    TComponentRef<TSpeedButton> B_Sair;
    TComponentRef<TQuery> Q_Item_Pedido;
};

class TSaidaDoDetalhe : public TComponent {
    TORVA_CLASS(TSaidaDoDetalhe, TComponent)
  public:
    // GravandoPedido: a save, save-and-new or close of the form is under way (the detail's).
    TSaidaDoDetalhe(TComponent* Detalhe, TEstadoDoDetalhe& Estado, bool& GravandoPedido,
                    const TControlesSaida& Controles, TDetalheDaSaida Pedido);

    // The order the form shows, kept at each showing.
    void GuardaPedidoExibido();
    // The key of the list's current row (none without a row or before it is stored).
    std::optional<Int64> ChaveDaLinha() const;
    bool MostraOPedidoExibido() const;
    // The form's close question: a closed order closes by the state's PermiteFechar; an open one once
    // its minimum order value passes.
    void FormCloseQuery(bool& CanClose);
    void ValidaFecharAutomatico();
    void VerificaOrdemTransferencia(dados::Chave SequencialPedido);
    void BloqueiaPedidoTransferencia();
    bool ValidaPedidoCliente();

  private:
    TEstadoDoDetalhe& estado_;
    bool& gravandoPedido_;
    TControlesSaida c_;
    TDetalheDaSaida detalhe_;
    std::optional<Int64> pedidoExibido_;

    TQuery* Pedido() const { return detalhe_.Pedido(); }
};
