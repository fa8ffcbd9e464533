// What the order list reads and writes of the order detail form that is editing its row. The detail
// belongs to a later subsystem: it derives from TDetalhePedido, and the list reaches it through
// F_DigitacaoPedidoDetalhe with DetalhePedido(), never by including it.
#pragma once

#include "rtl/SysUtils.h"
#include "ui/Forms.h"

class TDetalhePedido {
  public:
    virtual ~TDetalhePedido() = default;

    // ---- state the save validation reads or writes ----
    bool GravandoPedido = false;            // a save, save-and-new or close of the form is under way
    bool FechandoPedido = false;            // the close button is running
    Integer especie_pagamento_cliente = 0;  // the customer's own collection types for the condition
    bool modifica_item = false;             // an item quantity is being changed
    bool Categoria_OK = false;              // cleared by the validation to ask for the category again
    double promocional_ate = 0;             // largest discounts allowed for the order
    double especial_ate = 0;
    double financeiro_ate = 0;

    // ---- checks the save validation calls ----
    // Whether the taxpayer-registry consultation applies to the order with that category.
    virtual bool ativaConsultaSEFAZ(double categoriaPedido) = 0;
    // Whether the order plus valorPendente passes the customer's credit, per-order or per-day limit.
    virtual bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) = 0;
    virtual bool UltrapassouLimitePedido(double valorPendente) = 0;
    virtual bool UltrapassouLimiteDia(double valorPendente) = 0;
    // The currency index code of the order's price table (companies of country 5860); the list sets
    // it back to 0 for a new order.
    virtual void DefineIndiceDolar(double Codigo) = 0;
};

// The detail form as the list sees it, or null (no form, or a form of another class).
inline TDetalhePedido* DetalhePedido(TForm* Detalhe) {
    return dynamic_cast<TDetalhePedido*>(Detalhe);
}
