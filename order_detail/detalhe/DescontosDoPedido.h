// TDescontosDoPedido: the discount tab of the order header. It shows the promotional, special and
// financial discounts the order's agent and customer may give or receive, writes and fixes the values
// of the commercial agreements, and gives a customer with a valid tax-free-zone (Suframa) registration
// the rate of the order's category at its state; it also binds the agreements' query
// (Q_CondicaoDesconto) to the order's keys.
//
// The detail makes it with the header (New<TDescontosDoPedido>(this, ...)) over its tab's controls and
// calls Visualiza whenever the agent, the customer or the payment condition changes.
#pragma once

#include <functional>
#include <optional>

#include "orders/comum/DetalhePedido.h"
#include "rtl/Component.h"

class TControl;
class TQuery;
class TTabSheet;
class TWinControl;

// The discount tab's controls, under the detail's names: each discount's caption, edit and "até" text.
struct TControlesDescontos {
    TTabSheet* TabSheet1 = nullptr;  // the tab
    TControl* Label14 = nullptr;     // promotional
    TWinControl* DBEdit2 = nullptr;
    TControl* Label19 = nullptr;
    TControl* Label15 = nullptr;  // special
    TWinControl* DBEdit7 = nullptr;
    TControl* Label21 = nullptr;
    TControl* Label16 = nullptr;  // financial
    TWinControl* DBEdit8 = nullptr;
    TControl* Label22 = nullptr;
    TControl* Label34 = nullptr;  // the Suframa note
};

class TDescontosDoPedido : public TComponent {
    TORVA_CLASS(TDescontosDoPedido, TComponent)
  public:
    // Pedido gives the order row; Empresa the list's chosen company (0 without one); Agreements is the
    // agreements' query, whose SQL and parameters are set here.
    TDescontosDoPedido(TComponent* Detalhe, std::function<TQuery*()> Pedido, std::function<Int64()> Empresa,
                       const TControlesDescontos& Controles, TQuery* Acordos);

    // Shows the discounts the order may have (none hides the tab) and writes the agreements' values;
    // the largest discounts the agreements allow, none while the order row is not open.
    std::optional<TLimitesDesconto> Visualiza();

  private:
    std::function<TQuery*()> pedido_;
    std::function<Int64()> empresa_;
    TControlesDescontos c_;
    TQuery* acordos_;

    void AcordosBeforeOpen();
};
