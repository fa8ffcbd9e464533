// The save validation's rules of the order row (orders/regras), on the demo database without any
// form: the demo order 2 (number 1002, customer 101, company 1) as the row, changed by each case.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "db/DB.h"
#include "orders/regras/Entrega.h"
#include "orders/regras/Pagamento.h"
#include "orders/regras/Pedido.h"
#include "rtl/DateUtils.h"
#include "tests/support/db/HostDatabase.h"

namespace {

using pedidos::regras::TPedidoGravado;

// The fixture is built anew for each parameterised case, so the database is named and attached in
// the constructor before the test body changes data, reads the row and calls a rule.
class RegrasGravacao : public testdb::HostDatabaseTest {
  protected:
    RegrasGravacao() {
        db_->SetDatabaseName("Data_Base");
        // db_ holds a pointer to the session owned by the base class. The base is constructed
        // before this constructor body runs, so session() is usable here.
        db_->SetHandle(&session());
    }
    // This body runs before db_ and then the base are destroyed. Clearing the handle here means
    // db_ no longer points at the base's session when its own destructor runs.
    ~RegrasGravacao() override { db_->SetHandle(nullptr); }

    // The demo order 2 as the list's row reads it, the company's settings as the demo has them.
    TPedidoGravado Pedido2() {
        // Reads one column of order 2 as a key. The name is pasted into the SQL text, which works
        // because the callers below pass fixed column names.
        auto chave = [this](const char* coluna) -> std::optional<dados::Chave> {
            const Variant v =
                Value(String("SELECT ") + coluna + " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
            // A NULL column becomes an empty optional rather than key 0, the same state that cases
            // such as "no customer" produce with reset().
            if (v.IsNull()) return std::nullopt;
            return v.AsInt64();
        };
        // Fields not assigned below keep the defaults of TPedidoGravado. A case that depends on
        // one of them, such as PedidoPlataforma or LayoutExportacao, sets it in its altera.
        TPedidoGravado p;
        p.Pedido = 2;
        p.Empresa = chave("CODIGO_EMPRESA");
        p.EmpresaLista = p.Empresa;
        p.Cliente = chave("CODIGO_CLIENTE");
        p.EntidadeCliente = p.Cliente;  // the demo's entity codes are the customer codes
        p.Representante = chave("CODIGO_REPRESENTANTE");
        p.CondicaoPagamento = chave("SEQUENCIAL_CONDICAO_PAGAMENTO");
        p.EspecieCobranca = chave("ID_ESPECIE_COBRANCA");
        p.TabelaPreco = chave("SEQUENCIAL_TABELA_PRECO");
        p.Categoria = chave("SEQUENCIAL_CATEGORIA_PEDIDO");
        // With both categories equal, the starting row reads as an order whose category has not
        // changed.
        p.CategoriaAnterior = p.Categoria;
        p.Regiao = chave("SEQUENCIAL_REGIAO_VENDA");
        // The date is read without the NULL test that chave makes, so the row starts with a
        // delivery date and the cases about a missing one clear it afterwards.
        p.DataEntrega =
            Value("SELECT DATA_ENTREGA FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsDateTime();
        // The row starts as an edit of an existing order. The case for a new order has to turn
        // this off as well as set Inserindo.
        p.Alterando = true;
        return p;
    }

    TOwned<TDatabase> db_ = NewOwned<TDatabase>(nullptr);
};

using TRegra = TVeredito (*)(const TPedidoGravado&);

// One row of the test tables, filled by position. The last two members may be left out, but a case
// that names campo must also write tipo, even when it is the default mtError, as the customer's
// collection type case does.
struct Caso {
    const char* nome;
    TRegra regra;
    // The vector holds bare pointers, so the texts must outlive the registered cases. They come
    // from string literals or from the static array in notaTransmitida.
    std::vector<const char*> preparo;             // statements run first
    // An empty {} leaves this function without a target, which means that order 2 is tested just
    // as the database gives it.
    std::function<void(TPedidoGravado&)> altera;  // the row as the user left it
    const char* mensagem;                         // nullptr: the row passes
    TMsgDlgType tipo = mtError;
    const char* campo = "";  // the field whose control takes the focus
};

// GoogleTest finds this overload through the namespace of Caso and prints the readable name when a
// case fails, instead of the raw bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

// Adds the parameter to the plain fixture. Both tables below instantiate this one suite, so a
// change to the test body affects the two of them.
class Regras : public RegrasGravacao, public testing::WithParamInterface<Caso> {};

TEST_P(Regras, AnswerTheRowOrItsRefusal) {
    const Caso& c = GetParam();
    // The statements run before Pedido2 reads the row, so a change they make to order 2 would also
    // show in the row handed to the rule.
    for (const char* sql : c.preparo) Exec(sql);
    TPedidoGravado pedido = Pedido2();
    // Calling an empty std::function throws std::bad_function_call, so cases written with {} have
    // to skip this step.
    if (c.altera) c.altera(pedido);
    const TVeredito veredito = c.regra(pedido);
    // A verdict that tests false means the row passes. The streamed message is evaluated just when
    // the expectation fails, so an empty verdict is not dereferenced here.
    if (c.mensagem == nullptr) {
        EXPECT_FALSE(veredito) << veredito->Mensagem;
        return;
    }
    // ASSERT rather than EXPECT: the lines after it dereference the verdict, so the test must stop
    // if the rule let the row pass.
    ASSERT_TRUE(veredito);
    EXPECT_EQ(veredito->Mensagem, c.mensagem);
    EXPECT_EQ(veredito->Tipo, c.tipo);
    // Cases that leave campo out compare with an empty name, so they also check that the refusal
    // points to no field.
    EXPECT_EQ(veredito->Campo, c.campo);
}

// The inner lambda captures c by value because it is stored in the case and runs long after
// condicao has returned.
auto condicao = [](dados::Chave c) { return [c](TPedidoGravado& p) { p.CondicaoPagamento = c; }; };
// Matches the signature of altera, so it serves directly as a case's change and can also be called
// from a larger lambda that goes on to pick another order.
auto alteraSituacao = [](TPedidoGravado& p) {
    p.Alterando = true;
    p.SituacaoAlterada = true;
};
// The refusal needs both values: frete(1, 1) is refused, while frete(1, 0) passes because nothing
// is charged, and frete(0, 1) and frete(3, 1) pass because of their modality.
auto frete = [](double modalidade, double cobrar) {
    return [=](TPedidoGravado& p) {
        p.ModalidadeFrete = modalidade;
        p.CobrarFrete = cobrar;
    };
};
// Order 4 (invoiced) with its electronic invoice, in the state Situacao.
std::vector<const char*> notaTransmitida(const char* Situacao) {
    // Static storage keeps the buffers alive after the return, since the caller receives c_str()
    // pointers into these strings.
    static const String insere[] = {
        "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO) VALUES (77, 9, 'A')",
        "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO) VALUES (77, 9, 'D')"};
    // The update gives order 4's outgoing invoice the keys 77 and 9, the same pair the insert
    // uses, which ties the two rows together. The comparison yields 0 or 1 as the index: "D" picks
    // the second insert, and other values pick the first, with 'A'.
    return {
        "UPDATE TORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_NOTA_SAIDA = 77, ID_NOTA_FISCAL = 9 WHERE "
        "SEQUENCIAL_PEDIDO = 4",
        insere[String(Situacao) == "D"].c_str()};
}
// The texts are compared character by character, including accents and spacing. This one is
// expected for a situation lacking the condition, for another company's condition and for a row
// without a customer.
const char* const naoAutorizada = "Esta Condição de Pagamento não é autorizada para este Cliente!";
// Expected both when the condition has no instalment rows and when the row has no condition at
// all.
const char* const semParcelas = "Esta Condição de Pagamento não possui parcelas cadastradas !";
// Shared by the CA, CO and unknown table types. These cases expect mtWarning, unlike the default
// mtError of the two texts above.
const char* const foraDaTabela =
    "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !";
const char* const faturado = "Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!";
// The blank after the last exclamation mark is part of the expected text, and removing it would
// make the comparison fail.
const char* const freteCobrado =
    "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ";

// Test names may not contain spaces, so the generator at the end builds them from the index: the
// first case is Caso0. Inserting a case in the middle renames those after it, which matters to
// test filters.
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
                 // Pedido2 supplies order 2, so the case moves the row to order 4, the one
                 // notaTransmitida prepares. The other fields remain those of order 2.
                 alteraSituacao(p);
                 p.Pedido = 4;
             },
             faturado},
        Caso{"the same order keeping its state", pedidos::regras::PedidoFaturado, notaTransmitida("A"),
             [](TPedidoGravado& p) { p.Pedido = 4; }, nullptr},
        Caso{"the same order with its invoice denied", pedidos::regras::PedidoFaturado, notaTransmitida("D"),
             [](TPedidoGravado& p) {
                 // The same change as in the refused case. The one difference is the invoice
                 // state, 'D' instead of 'A', and with it the change of state is accepted.
                 alteraSituacao(p);
                 p.Pedido = 4;
             },
             nullptr},
        Caso{"an order not invoiced", pedidos::regras::PedidoFaturado, {}, alteraSituacao, nullptr},
        Caso{"freight charged with modality 0", pedidos::regras::CobrancaFrete, {}, frete(0, 1), nullptr},
        Caso{"freight charged with modality 3", pedidos::regras::CobrancaFrete, {}, frete(3, 1), nullptr},
        Caso{
            "freight charged with modality 1", pedidos::regras::CobrancaFrete, {}, frete(1, 1), freteCobrado},
        Caso{
            "freight not charged with modality 1", pedidos::regras::CobrancaFrete, {}, frete(1, 0), nullptr}),
    [](const testing::TestParamInfo<Caso>& i) { return "Caso" + std::to_string(i.index); });

// ---- the collection type, the delivery, the order's own state ----------------------------------

template <class F>
std::function<void(TPedidoGravado&)> com(F f) {
    // The return type converts the lambda into the same std::function type that Caso::altera has,
    // whatever its captures.
    return f;
}
// The flag selects whose list is checked and so which text is expected: type 2 gives
// especieDoAgente with false and especieDoCliente with true, while type 1 passes as the
// customer's.
auto especie = [](dados::Chave e, bool doCliente) {
    return com([=](TPedidoGravado& p) {
        p.EspecieCobranca = e;
        p.EspecieDoCliente = doCliente;
    });
};
// With semData false the date read by Pedido2 stays. Layouts 3 and 5 are refused without a date,
// whereas layout 1 passes without one.
auto layout = [](int l, bool semData) {
    return com([=](TPedidoGravado& p) {
        p.LayoutExportacao = l;
        if (semData) p.DataEntrega.reset();
    });
};
// Order 2 as customer 102's for 20/03/2024, the delivery day of its open order 3 (typed 15/03/2024).
auto mesmoDiaDoPedido3 = [](bool valida) {
    // Pedido stays 2, so order 3 counts as another order of the same customer. Adding 0.5 to the
    // date sets noon, and the expected question still shows just the day, 20/03/2024.
    return com([=](TPedidoGravado& p) {
        p.Cliente = 102;
        p.DataEntrega = EncodeDate(2024, 3, 20) + 0.5;
        p.ValidarDuplicidade = valida;
    });
};
auto plataforma = [](TPedidoGravado& p) { p.PedidoPlataforma = true; };
// The cases pick statements by index, so their order matters: [0] turns platform orders on, [1]
// creates distribution 1 from order 2 to order 3, and [2] attaches order 2 to that distribution.
// Leaving out [0], or keeping [0] alone, makes the order pass.
const std::vector<const char*> agrupado = {
    "UPDATE TORVA.CONFIG_TORVA SET UTILIZA_PEDIDO_PLATAFORMA = 1",
    "INSERT INTO TORVA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO_ORIGEM, "
    "SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (1, 2, 3, 102)",
    "INSERT INTO TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO_PEDIDO, ID_DISTRIBUICAO_PEDIDO, "
    "SEQUENCIAL_PEDIDO) VALUES (1, 1, 2)"};
// Turns on the flag that makes the series rule apply. For the number rule, 123 in series "1" meets
// the range 123 to 123 inserted by the cases: it is refused when order 3 holds it, but passes when
// order 2 holds it or the series is '2'.
auto reservado = [](double numero, const char* serie) {
    return com([=](TPedidoGravado& p) {
        p.PedeNumeroReservado = true;
        p.NumeroReservado = numero;
        p.SerieReservado = serie;
    });
};
// Chosen when EspecieDoCliente is off. It is also the text expected when the collection type is
// refused for the payment condition.
const char* const especieDoAgente =
    "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!";
// The cases expect this refusal to name ID_ESPECIE_COBRANCA as the field to focus, which the
// agent's version does not.
const char* const especieDoCliente =
    "Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de "
    "Pagamento!";
const char* const semData = "É necessário informar a data de entrega!";
const char* const grupoFeito =
    "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!";
// The two spaces between "Nota" and "Fiscal" belong to the expected text. A series made of one
// blank counts as empty and leads to this warning.
const char* const semSerie =
    "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!";

// Indexes start again at 0 here, and the prefix EspecieEntregaPedido keeps these names apart from
// the Gravacao ones. Where another order holds a reserved number, the expected message carries the
// MOTIVO text of the inserted row in its middle.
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
                 // Type 2 is the one refused above as not the agent's, so the flag on the next
                 // line is what lets it pass.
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
        Caso{"another open order for the same day",
             pedidos::regras::OutroPedidoMesmaEntrega,
             {},
             mesmoDiaDoPedido3(true),
             "Esse cliente já possui pedido para a entrega no dia 20/03/2024. Este pedido foi digitado em "
             "15/03/2024! Deseja continuar?",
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
                 mesmoDiaDoPedido3(true)(p);
                 // The row now is order 3 itself, so the open order found for that day is no
                 // longer a different one and no question is expected.
                 p.Pedido = 3;
             }),
             nullptr},
        Caso{"without a delivery date",
             pedidos::regras::OutroPedidoMesmaEntrega,
             {},
             com([](TPedidoGravado& p) {
                 mesmoDiaDoPedido3(true)(p);
                 // The reset must follow the helper, which assigns a date and would otherwise undo
                 // it.
                 p.DataEntrega.reset();
             }),
             nullptr},
        Caso{"a grouped platform order", pedidos::regras::PedidoPlataformaAgrupado, agrupado, plataforma,
             grupoFeito},
        Caso{"the same while an item quantity changes", pedidos::regras::PedidoPlataformaAgrupado, agrupado,
             com([](TPedidoGravado& p) {
                 p.PedidoPlataforma = true;
                 // The row and the data are those of the refused grouped order. This flag alone
                 // lifts the refusal.
                 p.AlterandoItem = true;
             }),
             nullptr},
        Caso{"a new platform order", pedidos::regras::PedidoPlataformaAgrupado, agrupado,
             com([](TPedidoGravado& p) {
                 p.PedidoPlataforma = true;
                 // Pedido2 marks the row as an edit, so the mark is removed before the row becomes
                 // an insertion. The grouping is still in the data, yet the new order passes.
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
        Caso{"the detail not asking for it",
             pedidos::regras::SerieNumeroReservado,
             {},
             com([](TPedidoGravado& p) {
                 reservado(123, "")(p);
                 // Set after the helper, which turns the flag on. With it off, the series is not
                 // demanded even though a number is filled in.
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

}  // namespace
