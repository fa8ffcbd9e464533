/*
 * Computes item totals and the rounding and truncation of prices as pure functions that share no
 * state. The discount is taken off the unrounded base, so rounding happens once, at the end.
 */
#include "order_detail/regras/TotalItem.h"

#include <cmath>

#include "rtl/Math.h"

namespace regras {

double TotalDoItem(const TValoresItem& I) {
    double base;
    if (I.TipoUnidade == "P") {
        base = (I.Expedido && I.QuantidadePeso > 0 ? I.QuantidadePeso : I.Quantidade) * I.ValorUnitario;
    } else if (I.PrecoPorQuilo) {
        // Weighed kilos already cover the whole item, so the weight per unit applies only without
        // them: 10 units of 2.5 kilos at 4.00 give 100, and 26 weighed kilos give 104.
        base = I.Expedido && I.QuantidadePeso > 0 ? I.QuantidadePeso * I.ValorUnitario
                                                  : I.Quantidade * I.ValorUnitario * I.PesoPorUnidade;
    } else {
        base =
            (I.Expedido && I.QuantidadeExpedido > 0 ? I.QuantidadeExpedido : I.Quantidade) * I.ValorUnitario;
    }
    const double total = base - I.Desconto / 100 * base;
    if (I.SemArredondar) return total;
    return static_cast<double>(RoundHalfEven(total, I.Casas));
}

double ArredondarCasas(Byte Casas, double Valor) {
    return static_cast<double>(RoundHalfEven(Valor, Casas == 4 ? 4 : 2));
}

double TruncarCasas(Byte Casas, double Valor) {
    const double escala = std::pow(10.0, Casas);
    const double produto = Valor * escala;
    return std::trunc(produto) * (1.0 / escala);
}

double Truncar(double Valor) {
    double inteiro = 0;
    const double fracao = std::modf(Valor, &inteiro);
    const double a = fracao * 100 + 0.0001;
    double ai = 0;
    const double fa = std::modf(a, &ai);
    // For 1.235, a is about 23.5001: the cut gives 1.23, and the remaining 0.5001 adds the cent,
    // 1.24.
    double resultado = inteiro + std::trunc(a) / 100;
    if (static_cast<int>(fa * 10) >= 5) resultado += 0.01;
    return resultado;
}

}  // namespace regras
