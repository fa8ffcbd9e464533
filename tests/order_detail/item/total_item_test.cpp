// One formula a rule: the item's total as the item form, its save and the server compute it, and the
// rounding of a price or a total to its decimals.
#include <gtest/gtest.h>

#include "framework/Rotinas.h"
#include "hostsim/packages/Packages.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProdutoPreco.h"
#include "order_detail/regras/TotalItem.h"
#include "rtl/Math.h"

namespace {

// Values at and beside a half of the last decimal kept, as doubles hold them: exact halves, values
// held just above or just below a half, negatives and large ones.
const double kBordas[] = {0.005,    1.005,    2.675,     0.155,           0.125,      0.375,   -0.125,
                          -1.005,   0.00025,  -0.00025,  10.00045,        10.00065,   9.87655, 9.17745,
                          12.34565, 19.99995, 1234.5678, 123456789.12345, 1e15 + 0.5, 0};

TEST(ArredondamentoUnico, EveryRoundingOfAPriceOrATotalIsTheOneRule) {
    using F = TPrecoDoItem;
    for (const Byte casas : {Byte{2}, Byte{4}}) {
        for (const double v : kBordas) {
            const double regra = static_cast<double>(RoundHalfEven(v, casas));
            EXPECT_EQ(regras::ArredondarCasas(casas, v), regra) << v << " to " << int(casas);
            EXPECT_EQ(F::ArredondarCasasItem(casas, v), regra) << v << " to " << int(casas);
            EXPECT_EQ(Arredonda(casas, v), regra) << v << " to " << int(casas);
        }
    }
}

// The item form proposes a price from the price row rounded to 4 decimals, and the item's save
// compares the unit price with the same row rounded the same way: a proposal is never below the
// floor its own save checks (a minimum of 10,00045, held just above the half, was proposed as
// 10,0004 and the save refused it against 10,0005).
TEST(ArredondamentoUnico, TheProposedPriceIsTheFloorTheSaveChecks) {
    for (const double minimo : {10.00045, 10.00065, 9.17745, 9.87655, 12.34565}) {
        const TPropostaPreco p = PropostaPreco({minimo, 0, 0, 0, 0});
        EXPECT_EQ(p.Preco, regras::ArredondarCasas(4, minimo)) << minimo;
    }
    EXPECT_DOUBLE_EQ(PropostaPreco({10.00045, 0, 0, 0, 0}).Preco, 10.0005);
}

// The server's total of a stored item (the item query, the order list and the credit panel read it)
// is the item's total without a discount: the stand-in's function and the library's agree on every
// case, and so does the item form's for an item not yet shipped.
TEST(TotalDoItem, TheServersTotalIsTheItemsTotalAtDiscountZero) {
    struct Caso {
        bool expedido;
        const char* tipo;
        bool porQuilo;
        double quantidade, unitario, pesoMedio, pesoLiquido, pesoExpedido, unidadesExpedidas;
        bool semArredondar;
        double total;
    };
    const Caso casos[] = {
        {false, "P", false, 120, 69.90, 0, 0, 0, 0, false, 8388.00},
        {true, "P", false, 120, 69.90, 0, 0, 118.4, 118.4, false, 8276.16},  // the weighed kilos
        {true, "P", false, 3, 10.00, 0, 0, 0, 0, false, 30.00},              // nothing weighed yet
        {false, "U", false, 20, 145.00, 0, 0, 0, 0, false, 2900.00},
        {true, "U", false, 20, 145.00, 0, 0, 0, 18, false, 2610.00},         // the shipped units
        {false, "U", true, 10, 20.00, 12.345, 2.016, 0, 0, false, 2469.00},  // the stock's average weight
        {false, "U", true, 2, 145.00, 0, 2.016, 0, 0, false, 584.64},        // else the net weight
        {true, "U", true, 2, 20.00, 0, 12, 24.1, 2, false, 482.00},          // shipped: the weighed kilos
        {false, "P", false, 2, 1.0625, 0, 0, 0, 0, false, 2.12},             // 2.125: to the even cent
        {false, "P", false, 2, 1.0625, 0, 0, 0, 0, true, 2.125},             // foreign currency
        {false, "P", false, 1, 0.005, 0, 0, 0, 0, false, 0.01},              // held just above the half
        {false, "P", false, 1, 0.155, 0, 0, 0, 0, false, 0.15},              // held just below
        {false, "U", true, 3, 10.0001, 1.235, 0, 0, 0, false, 37.05},
        {false, "P", false, 0, 10.00, 0, 0, 0, 0, false, 0},
        {false, "P", false, -2, 1.0625, 0, 0, 0, 0, false, -2.12},
        {false, "P", false, 1000000, 123456.7891, 0, 0, 0, 0, false, 123456789100.00},
    };
    for (const Caso& c : casos) {
        hostsim::ItemValores servidor;
        servidor.Expedido = c.expedido;
        servidor.TipoUnidade = c.tipo;
        servidor.PrecoPorQuilo = c.porQuilo;
        servidor.Quantidade = c.quantidade;
        servidor.ValorUnitario = c.unitario;
        servidor.PesoMedioEstoque = c.pesoMedio;
        servidor.PesoLiquido = c.pesoLiquido;
        servidor.QuantidadePeso = c.pesoExpedido;
        servidor.QuantidadeExpedido = c.unidadesExpedidas;
        const double pesoUnidade = c.pesoMedio > 0 ? c.pesoMedio : c.pesoLiquido;
        const double biblioteca = regras::TotalDoItem({.TipoUnidade = c.tipo,
                                                       .PrecoPorQuilo = c.porQuilo,
                                                       .Expedido = c.expedido,
                                                       .Quantidade = c.quantidade,
                                                       .ValorUnitario = c.unitario,
                                                       .PesoPorUnidade = pesoUnidade,
                                                       .QuantidadePeso = c.pesoExpedido,
                                                       .QuantidadeExpedido = c.unidadesExpedidas,
                                                       .SemArredondar = c.semArredondar});
        const String caso = String(c.tipo) + " " + FloatToStr(c.quantidade) + " x " + FloatToStr(c.unitario);
        EXPECT_EQ(hostsim::ItemTotal(servidor, c.semArredondar, 2), biblioteca) << caso;
        EXPECT_DOUBLE_EQ(biblioteca, c.total) << caso;
        if (!c.expedido) {
            EXPECT_EQ(TotalItem(c.quantidade, c.unitario, 0, c.porQuilo && String(c.tipo) != "P", pesoUnidade,
                                c.semArredondar),
                      biblioteca)
                << caso;
        }
    }
}

// The item's discount comes off the base before the total is rounded to the cent.
TEST(TotalDoItem, TheDiscountComesOffBeforeTheCent) {
    struct Caso {
        double quantidade, unitario, peso, desconto, total;
    };
    const Caso casos[] = {
        {10, 20, 12.345, 0, 2469.00}, {10, 20, 12.345, 10, 2222.10},
        {10, 20, 12.345, 100, 0},     {1, 10.05, 1, 50, 5.03},  // 5.025, held just above: up
        {3, 1.25, 1, 10, 3.38},                                 // 3.375, an exact half: to the even cent
    };
    for (const Caso& c : casos) {
        const double total = regras::TotalDoItem({.PrecoPorQuilo = true,
                                                  .Quantidade = c.quantidade,
                                                  .ValorUnitario = c.unitario,
                                                  .Desconto = c.desconto,
                                                  .PesoPorUnidade = c.peso});
        EXPECT_DOUBLE_EQ(total, c.total) << c.desconto;
        EXPECT_EQ(TotalItem(c.quantidade, c.unitario, c.desconto, true, c.peso, false), total) << c.desconto;
    }
}

}  // namespace
