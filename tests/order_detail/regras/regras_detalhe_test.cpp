// The order detail's header and closing rules on the demo database, without forms: the agent typed
// (regras/Representante), the price table typed (regras/TabelaPreco), the payment condition and the
// collection type typed (regras/CondicaoPagamento, regras/EspecieCobranca), the chain-store
// distribution (regras/DistribuicaoRede), the reopening of a closed order
// (regras/Reabertura), what a closed order must have (regras/Fechamento) and the customer's registry
// situation (regras/Sefaz), the mix of products (regras/MixProdutos), the cut of an item (regras/Corte) and
// the remittance customer (regras/CascataCliente), each a table of cases: the set-up statements and the
// refusal (or acceptance) the rule answers.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "db/DB.h"
#include "order_detail/regras/CascataCliente.h"
#include "order_detail/regras/CondicaoPagamento.h"
#include "order_detail/regras/Corte.h"
#include "order_detail/regras/DistribuicaoRede.h"
#include "order_detail/regras/EspecieCobranca.h"
#include "order_detail/regras/Fechamento.h"
#include "order_detail/regras/MixProdutos.h"
#include "order_detail/regras/Reabertura.h"
#include "order_detail/regras/Representante.h"
#include "order_detail/regras/Sefaz.h"
#include "order_detail/regras/TabelaPreco.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

class RegrasDetalhe : public testdb::SharedDatabaseTest {
  protected:
    void Prepara(const std::vector<const char*>& Sqls) {
        for (const char* sql : Sqls) Exec(sql);
    }
    // The message of a refusal, "" when the rule accepts.
    static String Mensagem(const TVeredito& v) { return v ? v->Mensagem : String(); }
};

// A refusal expected: its message ("" when the rule accepts), kind and field.
struct Esperado {
    const char* mensagem;
    TMsgDlgType tipo = mtWarning;
    const char* campo = "";
};

void Confere(const TVeredito& v, const Esperado& e) {
    EXPECT_EQ(v ? v->Mensagem : String(), e.mensagem);
    if (!v) return;
    EXPECT_EQ(v->Tipo, e.tipo);
    EXPECT_EQ(v->Campo, e.campo);
}

// ---- the agent typed ----------------------------------------------------------------------------------

const char* const SemRegiaoDoUsuario =
    "Este representante não está relacionado com pelo menos uma região de venda ou \rnão há permissões nas regiões de venda para o usuário ! ";
const char* const ForaDaRegiaoTodas =
    "Este representante não está relacionado com a região de venda ou \rnão há permissões na região de venda para o usuário ! ";
const char* const ForaDaRegiaoDoUsuario =
    "Este representante não está relacionado com pelo a região de venda ou \rnão há permissões nas região de venda para o usuário ! ";
const char* const ForaDaEquipe =
    "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !";
const char* const Agente = "CODIGO_ENTIDADE_REPRESENTANTE";

// Agent 10 (entity code 10) has regions 1 and 2, agent 12 region 3; BRUNO sees region 1, CARLA 2, DIEGO 3
// and ANA (the session's user) none. Team 1 has agent 12 and the users ANA and DIEGO.
const char* const AnaNaRegiao2 =
    "INSERT INTO TORVA_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES ('ANA', 2)";
struct CasoRepresentante {
    const char* nome;
    std::vector<const char*> preparo;
    regras::TRepresentantePedido representante;
    Esperado esperado;
};
// Named by the case, so that the test runner lists each case by a stable name.
void PrintTo(const CasoRepresentante& c, std::ostream* os) {
    *os << c.nome;
}
const CasoRepresentante CasosRepresentante[] = {
    {"no filter checks nothing", {}, {999, "", {}, false, "", false}, {""}},
    {"by region: the user sees none of the agent's regions",
     {},
     {10, "R", {}, false, "", false},
     {SemRegiaoDoUsuario}},
    {"by region: the user sees one of the agent's regions",
     {AnaNaRegiao2},
     {10, "R", {}, false, "", false},
     {""}},
    {"by region: region 0 is no region", {AnaNaRegiao2}, {10, "R", 0, false, "", false}, {""}},
    {"by region: the user's region is not the agent's",
     {AnaNaRegiao2},
     {12, "R", {}, false, "", false},
     {SemRegiaoDoUsuario}},
    {"by region: the order's region is the agent's and the user's",
     {AnaNaRegiao2},
     {10, "R", 2, false, "", false},
     {""}},
    {"by region: the order's region is the agent's but not the user's",
     {AnaNaRegiao2},
     {10, "R", 1, false, "", false},
     {ForaDaRegiaoDoUsuario, mtWarning, Agente}},
    {"by region, every region seen: the order's region is the agent's",
     {},
     {10, "R", 1, true, "", false},
     {""}},
    {"by region, every region seen: the order's region is not the agent's",
     {},
     {12, "R", 1, true, "", false},
     {ForaDaRegiaoTodas, mtWarning, Agente}},
    {"by team: a member of a team of the user's", {}, {12, "E", {}, false, "", false}, {""}},
    {"by team: team 0 is any team", {}, {12, "E", {}, false, "0", false}, {""}},
    {"by team: a member of the order's team", {}, {12, "E", {}, false, "1", false}, {""}},
    {"by team: not of the order's team",
     {},
     {12, "E", {}, false, "2", false},
     {ForaDaEquipe, mtWarning, Agente}},
    {"by team: no member of the user's teams",
     {},
     {10, "E", {}, false, "", false},
     {ForaDaEquipe, mtWarning, Agente}},
    {"by team: the user typing is the agent: no field", {}, {10, "E", {}, false, "", true}, {ForaDaEquipe}},
    {"by team: a team the user is not in",
     {"DELETE FROM TORVA_VEN.EQUIPE_VENDA_USUARIO WHERE USERNAME = 'ANA'"},
     {12, "E", {}, false, "", false},
     {ForaDaEquipe, mtWarning, Agente}},
};

class Representante : public RegrasDetalhe, public ::testing::WithParamInterface<CasoRepresentante> {};

TEST_P(Representante, TheAgentMustBeOfTheUsersRegionsOrTeams) {
    const CasoRepresentante& c = GetParam();
    SCOPED_TRACE(c.nome);
    Prepara(c.preparo);
    Confere(regras::VerificaRepresentante(c.representante), c.esperado);
}
INSTANTIATE_TEST_SUITE_P(RegrasDetalhe, Representante, ::testing::ValuesIn(CasosRepresentante));

TEST_F(RegrasDetalhe, AnInactiveAgentIsRefused) {
    EXPECT_FALSE(regras::VerificaRepresentanteAtivo(801));
    Exec("UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 801");
    Confere(regras::VerificaRepresentanteAtivo(801),
            {"Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             mtError});
    // An entity that does not exist is no active one.
    EXPECT_TRUE(regras::VerificaRepresentanteAtivo(77777));
}

// ---- the price table typed ---------------------------------------------------------------------------

const char* const Bloqueada = "Não é possível realizar esta operação com uma Tabela Bloqueada!";
const char* const NaoPertence = "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!";
const char* const kNumeroRepetido =
    "UPDATE TORVA_VEN.TABELA_PRECO SET NUMERO_TABELA = 1 WHERE SEQUENCIAL_TABELA_PRECO = 3";

// Tables: number 1 of company 1 (sequence 1) and of company 2 (sequence 3), number 2 of company 1
// (sequence 2). Customer 102 has table 2, customer 103 the table 1 of company 2; agent 10 has tables 1
// and 2, agent 12 the table 1 of company 2. Customer 999 has no tables of its own.
struct CasoTabela {
    const char* nome;
    std::vector<const char*> preparo;
    regras::TTabelaPrecoPedido tabela;
    const char* recusa;          // "" when accepted
    const char* tipoPreco = "";  // of the table accepted
    const char* tipoQtde = "I";
    double variacao = 0;
};
void PrintTo(const CasoTabela& c, std::ostream* os) {
    *os << c.nome;
}
const CasoTabela CasosTabela[] = {
    {"the customer's table", {}, {2, 11, 102, {}}, "", "CA"},
    {"a table the customer does not have", {}, {1, 10, 102, {}}, NaoPertence},
    {"a customer without tables: the agent's table", {}, {2, 10, 999, {}}, "", "CA"},
    {"a customer without tables: a table the agent does not have", {}, {2, 12, 999, {}}, NaoPertence},
    {"a customer without tables and no agent", {}, {2, std::nullopt, 999, {}}, NaoPertence},
    // Each company numbers its tables; these cases give the Mato Grosso table the number of the
    // head plant's retail table.
    {"a table number of another company", {kNumeroRepetido}, {1, 12, 103, {}}, "", "UN"},
    {"decentralised: the customer's table of the order's company",
     {kNumeroRepetido},
     {1, 12, 103, 2},
     "",
     "UN"},
    {"decentralised: the number is the customer's in another company",
     {kNumeroRepetido},
     {1, 12, 103, 1},
     NaoPertence},
    {"the table's negotiated quantity",
     {"UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = 'P', VARIACAO_UNIDADE_VENDIDA = 1 "
      "WHERE SEQUENCIAL_TABELA_PRECO = 2"},
     {2, 11, 102, {}},
     "",
     "CA",
     "P",
     1},
    {"blocked by its latest occurrence",
     {"INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, "
      "DATA, "
      "SITUACAO) VALUES (1, 2, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'B')"},
     {2, 11, 102, {}},
     Bloqueada},
    {"released after being blocked",
     {"INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, "
      "DATA, "
      "SITUACAO) VALUES (1, 2, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'B')",
      "INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, "
      "DATA, "
      "SITUACAO) VALUES (2, 2, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'A')"},
     {2, 11, 102, {}},
     "",
     "CA"},
    {"blocked comes before not belonging",
     {"INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, "
      "DATA, "
      "SITUACAO) VALUES (1, 1, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'B')"},
     {1, 10, 102, {}},
     Bloqueada},
};

class Tabela : public RegrasDetalhe, public ::testing::WithParamInterface<CasoTabela> {};

TEST_P(Tabela, TheTableMustBeOpenAndTheCustomersOrTheAgents) {
    const CasoTabela& c = GetParam();
    SCOPED_TRACE(c.nome);
    Prepara(c.preparo);
    const regras::TTabelaPrecoAdotada t = regras::VerificaTabelaPreco(c.tabela);
    EXPECT_EQ(Mensagem(t.Recusa), c.recusa);
    if (t.Recusa) {
        EXPECT_EQ(t.Recusa->Campo, "NUMERO_TABELA");
        EXPECT_EQ(t.Recusa->Tipo, mtWarning);
        return;
    }
    EXPECT_EQ(t.TipoPreco.AsString(), c.tipoPreco);
    EXPECT_EQ(t.TipoQtdeNegociada, c.tipoQtde);
    EXPECT_EQ(t.VariacaoUnidadeVendida, c.variacao);
}
INSTANTIATE_TEST_SUITE_P(RegrasDetalhe, Tabela, ::testing::ValuesIn(CasosTabela));

// ---- reopening a closed order ----------------------------------------------------------------------------

// Order 3 (number 1003) reopened; order 2 (number 1002, company 1) made its child of the network
// distribution where a case needs one. Collection type 1 is a bank slip, 2 a credit card.
const char* const Filho =
    "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 3 WHERE SEQUENCIAL_PEDIDO = 2";
const char* const FilhoNaCarga =
    "Atenção! Este pedido possui Distribuição de Rede e o pedido filho \"1002\" está adicionado ao romaneio 1. Remova o pedido filho da carga para que seja possível reabrir o pedido principal.";
const char* const SemPermissao = "Atenção! Usuário sem permissão para Reabrir pedido. Verifique!";
const char* const Cartao =
    "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!";
struct CasoReabertura {
    const char* nome;
    std::vector<const char*> preparo;
    int especie;
    const char* cartao;
    Esperado esperado;
};
void PrintTo(const CasoReabertura& c, std::ostream* os) {
    *os << c.nome;
}
const CasoReabertura CasosReabertura[] = {
    {"an order that may be reopened",
     {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 3"},
     1,
     "",
     {""}},
    {"a child order off any load list",
     {Filho, "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO IN (2, 3)"},
     1,
     "",
     {""}},
    {"a child order on a load list",
     {Filho, "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 2"},
     1,
     "",
     {FilhoNaCarga}},
    {"a child order moved to another company",
     {Filho,
      "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, CODIGO_EMPRESA_MOVIDO = 2 WHERE "
      "SEQUENCIAL_PEDIDO = 2"},
     1,
     "",
     {"Atenção! Este pedido possui Distribuição de Rede e o pedido filho \"1002\" foi movido da Empresa 2 para a empresa 1. Desfaça a movimentação inicial para que seja possível reabri-lo."}},
    {"the child on a load list comes before the user's right",
     {Filho, "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 2",
      "UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 0 WHERE USERNAME = 'ANA'"},
     1,
     "",
     {FilhoNaCarga}},
    {"a user without the right",
     {"UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 0 WHERE USERNAME = 'ANA'"},
     1,
     "",
     {SemPermissao}},
    {"a user whose right is unset",
     {"UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = NULL WHERE USERNAME = 'ANA'"},
     1,
     "",
     {SemPermissao}},
    {"a card payment sent for pre-authorisation", {}, 2, "PENDENTE", {Cartao, mtError}},
    {"a card payment not yet sent",
     {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 3"},
     2,
     "  ",
     {""}},
    {"a bank slip with a card situation",
     {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 3"},
     1,
     "PENDENTE",
     {""}},
    {"an order of a transfer order",
     {"INSERT INTO TORVA_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, CODIGO_EMPRESA_ORIGEM, "
      "CODIGO_EMPRESA_DESTINO, TRANSF_SEQUENCIAL_PEDIDO) VALUES (1, 1, 2, 3)"},
     1,
     "",
     {"Operação não permitida! O Pedido 1003 é proveniente de uma transferência e não pode ser alterado nesta tela.",
      mtError}},
    {"an order on a sealed load list",
     {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 3"},
     1,
     "",
     {"Operação não permitida! O Pedido 1003 já teve seu romaneio encerrado ao receber o lacre.", mtError}},
    {"an order on a load list not sealed",
     {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 3",
      "UPDATE TORVA_VEN.ROMANEIO SET NUMERO_LACRE = NULL WHERE SEQUENCIAL_ROMANEIO = 1"},
     1,
     "",
     {""}},
};

class Reabertura : public RegrasDetalhe, public ::testing::WithParamInterface<CasoReabertura> {};

TEST_P(Reabertura, AClosedOrderIsReopenedOnlyWhenNothingHoldsIt) {
    const CasoReabertura& c = GetParam();
    SCOPED_TRACE(c.nome);
    Prepara(c.preparo);
    Confere(regras::VerificaReabertura({3, "1003", Variant(c.especie), c.cartao}), c.esperado);
}
INSTANTIATE_TEST_SUITE_P(RegrasDetalhe, Reabertura, ::testing::ValuesIn(CasosReabertura));

// ---- the customer's registry situation ------------------------------------------------------------------

// Only a blocked customer is refused, a typed item and a re-invoiced one each with its own message.
TEST(RegrasSefaz, ABlockedCustomerTakesNoNewItems) {
    const char* const tipado = "Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz";
    const char* const refaturado =
        "Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz.";
    struct Caso {
        const char* situacao;
        bool recusa;
    };
    for (const Caso& c : {Caso{"B", true}, Caso{"N", false}, Caso{"F", false}, Caso{"", false}}) {
        SCOPED_TRACE(c.situacao);
        Confere(regras::VerificaSefazNovoItem(c.situacao), {c.recusa ? tipado : "", mtError});
        Confere(regras::VerificaSefazRefaturamento(c.situacao), {c.recusa ? refaturado : "", mtError});
    }
}

// ---- what a closed order must have ------------------------------------------------------------------------

TEST(RegrasFechamento, TheRemittanceCustomerTheItemsThePlannedQuantityAndThePurchaseOrder) {
    const char* const remessa =
        "Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.";
    Confere(regras::VerificaClienteRemessa(true, 0), {remessa});
    Confere(regras::VerificaClienteRemessa(true, 105), {""});
    Confere(regras::VerificaClienteRemessa(false, 0), {""});

    Confere(regras::VerificaItensDoPedido(true), {"Atenção! É Necessário informar os itens do pedido."});
    Confere(regras::VerificaItensDoPedido(false), {""});

    const char* const prevista =
        "Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade Prevista para realizar o Fechamento do Pedido!";
    Confere(regras::VerificaQuantidadePrevista(100.5, 100), {prevista, mtError});
    Confere(regras::VerificaQuantidadePrevista(100, 100), {""});
    Confere(regras::VerificaQuantidadePrevista(0, 0), {""});

    const char* const pedidoCliente =
        "Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!";
    for (const char* vazio : {"", "   ", "S/N", " S/N "}) {
        SCOPED_TRACE(vazio);
        Confere(regras::VerificaPedidoCliente(vazio), {pedidoCliente, mtError});
    }
    Confere(regras::VerificaPedidoCliente("OC-4471"), {""});
}

// Agent 10's bank slip (collection type 1) asks for an order of at least 500; its card (2) for none.
struct CasoMinimo {
    const char* nome;
    std::vector<const char*> preparo;
    int especie;
    bool semItens;
    double total;
    bool aplica;
    const char* recusa;
};
void PrintTo(const CasoMinimo& c, std::ostream* os) {
    *os << c.nome;
}
const char* const AbaixoDoMinimo =
    "O Valor do pedido está abaixo do valor mínimo ( 500,00 ) para a Espécie Pagamento ( 1 )!";
const char* const ItemExpedidoSemQuantidade =
    "UPDATE TORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1, QUANTIDADE_EXPEDIDO = 0 WHERE SEQUENCIAL_PEDIDO = 3";
const CasoMinimo CasosMinimo[] = {
    {"below the minimum", {}, 1, false, 499.99, true, AbaixoDoMinimo},
    {"at the minimum", {}, 1, false, 500, true, ""},
    {"a type without a minimum", {}, 2, false, 10, true, ""},
    {"no items: not held to it", {}, 1, true, 0, false, ""},
    {"a type the agent does not have: no minimum", {}, 3, false, 10, false, ""},
    {"an item shipped without quantity: not held to it", {ItemExpedidoSemQuantidade}, 1, false, 10, true, ""},
};

class MinimoEspecie : public RegrasDetalhe, public ::testing::WithParamInterface<CasoMinimo> {};

TEST_P(MinimoEspecie, AnOrderBelowItsCollectionTypesMinimumIsRefused) {
    const CasoMinimo& c = GetParam();
    SCOPED_TRACE(c.nome);
    Prepara(c.preparo);
    const regras::TVereditoMinimo v = regras::VerificaMinimoEspecie(
        {Variant(3), Variant(c.especie), IntToStr(c.especie), Variant(10), c.semItens, c.total});
    EXPECT_EQ(v.Aplica, c.aplica);
    Confere(v.Recusa, {c.recusa, mtError});
}
INSTANTIATE_TEST_SUITE_P(RegrasDetalhe, MinimoEspecie, ::testing::ValuesIn(CasosMinimo));

// ---- the payment condition and the collection type typed
// ---------------------------------------------------

// Customer 100 (situation 1) may use conditions 1, 2 and 3, a customer in situation 2 condition 1 only;
// table number 2 takes conditions 2 and 3.
struct CasoCondicao {
    const char* nome;
    std::vector<const char*> preparo;
    int condicao;
    const char* codigo;
    int tabela;
    Esperado esperado;
};
void PrintTo(const CasoCondicao& c, std::ostream* os) {
    *os << c.nome;
}
const char* const NaoAutorizada = "Esta Condição de Pagamento não é autorizada para este Cliente!";
const CasoCondicao CasosCondicao[] = {
    {"authorised and of the table", {}, 2, "28", 2, {""}},
    {"a table of unit prices takes any condition",
     {"UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'UN' WHERE SEQUENCIAL_TABELA_PRECO = 2"},
     1,
     "1",
     2,
     {""}},
    {"not authorised for the customer's situation",
     {"UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = 2 WHERE CODIGO_CLIENTE = 100"},
     2,
     "28",
     2,
     {NaoAutorizada, mtError}},
    {"a condition without instalments is not authorised",
     {"DELETE FROM TORVA_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 2"},
     2,
     "28",
     2,
     {NaoAutorizada, mtError}},
    {"a code typed without instalments",
     {},
     2,
     "999",
     2,
     {"Esta Condição de Pagamento não possui parcelas cadastradas !"}},
    {"not of the table",
     {},
     1,
     "1",
     2,
     {"Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"}},
};

class Condicao : public RegrasDetalhe, public ::testing::WithParamInterface<CasoCondicao> {};

TEST_P(Condicao, TheConditionMustBeAuthorisedHaveInstalmentsAndFitTheTable) {
    const CasoCondicao& c = GetParam();
    SCOPED_TRACE(c.nome);
    Prepara(c.preparo);
    Confere(regras::VerificaCondicaoPagamento(
                {Variant(100), Variant(1), Variant(c.condicao), c.codigo, Variant(c.tabela)}),
            c.esperado);
}
INSTANTIATE_TEST_SUITE_P(RegrasDetalhe, Condicao, ::testing::ValuesIn(CasosCondicao));

// Customer 100 has types 1 and 2, agent 11 types 1 and 3.
TEST_F(RegrasDetalhe, TheCollectionTypeIsTheCustomersOrForACustomerWithoutTypesTheAgents) {
    Confere(regras::VerificaEspecieAutorizada(1, true, 100, 11), {""});
    Confere(regras::VerificaEspecieAutorizada(3, true, 100, 11),
            {"Essa Espécie Cobrança não é autorizada para este Cliente!"});
    Confere(regras::VerificaEspecieAutorizada(3, false, 100, 11), {""});
    Confere(regras::VerificaEspecieAutorizada(2, false, 100, 11),
            {"Essa Espécie Cobrança não é deste Representante!"});
    EXPECT_EQ(regras::EspeciesCobrancaPermitidas(100, 1), 2);
    EXPECT_EQ(regras::EspeciesCobrancaPermitidas(999, 1), 0);
}

// The collection type typed fills the row as the condition allows it: a type tied to other conditions,
// or one that does not exist, is refused.
TEST_F(RegrasDetalhe, TheCollectionTypeTypedIsOneTheConditionAllows) {
    // the card (2) is tied to the conditions 1 and 2; the other types to none, so to every condition
    const regras::TEspecieDaCondicao boleto = regras::EspecieDaCondicao(1, 2);
    Confere(boleto.Recusa, {""});
    EXPECT_EQ(boleto.Descricao, "BOLETO BANCÁRIO");
    EXPECT_EQ(boleto.Tipo, "BL");
    EXPECT_EQ(boleto.ValorMinimoParcela.AsInteger(), 300);
    Confere(regras::EspecieDaCondicao(2, 1).Recusa, {""});
    const char* const recusada =
        "Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!";
    for (const auto& [especie, condicao] : {std::pair{2, 3}, std::pair{99, 1}}) {
        const regras::TEspecieDaCondicao e = regras::EspecieDaCondicao(especie, condicao);
        Confere(e.Recusa, {recusada});
        EXPECT_EQ(e.Descricao, "");
    }
}

// At an activation the collection type must be the customer's (a customer with types) or the agent's;
// the refusal names the customer either way.
TEST_F(RegrasDetalhe, AtAnActivationTheCollectionTypeIsTheCustomersOrTheAgents) {
    const char* const recusada = "Essa Espécie Cobrança não é autorizada para este Cliente!";
    struct {
        int cliente, especie, agente;
        const char* mensagem;
    } const casos[] = {{100, 1, 11, ""}, {100, 3, 11, recusada}, {104, 3, 11, ""}, {104, 2, 11, recusada}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.cliente << "/" << c.especie << "/" << c.agente);
        Confere(regras::VerificaEspecieNaAtivacao(c.cliente, c.especie, c.agente), {c.mensagem, mtError});
    }
}

// The user enables the order only from a situation the registry left open, and with the right to.
TEST_F(RegrasDetalhe, TheOrderIsEnabledFromAnOpenSituationByAUserWithTheRight) {
    for (const char* situacao : {"B", "H", "F"})
        Confere(regras::VerificaHabilitacaoPedido(situacao, "BLOQUEADO"),
                {"Não é possivel Habilitar o pedido por que o pedido esta com a situação: BLOQUEADO"});
    for (const char* situacao : {"N", ""}) Confere(regras::VerificaHabilitacaoPedido(situacao, "X"), {""});
    Confere(regras::VerificaPermissaoHabilitarPedido(), {""});  // ANA may
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 0 WHERE USERNAME = 'ANA'");
    Confere(regras::VerificaPermissaoHabilitarPedido(), {"Usuário sem permissão para Habilitar o Pedido"});
}

// An item with batches picked for shipping is not cut.
TEST_F(RegrasDetalhe, AnItemWithPickedBatchesIsNotCut) {
    Confere(
        regras::VerificaCorteItemExpedido(1),
        {"ATENÇÃO: O produto 1001 - PICANHA BOVINA RESFRIADA encontra-se em expedição! Não será possível realizar o corte de produtos.",
         mtInformation});
    Confere(regras::VerificaCorteItemExpedido(3), {""});
    Confere(regras::VerificaCorteItemExpedido(999999), {""});
}

// A table that negotiates the quantity per order needs the planned quantity before an item, and no price
// is released while some of it is left to place.
TEST(RegrasMix, APlannedQuantityBeforeAnItemAndNoReleaseWhileSomeIsLeft) {
    const String semPrevista =
        "Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade Negociada por Pedido (Mix de Produtos) e não foi informado a Quantidade Prevista!";
    Confere(regras::VerificaMixQuantidadePrevista(true, 0), {semPrevista.c_str(), mtError});
    Confere(regras::VerificaMixQuantidadePrevista(true, -1), {semPrevista.c_str(), mtError});
    Confere(regras::VerificaMixQuantidadePrevista(true, 10), {""});
    Confere(regras::VerificaMixQuantidadePrevista(false, 0), {""});
    Confere(regras::VerificaLiberacaoMixRestante(0.5),
            {"Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero",
             mtError});
    Confere(regras::VerificaLiberacaoMixRestante(0), {""});
}

// The remittance customer must be a live customer of the order's agent.
TEST_F(RegrasDetalhe, TheRemittanceCustomerIsALiveCustomerOfTheAgent) {
    const regras::TClienteRemessa doAgente = regras::ClienteRemessaDoRepresentante(11, 101);
    Confere(doAgente.Recusa, {""});
    EXPECT_EQ(doAgente.Nome, "Açougue Boi Gordo ME");
    Exec(
        "UPDATE TORVA_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = SYSDATE WHERE CODIGO_REPRESENTANTE = 11 "
        "AND CODIGO_CLIENTE = 105");
    for (const auto& [agente, cliente] : {std::pair{10, 101}, std::pair{11, 105}, std::pair{11, 999}}) {
        const regras::TClienteRemessa c = regras::ClienteRemessaDoRepresentante(agente, cliente);
        Confere(c.Recusa, {"Cliente não Encontrado", mtError});
        EXPECT_EQ(c.Nome, "");
    }
}

// ---- the chain-store distribution -----------------------------------------------------------------------

TEST(RegrasDistribuicao, TheStoresTakeNoMoreThanTheItemAndAreNoBlockedCustomersNorMoreThan50) {
    const char* const excede =
        "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por favor verifique.";
    Confere(regras::VerificaTotalDistribuido(10, 10.001), {excede, mtError});
    // Compared in thousandths: a difference below half a thousandth is no excess.
    Confere(regras::VerificaTotalDistribuido(10, 10.0004), {""});
    Confere(regras::VerificaTotalDistribuido(10, 9.5), {""});
    Confere(regras::VerificaTotalDistribuido(0, 0), {""});

    Confere(regras::VerificaLojaEscolhida("B", 0),
            {"ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.", mtError});
    Confere(regras::VerificaLojaEscolhida("A", 49), {""});
    Confere(regras::VerificaLojaEscolhida("A", 50),
            {"ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.",
             mtError});
}

}  // namespace
