// TPesquisaClienteDoPedido: the customer lookup of the order header. Its SQL lists the customers of
// the order's agent (by the agent alone, or, for a company that types orders by region, by the
// agent's sales regions too); its button opens the framework's lookup on it and puts the chosen
// customer on the order, which the header then completes (the customer cascade, or the customer's
// agent).
//
// The detail makes it with its header, owned by the detail (New<TPesquisaClienteDoPedido>(this,
// ...)), and wires the lookup's button to it.
#pragma once

#include <functional>

#include "order_detail/detalhe/PesquisasDoCabecalho.h"
#include "rtl/Component.h"

class TCabecalhoDoPedido;
class TDBEdit;
class TQuery;

class TPesquisaClienteDoPedido : public TComponent {
    TORVA_CLASS(TPesquisaClienteDoPedido, TComponent)
  public:
    // Pedido: the order row the detail edits; FiltroDigitacao: how the company types orders (by region
    // "R", or by sales team "E"), as the detail holds it; DBEdit4: the header's customer field.
    TPesquisaClienteDoPedido(TComponent* Detalhe, std::function<TQuery*()> Pedido,
                             const String& FiltroDigitacao, const TPesquisaGlobalDetalhe& PesquisaGlobal,
                             TCabecalhoDoPedido& Cabecalho, TDBEdit* DBEdit4);

    // The customer lookup's SQL for the order as it stands (the agent's sales regions go into the
    // server-side IN list, key 2, when the agent has no region of its own on the order).
    String SqlPesquisaCliente();
    void B_ClienteClick(TObject* Sender);

  private:
    std::function<TQuery*()> pedido_;
    const String& filtroDigitacao_;
    const TPesquisaGlobalDetalhe& pesquisaGlobal_;
    TCabecalhoDoPedido& cabecalho_;
    TComponentRef<TDBEdit> DBEdit4;
};
