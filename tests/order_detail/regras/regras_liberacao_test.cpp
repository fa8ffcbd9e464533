// The price release as rules on the demo database, without forms: the release check on a release of
// product 1003 for customer 102 and agent 10 on table 2 (where it costs 100.00 here; 150.00 on table
// 1), changed one way per case, with its refusal and the columns it completes; and the user's bands,
// one by one (the release list's) and grouped by kind (the release sheet's). ANA's bands are 0-5 %
// and 5.01-10 %.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <vector>

#include "db/DB.h"
#include "order_detail/regras/LiberacaoPreco.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

using regras::TLiberacao;

class RegrasLiberacao : public testdb::SharedDatabaseTest {
  protected:
    RegrasLiberacao() {
        Exec(
            "UPDATE TORVA_VEN.ITEM_PRECO SET PRECO = 100 WHERE SEQUENCIAL_TABELA_PRECO = 2 AND "
            "SEQUENCIAL_PRODUTO = 3");
        Exec(
            "UPDATE TORVA_VEN.ITEM_PRECO SET PRECO = 150 WHERE SEQUENCIAL_TABELA_PRECO = 1 AND "
            "SEQUENCIAL_PRODUTO = 3");
        PermiteForaDaFaixa(false);
    }
    void PermiteForaDaFaixa(bool Permite) {
        Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = :1 WHERE USERNAME = 'ANA'",
             {{"1", Permite ? 1 : 0}});
    }
    // A band of ANA's.
    void Faixa(int Id, double Minimo, double Maximo, const char* Tipo) {
        Exec(
            "INSERT INTO TORVA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, "
            "PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (:1, :2, :3, :4)",
            {{"1", Id}, {"2", Minimo}, {"3", Maximo}, {"4", String(Tipo)}});
        Exec(
            "INSERT INTO TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) VALUES "
            "(:1, 'ANA')",
            {{"1", Id}});
    }
    static String Mensagem(const TVeredito& v) { return v ? v->Mensagem : String(); }
};

// A new release at Liberado, as the editor leaves it typed.
TLiberacao Nova(double Liberado) {
    TLiberacao l;
    l.Nova = true;
    l.EntidadeCliente = 102;
    l.EntidadeRepresentante = 10;
    l.Cliente = 102;
    l.Empresa = 1;
    l.Produto = 3;
    l.Tabela = 2;
    l.Condicao = 2;
    l.NumeroTabela = "2";
    l.PrecoLiberado = Liberado;
    return l;
}

// The columns the check completed, as "column=value; ...".
String Colunas(const regras::TLiberacaoCompletada& c) {
    String texto;
    for (const auto& [coluna, valor] : c.Colunas)
        texto +=
            (texto.empty() ? "" : "; ") + coluna + "=" + (valor.IsNull() ? String("Null") : VarToStr(valor));
    return texto;
}

const char* const ForaDaFaixa = "Usuário não tem permissão de liberação de preço de 10,01%";
const char* const CondicaoNaoPermitida =
    "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !";
const char* const TabelaNaoPermitida =
    "Tabela de Preço não existente ou não permitida para a empresa selecionada! ";

struct Caso {
    const char* nome;
    std::function<void(TLiberacao&)> muda;
    const char* sql;       // what the database holds beside the demo ("" nothing)
    bool permite;          // ANA may release outside her bands
    const char* mensagem;  // "" accepted
    TMsgDlgType tipo;
    const char* campo;
    const char* colunas;  // the columns completed, refused or not
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

const char* const Tabela100 = "LIBERADO_PRECO_FORA_ALCADA=0; Preço Anterior=100; PRECO_CUSTO_ANTERIOR=37,8";

const Caso Casos[] = {
    {"at the table's price", [](TLiberacao& l) { l.PrecoLiberado = 100; }, "", false, "", mtWarning, "",
     Tabela100},
    {"within the first band (5 %)", nullptr, "", false, "", mtWarning, "",
     "LIBERADO_PRECO_FORA_ALCADA=0; Preço Anterior=100; PRECO_CUSTO_ANTERIOR=37,8; Usuário Liberação=ANA"},
    {"within a band the table and condition are not checked", [](TLiberacao& l) { l.Condicao = 999; }, "",
     false, "", mtWarning, "", nullptr},
    {"outside the bands (10.006 % rounds to 10.01)", [](TLiberacao& l) { l.PrecoLiberado = 89.994; }, "",
     false, ForaDaFaixa, mtWarning, "", Tabela100},
    {"outside, by a user allowed to go outside", [](TLiberacao& l) { l.PrecoLiberado = 89.994; }, "", true,
     "", mtWarning, "",
     "LIBERADO_PRECO_FORA_ALCADA=0; Preço Anterior=100; PRECO_CUSTO_ANTERIOR=37,8; Usuário Liberação=ANA; LIBERADO_PRECO_FORA_ALCADA=1"},
    {"outside the bands the condition is checked",
     [](TLiberacao& l) { l.PrecoLiberado = 89.994, l.Condicao = 999; }, "", true, CondicaoNaoPermitida,
     mtWarning, "", nullptr},
    {"an inactive customer", nullptr, "UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE CODIGO_ENTIDADE = 102",
     false, "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
     mtError, "", ""},
    {"an inactive agent", nullptr, "UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE CODIGO_ENTIDADE = 10",
     false, "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
     mtError, "", ""},
    {"no product", [](TLiberacao& l) { l.Produto.reset(); }, "", false,
     "Não foi informado o produto. Por favor, verifique!", mtError, "CODIGO_PRODUTO", ""},
    {"no released price", [](TLiberacao& l) { l.PrecoLiberado.reset(); }, "", false,
     "Não foi informado o Preço Liberado. Por favor, verifique!", mtError, "Preço Liberado", ""},
    {"an unknown table number", [](TLiberacao& l) { l.PrecoLiberado = 100, l.NumeroTabela = "77"; }, "",
     false, TabelaNaoPermitida, mtError, "", nullptr},
    {"another company's table, the tables being the companies'",
     [](TLiberacao& l) { l.PrecoLiberado = 100, l.Empresa = 2, l.TabelaDescentralizada = true; }, "", false,
     TabelaNaoPermitida, mtError, "", nullptr},
    {"the company's own table", [](TLiberacao& l) { l.PrecoLiberado = 100, l.TabelaDescentralizada = true; },
     "", false, "", mtWarning, "", nullptr},
    {"a 'UN' table clears the condition", [](TLiberacao& l) { l.PrecoLiberado = 100, l.Condicao = 999; },
     "UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'UN' WHERE SEQUENCIAL_TABELA_PRECO = 2", false, "",
     mtWarning, "",
     "LIBERADO_PRECO_FORA_ALCADA=0; Preço Anterior=100; PRECO_CUSTO_ANTERIOR=37,8; SEQUENCIAL_CONDICAO_PAGAMENTO=Null"},
    {"a table by quantity without the planned quantity",
     [](TLiberacao& l) { l.PrecoLiberado = 100, l.PorQuantidade = true; }, "", false,
     "A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique.",
     mtError, "", nullptr},
    {"an edited release keeps its previous price",
     [](TLiberacao& l) {
         l.Nova = false, l.ProdutoGravado = 3, l.TabelaGravada = 2, l.PrecoAnterior = 96,
         l.PrecoLiberado = 95;
     },
     "", false, "", mtWarning, "", "LIBERADO_PRECO_FORA_ALCADA=0; Usuário Liberação=ANA"},
    {"an edited release whose table changed is measured on the new table's price",
     [](TLiberacao& l) {
         l.Nova = false, l.ProdutoGravado = 3, l.TabelaGravada = 2, l.Tabela = 1, l.PrecoAnterior = 100;
     },
     "", false, "Usuário não tem permissão de liberação de preço de 36,67%", mtWarning, "",
     "LIBERADO_PRECO_FORA_ALCADA=0; Preço Anterior=150; PRECO_CUSTO_ANTERIOR=39,2"},
};

class VerificaLiberacao : public RegrasLiberacao, public ::testing::WithParamInterface<Caso> {};

TEST_P(VerificaLiberacao, AnswersItsRefusalAndTheColumnsItCompletes) {
    const Caso& c = GetParam();
    TLiberacao l = Nova(95);
    if (c.muda) c.muda(l);
    if (*c.sql) Exec(c.sql);
    PermiteForaDaFaixa(c.permite);
    regras::TLiberacaoCompletada completada;
    const TVeredito v = regras::VerificaLiberacao(l, completada);
    EXPECT_EQ(Mensagem(v), c.mensagem);
    if (v) {
        EXPECT_EQ(v->Tipo, c.tipo);
        EXPECT_EQ(v->Campo, c.campo);
    }
    if (c.colunas != nullptr) {
        EXPECT_EQ(Colunas(completada), c.colunas);
    }
}

INSTANTIATE_TEST_SUITE_P(RegrasLiberacao, VerificaLiberacao, ::testing::ValuesIn(Casos), [](const auto& i) {
    String nome;
    for (char ch : String(i.param.nome)) nome += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return nome;
});

// The list's bands one by one, the sheet's grouped by kind: with a further percent band of 20-30 %
// (a gap between 10 and 20) and a value band of 1-3. One by one, any band that holds its measure
// releases; grouped, the value group (minimum 1, above the percent group's 0) alone decides.
TEST_F(RegrasLiberacao, TheBandsOneByOneOrGroupedByKind) {
    Faixa(3, 20, 30, "P");
    Faixa(4, 1, 3, "V");
    const struct {
        const char* nome;
        double anterior, liberado;
        const char* umaAUma;   // the refusal, "" released within a band
        const char* agrupada;  // the same by groups
    } casos[] = {
        {"5 % (a value of 5.00)", 100, 95, "",
         "Usuário não tem permissão de liberação de preço de R$ 95,0000"},
        {"15 %, in the gap between the percent bands", 100, 85,
         "Usuário não tem permissão de liberação de preço de 15%",
         "Usuário não tem permissão de liberação de preço de R$ 85,0000"},
        {"a value of 2.00 (2 %)", 100, 98, "", ""},
        {"25 % (a value of 25.00)", 100, 75, "",
         "Usuário não tem permissão de liberação de preço de R$ 75,0000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Mensagem(regras::TestaFaixas(c.anterior, c.liberado).Recusa), c.umaAUma);
        EXPECT_EQ(Mensagem(regras::TestaFaixasAgrupadas(c.anterior, c.liberado).Recusa), c.agrupada);
    }
}

TEST_F(RegrasLiberacao, OutsideTheBandsOnlyThePermissionReleasesAndMarksIt) {
    Exec("DELETE FROM TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER WHERE USUARIO = 'ANA'");
    for (auto teste : {&regras::TestaFaixas, &regras::TestaFaixasAgrupadas}) {
        PermiteForaDaFaixa(false);
        regras::TResultadoFaixa r = teste(100, 99);
        EXPECT_EQ(Mensagem(r.Recusa), "Usuário não tem permissão para liberação de preço.");
        EXPECT_FALSE(r.ForaAlcada);
        PermiteForaDaFaixa(true);
        r = teste(100, 99);
        EXPECT_FALSE(r.Recusa);
        EXPECT_TRUE(r.ForaAlcada);
    }
}

// The price of a product out of the table is none; a condition fits when the customer's situation
// has it and the table prices it.
TEST_F(RegrasLiberacao, TheTablePriceAndTheConditionThatFits) {
    ASSERT_TRUE(regras::PrecoTabela(2, 3, 2, 0));
    EXPECT_DOUBLE_EQ(regras::PrecoTabela(2, 3, 2, 0)->Preco, 100);
    EXPECT_FALSE(regras::PrecoTabela(2, 999, 2, 0));
    EXPECT_FALSE(regras::PrecoTabela(std::nullopt, 3, 2, 0));
    EXPECT_TRUE(regras::CondicaoPermitida(102, 2, 2));
    EXPECT_FALSE(regras::CondicaoPermitida(102, 2, 999));
    EXPECT_FALSE(regras::CondicaoPermitida(102, 2, std::nullopt));
}

}  // namespace
