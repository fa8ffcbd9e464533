// The order list's rules outside the save validation (orders/regras: Cancelamento, Mover, Romaneio), on
// the demo database without any form. Each case prepares the data, runs one rule on the order or load
// list it names and expects its refusal (message and kind) or none.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "db/DB.h"
#include "orders/regras/Alteracao.h"
#include "orders/regras/Cancelamento.h"
#include "orders/regras/Mover.h"
#include "orders/regras/Romaneio.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

namespace regras = pedidos::regras;

// Checks the rules for cancelling, moving, load lists and changing orders as tables of cases run
// through one test body. A case runs its preparo statements, calls its rule and compares the
// verdict: an empty verdict means the rule accepts, a filled one must carry the expected message
// and kind. Movendo, EmProducao and Alterando return functions that call the rule only when the
// case runs, so the rule sees the data after preparo. Four instantiations supply the rows, and
// they rely on the demo database's orders, invoices and load list 1.
struct Caso {
    const char* nome;
    std::vector<const char*> preparo;  // statements run first
    std::function<TVeredito()> regra;
    const char* mensagem;  // nullptr: the rule accepts
    TMsgDlgType tipo = mtWarning;
};

// GoogleTest finds this by argument lookup when it describes a case, so a failure shows nome
// instead of the struct's raw bytes. It must stay in the namespace of Caso.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

// Joins the database fixture with the case parameter, which makes Exec and GetParam available in
// the same test body.
class RegrasLista : public testdb::SharedDatabaseTest, public testing::WithParamInterface<Caso> {};

TEST_P(RegrasLista, AnswerTheStepOrItsRefusal) {
    const Caso& c = GetParam();
    // The statements run in the order given and before the rule. The freight cases need that: one
    // statement sets modality 0 on the whole list, the next changes order 3 alone.
    for (const char* sql : c.preparo) Exec(sql);
    const TVeredito veredito = c.regra();
    if (c.mensagem == nullptr) {
        EXPECT_FALSE(veredito) << veredito->Mensagem;
        // Acceptance has no message or kind to compare, and the empty verdict holds nothing to
        // read, so the test ends here.
        return;
    }
    // Stops the test when a refusal was expected and none came, since the next lines read through
    // the verdict.
    ASSERT_TRUE(veredito);
    EXPECT_EQ(veredito->Mensagem, c.mensagem);
    EXPECT_EQ(veredito->Tipo, c.tipo);
}

// The demo order 2 (number 1002, company 1, closed) as the list's row shows it, changed by Altera.
std::function<TVeredito()> Movendo(TVeredito (*Regra)(const regras::TPedidoMovido&),
                                   std::function<void(regras::TPedidoMovido&)> Altera = {}) {
    // Copies the rule and the change into the returned function, which is called long after
    // Movendo has returned.
    return [=] {
        // Load list 0 stands for no list. The case's change works on this fresh row, so one case
        // cannot affect the row of another.
        regras::TPedidoMovido p{2, "1002", 1, 0, false, true, false};
        // Altera is optional; calling an empty std::function would throw std::bad_function_call.
        if (Altera) Altera(p);
        return Regra(p);
    };
}

// Order 2 gets bulletin 31, and the refusal text quotes both numbers.
const char* const kBoletim =
    "INSERT INTO TORVA_VEN.BOLETIM_PEDIDO_REFATURADO (ID_BOLETIM_PEDIDO_REFATURADO, SEQUENCIAL_PEDIDO, "
    "ID_BOLETIM_OCORRENCIA_DEV) VALUES (1, 2, 31)";
// Cancelling the invoice of order 4 lifts the refusal of NotasDoPedido, but not that of
// DesfazerMovimentacao, which counts an invoice of any state.
const char* const kNotaCancelada =
    "UPDATE TORVA_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 4";
// order number 1003 of company 1 moved to company 2, where it is order 6
const char* const kMovido =
    "UPDATE TORVA_VEN.PEDIDO SET NUMERO_PEDIDO = 1003, CODIGO_EMPRESA_MOVIDO = 1 WHERE SEQUENCIAL_PEDIDO = 6";
const char* const kSemGerar =
    "UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_GERAR_ROM_TELA_PEDIDO = 0 WHERE USERNAME = 'ANA'";
// Matters only for an integrated list: with this right removed, a list that is not integrated is
// still accepted.
const char* const kSemAlterarIntegrado =
    "UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_ALTERAR_ROM_INTEGRADO = 0 WHERE USERNAME = 'ANA'";
// orders 2 and 3 on load list 1 with order 1
const char* const kNaLista =
    "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO IN (2, 3)";
// Used both for two different modalities on a list and for an order without one beside orders that
// have it, so NULL counts as a different modality.
const char* const kModalidades =
    "Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete diferentes. Verifique!";
// The number in brackets is the order, not its category: the cases call ObjetoCustoRomaneio with
// list 1 and order 2.
const char* const kObjetoCusto = "A categoria do pedido (2) não possui o mesmo objeto de custo do romaneio!";
const char* const kProducao =
    "Atenção! Pedido 2 está em produção! É necessário fazer a Liberação para Expedição antes de incluir no Romaneio.";

// Of the states tried, only PR is refused, and only when the company produces to order; ES, FI and
// an empty state pass.
std::function<TVeredito()> EmProducao(const char* Situacao, bool Encomenda) {
    return [=] { return regras::PedidoEmProducao({2, "A", Situacao, Encomenda}); };
}

INSTANTIATE_TEST_SUITE_P(
    Cancelamento, RegrasLista,
    testing::Values(Caso{"an open order without a bulletin",
                         {},
                         [] {
                             return regras::BoletimOcorrencia({2, false});
                         },
                         nullptr},
                    Caso{
                        "an order a re-invoicing bulletin holds",
                        {kBoletim},
                        [] {
                            return regras::BoletimOcorrencia({2, false});
                        },
                        "Não é possivel Cancelar o Pedido 2, ele esta vinculado ao Boletim de Ocorrencia 31"},
                    Caso{"an invoiced order with its invoice in force",
                         {},
                         [] {
                             return regras::NotasDoPedido({4, true});
                         },
                         "É necessário cancelar a(s) nota(s) referente(s) a este pedido! "},
                    Caso{"an invoiced order whose invoice is cancelled",
                         {kNotaCancelada},
                         [] {
                             return regras::NotasDoPedido({4, true});
                         },
                         nullptr},
                    Caso{"the invoices count only for an invoiced order",
                         {},
                         [] {
                             // Order 4 still has its invoice in force here. The false flag, which
                             // says the order is not invoiced, is enough for the rule to leave the
                             // invoices aside.
                             return regras::NotasDoPedido({4, false});
                         },
                         nullptr}));

// One base row serves both rules; Movendo's change sets what the case is about, so a refusal can
// be traced to it. A load list of 1 blocks the move and one of 7 blocks undoing it, each quoted in
// its message.
INSTANTIATE_TEST_SUITE_P(
    Mover, RegrasLista,
    testing::Values(
        Caso{"a closed order of no load list", {}, Movendo(regras::MoverPedido), nullptr},
        Caso{
            "an order on a load list",
            {},
            Movendo(regras::MoverPedido, [](auto& p) { p.Romaneio = 1; }),
            "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio 1! Por favor verifique."},
        Caso{
            "a cancelled order",
            {},
            Movendo(regras::MoverPedido, [](auto& p) { p.Cancelado = true; }),
            "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique."},
        Caso{
            "an open order",
            {},
            Movendo(regras::MoverPedido, [](auto& p) { p.Fechado = false; }),
            "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique."},
        Caso{
            "an order number another company's move holds",
            {kMovido},
            Movendo(regras::MoverPedido,
                    [](auto& p) {
                        // Order 3, number 1003, of company 1 is what kMovido's statement refers
                        // to: it gives order 6 of company 2 that number and origin company 1, so
                        // the rule finds the earlier move.
                        p.Pedido = 3;
                        p.Numero = "1003";
                    }),
            "Atenção, este pedido foi movido da Empresa 1 para a empresa 2. Desfaça a movimentação inicial para que seja possível movê-lo para outra empresa."},
        Caso{"the copy of a move of no load list, without an invoice",
             {},
             Movendo(regras::DesfazerMovimentacao),
             nullptr},
        Caso{
            "undoing the move of a copy on a load list",
            {},
            Movendo(regras::DesfazerMovimentacao, [](auto& p) { p.Romaneio = 7; }),
            "Atenção! O pedido 1002 está adicionado ao Romaneio 7. Para que seja possível desfazer a transferência de empresa, remova o pedido da carga."},
        Caso{
            "undoing the move of a copy the list shows invoiced",
            {},
            Movendo(regras::DesfazerMovimentacao, [](auto& p) { p.NotaSaida = true; }),
            "Atenção! O pedido 1002 possui nota fiscal emitida. Não é possível desfazer a transferência de empresa."},
        Caso{
            "undoing the move of a copy with an invoice of any state",
            {kNotaCancelada},
            Movendo(regras::DesfazerMovimentacao,
                    [](auto& p) {
                        // Order 4 has an invoice in the database, cancelled by the prepared
                        // statement, while the row's NotaSaida stays false. The refusal thus comes
                        // from the stored invoice and not from the flag.
                        p.Pedido = 4;
                        p.Numero = "1004";
                    }),
            "Atenção! O pedido 1004 possui nota fiscal emitida. Não é possível desfazer a transferência de empresa."}));

// An employee missing from the register is refused just like one without the right. List 99 has no
// orders and passes, so an empty list does not count as mixed.
INSTANTIATE_TEST_SUITE_P(
    Romaneio, RegrasLista,
    testing::Values(
        Caso{
            "an employee allowed to make load lists from the list", {}, regras::GeraRomaneioNaLista, nullptr},
        Caso{"an employee not allowed to",
             {kSemGerar},
             regras::GeraRomaneioNaLista,
             "Atenção! Usuário sem permissão para gerar romaneio! Verifique!"},
        Caso{"an employee the register does not know",
             {"DELETE FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = 'ANA'"},
             regras::GeraRomaneioNaLista,
             "Atenção! Usuário sem permissão para gerar romaneio! Verifique!"},
        Caso{"a list of one freight modality",
             {kNaLista,
              "UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 0 WHERE SEQUENCIAL_ROMANEIO = 1"},
             [] { return regras::ModalidadesFreteRomaneio(1); },
             nullptr},
        Caso{"a list mixing two modalities",
             {kNaLista,
              "UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 0 WHERE SEQUENCIAL_ROMANEIO = 1",
              "UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 1 WHERE SEQUENCIAL_PEDIDO = 3"},
             [] { return regras::ModalidadesFreteRomaneio(1); },
             kModalidades},
        Caso{"an order without a modality beside one with",
             {kNaLista,
              "UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 0 WHERE SEQUENCIAL_ROMANEIO = 1",
              "UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = NULL WHERE SEQUENCIAL_PEDIDO = 3"},
             [] { return regras::ModalidadesFreteRomaneio(1); },
             kModalidades},
        Caso{"an empty list", {}, [] { return regras::ModalidadesFreteRomaneio(99); }, nullptr},
        Caso{"a list no route planner integrated",
             {kSemAlterarIntegrado},
             [] {
                 return regras::AlteraRomaneioIntegrado({false, ""});
             },
             nullptr},
        Caso{"an integrated list, for an employee allowed to change it",
             {},
             [] {
                 return regras::AlteraRomaneioIntegrado({true, "Pathfind"});
             },
             nullptr},
        Caso{
            "an integrated list, for an employee not allowed to",
            {kSemAlterarIntegrado},
            [] {
                // The planner's name given here is quoted in the refusal.
                return regras::AlteraRomaneioIntegrado({true, "Pathfind"});
            },
            "Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no Pathfind! Verifique!"},
        Caso{"an order of a category with the list's cost object",
             {},
             [] { return regras::ObjetoCustoRomaneio(1, 2); },
             nullptr},
        Caso{"an order of a category with another cost object",
             {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET CODIGO_OBJETO_CUSTO = 7 WHERE "
              "SEQUENCIAL_CATEGORIA_PEDIDO = "
              "(SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2)"},
             [] { return regras::ObjetoCustoRomaneio(1, 2); },
             kObjetoCusto,
             mtError},
        Caso{"a list with a cost object the category lacks",
             {"UPDATE TORVA_VEN.ROMANEIO SET CODIGO_OBJETO_CUSTO = 7 WHERE SEQUENCIAL_ROMANEIO = 1"},
             [] { return regras::ObjetoCustoRomaneio(1, 2); },
             kObjetoCusto,
             mtError},
        Caso{"an order in production, producing to order",
             {},
             EmProducao("PR", true),
             kProducao,
             mtInformation},
        Caso{"an order released for expedition", {}, EmProducao("ES", true), nullptr},
        Caso{"an order finished", {}, EmProducao("FI", true), nullptr},
        Caso{"an order without a production state", {}, EmProducao("", true), nullptr},
        Caso{"a company that does not produce to order", {}, EmProducao("PR", false), nullptr},
        Caso{"an invoiced order leaving a list",
             {},
             [] {
                 // State F is refused, with the order number 2 in the message; the next case
                 // differs only in its state A and passes.
                 return regras::RemovePedidoFaturado({2, "F", "", false});
             },
             "Operação não Permitida! O Pedido (2), está Faturado!",
             mtError},
        Caso{"an open order leaving a list",
             {},
             [] {
                 return regras::RemovePedidoFaturado({2, "A", "", false});
             },
             nullptr}));

const char* const kExpedido =
    "ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!";
const char* const kAprovado =
    "ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!";

// An order (expedited, approved, of a category that needs approval) for a user with the rights given.
std::function<TVeredito()> Alterando(bool Expedido, bool Aprovado, bool Categoria, bool AlteraExpedido,
                                     bool AlteraAprovado) {
    // The five flags are passed by position and share one type, so a swapped pair would compile
    // and test another situation.
    return [=] {
        return regras::AlteraPedido({Expedido, Aprovado, Categoria, AlteraExpedido, AlteraAprovado});
    };
}

// The right to change expedited orders is enough on its own: the order that is expedited, approved
// and in a category needing approval passes without the approval right. An approved order that is
// not expedited is refused only when its category needs approval, and the expedited right does not
// help there.
INSTANTIATE_TEST_SUITE_P(
    Alteracao, RegrasLista,
    testing::Values(
        Caso{"an open order, for a user without rights",
             {},
             Alterando(false, false, true, false, false),
             nullptr},
        Caso{"an expedited order", {}, Alterando(true, false, false, false, true), kExpedido},
        Caso{"an expedited order, for a user allowed to",
             {},
             Alterando(true, true, true, true, false),
             nullptr},
        Caso{"an approved order needing approval", {}, Alterando(false, true, true, true, false), kAprovado},
        Caso{"an approved order, for a user allowed to",
             {},
             Alterando(false, true, true, false, true),
             nullptr},
        Caso{"an approved order of a category without approval",
             {},
             Alterando(false, true, false, false, false),
             nullptr}));

}  // namespace
