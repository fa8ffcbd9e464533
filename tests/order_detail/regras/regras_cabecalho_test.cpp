// The order header's rules on the demo database, without forms: the customer cascade's checks (the
// agent-customer link, the region, the agents of the customer, the postal codes, the active entity),
// each a table of cases: the set-up statements and the refusal (or acceptance) the rule answers.
#include <gtest/gtest.h>

#include <vector>

#include "db/DB.h"
#include "order_detail/regras/CascataCliente.h"
#include "order_detail/regras/Pesquisa.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

using regras::TVinculoCliente;

class RegrasCabecalho : public testdb::SharedDatabaseTest {
  protected:
    void Prepara(const std::vector<const char*>& Sqls) {
        for (const char* sql : Sqls) Exec(sql);
    }
    // The message of a refusal, "" when the rule accepts.
    static String Mensagem(const TVeredito& v) { return v ? v->Mensagem : String(); }
};

const char* const NaoEDoRepresentante = "Este Cliente não é deste Representante!";
const char* const ForaDaRegiao =
    "Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!";

// Customer 102 (entity code 102, region 2) is a customer of agent 10 (regions 1 and 2); customer 101
// (region 1) is agent 11's.
struct CasoVinculo {
    const char* nome;
    std::vector<const char*> preparo;
    TVinculoCliente vinculo;
    const char* recusa;  // "" when accepted
};
const CasoVinculo CasosVinculo[] = {
    {"the agent's customer", {}, {102, 10, false, {}}, ""},
    {"another agent's customer", {}, {101, 10, false, {}}, NaoEDoRepresentante},
    {"a link removed",
     {"UPDATE TORVA_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = SYSDATE, USUARIO_EXCLUSAO = 'ANA' "
      "WHERE CODIGO_CLIENTE = 102"},
     {102, 10, false, {}},
     NaoEDoRepresentante},
    {"no agent on the order", {}, {102, std::nullopt, false, {}}, NaoEDoRepresentante},
    {"by region: a customer of one of the agent's regions", {}, {102, 10, true, {}}, ""},
    {"by region: the customer's region is not the agent's",
     {"UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = 3 WHERE CODIGO_CLIENTE = 102"},
     {102, 10, true, {}},
     ForaDaRegiao},
    {"by region: an agent without regions",
     {"DELETE FROM TORVA_FIN.REGIAO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 10"},
     {102, 10, true, {}},
     ForaDaRegiao},
    {"by region: the kept region is the customer's", {}, {102, 10, true, 2}, ""},
    {"by region: the kept region is not the customer's", {}, {102, 10, true, 1}, ForaDaRegiao},
    {"by region: another agent's customer", {}, {101, 10, true, 1}, ForaDaRegiao},
};

class Vinculo : public RegrasCabecalho, public ::testing::WithParamInterface<CasoVinculo> {};

TEST_P(Vinculo, TheCustomerMustBeALiveCustomerOfTheAgentAndOfItsRegions) {
    const CasoVinculo& c = GetParam();
    SCOPED_TRACE(c.nome);
    Prepara(c.preparo);
    const TVeredito v = regras::VerificaVinculoCliente(c.vinculo);
    EXPECT_EQ(Mensagem(v), c.recusa);
    if (v) {
        EXPECT_EQ(v->Tipo, mtWarning);
        EXPECT_EQ(v->Campo, "CODIGO_ENTIDADE_CLIENTE");
    }
}
INSTANTIATE_TEST_SUITE_P(RegrasCabecalho, Vinculo, ::testing::ValuesIn(CasosVinculo));

TEST_F(RegrasCabecalho, TheOrdersRegionAndAgentComeFromTheCustomer) {
    const regras::TRegiaoCliente brasilia = regras::RegiaoDoCliente(102);
    EXPECT_FALSE(brasilia.Recusa);
    EXPECT_EQ(brasilia.Regiao, std::optional<dados::Chave>(2));
    EXPECT_EQ(brasilia.Nome, "BRASÍLIA");

    // One agent of customer 102 in its region; customer 100 has two in region 1.
    const regras::TAgentesCliente um = regras::AgentesDoCliente(102, 2);
    EXPECT_FALSE(um.Recusa);
    EXPECT_EQ(um.Quantidade, 1);
    EXPECT_EQ(um.EntidadeRepresentante, std::optional<dados::Chave>(10));
    EXPECT_EQ(regras::AgentesDoCliente(100, 1).Quantidade, 2);
    EXPECT_EQ(Mensagem(regras::AgentesDoCliente(102, 3).Recusa),
              "Não existe Representante relacionado com este cliente!");
    EXPECT_EQ(Mensagem(regras::AgentesDoCliente(102, std::nullopt).Recusa),
              "Não existe Representante relacionado com este cliente!");

    Exec("UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 102");
    for (const std::optional<dados::Chave>& cliente :
         {std::optional<dados::Chave>(102), std::optional<dados::Chave>()}) {
        const regras::TRegiaoCliente sem = regras::RegiaoDoCliente(cliente);
        ASSERT_TRUE(sem.Recusa);
        EXPECT_EQ(
            sem.Recusa->Mensagem,
            " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma região \r na tela de seleção de pedidos.");
        EXPECT_EQ(sem.Recusa->Tipo, mtInformation);
        EXPECT_FALSE(sem.Regiao);
    }
}

struct CasoCep {
    std::vector<const char*> preparo;
    const char* recusa;  // "" when accepted; a prefix for the city's message
};
const CasoCep CasosCep[] = {
    {{}, ""},
    {{"UPDATE TORVA_VEN.ENTIDADE SET CEP = NULL WHERE CODIGO_ENTIDADE = 102"},
     "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"},
    {{"UPDATE TORVA_VEN.ENTIDADE SET CEP = '99999-999' WHERE CODIGO_ENTIDADE = 102"},
     "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: 99999-999"},
    // The entity's code is checked first; the customer's own code has its own messages.
    {{"UPDATE TORVA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 102"},
     "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!"},
    {{"UPDATE TORVA_FIN.CLIENTE SET CEP = '99999-999' WHERE CODIGO_CLIENTE = 102"},
     "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: 99999-999"},
    {{"UPDATE TORVA_VEN.ENTIDADE SET CEP = NULL WHERE CODIGO_ENTIDADE = 102",
      "UPDATE TORVA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 102"},
     "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"},
    {{"UPDATE TORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL WHERE ID_CIDADE = (SELECT C.CODIGO_CIDADE "
      "FROM "
      "TORVA_FIN.CEP C, TORVA_VEN.ENTIDADE E WHERE C.CEP = E.CEP AND E.CODIGO_ENTIDADE = 102)"},
     "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: "},
};

class Cep : public RegrasCabecalho, public ::testing::WithParamInterface<CasoCep> {};

TEST_P(Cep, PostalCodesOfTheCustomersEntityAndOfTheCustomer) {
    const CasoCep& c = GetParam();
    SCOPED_TRACE(c.recusa);
    Prepara(c.preparo);
    const TVeredito v = regras::VerificaCepCliente(102);
    EXPECT_EQ(Mensagem(v).substr(0, String(c.recusa).size()), c.recusa);
    EXPECT_EQ(static_cast<bool>(v), *c.recusa != 0);
    if (v) {
        EXPECT_EQ(v->Tipo, mtWarning);
    }
    // A customer unknown has nothing to check.
    EXPECT_FALSE(regras::VerificaCepCliente(999));
}
INSTANTIATE_TEST_SUITE_P(RegrasCabecalho, Cep, ::testing::ValuesIn(CasosCep));

TEST_F(RegrasCabecalho, AnInactiveCustomerEntityIsRefused) {
    EXPECT_FALSE(regras::VerificaClienteAtivo(102));
    Exec("UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE CODIGO_ENTIDADE = 102");
    const TVeredito v = regras::VerificaClienteAtivo(102);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Mensagem,
              "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_EQ(v->Tipo, mtError);
    EXPECT_EQ(v->Campo, "");
    EXPECT_FALSE(regras::VerificaClienteAtivo(101));
}

// A code the header's lookups quote into their SQL is kept only as a plain number: a typed text with
// a quote trick, a name or nothing gives the literal no row has.
TEST(LiteralCodigo, KeepsOnlyAPlainNumber) {
    const struct {
        const char* digitado;
        const char* literal;
    } casos[] = {
        {"12", "'12'"},     {"  7 ", "'7'"}, {"1.5", "'1.5'"},
        {"", "''"},         {"   ", "''"},   {"1' OR '1' = '1", "''"},
        {"1 OR 1=1", "''"}, {"'", "''"},     {"12; DROP TABLE X", "''"},
        {"-1", "''"},
    };
    for (const auto& c : casos) EXPECT_EQ(regras::LiteralCodigo(c.digitado), c.literal) << c.digitado;
}

}  // namespace
