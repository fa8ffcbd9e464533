// The item's price, apart from the form: the proposal from a product's price row and the item total.
#pragma once

#include "rtl/SysUtils.h"

// The prices of one row of the price-table function.
struct TPrecosTabela {
    double Minimo = 0;
    double Tabela = 0;
    double Liberado = 0;
    double Promocao = 0;
    double Acordo = 0;
};

struct TPropostaPreco {
    double Preco = 0;        // the proposed unit price
    double PrecoTabela = 0;  // the minimum price, or the table price without one (4 decimals)
    String Descricao;        // the price description the form shows
};

// Released over agreement over promotional over the table (or minimum) price, each to 4 decimals; a
// commercial agreement overrides a promotional price but not a released one.
TPropostaPreco PropostaPreco(const TPrecosTabela& Precos);

// Quantity times unit price (times the weight per unit for units of a product sold by the kilo), less
// the discount percentage; to the cent (ties to even) unless kept unrounded (a foreign-currency table).
double TotalItem(double Quantidade, double ValorUnitario, double Desconto, bool MultiplicaPeso, double Peso,
                 bool MantemSemArredondar);
