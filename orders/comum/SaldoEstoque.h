// What the stock-availability dialog (TF_DigitacaoPedidoConsultaSaldo) reads of the order list that
// opens it, and how the list opens it.
#pragma once

#include "orders/comum/AberturaDialogo.h"
#include "rtl/SysUtils.h"
#include "rtl/Variants.h"

class TComponent;

class TListaSaldo {
  public:
    virtual ~TListaSaldo() = default;
    // The company chosen in the list (the key of its company box; Null while none).
    virtual Variant EmpresaEscolhida() const = 0;
    // The search value as a sales-region number when the list searches by "Região de Venda", else "0".
    virtual String RegVenda() const = 0;
    // The search value as a sales-team code when the list searches by "Equipe de Venda", else "0".
    virtual String EqpVenda() const = 0;
    // The first day of the list's period (its Data box).
    virtual TDateTime InicioPeriodo() const = 0;
};

// Shows the stock dialog modally, owned by Dono, and frees it.
TAberturaDialogo<TComponent*, TListaSaldo&>& DialogoSaldo();
