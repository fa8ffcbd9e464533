// An item's total and the rounding of its prices: the one formula the item form, the item's save
// (the pending value of the credit limits) and the grid's figures follow. The server's total of a
// stored item (TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL, which the item query, the order list
// and the credit panel read) takes no discount among its arguments: it is this total at discount 0.
#pragma once

#include "rtl/SysUtils.h"

namespace regras {

// What an item's total reads of the item and its product.
struct TValoresItem {
    String TipoUnidade = "U";       // "P" kilos, else units
    bool PrecoPorQuilo = false;     // units of a product sold by the kilo: priced by their kilos
    bool Expedido = false;          // shipped: the weighed kilos or the shipped units count
    double Quantidade = 0;          // kilos or units ordered
    double ValorUnitario = 0;       // the price of a kilo or a unit
    double Desconto = 0;            // the item's discount, percent
    double PesoPorUnidade = 0;      // kilos of a unit (a unit sold by the kilo not yet shipped)
    double QuantidadePeso = 0;      // the weighed kilos, once shipped
    double QuantidadeExpedido = 0;  // the shipped units, once shipped
    bool SemArredondar = false;     // a price table in the configured foreign currency keeps every digit
    int Casas = 2;
};

// The kilos (a kilo item, units sold by the kilo) or the units times the unit price, less the
// discount's percentage of it; once shipped, the weighed kilos or the shipped units where there are
// any. Rounded to Casas decimals, halves to even, unless kept unrounded.
double TotalDoItem(const TValoresItem& Item);

// Rounds to 2 or 4 decimals (any other count is taken as 2), ties to even in extended precision.
double ArredondarCasas(Byte Casas, double Valor);
// Truncates toward zero to Casas decimals: the product stored as a double, cut, times 1 / 10^Casas.
double TruncarCasas(Byte Casas, double Valor);
// Rounds to two decimals, half up once a ten-thousandth is added (the order detail's published
// rounding: no routine of the library calls it).
double Truncar(double Valor);

}  // namespace regras
