// The save validation's rules of the order row (orders/regras), on the demo database without any
// form: the demo order 2 (number 1002, customer 101, company 1) as the row, changed by each case.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "db/DB.h"
#include "orders/regras/Gravacao.h"
#include "tests/support/db/HostDatabase.h"

namespace {

using pedidos::regras::TPedidoGravado;

class RegrasGravacao : public testdb::HostDatabaseTest {
  protected:
    RegrasGravacao() {
        db_->SetDatabaseName("Data_Base");
        db_->SetHandle(&session());
    }
    ~RegrasGravacao() override { db_->SetHandle(nullptr); }

    // The demo order 2 as the list's row reads it.
    TPedidoGravado Pedido2() {
        auto chave = [this](const char* coluna) {
            return Value(String("SELECT ") + coluna + " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2")
                .AsInt64();
        };
        TPedidoGravado p;
        p.Pedido = 2;
        p.Empresa = chave("CODIGO_EMPRESA");
        p.Cliente = chave("CODIGO_CLIENTE");
        p.CondicaoPagamento = chave("SEQUENCIAL_CONDICAO_PAGAMENTO");
        p.TabelaPreco = chave("SEQUENCIAL_TABELA_PRECO");
        return p;
    }

    TOwned<TDatabase> db_ = NewOwned<TDatabase>(nullptr);
};

using TRegra = TVeredito (*)(const TPedidoGravado&);

struct Caso {
    const char* nome;
    TRegra regra;
    std::vector<const char*> preparo;             // statements run first
    std::function<void(TPedidoGravado&)> altera;  // the row as the user left it
    const char* mensagem;                         // nullptr: the row passes
    TMsgDlgType tipo = mtError;
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class Regras : public RegrasGravacao, public testing::WithParamInterface<Caso> {};

TEST_P(Regras, AnswerTheRowOrItsRefusal) {
    const Caso& c = GetParam();
    for (const char* sql : c.preparo) Exec(sql);
    TPedidoGravado pedido = Pedido2();
    if (c.altera) c.altera(pedido);
    const TVeredito veredito = c.regra(pedido);
    if (c.mensagem == nullptr) {
        EXPECT_FALSE(veredito) << veredito->Mensagem;
        return;
    }
    ASSERT_TRUE(veredito);
    EXPECT_EQ(veredito->Mensagem, c.mensagem);
    EXPECT_EQ(veredito->Tipo, c.tipo);
}

auto condicao = [](dados::Chave c) { return [c](TPedidoGravado& p) { p.CondicaoPagamento = c; }; };
auto alteraSituacao = [](TPedidoGravado& p) {
    p.Alterando = true;
    p.SituacaoAlterada = true;
};
auto frete = [](double modalidade, double cobrar) {
    return [=](TPedidoGravado& p) {
        p.ModalidadeFrete = modalidade;
        p.CobrarFrete = cobrar;
    };
};
// Order 4 (invoiced) with its electronic invoice, in the state Situacao.
std::vector<const char*> notaTransmitida(const char* Situacao) {
    static const String insere[] = {
        "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO) VALUES (77, 9, 'A')",
        "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO) VALUES (77, 9, 'D')"};
    return {
        "UPDATE TORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_NOTA_SAIDA = 77, ID_NOTA_FISCAL = 9 WHERE "
        "SEQUENCIAL_PEDIDO = 4",
        insere[String(Situacao) == "D"].c_str()};
}
const char* const naoAutorizada = "Esta Condição de Pagamento não é autorizada para este Cliente!";
const char* const semParcelas = "Esta Condição de Pagamento não possui parcelas cadastradas !";
const char* const foraDaTabela =
    "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !";
const char* const faturado = "Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!";
const char* const freteCobrado =
    "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ";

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
                 alteraSituacao(p);
                 p.Pedido = 4;
             },
             faturado},
        Caso{"the same order keeping its state", pedidos::regras::PedidoFaturado, notaTransmitida("A"),
             [](TPedidoGravado& p) { p.Pedido = 4; }, nullptr},
        Caso{"the same order with its invoice denied", pedidos::regras::PedidoFaturado, notaTransmitida("D"),
             [](TPedidoGravado& p) {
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

}  // namespace
