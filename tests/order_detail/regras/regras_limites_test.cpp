// The customer's limits as rules, without forms: the per-order limit the credit panel's row gives, by
// how much a pending value passes the credit, the per-order and the per-day limit, the day's other
// orders on the demo database, and the refusals the detail shows.
#include <gtest/gtest.h>

#include <optional>

#include "db/DB.h"
#include "order_detail/regras/LimitesCredito.h"
#include "rtl/DateUtils.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

using regras::TCreditoCliente;
using regras::TPedidoCredito;

TCreditoCliente Credito(double Disponivel, bool Bloqueio, std::optional<double> Pedido,
                        std::optional<double> Rede = 0.0) {
    TCreditoCliente c;
    c.Disponivel = Disponivel;
    c.BloqueioLimite = Bloqueio;
    c.LimitePedido = Pedido;
    c.LimitePedidoRede = Rede;
    return c;
}

// Order 1003 (sequence 3) of customer 102, issued on 15/03/2024, worth 400 here.
TPedidoCredito Pedido1003(const char* Especie = "BO", bool CategoriaBloqueia = true) {
    TPedidoCredito p;
    p.Sequencial = 3;
    p.Cliente = 102;
    p.EspecieCobranca = Especie;
    p.ValorTotal = 400;
    p.DataEmissao = EncodeDate(2024, 3, 15) + EncodeTime(8, 30, 0, 0);
    p.CategoriaBloqueia = CategoriaBloqueia;
    return p;
}

TEST(LimitePedido, TheCustomersThenTheNetworksAboveZero) {
    const struct {
        const char* nome;
        std::optional<double> pedido, rede;
        double limite;
    } casos[] = {
        {"the customer's", 450, 500, 450},
        {"none of the customer's: the network's", 0, 500, 500},
        {"neither", 0, 0, 0},
        {"a negative one of the customer's is none, the network's aside", -1, 500, 0},
        {"a negative network's", 0, -5, 0},
        {"an unread row", std::nullopt, std::nullopt, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(regras::LimitePedido(Credito(0, false, c.pedido, c.rede)), c.limite) << c.nome;
}

TEST(LimitesCredito, ByHowMuchThePendingValuePassesTheCreditAndThePerOrderLimit) {
    const struct {
        const char* nome;
        TPedidoCredito pedido;
        TCreditoCliente credito;
        double pendente, credito_, porPedido;
    } casos[] = {
        {"equal to the available credit", Pedido1003(), Credito(1000, true, 0), 1000, 0, 0},
        {"a cent over it", Pedido1003(), Credito(1000, true, 0), 1000.01, 0.01, 0},
        {"a customer already over its credit", Pedido1003(), Credito(-250, true, 0), 0, 250, 0},
        {"a customer that does not block", Pedido1003(), Credito(1000, false, 0), 5000, 0, 0},
        {"a category that does not block", Pedido1003("BO", false), Credito(1000, true, 0), 5000, 0, 0},
        {"the per-order limit reached", Pedido1003(), Credito(1e6, true, 450), 50, 0, 0},
        {"the per-order limit passed", Pedido1003(), Credito(1e6, true, 450), 50.01, 0, 0.01},
        {"the network's per-order limit", Pedido1003(), Credito(1e6, true, 0, 500), 150, 0, 50},
        {"a card order is held by neither", Pedido1003("CT"), Credito(0, true, 450), 1e9, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(regras::ExcessoCredito(c.pedido, c.credito, c.pendente), c.credito_, 1e-9);
        EXPECT_NEAR(regras::ExcessoPedido(c.pedido, c.credito, c.pendente), c.porPedido, 1e-9);
    }
}

TEST(LimitesCredito, EachRefusalNamesItsLimit) {
    using regras::TLimite;
    const std::pair<TLimite, const char*> casos[] = {
        {TLimite::Credito, "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"},
        {TLimite::Pedido, "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"},
        {TLimite::Dia, "Valor do Pedido Ultrapassou o limite por Dia do Cliente !"},
    };
    for (const auto& [limite, mensagem] : casos) {
        const TRecusa r = regras::RecusaLimite(limite);
        EXPECT_EQ(r.Mensagem, mensagem);
        EXPECT_EQ(r.Tipo, mtWarning);
        EXPECT_EQ(r.Campo, "");
    }
}

class LimiteDia : public testdb::SharedDatabaseTest {};

// Order 1001 (sequence 1, customer 100: 120 kg at 69.90 and 80 kg at 42.50, shipped with 118.4 and
// 81.2 kg weighed: 11 727.16, as the order list values its items) moved around
// the day of order 1003; customer 100 is the head office of customer 102's network when 102 names it.
TEST_F(LimiteDia, TheDaysOtherOrdersOfTheCustomerOrItsNetwork) {
    const struct {
        const char* nome;
        int cliente;         // order 1001's customer
        const char* quando;  // and its issue
        const char* situacao;
        double limiteRede;
        double total;
    } casos[] = {
        {"no other order that day (the order itself is left out)", 100, "13/03/2024 09:00", "A", 0, 0},
        {"another order of the customer later that day", 102, "15/03/2024 17:45", "A", 0, 11727.16},
        {"a cancelled one", 102, "15/03/2024 17:45", "C", 0, 0},
        {"one of the day before", 102, "14/03/2024 23:59", "A", 0, 0},
        {"the head office's order without a network limit", 100, "15/03/2024 00:00", "A", 0, 0},
        {"the head office's order with a network limit", 100, "15/03/2024 00:00", "A", 20000, 11727.16},
    };
    Exec("UPDATE TORVA_FIN.CLIENTE SET CGC_MATRIZ = '23.456.789/0001-01' WHERE CODIGO_CLIENTE = 102");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET CODIGO_CLIENTE = :1, DATA_EMISSAO = TO_DATE(:2, 'DD/MM/YYYY "
            "HH24:MI'), SITUACAO = :3 WHERE SEQUENCIAL_PEDIDO = 1",
            {{"1", c.cliente}, {"2", String(c.quando)}, {"3", String(c.situacao)}});
        EXPECT_NEAR(regras::TotalPedidosDia(Pedido1003(), Credito(0, false, 0, c.limiteRede)), c.total, 1e-9);
    }
}

// Customer 102's own limit of 15 000 with 11 727.16 of the day's other orders leaves 3 272.84 for the
// order (400) and what it takes on; card orders count too.
TEST_F(LimiteDia, ThePerDayLimitLeavesWhatTheDaysOrdersDoNotTake) {
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 102, DATA_EMISSAO = TO_DATE('15/03/2024 10:00', "
        "'DD/MM/YYYY HH24:MI') WHERE SEQUENCIAL_PEDIDO = 1");
    const TCreditoCliente credito = Credito(0, false, 15000);
    EXPECT_EQ(regras::ExcessoDia(Pedido1003(), credito, 2872), 0);
    EXPECT_NEAR(regras::ExcessoDia(Pedido1003(), credito, 2873), 0.16, 1e-6);
    EXPECT_NEAR(regras::ExcessoDia(Pedido1003("CT"), credito, 2900), 27.16, 1e-6);
    EXPECT_EQ(regras::ExcessoDia(Pedido1003(), Credito(0, false, -1, 500), 1e9), 0);  // no limit
    // a day already over the limit: any value passes it
    EXPECT_GT(regras::ExcessoDia(Pedido1003(), Credito(0, false, 10000), -400), 0);
}

}  // namespace
