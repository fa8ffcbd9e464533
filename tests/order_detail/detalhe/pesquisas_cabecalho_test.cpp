// The order header's lookup texts on the demo database, without the form: each lookup built for a
// demo order row and a context (the company's typing and category filters, the customer's own
// collection types, decentralised price tables), run, and the codes it offers compared.
#include <gtest/gtest.h>

#include <vector>

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "order_detail/detalhe/PesquisasDoCabecalho.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

// An order row of the demo data: agent 10 (entity 10, regions 1 and 2) with its customer 102 (entity
// 102, region 2), company 1, price table 1, payment condition 2.
struct Linha {
    const char* agente = "10";
    const char* entidadeCliente = "102";
    const char* cliente = "102";
    const char* regiao = "2";
    const char* equipe = "NULL";
    const char* tabela = "'1'";
    const char* condicao = "2";
};

class PesquisasCabecalho : public testdb::SharedDatabaseTest {
  protected:
    void Abre(const Linha& l) {
        pedido_ = dados::Abre(String("SELECT ") + l.agente + " CODIGO_REPRESENTANTE, " + l.entidadeCliente +
                                  " CODIGO_ENTIDADE_CLIENTE, " + l.cliente + " CODIGO_CLIENTE, " + l.regiao +
                                  " SEQUENCIAL_REGIAO_VENDA, " + l.equipe + " CODIGO_EQUIPE_VENDA, " +
                                  l.tabela + " NUMERO_TABELA, " + l.condicao +
                                  " SEQUENCIAL_CONDICAO_PAGAMENTO, 1 CODIGO_EMPRESA FROM DUAL",
                              {});
        if (pesquisas_) pesquisas_->Free();  // a case that opens another row makes the lookups anew
        pesquisas_ = New<TPesquisasDoCabecalho>(
            nullptr, [this] { return pedido_.get(); }, [this] { return contexto_; }, tabelas_.get());
    }
    // The values of the lookup's column Coluna, in the lookup's order.
    static std::vector<Int64> Codigos(const String& Sql, const char* Coluna = "Código") {
        std::vector<Int64> r;
        for (TOwned<TQuery> q = dados::Abre(Sql, {}); !q->Eof(); q->Next())
            r.push_back(q->FieldByName(Coluna)->AsLargeInt());
        return r;
    }
    ~PesquisasCabecalho() override {
        if (pesquisas_) pesquisas_->Free();
    }

    TContextoPesquisas contexto_{.FiltroDigitacao = "R", .VeTodasRegioes = true};
    TOwned<TQuery> tabelas_ = dados::Prepara("");
    TOwned<TQuery> pedido_;
    TComponentRef<TPesquisasDoCabecalho> pesquisas_;
};

// By region: the agents of the order's region who serve its customer; by team: the agents of the
// order's team, or of all the user's teams when it has none ("0" is none); a team code that is not a
// plain number offers no agent.
TEST_F(PesquisasCabecalho, AgentsByRegionOrByTeam) {
    Abre({});
    EXPECT_EQ(Codigos(pesquisas_->Representante()), (std::vector<Int64>{10}));
    contexto_.FiltroDigitacao = "E";
    const std::vector<Int64> todasEquipes = Codigos(pesquisas_->Representante());
    EXPECT_FALSE(todasEquipes.empty());
    Abre({.equipe = "'0'"});
    EXPECT_EQ(Codigos(pesquisas_->Representante()), todasEquipes);
    Abre({.equipe = "'1'"});
    EXPECT_EQ(Codigos(pesquisas_->Representante()), (std::vector<Int64>{12}));
    Abre({.equipe = "'1'' OR ''1'' = ''1'"});
    EXPECT_EQ(Codigos(pesquisas_->Representante()), (std::vector<Int64>{}));
}

// The customer's own price tables when it has some (either kind of text), else the agent's, of the
// list's company when tables are per company.
TEST_F(PesquisasCabecalho, PriceTablesOfTheCustomerElseOfTheAgent) {
    Abre({.cliente = "101"});
    EXPECT_EQ(Codigos(pesquisas_->TabelaPreco("L"), "Número"), (std::vector<Int64>{1}));
    EXPECT_EQ(pesquisas_->TabelaPreco("P"), pesquisas_->TabelaPreco("L"));
    Abre({});
    EXPECT_EQ(Codigos(pesquisas_->TabelaPreco("L"), "Número"), (std::vector<Int64>{2}));
    Abre({.cliente = "NULL"});
    const std::vector<Int64> doAgente = Codigos(pesquisas_->TabelaPreco("L"), "Número");
    EXPECT_FALSE(doAgente.empty());
    EXPECT_EQ(Codigos(pesquisas_->TabelaPreco("P"), "NUMERO_TABELA"), doAgente);
    contexto_.TabelaPrecoDescentralizada = true;
    contexto_.Empresa = 1;
    EXPECT_EQ(Codigos(pesquisas_->TabelaPreco("L"), "Número"), doAgente);
    contexto_.Empresa = 99;  // no company of the demo
    EXPECT_EQ(Codigos(pesquisas_->TabelaPreco("L"), "Número"), (std::vector<Int64>{}));
}

// The categories by the company's filter: the agent's, the customer's, both in either order; an
// unknown filter offers none.
TEST_F(PesquisasCabecalho, CategoriesByTheCompanysFilter) {
    Abre({});
    struct Caso {
        Integer filtro;
        std::vector<Int64> codigos;
    };
    for (const Caso& c :
         {Caso{0, {1, 2, 4}}, Caso{1, {}}, Caso{2, {1, 2, 4}}, Caso{3, {1, 2, 4}}, Caso{7, {}}}) {
        contexto_.FiltroCategoria = c.filtro;
        EXPECT_EQ(Codigos(pesquisas_->Categoria()), c.codigos) << c.filtro;
        // The cascade's own reading of the same filter, with binds, offers the same categories.
        std::vector<Int64> candidatas;
        for (TOwned<TQuery> q = CategoriasCandidatas(c.filtro, pedido_.get()); !q->Eof(); q->Next())
            candidatas.push_back(q->FieldByName("Código")->AsLargeInt());
        EXPECT_EQ(candidatas, c.codigos) << c.filtro;
    }
}

// The payment conditions of the customer's situation that fit the table; the collection types of the
// agent, or of the customer when it has its own, permitted with the order's condition.
TEST_F(PesquisasCabecalho, ConditionsAndCollectionTypes) {
    Abre({});
    EXPECT_EQ(Codigos(pesquisas_->CondicaoPagamento()), (std::vector<Int64>{1, 28, 2842}));
    EXPECT_EQ(Codigos(pesquisas_->EspecieCobranca()), (std::vector<Int64>{1, 2}));
    contexto_.EspecieDoCliente = true;
    EXPECT_EQ(Codigos(pesquisas_->EspecieCobranca()), (std::vector<Int64>{1, 2}));
    Abre({.tabela = "'1 OR 1 = 1'"});
    EXPECT_EQ(Codigos(pesquisas_->CondicaoPagamento()), (std::vector<Int64>{}));
}

// The remittance customers are the agent's live customers (any agent's without one); the return notes
// the company's open ones; the teams the user's; the ports all.
TEST_F(PesquisasCabecalho, RemittanceReturnNotesTeamsAndPorts) {
    Abre({});
    EXPECT_EQ(Codigos(pesquisas_->ClienteRemessa()), (std::vector<Int64>{100, 102, 104}));
    Abre({.agente = "NULL"});
    EXPECT_GT(Codigos(pesquisas_->ClienteRemessa()).size(), 3u);
    EXPECT_EQ(Codigos(pesquisas_->NotaDevolucao(), "Chave"), (std::vector<Int64>{1}));
    EXPECT_EQ(Codigos(pesquisas_->EquipeVenda()), (std::vector<Int64>{1}));
    EXPECT_EQ(Codigos(pesquisas_->Porto()), (std::vector<Int64>{2, 1}));
    EXPECT_EQ(Codigos(pesquisas_->Secao()), (std::vector<Int64>{}));
    EXPECT_EQ(Codigos(pesquisas_->LocalEntrega(), "Local"), (std::vector<Int64>{}));
}

}  // namespace
