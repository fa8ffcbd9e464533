// The save validation's rules of the order row (orders/regras), on the demo database without any
// form: the demo order 2 (number 1002, customer 101, company 1) as the row, changed by each case.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "db/DB.h"
#include "orders/regras/Categoria.h"
#include "orders/regras/Cliente.h"
#include "orders/regras/CondicaoTabela.h"
#include "orders/regras/Entrega.h"
#include "orders/regras/Limites.h"
#include "orders/regras/Pagamento.h"
#include "orders/regras/Pedido.h"
#include "orders/regras/Regiao.h"
#include "orders/regras/TabelaPreco.h"
#include "rtl/DateUtils.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

using pedidos::regras::ChaveOpcional;
using pedidos::regras::TPedidoGravado;

// Checks the order row's save rules one at a time, without a form. Pedido2 reads demo order 2 into
// a TPedidoGravado; a parametrised case runs its statements, takes that row, changes it with
// altera and passes it to its rule, and the verdict is compared down to message, kind, focus field
// and title. Small factories such as condicao, porRegiao or desconto build the changes, and the
// tables of cases are grouped by subject. Plain tests cover what a single verdict cannot show:
// values the rules hand back, several steps on one row, and rules that take other input.
class RegrasGravacao : public testdb::SharedDatabaseTest {
  protected:
    // The demo order 2 as the list's row reads it, the company's settings as the demo has them.
    TPedidoGravado Pedido2() {
        // Reads one column of order 2 and turns NULL into an empty optional, so a missing key
        // stays distinct from key 0. The column name is joined into the SQL text because a name
        // cannot be a bind variable.
        auto chave = [this](const char* coluna) -> std::optional<dados::Chave> {
            const Variant v =
                Value(String("SELECT ") + coluna + " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
            if (v.IsNull()) return std::nullopt;
            return v.AsInt64();
        };
        // Goes from a customer's or agent's own code to the code of the entity behind it, through
        // ID_ENTIDADE. These are different keys, so the row carries both codes. Only the code is
        // bound; table and column names become part of the text.
        auto entidade = [this](const char* tabela, const char* coluna, dados::Chave codigo) {
            return Value(String("SELECT E.CODIGO_ENTIDADE FROM TORVA_FIN.") + tabela +
                             " X JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = X.ID_ENTIDADE WHERE X." +
                             coluna + " = :1",
                         {{"1", codigo}})
                .AsInt64();
        };
        TPedidoGravado p;
        p.Pedido = 2;
        p.Empresa = chave("CODIGO_EMPRESA");
        // Order, list and chosen company start out equal; ThePriceTableByItsNumber moves
        // EmpresaLista away from the others.
        p.EmpresaLista = p.Empresa;
        p.EmpresaEscolhida = p.Empresa;
        p.Cliente = chave("CODIGO_CLIENTE");
        // Needs Cliente filled just above and not empty, since an empty optional must not be
        // dereferenced; order 2 has customer 101. The agent below follows the same order.
        p.EntidadeCliente = entidade("CLIENTE", "CODIGO_CLIENTE", *p.Cliente);
        p.Representante = chave("CODIGO_REPRESENTANTE");
        p.EntidadeRepresentante = entidade("REPRESENTANTE", "CODIGO_REPRESENTANTE", *p.Representante);
        p.CondicaoPagamento = chave("SEQUENCIAL_CONDICAO_PAGAMENTO");
        p.EspecieCobranca = chave("ID_ESPECIE_COBRANCA");
        p.TabelaPreco = chave("SEQUENCIAL_TABELA_PRECO");
        p.Categoria = chave("SEQUENCIAL_CATEGORIA_PEDIDO");
        // Equal to the current category, so the row starts without a category change. A case that
        // changes Categoria leaves this one at the stored value, which is how
        // CategoriaAposExpedicao can compare 1 with 2.
        p.CategoriaAnterior = p.Categoria;
        p.Regiao = chave("SEQUENCIAL_REGIAO_VENDA");
        p.DataEntrega =
            Value("SELECT DATA_ENTREGA FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsDateTime();
        // The row starts as an edit of a stored order. A case for a new order has to clear this
        // and set Inserindo, as the two flags are separate.
        p.Alterando = true;
        return p;
    }
};

using TRegra = TVeredito (*)(const TPedidoGravado&);

// A short row still checks everything: with tipo, campo and titulo left out, the refusal must be
// an mtError that names no field and sets no title of its own. An empty altera means the row as
// stored.
struct Caso {
    const char* nome;
    TRegra regra;
    std::vector<const char*> preparo;             // statements run first
    std::function<void(TPedidoGravado&)> altera;  // the row as the user left it
    const char* mensagem;                         // nullptr: the row passes
    TMsgDlgType tipo = mtError;
    const char* campo = "";   // the field whose control takes the focus
    const char* titulo = "";  // the message box's caption ("": its kind's)
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

// A plain TEST_F has no parameter, so the parameter interface is added in a derived class and the
// plain tests go on using RegrasGravacao.
class Regras : public RegrasGravacao, public testing::WithParamInterface<Caso> {};

TEST_P(Regras, AnswerTheRowOrItsRefusal) {
    const Caso& c = GetParam();
    // Runs before Pedido2, which reads its values from the database; a statement run after it
    // would reach the rule's own queries but not the row.
    for (const char* sql : c.preparo) Exec(sql);
    TPedidoGravado pedido = Pedido2();
    // Applied last, so the case's values win over the stored ones. An empty function means no
    // change and must not be called.
    if (c.altera) c.altera(pedido);
    const TVeredito veredito = c.regra(pedido);
    if (c.mensagem == nullptr) {
        EXPECT_FALSE(veredito) << veredito->Mensagem;
        return;
    }
    ASSERT_TRUE(veredito);
    EXPECT_EQ(veredito->Mensagem, c.mensagem);
    EXPECT_EQ(veredito->Tipo, c.tipo);
    EXPECT_EQ(veredito->Campo, c.campo);
    EXPECT_EQ(veredito->Titulo, c.titulo);
}

// Returns a change instead of making one: the table stores it and the test body calls it later, so
// the code is captured by value.
auto condicao = [](dados::Chave c) { return [c](TPedidoGravado& p) { p.CondicaoPagamento = c; }; };
// Unlike condicao, this is the change itself, so a table names it without calling it, and another
// change can call it on the same row.
auto alteraSituacao = [](TPedidoGravado& p) {
    p.Alterando = true;
    p.SituacaoAlterada = true;
};
// The cases built with it show that both parts matter: modality 1 is refused when freight is
// charged and accepted when it is not, while 0 and 3 may be charged.
auto frete = [](double modalidade, double cobrar) {
    return [=](TPedidoGravado& p) {
        p.ModalidadeFrete = modalidade;
        p.CobrarFrete = cobrar;
    };
};
// Order 4 (invoiced) with its electronic invoice, in the state Situacao.
std::vector<const char*> notaTransmitida(const char* Situacao) {
    // Static because the returned vector holds bare pointers into these texts, which must stay
    // valid until the case runs. The two differ only in the invoice's state.
    static const String insere[] = {
        "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO) VALUES (77, 9, 'A')",
        "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO) VALUES (77, 9, 'D')"};
    // The first statement gives the demo invoice the numbers 77 and 9, the second inserts an
    // electronic invoice under the same numbers, so the two rows match. Any state but D selects
    // the row with state A.
    return {
        "UPDATE TORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_NOTA_SAIDA = 77, ID_NOTA_FISCAL = 9 WHERE "
        "SEQUENCIAL_PEDIDO = 4",
        insere[String(Situacao) == "D"].c_str()};
}
// These texts are compared character by character, including a space before an exclamation mark or
// at the end, so a change to a rule's wording has to be made here too.
const char* const naoAutorizada = "Esta Condição de Pagamento não é autorizada para este Cliente!";
const char* const semParcelas = "Esta Condição de Pagamento não possui parcelas cadastradas !";
const char* const foraDaTabela =
    "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !";
const char* const faturado = "Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!";
const char* const freteCobrado =
    "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ";

// A missing customer or condition is refused rather than skipped, with the same text as a wrong
// one. The price table's type decides what its condition is checked against: the CA cases depend
// on TABELA_PRECO_CONDICAO, the CO case on ITEM_PRECO, and UN passes with the condition list
// deleted. A freight of -0.004 rounds to 0.00 and passes. The tests are named Caso0, Caso1 and so
// on, because GoogleTest names cannot hold the spaces of the descriptions; a row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Gravacao, Regras,
    testing::Values(
        Caso{"the demo order passes the customer's situation",
             pedidos::regras::CondicaoSituacaoCliente,
             {},
             {},
             nullptr},
        Caso{"a situation without the condition",
             pedidos::regras::CondicaoSituacaoCliente,
             {"UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = 2 WHERE CODIGO_CLIENTE = 101"},
             condicao(28),
             naoAutorizada},
        Caso{"a condition of another company",
             pedidos::regras::CondicaoSituacaoCliente,
             {"UPDATE TORVA_FIN.CONDICAO_SITUACAO SET CODIGO_EMPRESA = 2"},
             {},
             naoAutorizada},
        Caso{"no customer",
             pedidos::regras::CondicaoSituacaoCliente,
             {},
             [](TPedidoGravado& p) { p.Cliente.reset(); },
             naoAutorizada},
        Caso{"a condition with instalments", pedidos::regras::ParcelasCondicao, {}, {}, nullptr},
        Caso{"a condition without instalments",
             pedidos::regras::ParcelasCondicao,
             {"DELETE FROM TORVA_VEN.PARCELA_CONDICAO"},
             {},
             semParcelas},
        Caso{"no condition",
             pedidos::regras::ParcelasCondicao,
             {},
             [](TPedidoGravado& p) { p.CondicaoPagamento.reset(); },
             semParcelas},
        Caso{"a CA table listing the condition", pedidos::regras::CondicaoTabelaPreco, {}, {}, nullptr},
        Caso{"a CA table not listing it",
             pedidos::regras::CondicaoTabelaPreco,
             {"DELETE FROM TORVA_VEN.TABELA_PRECO_CONDICAO"},
             {},
             foraDaTabela,
             mtWarning},
        Caso{"a CO table without a price for the condition",
             pedidos::regras::CondicaoTabelaPreco,
             {"UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CO'", "DELETE FROM TORVA_VEN.ITEM_PRECO"},
             {},
             foraDaTabela,
             mtWarning},
        Caso{"a UN table takes any condition",
             pedidos::regras::CondicaoTabelaPreco,
             {"UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'UN'",
              "DELETE FROM TORVA_VEN.TABELA_PRECO_CONDICAO"},
             {},
             nullptr},
        Caso{"a table of no known type",
             pedidos::regras::CondicaoTabelaPreco,
             {"UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'XX'"},
             {},
             foraDaTabela,
             mtWarning},
        Caso{"an invoiced order whose invoice went out changes its state", pedidos::regras::PedidoFaturado,
             notaTransmitida("A"),
             [](TPedidoGravado& p) {
                 // Sets the change of state and then points the row at order 4, the one whose
                 // invoice notaTransmitida links. The next case, without the change of state,
                 // passes, so the invoice alone does not block saving.
                 alteraSituacao(p);
                 p.Pedido = 4;
             },
             faturado},
        Caso{"the same order keeping its state", pedidos::regras::PedidoFaturado, notaTransmitida("A"),
             [](TPedidoGravado& p) { p.Pedido = 4; }, nullptr},
        Caso{"the same order with its invoice denied", pedidos::regras::PedidoFaturado, notaTransmitida("D"),
             [](TPedidoGravado& p) {
                 // Same row as the refused case; only the electronic invoice's state, D instead of
                 // A, makes the rule accept.
                 alteraSituacao(p);
                 p.Pedido = 4;
             },
             nullptr},
        Caso{"an order not invoiced", pedidos::regras::PedidoFaturado, {}, alteraSituacao, nullptr},
        Caso{"freight charged with modality 0", pedidos::regras::CobrancaFrete, {}, frete(0, 1), nullptr},
        Caso{"freight charged with modality 3", pedidos::regras::CobrancaFrete, {}, frete(3, 1), nullptr},
        Caso{
            "freight charged with modality 1", pedidos::regras::CobrancaFrete, {}, frete(1, 1), freteCobrado},
        Caso{"freight not charged with modality 1", pedidos::regras::CobrancaFrete, {}, frete(1, 0), nullptr},
        // the freight value as VALOR_FRETE keeps it (two decimals)
        Caso{"a negative freight value",
             pedidos::regras::ValorFrete,
             {},
             [](TPedidoGravado& p) { p.ValorFrete = -0.01; },
             "O valor do frete não pode ser negativo. Por favor verifique.",
             mtError,
             "VALOR_FRETE"},
        Caso{"a freight value stored as 0",
             pedidos::regras::ValorFrete,
             {},
             [](TPedidoGravado& p) { p.ValorFrete = -0.004; },
             nullptr}),
    [](const testing::TestParamInfo<Caso>& i) { return "Caso" + std::to_string(i.index); });

// ---- the collection type, the delivery, the order's own state ----------------------------------

template <class F>
std::function<void(TPedidoGravado&)> com(F f) {
    // Converts the lambda to std::function, giving the factories a common callable type that the
    // altera field takes as it is.
    return f;
}
// EspecieDoCliente chooses whose collection types count and which refusal text comes back: type 2
// gives especieDoAgente without the flag and especieDoCliente with it.
auto especie = [](dados::Chave e, bool doCliente) {
    return com([=](TPedidoGravado& p) {
        p.EspecieCobranca = e;
        p.EspecieDoCliente = doCliente;
    });
};
// Clears the date only when asked, so layout 5 can be tried with and without one. Layouts 3 and 5
// require the date; layout 1 does not.
auto layout = [](int l, bool semData) {
    return com([=](TPedidoGravado& p) {
        p.LayoutExportacao = l;
        if (semData) p.DataEntrega.reset();
    });
};
// Order 2 as customer 102's for 20/03/2024, the delivery day of its open order 3 (typed 15/03/2024).
auto mesmoDiaDoPedido3 = [](bool valida) {
    // The added 0.5 puts the delivery at noon, and the rule still has to match it to order 3's
    // day. The cases then switch the flag off, clear the date, put order 3 on a load list or make
    // the row order 3 itself, and each time the question is dropped.
    return com([=](TPedidoGravado& p) {
        p.Cliente = 102;
        p.DataEntrega = EncodeDate(2024, 3, 20) + 0.5;
        p.ValidarDuplicidade = valida;
    });
};
auto plataforma = [](TPedidoGravado& p) { p.PedidoPlataforma = true; };
// The cases pick from these statements by position: 0 alone turns platform orders on, 1 and 2
// alone record the grouping. A refusal needs both, so a statement inserted here would shift what
// those cases test.
const std::vector<const char*> agrupado = {
    "UPDATE TORVA.CONFIG_TORVA SET UTILIZA_PEDIDO_PLATAFORMA = 1",
    "INSERT INTO TORVA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO_ORIGEM, "
    "SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (1, 2, 3, 102)",
    "INSERT INTO TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO_PEDIDO, ID_DISTRIBUICAO_PEDIDO, "
    "SEQUENCIAL_PEDIDO) VALUES (1, 1, 2)"};
// PedeNumeroReservado is set because the series rule looks at number and series only when the
// detail asks for them. A series of one blank counts as empty, and number 0 counts as no
// reservation.
auto reservado = [](double numero, const char* serie) {
    return com([=](TPedidoGravado& p) {
        p.PedeNumeroReservado = true;
        p.NumeroReservado = numero;
        p.SerieReservado = serie;
    });
};
// Covers two causes in one text: a type that is not the agent's, and a type of the agent's that is
// refused for the payment condition.
const char* const especieDoAgente =
    "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!";
const char* const especieDoCliente =
    "Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de Pagamento!";
const char* const semData = "É necessário informar a data de entrega!";
const char* const grupoFeito =
    "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!";
const char* const semSerie =
    "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!";

// The last three cases keep company 1 and number 123 and vary one thing: another order's
// reservation in series 1 blocks the number, the order's own does not, and neither does one in
// series 2. The refusal quotes the stored MOTIVO, so the text in the statement and in the expected
// message must agree.
INSTANTIATE_TEST_SUITE_P(
    EspecieEntregaPedido, Regras,
    testing::Values(
        Caso{"the agent's collection type", pedidos::regras::EspecieCobranca, {}, {}, nullptr},
        Caso{"a collection type not the agent's",
             pedidos::regras::EspecieCobranca,
             {},
             especie(2, false),
             especieDoAgente},
        Caso{"the customer's own collection type",
             pedidos::regras::EspecieCobranca,
             {},
             especie(1, true),
             nullptr},
        Caso{"a collection type not the customer's",
             pedidos::regras::EspecieCobranca,
             {},
             especie(2, true),
             especieDoCliente,
             mtError,
             "ID_ESPECIE_COBRANCA"},
        Caso{"a collection type the package refuses for the condition",
             pedidos::regras::EspecieCobranca,
             {"INSERT INTO TORVA_FIN.ESPECIE_COBRANCA_CONDICAO (ID_ESPECIE_COBRANCA, "
              "SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (1, 3)"},
             {},
             especieDoAgente},
        Caso{"the company takes the collection type from elsewhere",
             pedidos::regras::EspecieCobranca,
             {},
             [](TPedidoGravado& p) {
                 // Type 2 is refused for this agent in the second case; with BuscaEspecieCobranca
                 // set the check is left out.
                 p.EspecieCobranca = 2;
                 p.BuscaEspecieCobranca = true;
             },
             nullptr},
        Caso{"layout 5 without a delivery date",
             pedidos::regras::DataEntregaExigida,
             {},
             layout(5, true),
             semData,
             mtInformation,
             "DATA_ENTREGA"},
        Caso{"layout 3 without a delivery date",
             pedidos::regras::DataEntregaExigida,
             {},
             layout(3, true),
             semData,
             mtInformation,
             "DATA_ENTREGA"},
        Caso{"layout 5 with its date", pedidos::regras::DataEntregaExigida, {}, layout(5, false), nullptr},
        Caso{"another layout without a date",
             pedidos::regras::DataEntregaExigida,
             {},
             layout(1, true),
             nullptr},
        Caso{
            "another open order for the same day",
            pedidos::regras::OutroPedidoMesmaEntrega,
            {},
            mesmoDiaDoPedido3(true),
            "Esse cliente já possui pedido para a entrega no dia 20/03/2024. Este pedido foi digitado em 15/03/2024! Deseja continuar?",
            mtConfirmation},
        Caso{"the company does not ask",
             pedidos::regras::OutroPedidoMesmaEntrega,
             {},
             mesmoDiaDoPedido3(false),
             nullptr},
        Caso{"that order on a load list",
             pedidos::regras::OutroPedidoMesmaEntrega,
             {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 3"},
             mesmoDiaDoPedido3(true),
             nullptr},
        Caso{"the order itself",
             pedidos::regras::OutroPedidoMesmaEntrega,
             {},
             com([](TPedidoGravado& p) {
                 // mesmoDiaDoPedido3 returns a change, so the second pair of brackets applies it
                 // to this row. The order number is replaced afterwards, making the row order 3
                 // itself, which must not be reported as its own duplicate.
                 mesmoDiaDoPedido3(true)(p);
                 p.Pedido = 3;
             }),
             nullptr},
        Caso{"without a delivery date",
             pedidos::regras::OutroPedidoMesmaEntrega,
             {},
             com([](TPedidoGravado& p) {
                 mesmoDiaDoPedido3(true)(p);
                 p.DataEntrega.reset();
             }),
             nullptr},
        Caso{"a grouped platform order", pedidos::regras::PedidoPlataformaAgrupado, agrupado, plataforma,
             grupoFeito},
        Caso{"the same while an item quantity changes", pedidos::regras::PedidoPlataformaAgrupado, agrupado,
             com([](TPedidoGravado& p) {
                 // The grouping would refuse this row; AlterandoItem marks a change of an item's
                 // quantity, which stays allowed.
                 p.PedidoPlataforma = true;
                 p.AlterandoItem = true;
             }),
             nullptr},
        Caso{"a new platform order", pedidos::regras::PedidoPlataformaAgrupado, agrupado,
             com([](TPedidoGravado& p) {
                 // A new order is not refused, even with grouping rows under its number. Alterando
                 // has to be cleared as well because Pedido2 starts as an edit.
                 p.PedidoPlataforma = true;
                 p.Alterando = false;
                 p.Inserindo = true;
             }),
             nullptr},
        Caso{"platform orders not in use",
             pedidos::regras::PedidoPlataformaAgrupado,
             {agrupado[1], agrupado[2]},
             plataforma,
             nullptr},
        Caso{"a platform order not grouped",
             pedidos::regras::PedidoPlataformaAgrupado,
             {agrupado[0]},
             plataforma,
             nullptr},
        Caso{"a reserved number without its series",
             pedidos::regras::SerieNumeroReservado,
             {},
             reservado(123, " "),
             semSerie,
             mtWarning},
        Caso{"with its series", pedidos::regras::SerieNumeroReservado, {}, reservado(123, "1"), nullptr},
        Caso{"a negative reserved number",
             pedidos::regras::SerieNumeroReservado,
             {},
             reservado(-5, "1"),
             "O Número da Nota Fiscal Reservada deve ser maior que zero. Por favor verifique.",
             mtWarning,
             "NUMERO_RESERVADO_NOTA"},
        Caso{"no reserved number", pedidos::regras::SerieNumeroReservado, {}, reservado(0, ""), nullptr},
        Caso{"the detail not asking for it",
             pedidos::regras::SerieNumeroReservado,
             {},
             com([](TPedidoGravado& p) {
                 // A number without a series, refused in the first case of this rule, passes once
                 // the detail does not ask for it. The flag is cleared after reservado, which sets
                 // it.
                 reservado(123, "")(p);
                 p.PedeNumeroReservado = false;
             }),
             nullptr},
        Caso{"a number another order reserved",
             pedidos::regras::NumeroReservadoLivre,
             {"INSERT INTO TORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, CODIGO_EMPRESA, SERIE, "
              "NUMERO_INICIAL, "
              "NUMERO_FINAL, MOTIVO, SEQUENCIAL_PEDIDO) VALUES (1, 1, '1', 123, 123, 'Reservada para o "
              "Pedido 3', "
              "3)"},
             reservado(123, "1"),
             "Numeração de Nota Fiscal Reservada não permitida! Reservada para o Pedido 3! Verifique!",
             mtWarning},
        Caso{"the order's own reservation",
             pedidos::regras::NumeroReservadoLivre,
             {"INSERT INTO TORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, CODIGO_EMPRESA, SERIE, "
              "NUMERO_INICIAL, "
              "NUMERO_FINAL, MOTIVO, SEQUENCIAL_PEDIDO) VALUES (1, 1, '1', 123, 123, 'Reservada', 2)"},
             reservado(123, "1"),
             nullptr},
        Caso{"the same number in another series",
             pedidos::regras::NumeroReservadoLivre,
             {"INSERT INTO TORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, CODIGO_EMPRESA, SERIE, "
              "NUMERO_INICIAL, "
              "NUMERO_FINAL, MOTIVO, SEQUENCIAL_PEDIDO) VALUES (1, 1, '2', 123, 123, 'Reservada', 3)"},
             reservado(123, "1"),
             nullptr}),
    [](const testing::TestParamInfo<Caso>& i) { return "Caso" + std::to_string(i.index); });

// ---- the customer, the region and the team ------------------------------------------------------

template <class T>
auto muda(T TPedidoGravado::*campo, T valor) {
    // Builds a change for any one field from a pointer to member. T is deduced from both
    // arguments, so the value must have the field's exact type: that is why callers write
    // ChaveOpcional(104) and not 104.
    return com([=](TPedidoGravado& p) { p.*campo = valor; });
}
// Changes Cliente alone; EntidadeCliente keeps the entity of customer 101. A rule that works by
// entity needs its own change, as the cases of ClienteDoAgente make.
auto cliente = [](dados::Chave c) { return muda(&TPedidoGravado::Cliente, std::optional<dados::Chave>(c)); };
// Turns on work by region, without which RegiaoPermitida accepts even region 99. Inside this
// function pedidos is the flag and hides the namespace of that name.
auto porRegiao = [](bool pedidos, bool regioes) {
    return com([=](TPedidoGravado& p) {
        p.FiltroDigitacao = "R";
        p.VisualizarPedidos = pedidos;
        p.VisualizarRegioes = regioes;
    });
};
// Turns on work by team. EquipeInformada is derived from the code so the two cannot disagree, and
// agente is an entity code, not an agent's own code. Entity 12 belongs to team 1; entity 11 does
// not.
auto equipe = [](std::optional<dados::Chave> codigo, dados::Chave agente) {
    return com([=](TPedidoGravado& p) {
        p.FiltroDigitacao = "E";
        p.EquipeVenda = codigo;
        p.EquipeInformada = codigo.has_value();
        p.EntidadeRepresentante = agente;
    });
};
// RegiaoVenda returns a region along with its verdict. The table needs a function returning a bare
// TVeredito, so this passes on the refusal; the region is checked in
// TheRegionSectionAndTeamTheOrderTakes.
TVeredito RecusaDaRegiao(const TPedidoGravado& p) {
    return pedidos::regras::RegiaoVenda(p).Recusa;
}
TVeredito RecusaDaSecao(const TPedidoGravado& p) {
    return pedidos::regras::SecaoComercial(p).Recusa;
}
TVeredito RecusaDaEquipe(const TPedidoGravado& p) {
    return pedidos::regras::EquipeVenda(p).Recusa;
}
// Fixes the second argument so the rule fits the table's signature. With true, the third party's
// stock place is demanded; with false the same unchanged row passes.
TVeredito ClienteDoAgenteComRetorno(const TPedidoGravado& p) {
    return pedidos::regras::ClienteDoAgente(p, true);
}
TVeredito ClienteDoAgenteSemRetorno(const TPedidoGravado& p) {
    return pedidos::regras::ClienteDoAgente(p, false);
}
// Gives the customer's entity the code 101, equal to the customer's own code, and clears its
// postal code in one step. The rule's case is about the entity bearing the customer's code, so
// both changes are needed.
const char* const entidadeDoCliente101 =
    "UPDATE TORVA_VEN.ENTIDADE SET CODIGO_ENTIDADE = 101, CEP = NULL WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE "
    "FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101)";
// Only a category with this switch checks SUFRAMA: the expired date of suframaAte14 is accepted
// when this statement is left out.
const char* const suframa =
    "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1";
// The validity ends at 18:00 on 14 March, but the refusal prints the day alone. The neighbouring
// case with 15 March at midnight passes, so the last day still counts as valid.
const char* const suframaAte14 =
    "UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200123456', DATA_VALIDADE_SUFRAMA = TO_DATE('14/03/2024 18:00', "
    "'DD/MM/YYYY HH24:MI') WHERE CODIGO_CLIENTE = 101";
// Links region 1, the region of order 2, to the user ANA. For a user who does not see all orders,
// this row separates acceptance from refusal.
const char* const anaNaRegiao1 =
    "INSERT INTO TORVA_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('ANA', 1)";
const char* const bloqueado = "Não é possível realizar esta operação com um Cliente Bloqueado!";
// Expected when VisualizarRegioes is off and the region is not the user's, although the user sees
// all orders. The carriage return is part of the compared text.
const char* const regiaoDoUsuario =
    "Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões de venda";

// With no rows in REGIAO_ESPECIE_COBRANCA the region takes the order's collection type; once it
// has rows, the type must be among them. Order 2 uses type 1, so a row for type 3 refuses it and a
// row for type 1 lets it pass. A block counts only until it is released: customer 104 is blocked,
// 103 was released. As remittance customer, 104 passes with its stored reason and is refused, with
// a text of its own, once the reason is 7.
INSTANTIATE_TEST_SUITE_P(
    ClienteRegiaoEquipe, Regras,
    testing::Values(
        Caso{"the customer's postal code, city and IBGE code", pedidos::regras::CepCliente, {}, {}, nullptr},
        Caso{"a customer without a postal code",
             pedidos::regras::CepCliente,
             {"UPDATE TORVA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 101"},
             {},
             "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
             mtWarning},
        Caso{"a postal code of no city",
             pedidos::regras::CepCliente,
             {"UPDATE TORVA_FIN.CLIENTE SET CEP = '74999-999' WHERE CODIGO_CLIENTE = 101"},
             {},
             "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: 74999-999",
             mtWarning},
        Caso{
            "a city without its IBGE code",
            pedidos::regras::CepCliente,
            {"UPDATE TORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL WHERE ID_CIDADE = "
             "(SELECT C.CODIGO_CIDADE FROM TORVA_FIN.CEP C JOIN TORVA_FIN.CLIENTE CL ON CL.CEP = C.CEP "
             "WHERE CL.CODIGO_CLIENTE = 101)"},
            {},
            "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 1 - Goiânia",
            mtWarning},
        Caso{"no customer",
             pedidos::regras::CepCliente,
             {},
             muda(&TPedidoGravado::Cliente, ChaveOpcional()),
             nullptr},
        Caso{"the entity of the customer's code", pedidos::regras::CepEntidadeCliente, {}, {}, nullptr},
        Caso{"that entity without a postal code",
             pedidos::regras::CepEntidadeCliente,
             {entidadeDoCliente101},
             {},
             "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
             mtWarning},
        Caso{"a customer free of blocks", pedidos::regras::ClienteBloqueado, {}, {}, nullptr},
        Caso{"a blocked customer", pedidos::regras::ClienteBloqueado, {}, cliente(104), bloqueado},
        Caso{"a card order of a blocked customer",
             pedidos::regras::ClienteBloqueado,
             {},
             com([](TPedidoGravado& p) {
                 // Customer 104 is refused in the case above; the collection kind CT exempts the
                 // order from the block.
                 p.Cliente = 104;
                 p.TipoEspecieCobranca = "CT";
             }),
             nullptr},
        Caso{"a customer blocked, then released",
             pedidos::regras::ClienteBloqueado,
             {},
             cliente(103),
             nullptr},
        Caso{"a remittance customer blocked for another reason",
             pedidos::regras::ClienteBloqueado,
             {},
             muda(&TPedidoGravado::ClienteRemessa, ChaveOpcional(104)),
             nullptr},
        Caso{
            "a remittance customer inactive at the registry",
            pedidos::regras::ClienteBloqueado,
            {"UPDATE TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE SET TIPO_MOTIVO = 7 WHERE ID_HISTORICO_BLOQUEIO = "
             "2"},
            muda(&TPedidoGravado::ClienteRemessa, ChaveOpcional(104)),
            "Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - INATIVO NA SEFAZ\"!"},
        Caso{"the agent's customer", pedidos::regras::ClienteDoRepresentante, {}, {}, nullptr},
        Caso{"another agent's customer",
             pedidos::regras::ClienteDoRepresentante,
             {},
             cliente(103),
             "Esse Cliente não é deste Representante!"},
        Caso{"the agent's customer by entity", ClienteDoAgenteSemRetorno, {}, {}, nullptr},
        Caso{"another agent's customer by entity",
             ClienteDoAgenteSemRetorno,
             {},
             muda(&TPedidoGravado::EntidadeCliente, ChaveOpcional(102)),
             "Este Cliente não pertence ao Agente informado! ",
             mtInformation},
        Caso{
            "a processing return without the third party's stock place",
            ClienteDoAgenteComRetorno,
            {},
            {},
            "Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro 101 - Açougue Boi Gordo ME"},
        Caso{"a processing return with it",
             ClienteDoAgenteComRetorno,
             {"INSERT INTO TORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, DESCRICAO, TIPO, CODIGO_EMPRESA, "
              "ID_ENTIDADE_RELACIONADA) VALUES (9, 'TERCEIRO', 'T', 1, 101)"},
             {},
             nullptr},
        Caso{"one of the customer's sections",
             RecusaDaSecao,
             {},
             muda(&TPedidoGravado::Secao, ChaveOpcional(1)),
             nullptr},
        Caso{"a section not the customer's",
             RecusaDaSecao,
             {},
             muda(&TPedidoGravado::Secao, ChaveOpcional(3)),
             "Seção inválida para o cliente informado !"},
        Caso{
            "an expired SUFRAMA",
            pedidos::regras::ValidadeSuframa,
            {suframa, suframaAte14},
            {},
            "A data de validade SUFRAMA deste cliente venceu dia 14/03/2024!\r\nAtualize o cadastro do Cliente ou escolha outra Categoria de Pedido que não valide clientes suframa."},
        Caso{"a SUFRAMA valid today",
             pedidos::regras::ValidadeSuframa,
             {suframa,
              "UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200123456', DATA_VALIDADE_SUFRAMA = "
              "TO_DATE('15/03/2024', 'DD/MM/YYYY') WHERE CODIGO_CLIENTE = 101"},
             {},
             nullptr},
        Caso{"a category that does not check it",
             pedidos::regras::ValidadeSuframa,
             {suframaAte14},
             {},
             nullptr},
        Caso{"an inactive customer",
             pedidos::regras::EntidadesAtivas,
             {"UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE FROM "
              "TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101)"},
             {},
             "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        Caso{"an inactive agent",
             pedidos::regras::EntidadesAtivas,
             {"UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 902"},
             {},
             "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        Caso{"an inactive agent on an order without one",
             pedidos::regras::EntidadesAtivas,
             {"UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 902"},
             muda(&TPedidoGravado::Representante, ChaveOpcional()),
             nullptr},
        Caso{"the order's own region", RecusaDaRegiao, {}, {}, nullptr},
        Caso{
            "no region, nor the customer",
            RecusaDaRegiao,
            {"UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 101"},
            muda(&TPedidoGravado::Regiao, ChaveOpcional(0)),
            " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma região \r na tela de seleção de pedidos.",
            mtInformation},
        Caso{"a user not working by region",
             pedidos::regras::RegiaoPermitida,
             {},
             muda(&TPedidoGravado::Regiao, ChaveOpcional(99)),
             nullptr},
        Caso{"a region that exists", pedidos::regras::RegiaoPermitida, {}, porRegiao(true, true), nullptr},
        Caso{"a region that does not",
             pedidos::regras::RegiaoPermitida,
             {},
             com([](TPedidoGravado& p) {
                 // porRegiao is applied first to switch the region rule on; region 99 then
                 // replaces the stored one. Even a user who sees everything is refused a region
                 // that does not exist.
                 porRegiao(true, true)(p);
                 p.Regiao = 99;
             }),
             "Região de Venda não permitida para o usuário! "},
        Caso{"not one of the user's regions",
             pedidos::regras::RegiaoPermitida,
             {},
             porRegiao(false, true),
             "Região de Venda não permitida para o usuário! "},
        Caso{"one of the user's regions",
             pedidos::regras::RegiaoPermitida,
             {anaNaRegiao1},
             porRegiao(false, true),
             nullptr},
        Caso{"an agent of the region", pedidos::regras::RegrasRegiao, {}, porRegiao(true, true), nullptr},
        Caso{"a collection type the region does not take",
             pedidos::regras::RegrasRegiao,
             {"INSERT INTO TORVA_FIN.REGIAO_ESPECIE_COBRANCA (SEQUENCIAL_REGIAO_VENDA, ID_ESPECIE_COBRANCA) "
              "VALUES (1, 3)"},
             porRegiao(true, true),
             "Espécie de Cobrança não permitida para esta Região de Venda! "},
        Caso{"one the region takes",
             pedidos::regras::RegrasRegiao,
             {"INSERT INTO TORVA_FIN.REGIAO_ESPECIE_COBRANCA (SEQUENCIAL_REGIAO_VENDA, ID_ESPECIE_COBRANCA) "
              "VALUES (1, 1)"},
             porRegiao(true, true),
             nullptr},
        Caso{"an agent not of the region",
             pedidos::regras::RegrasRegiao,
             {"DELETE FROM TORVA_FIN.REGIAO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 11"},
             porRegiao(true, true),
             "Este agente não é permitido para a região do cliente!",
             mtInformation},
        Caso{"a user limited to his regions",
             pedidos::regras::RegrasRegiao,
             {},
             porRegiao(true, false),
             regiaoDoUsuario,
             mtInformation},
        Caso{"a user seeing only his agents, outside his regions",
             pedidos::regras::RegrasRegiao,
             {},
             porRegiao(false, true),
             "Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! ",
             mtInformation},
        Caso{"the same inside them",
             pedidos::regras::RegrasRegiao,
             {anaNaRegiao1},
             porRegiao(false, false),
             nullptr},
        Caso{"a user not working by team", RecusaDaEquipe, {}, {}, nullptr},
        Caso{"no team",
             RecusaDaEquipe,
             {},
             equipe(std::nullopt, 12),
             "Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.",
             mtInformation},
        Caso{
            "a team not the user's",
            RecusaDaEquipe,
            {},
            equipe(9, 12),
            "O usuário \"ANA\" não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou a equipe de venda não existe.\r\rInforme uma Equipe de Venda válida!",
            mtInformation,
            "CODIGO_EQUIPE_VENDA"},
        Caso{"an agent of the team", RecusaDaEquipe, {}, equipe(1, 12), nullptr},
        Caso{"an agent not of the team",
             RecusaDaEquipe,
             {},
             equipe(1, 11),
             "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
             mtWarning,
             "CODIGO_ENTIDADE_REPRESENTANTE"}),
    [](const testing::TestParamInfo<Caso>& i) { return "Caso" + std::to_string(i.index); });

// What the region, section and team rules give the order to keep.
TEST_F(RegrasGravacao, TheRegionSectionAndTeamTheOrderTakes) {
    TPedidoGravado p = Pedido2();
    // Region 0 counts as not given, so the rule hands back the customer's region for the order to
    // take.
    p.Regiao = 0;
    EXPECT_EQ(
        pedidos::regras::RegiaoVenda(p).Regiao,
        Value("SELECT SEQUENCIAL_REGIAO_VENDA FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101").AsInt64());
    p.Regiao = 1;
    EXPECT_FALSE(pedidos::regras::RegiaoVenda(p).Regiao);  // its own: nothing to write

    p.Secao = 1;
    // For a customer with sections, Mantem is true for both sections tried, the valid 1 and the
    // refused 3, and false when no section was typed.
    EXPECT_TRUE(pedidos::regras::SecaoComercial(p).Mantem);
    p.Secao = 3;
    EXPECT_TRUE(pedidos::regras::SecaoComercial(p).Mantem);  // refused, kept as typed
    p.Secao.reset();
    EXPECT_FALSE(pedidos::regras::SecaoComercial(p).Mantem);
    p.Cliente = 102;  // a customer without sections: any section goes
    p.Secao = 3;
    EXPECT_FALSE(pedidos::regras::SecaoComercial(p).Mantem);
    EXPECT_FALSE(pedidos::regras::SecaoComercial(p).Recusa);

    // The agent fails the check but the team is valid, so the team's key and name come back
    // together with the refusal. A filled Id therefore does not mean acceptance.
    equipe(1, 11)(p);
    const pedidos::regras::TEquipeVenda e = pedidos::regras::EquipeVenda(p);  // the agent refused
    EXPECT_EQ(e.Id.AsInt64(), 1);
    EXPECT_EQ(e.Descricao.AsString(), "EQUIPE MATO GROSSO");
    EXPECT_TRUE(e.Recusa);
}

// ---- the category, the price table and the limits ------------------------------------------------

auto categoria = [](dados::Chave c) {
    // Sets the changed flag along with the category. CategoriaAtiva depends on it: inactive
    // category 3 passes when only Categoria is set through muda, and is refused here.
    return com([=](TPedidoGravado& p) {
        p.Categoria = c;
        p.CategoriaAlterada = true;
    });
};
// Returns a std::string, so the result has to be kept in a named object; c_str() of a temporary
// would dangle by the time the case runs.
auto filtroCategoria = [](int modo) {
    return "UPDATE TORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = " + std::to_string(modo) +
           " WHERE CODIGO_EMPRESA = 1";
};
// The SQL texts of the mode statements, kept alive for the cases.
const std::string modo0 = filtroCategoria(0), modo1 = filtroCategoria(1), modo3 = filtroCategoria(3);
// Makes category 1 usable only by companies listed in CATEGORIA_PEDIDO_EMPRESA. With no row there
// it is refused for company 1 too; a row for company 1 admits it and a row for company 2 does not.
const char* const soNaEmpresa1 =
    "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1";
// Takes the refusal alone; RetornoBeneficiamento, another part of the result, has its own test
// below.
TVeredito RecusaDaCategoria(const TPedidoGravado& p) {
    return pedidos::regras::CategoriaPermitida(p).Recusa;
}
// Moves the row from category 1 to 2 in the dispatch state given. A refusal needs both a state of
// dispatch and categories that differ in GERA_CONSISTENCIA_ENTRADA, so the accepted cases leave
// out one at a time.
auto expedido = [](const char* situacao) {
    return com([=](TPedidoGravado& p) {
        p.SituacaoPedido = situacao;
        p.Categoria = 2;
        p.CategoriaAlterada = true;
    });
};
const char* const consistencia2 =
    "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET GERA_CONSISTENCIA_ENTRADA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
    "2";
// An empty port passes, and so does port 9 when the category is not of indirect export; only a
// port that was given and does not exist is refused.
auto exportacao = [](std::optional<dados::Chave> porto) {
    return com([=](TPedidoGravado& p) {
        p.ExportacaoComItens = true;
        p.Porto = porto;
    });
};
const char* const indireta =
    "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
    "1";
// Takes a discount and its limit as pointers to members, so one factory serves the three
// discounts. Limit 0 means no limit: 50 passes with 0, while with a limit of 5 the value 5 passes
// and 5.5 does not. The range of 0 to 100 comes before the limit, so 101 with a limit of 2 gets
// the range message. Values are compared after rounding to four decimals: 100.00004 becomes
// 100.0000 and passes, 100.0001 does not.
auto desconto = [](double TPedidoGravado::*campo, double valor, double TPedidoGravado::*limite, double ate) {
    return com([=](TPedidoGravado& p) {
        p.*campo = valor;
        p.*limite = ate;
    });
};
const char* const promocional =
    "O desconto promocional informado é maior que o desconto promocional máximo permitido.";
// Builds the insert for one occurrence, B for a block or L for a release. As with filtroCategoria,
// the result has to be kept in a named string.
auto ocorrencia = [](int id, dados::Chave tabela, const char* data, const char* situacao) {
    return "INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, "
           "SEQUENCIAL_TABELA_PRECO, "
           "DATA, SITUACAO) VALUES (" +
           std::to_string(id) + ", " + std::to_string(tabela) + ", TO_DATE('" + data + "', 'DD/MM/YYYY'), '" +
           situacao + "')";
};
// The state of a table is that of its latest occurrence. liberacao1 wins over bloqueio1 by date, 5
// March after 1 March; mesmoDia1 shares the date and wins by its higher number, 4 against 1, even
// though its case inserts it first. bloqueio2 belongs to table 2 and must not affect table 1.
const std::string bloqueio1 = ocorrencia(1, 1, "01/03/2024", "B"),
                  liberacao1 = ocorrencia(2, 1, "05/03/2024", "L"),
                  bloqueio2 = ocorrencia(3, 2, "10/03/2024", "B"),
                  mesmoDia1 = ocorrencia(4, 1, "01/03/2024", "L");
// TabelaPrecoAberta is what makes the rule look at the table: table 2 is refused here but passes
// when set through muda with this flag off.
auto tabelaAberta = [](dados::Chave tabela) {
    return com([=](TPedidoGravado& p) {
        p.TabelaPreco = tabela;
        p.TabelaPrecoAberta = true;
    });
};
// Shared by the refusals in mode 0, whether the category is not the agent's or is not allowed for
// the company. The two blanks before Pedido belong to the text.
const char* const categoriaDoAgente =
    "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!";
const char* const categoriaDivergente =
    "Não é permitido alterar a Categoria Pedido 1 para categoria 2, pois divergem no parâmetro Gera Consistência Entrada.\rInforme uma categoria com o parâmetro Gera Consistência Entrada, parametrizado conforme a categoria anterior, ou caso \rseja necessário gere um novo pedido com a categoria desejada, e transfira as caixas expedidas pelo programa de \"Exportação Produtos Expedidos\".";
const char* const tabelaBloqueada = "Não é possível realizar esta operação com uma Tabela Bloqueada!";

// The modes decide whose categories count: with 0 the agent's, with 1 the customer's, with 3
// either's. Category 1 is the agent's but not customer 101's, so the same row passes in modes 0
// and 3 and fails in mode 1, until the customer becomes 100. The refusals of CategoriaAtiva also
// expect a title of their own, which the other cases leave empty.
INSTANTIATE_TEST_SUITE_P(
    CategoriaTabelaLimites, Regras,
    testing::Values(
        Caso{"an inactive category kept",
             pedidos::regras::CategoriaAtiva,
             {},
             muda(&TPedidoGravado::Categoria, ChaveOpcional(3)),
             nullptr},
        Caso{"a change to an inactive category",
             pedidos::regras::CategoriaAtiva,
             {},
             categoria(3),
             "Atenção! Esta categoria está desativada!",
             mtError,
             "SEQUENCIAL_CATEGORIA_PEDIDO",
             "Atenção"},
        Caso{"a change to a category that does not exist",
             pedidos::regras::CategoriaAtiva,
             {},
             categoria(99),
             "Categoria não cadastrada!",
             mtWarning,
             "SEQUENCIAL_CATEGORIA_PEDIDO",
             "Atenção"},
        Caso{"a change to an active category", pedidos::regras::CategoriaAtiva, {}, categoria(2), nullptr},
        Caso{"mode 0, a category of the agent's", RecusaDaCategoria, {modo0.c_str()}, {}, nullptr},
        Caso{"mode 0, one not the agent's",
             RecusaDaCategoria,
             {modo0.c_str()},
             categoria(2),
             categoriaDoAgente,
             mtInformation},
        Caso{"mode 1, a category only the agent's",
             RecusaDaCategoria,
             {modo1.c_str()},
             {},
             "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!",
             mtInformation},
        Caso{"mode 1, one of the customer's", RecusaDaCategoria, {modo1.c_str()}, cliente(100), nullptr},
        Caso{"mode 3, either's", RecusaDaCategoria, {modo3.c_str()}, {}, nullptr},
        Caso{
            "mode 3, a category not allowed for the company",
            RecusaDaCategoria,
            {modo3.c_str(), soNaEmpresa1},
            {},
            "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!",
            mtInformation},
        Caso{"mode 0, a category allowed for the order's company",
             RecusaDaCategoria,
             {modo0.c_str(), soNaEmpresa1,
              "INSERT INTO TORVA_VEN.CATEGORIA_PEDIDO_EMPRESA (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_EMPRESA) "
              "VALUES (1, 1)"},
             {},
             nullptr},
        Caso{"the same for another company",
             RecusaDaCategoria,
             {modo0.c_str(), soNaEmpresa1,
              "INSERT INTO TORVA_VEN.CATEGORIA_PEDIDO_EMPRESA (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_EMPRESA) "
              "VALUES (1, 2)"},
             {},
             categoriaDoAgente,
             mtInformation},
        Caso{"a category change after dispatch",
             pedidos::regras::CategoriaAposExpedicao,
             {consistencia2},
             expedido("Expedido"),
             categoriaDivergente,
             mtInformation},
        Caso{"the same during dispatch",
             pedidos::regras::CategoriaAposExpedicao,
             {consistencia2},
             expedido("Em Expedição"),
             categoriaDivergente,
             mtInformation},
        Caso{"a category alike after dispatch",
             pedidos::regras::CategoriaAposExpedicao,
             {},
             expedido("Expedido"),
             nullptr},
        Caso{"a change before dispatch",
             pedidos::regras::CategoriaAposExpedicao,
             {consistencia2},
             expedido("Digitado"),
             nullptr},
        Caso{
            "the return invoice demanded",
            pedidos::regras::NotaDevolucao,
            {},
            muda(&TPedidoGravado::PedeNotaDevolucao, true),
            "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!",
            mtError,
            "NOTA_DEVOLUCAO"},
        Caso{"and given",
             pedidos::regras::NotaDevolucao,
             {},
             com([](TPedidoGravado& p) {
                 p.PedeNotaDevolucao = true;
                 p.NotaDevolucao = true;
             }),
             nullptr},
        Caso{
            "an export port that does not exist",
            pedidos::regras::PortoExportacao,
            {indireta},
            exportacao(9),
            "ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por favor verifique.",
            mtWarning,
            "SEQUENCIAL_PORTO"},
        Caso{"a port that exists", pedidos::regras::PortoExportacao, {indireta}, exportacao(1), nullptr},
        Caso{"no port", pedidos::regras::PortoExportacao, {indireta}, exportacao(std::nullopt), nullptr},
        Caso{"a category not of indirect export",
             pedidos::regras::PortoExportacao,
             {},
             exportacao(9),
             nullptr},
        Caso{"a table blocked", pedidos::regras::TabelaBloqueada, {bloqueio1.c_str()}, {}, tabelaBloqueada},
        Caso{"a table blocked, then released",
             pedidos::regras::TabelaBloqueada,
             {bloqueio1.c_str(), liberacao1.c_str()},
             {},
             nullptr},
        Caso{"another table's block", pedidos::regras::TabelaBloqueada, {bloqueio2.c_str()}, {}, nullptr},
        Caso{"the last occurrence of the latest day",
             pedidos::regras::TabelaBloqueada,
             {mesmoDia1.c_str(), bloqueio1.c_str()},
             {},
             nullptr},
        Caso{"the agent's table", pedidos::regras::TabelaDoRepresentante, {}, tabelaAberta(1), nullptr},
        Caso{"a table neither the agent's nor the customer's",
             pedidos::regras::TabelaDoRepresentante,
             {},
             tabelaAberta(2),
             "Essa Tabela de Preço não pertence a este Representante!",
             mtWarning},
        Caso{"the customer's table",
             pedidos::regras::TabelaDoRepresentante,
             {"INSERT INTO TORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES "
              "(101, 2)"},
             tabelaAberta(2),
             nullptr},
        Caso{"a table no longer to choose",
             pedidos::regras::TabelaDoRepresentante,
             {},
             muda(&TPedidoGravado::TabelaPreco, ChaveOpcional(2)),
             nullptr},
        Caso{"a promotional discount above its limit",
             pedidos::regras::LimitesDesconto,
             {},
             desconto(&TPedidoGravado::DescontoPromocional, 5.5, &TPedidoGravado::PromocionalAte, 5),
             promocional},
        Caso{"at its limit",
             pedidos::regras::LimitesDesconto,
             {},
             desconto(&TPedidoGravado::DescontoPromocional, 5, &TPedidoGravado::PromocionalAte, 5),
             nullptr},
        Caso{"a limit of 0 is none",
             pedidos::regras::LimitesDesconto,
             {},
             desconto(&TPedidoGravado::DescontoPromocional, 50, &TPedidoGravado::PromocionalAte, 0),
             nullptr},
        Caso{"a special discount above its limit",
             pedidos::regras::LimitesDesconto,
             {},
             desconto(&TPedidoGravado::DescontoEspecial, 3, &TPedidoGravado::EspecialAte, 2),
             "O desconto especial informado é maior que o desconto especial máximo permitido."},
        Caso{"a financial discount above its limit",
             pedidos::regras::LimitesDesconto,
             {},
             desconto(&TPedidoGravado::DescontoFinanceiro, 3, &TPedidoGravado::FinanceiroAte, 2),
             "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."},
        // each discount a percentage as its column keeps it (four decimals), with no limit or any
        Caso{"a financial discount above 100 %",
             pedidos::regras::LimitesDesconto,
             {},
             desconto(&TPedidoGravado::DescontoFinanceiro, 100.0001, &TPedidoGravado::FinanceiroAte, 0),
             "O desconto financeiro deve estar entre 0 e 100%. Por favor verifique.",
             mtError,
             "DESCONTO_DUPLICATA"},
        Caso{"a financial discount stored as 100 %",
             pedidos::regras::LimitesDesconto,
             {},
             desconto(&TPedidoGravado::DescontoFinanceiro, 100.00004, &TPedidoGravado::FinanceiroAte, 0),
             nullptr},
        Caso{"a negative promotional discount",
             pedidos::regras::LimitesDesconto,
             {},
             desconto(&TPedidoGravado::DescontoPromocional, -1, &TPedidoGravado::PromocionalAte, 5),
             "O desconto promocional deve estar entre 0 e 100%. Por favor verifique.",
             mtError,
             "DESCONTO_PROMOCIONAL"},
        Caso{"a special discount above 100 % and its limit",
             pedidos::regras::LimitesDesconto,
             {},
             desconto(&TPedidoGravado::DescontoEspecial, 101, &TPedidoGravado::EspecialAte, 2),
             "O desconto especial deve estar entre 0 e 100%. Por favor verifique.",
             mtError,
             "DESCONTO_ESPECIAL"}),
    [](const testing::TestParamInfo<Caso>& i) { return "Caso" + std::to_string(i.index); });

TEST_F(RegrasGravacao, TheItemsIcmsGroupsForANewCategory) {
    // Puts every product in group 10, so the outcome does not depend on which items order 2 has
    // and the message can name one group.
    Exec("UPDATE TORVA_VEN.PRODUTO SET ID_GRUPO_ICMS = 10");
    TPedidoGravado p = Pedido2();
    // State region 3 is where the categories differ: 1 has a row for group 10 there and 2 has not;
    // for region 5 both do.
    p.RegiaoUf = 3;
    p.CategoriaAlterada = true;
    EXPECT_FALSE(pedidos::regras::GruposIcmsItens(p));  // category 1 has the row for state region 3
    p.Categoria = 2;
    const TVeredito recusa = pedidos::regras::GruposIcmsItens(p);
    ASSERT_TRUE(recusa);
    // Compares only the beginning: rfind with start position 0 can match nowhere else, so a result
    // of 0 means the message starts with this text. What follows the heading for the products is
    // left out of the comparison.
    EXPECT_EQ(
        recusa->Mensagem.rfind(
            "Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria 2 e destino 3\rGrupo ICMS: 10\rProdutos: \r",
            0),
        0u)
        << recusa->Mensagem;
    EXPECT_EQ(recusa->Tipo, mtWarning);
    p.RegiaoUf = 5;  // both categories have it there
    EXPECT_FALSE(pedidos::regras::GruposIcmsItens(p));
    p.RegiaoUf = 3;
    p.Alterando = false;  // a new order has no items saved yet
    // Category 2 with region 3, refused above as an edit, must now pass; only the two flags differ
    // from that row.
    p.Inserindo = true;
    EXPECT_FALSE(pedidos::regras::GruposIcmsItens(p));
}

// Reads the row anew for each call, with only the category's switch changed in between, so the
// flag must come from the category stored in the database and not from the row.
TEST_F(RegrasGravacao, TheCategoryOfAProcessingReturn) {
    EXPECT_FALSE(pedidos::regras::CategoriaPermitida(Pedido2()).RetornoBeneficiamento);
    Exec(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET RETORNO_BENEF_TERCEIRO = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO "
        "= 1");
    EXPECT_TRUE(pedidos::regras::CategoriaPermitida(Pedido2()).RetornoBeneficiamento);
}

TEST_F(RegrasGravacao, ThePriceTableByItsNumber) {
    TPedidoGravado p = Pedido2();
    p.NumeroTabela = 2;
    EXPECT_EQ(pedidos::regras::SequencialTabelaPreco(p), 2);
    // The Mato Grosso table (3, company 2) under the number of the retail table (1, company 1).
    Exec("UPDATE TORVA_VEN.TABELA_PRECO SET NUMERO_TABELA = 1 WHERE SEQUENCIAL_TABELA_PRECO = 3");
    p.NumeroTabela = 1;
    // Number 1 now belongs to table 1 of company 1 and table 3 of company 2. With this flag set
    // the list's company, 2, decides, so the answer is key 3.
    p.TabelaDescentralizada = true;
    p.EmpresaLista = 2;
    EXPECT_EQ(pedidos::regras::SequencialTabelaPreco(p), 3);
    // An unknown number gives 0, not an exception or an empty value, so a caller has to test for
    // 0.
    p.NumeroTabela = 77;
    EXPECT_EQ(pedidos::regras::SequencialTabelaPreco(p), 0);
}

// The one table fit of a payment condition, by the table's key (the list's save, the price release)
// and by its number (the detail's header, the item form): a number names every table of it, one
// taking the condition is enough; a key names one table.
TEST_F(RegrasGravacao, TheConditionsTableFitByKeyAndByNumber) {
    using pedidos::regras::TabelaPor;
    // Table 50, of company 2, under the number of the retail table (1, company 1, "CA"), takes any
    // condition; the retail table lists conditions 1 to 3; the export table (4, "CO") prices an item
    // with condition 2.
    Exec(
        "INSERT INTO TORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA, "
        "TIPO_PRECO) VALUES (50, 1, 'VAREJO MT', 2, 'UN')");
    // Leaves the retail table with conditions 1 and 2. This is what makes key 1 fail with
    // condition 3 while number 1 still passes, through table 50.
    Exec("DELETE FROM TORVA_VEN.TABELA_PRECO_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 3");
    // Gives table 4 a price for condition 2 and so, as a CO table, makes it fit that condition but
    // not condition 1.
    Exec(
        "UPDATE TORVA_VEN.ITEM_PRECO SET SEQUENCIAL_TABELA_PRECO = 4, SEQUENCIAL_CONDICAO_PAGAMENTO = 2 "
        "WHERE SEQUENCIAL_ITEM_PRECO = 14");
    // An unknown key, an unknown number and a missing table are refused. Number 9 answers as the
    // export table does for its priced condition: 2 fits and 3 does not.
    struct {
        TabelaPor por;
        std::optional<dados::Chave> tabela, condicao;
        bool serve;
    } const casos[] = {
        {TabelaPor::Chave, 1, 2, true},    {TabelaPor::Chave, 1, 3, false},  {TabelaPor::Numero, 1, 3, true},
        {TabelaPor::Chave, 50, 3, true},   {TabelaPor::Chave, 4, 2, true},   {TabelaPor::Chave, 4, 1, false},
        {TabelaPor::Numero, 9, 2, true},   {TabelaPor::Numero, 9, 3, false}, {TabelaPor::Chave, 99, 1, false},
        {TabelaPor::Numero, 99, 1, false}, {TabelaPor::Chave, {}, 1, false}, {TabelaPor::Numero, 2, 3, false},
    };
    for (const auto& c : casos) {
        // The table may be empty in a case, so the trace prints -1 for it; the condition is filled
        // in each case and can be dereferenced.
        SCOPED_TRACE(testing::Message() << (c.por == TabelaPor::Chave ? "key " : "number ")
                                        << c.tabela.value_or(-1) << ", condition " << *c.condicao);
        const TVeredito v = pedidos::regras::CondicaoDaTabela(c.condicao, c.por, c.tabela);
        EXPECT_EQ(!v, c.serve);
        if (v) {
            EXPECT_EQ(v->Mensagem, foraDaTabela);
            EXPECT_EQ(v->Tipo, mtWarning);
        }
    }
}

TEST_F(RegrasGravacao, TheCustomersCreditAndPerOrderLimits) {
    // Starts from an empty row instead of Pedido2, so only the flags and the total set here can
    // cause the question.
    TPedidoGravado p;
    p.Inserindo = true;
    EXPECT_FALSE(pedidos::regras::PerguntaLimiteCredito(p));  // a new order without a total
    p.ValorTotal = 10;
    EXPECT_TRUE(pedidos::regras::PerguntaLimiteCredito(p));
    // Clears Inserindo and the total left from the new order; otherwise the row would count as
    // both new and edited.
    p = TPedidoGravado{};
    p.Alterando = true;
    p.ValorTotal = 10;
    EXPECT_FALSE(pedidos::regras::PerguntaLimiteCredito(p));  // nothing the credit depends on changed
    for (bool TPedidoGravado::*mudou : {&TPedidoGravado::ValorAlterado, &TPedidoGravado::ClienteAlterado,
                                        &TPedidoGravado::CategoriaAlterada}) {
        // A fresh copy per flag leaves the others off, which shows that each of the three alone is
        // enough to ask.
        TPedidoGravado q = p;
        q.*mudou = true;
        EXPECT_TRUE(pedidos::regras::PerguntaLimiteCredito(q));
    }

    EXPECT_FALSE(pedidos::regras::LimitesCredito({}));
    // Both limits are exceeded, and the credit text is the one returned; the per-order text comes
    // when only the second member is true.
    const TVeredito credito = pedidos::regras::LimitesCredito({true, true});
    ASSERT_TRUE(credito);
    EXPECT_EQ(credito->Mensagem, "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
    EXPECT_EQ(credito->Titulo, ".:: Advertência ::.");
    EXPECT_EQ(credito->Tipo, mtWarning);
    const TVeredito pedido = pedidos::regras::LimitesCredito({false, true});
    ASSERT_TRUE(pedido);
    EXPECT_EQ(pedido->Mensagem, "Valor do Pedido Ultrapassou o limite por pedido do Cliente !");
    EXPECT_EQ(pedido->Titulo, ".:: Advertência ::.");
}

TEST_F(RegrasGravacao, TheDeliveryDatesTerm) {
    pedidos::regras::TPrazoEntrega prazo;
    prazo.Empresa = 1;
    prazo.Dias = 10;
    prazo.Emissao = EncodeDate(2024, 3, 1);
    // In calendar days, 10 from 1 March reach 11 March, which is still accepted, and 12 March is
    // not. A delivery before the issue gets the same refusal. In working days, 2 from Friday 15
    // March skip the weekend and reach Tuesday 19, so the 20th is refused, and the text then says
    // dias úteis.
    const struct {
        bool uteis;
        int dias;
        TDateTime emissao, entrega;
        const char* mensagem;  // nullptr: within the term
    } casos[] = {
        {false, 10, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 11), nullptr},
        {false, 10, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 12),
         "Data de Entrega ultrapassou o limite permitido de 10 dias! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!"},
        {false, 10, EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 29),  // before the issue
         "Data de Entrega ultrapassou o limite permitido de 10 dias! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!"},
        // from a Friday: Monday, then Tuesday
        {true, 2, EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 19), nullptr},
        {true, 2, EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 20),
         "Data de Entrega ultrapassou o limite permitido de 2 dias úteis! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!"},
        // Good Friday is a holiday: from Thursday 28 March, Monday 1 April, then Tuesday 2 April
        {true, 2, EncodeDate(2024, 3, 28), EncodeDate(2024, 4, 2), nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(DateToStr(c.entrega));
        prazo.Uteis = c.uteis;
        prazo.Dias = c.dias;
        prazo.Emissao = c.emissao;
        prazo.Entrega = c.entrega;
        const TVeredito recusa = pedidos::regras::PrazoEntrega(prazo);
        if (c.mensagem == nullptr) {
            EXPECT_FALSE(recusa) << recusa->Mensagem;
            // Goes on to the next case; a return here would skip the rest of the table.
            continue;
        }
        ASSERT_TRUE(recusa);
        EXPECT_EQ(recusa->Mensagem, c.mensagem);
        EXPECT_EQ(recusa->Tipo, mtError);
    }
}

}  // namespace
