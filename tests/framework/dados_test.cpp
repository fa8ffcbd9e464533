// The business code's data face on the stand-in database: binds by name, typed values, no silent
// NULL for a parameter left unbound or a bind that names none.
#include "framework/Dados.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "db/DB.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Rotinas_BD.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

class DadosBanco : public testdb::SharedDatabaseTest {
  protected:
    DadosBanco() {
        Exec("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (7, 4000000000123, 'a')");
        Exec("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (7, 20, NULL)");
    }
};

TEST_F(DadosBanco, TypedValuesAndNothingForNoRowOrNull) {
    const char* sql =
        "SELECT NUMERO, CARACTER FROM TORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE ORDER BY NUMERO DESC";
    // A key past 2^31 comes back whole.
    EXPECT_EQ(dados::Valor<dados::Chave>(sql, {{"CHAVE", 7}}), std::optional<Int64>(4000000000123));
    EXPECT_EQ(dados::Valor<double>(sql, {{"CHAVE", 7}}), std::optional<double>(4000000000123.0));
    EXPECT_EQ(dados::Valor<String>(sql, {{"CHAVE", 7}}), std::optional<String>("4000000000123"));
    EXPECT_EQ(dados::Valor<dados::Chave>(sql, {{"CHAVE", 8}}), std::nullopt);
    EXPECT_EQ(dados::Valor<String>("SELECT CARACTER FROM TORVA.CLAUSULA_IN WHERE NUMERO = :N", {{"N", 20}}),
              std::nullopt);
    EXPECT_TRUE(dados::Existe(sql, {{"CHAVE", 7}}));
    EXPECT_FALSE(dados::Existe(sql, {{"CHAVE", 8}}));
    EXPECT_TRUE(dados::Primeiro(sql, {{"CHAVE", 8}}).IsNull());
    EXPECT_EQ(dados::Abre(sql, {{"CHAVE", 7}})->RecordCount(), 2);
}

// A key from a value: a number as it is, a text of decimal digits; nothing for Null, empty, or a text
// that is no whole number, hexadecimal-looking ones included.
TEST(ChaveDe, TakesNumbersAndDecimalTextOnly) {
    EXPECT_EQ(dados::ChaveDe(Variant(4000000000123.0)), std::optional<Int64>(4000000000123));
    EXPECT_EQ(dados::ChaveDe(Variant(String(" 1003 "))), std::optional<Int64>(1003));
    EXPECT_EQ(dados::ChaveDe(Variant(String("-7"))), std::optional<Int64>(-7));
    for (const char* texto : {"", "  ", "X1003", "$10", "0x10", "10A", "1,5", "-"})
        EXPECT_EQ(dados::ChaveDe(Variant(String(texto))), std::nullopt) << texto;
    EXPECT_EQ(dados::ChaveDe(Null), std::nullopt);
}

TEST_F(DadosBanco, StatementsAndBlocksRunWithTheirBinds) {
    // a write of an action of the list, alone in the action's unit of work
    EXPECT_EQ(dados::Executa(acoes::Id::PreparaClausulaIn,
                             "UPDATE TORVA.CLAUSULA_IN SET CARACTER = :C WHERE CHAVE = :CHAVE",
                             {{"C", "b"}, {"CHAVE", 7}}),
              2);
    {
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::PreparaClausulaIn);
        dados::Executa("BEGIN DELETE FROM TORVA.CLAUSULA_IN WHERE NUMERO = :N; END;", {{"N", 20}});
        trabalho.Commit();
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 7 AND CARACTER = 'b'").AsInteger(),
              1);
    // outside a unit, the test builds refuse a write, naming it, and nothing of it stays
    try {
        dados::Executa("DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE", {{"CHAVE", 7}});
        ADD_FAILURE() << "a write outside a unit of work ran";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(String(e.Message),
                  "Write outside a unit of work: DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE");
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 7").AsInteger(), 1);
}

// The list of writing actions: one entry an action, in the order of its codes, each name once, and
// each entry's unit takes the locks of tables the schema has.
TEST_F(DadosBanco, EachActionOfTheListHasItsEntryAndItsUnitLocksTablesThatExist) {
    std::set<String> nomes;
    for (size_t i = 0; i < acoes::Todas().size(); ++i) {
        const acoes::Acao& a = acoes::Todas()[i];
        EXPECT_EQ(static_cast<size_t>(a.Codigo), i) << a.Nome;
        EXPECT_EQ(&acoes::De(a.Codigo), &a) << a.Nome;
        EXPECT_EQ(acoes::Chamada(a.Nome), &a) << a.Nome;
        EXPECT_TRUE(nomes.insert(a.Nome).second) << a.Nome << " twice";
        EXPECT_NO_THROW(dados::UnidadeDeTrabalho(a.Codigo).Commit()) << a.Nome;
    }
    EXPECT_EQ(acoes::Chamada("nenhuma.acao"), nullptr);
}

// What an entry writes is a list of names (a table, a server routine), each with its schema; the
// record editor's save alone writes what its dataset's update object writes.
TEST(AcoesQueGravam, EachEntryWritesNamedTablesOrRoutines) {
    const std::regex nome("[A-Z][A-Z0-9_$#]*(\\.[A-Z][A-Z0-9_$#]*){1,2}");
    for (const acoes::Acao& a : acoes::Todas()) {
        const std::vector<std::string> grava = acoes::Grava(a);
        EXPECT_EQ(grava.empty(), a.Codigo == acoes::Id::GravaRegistro) << a.Nome;
        for (const std::string& n : grava) EXPECT_TRUE(std::regex_match(n, nome)) << a.Nome << ": " << n;
    }
    EXPECT_EQ(acoes::Grava(acoes::De(acoes::Id::MarcaPedidoImpresso)),
              (std::vector<std::string>{"TORVA_VEN.PEDIDO"}));
    EXPECT_EQ(acoes::Grava(acoes::De(acoes::Id::GuardaCep)),
              (std::vector<std::string>{"TORVA_FIN.CIDADE", "TORVA_FIN.CEP"}));
}

// The README's table of writing actions is the list's: one row an entry, in its order, with its
// name, where it runs and what it writes.
TEST(AcoesQueGravam, TheReadmeTableIsTheList) {
    std::ifstream f(String(TORVA_SOURCE_DIR) + "/README.md");
    std::stringstream texto;
    texto << f.rdbuf();
    const String readme = texto.str();
    const String inicio = "<!-- writing actions: from framework/AcoesQueGravam.cpp -->\n";
    const String fim = "<!-- end of writing actions -->";
    const size_t i = readme.find(inicio), j = readme.find(fim);
    ASSERT_NE(i, String::npos);
    ASSERT_NE(j, String::npos);
    String tabela = "| Action | Where | Writes |\n|---|---|---|\n";
    for (const acoes::Acao& a : acoes::Todas())
        tabela += "| `" + String(a.Nome) + "` | " + a.Onde + " | " + a.Grava + " |\n";
    EXPECT_EQ(readme.substr(i + inicio.size(), j - i - inicio.size()), tabela)
        << "README.md's table of writing actions, as the list gives it:\n"
        << tabela;
}

// In a unit made for an action, a write must be one the action lists: a statement on another table
// is refused before it runs, naming the table and the action; a block that writes another table is
// undone and refused; what the action lists, and any write in a unit made for no action, pass.
TEST_F(DadosBanco, AWriteInAnActionsUnitMustBeOneItsEntryLists) {
    const auto conta = [this] {
        return Value("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 9").AsInteger();
    };
    const char* alheia = "INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, 1)";
    const char* blocoAlheio = "BEGIN INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, 2); END;";
    for (const char* sql : {alheia, blocoAlheio}) {
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::GuardaCep);
        try {
            dados::Executa(sql);
            ADD_FAILURE() << "not refused: " << sql;
        } catch (const EDatabaseError& e) {
            EXPECT_NE(String(e.what()).find("TORVA.CLAUSULA_IN is not written by servico.cep"), String::npos)
                << e.what();
        }
        EXPECT_EQ(conta(), 0) << sql;
        trabalho.Commit();
        EXPECT_EQ(conta(), 0) << sql;
    }
    {
        // a block naming another table that changes nothing there passes
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::GuardaCep);
        EXPECT_NO_THROW(dados::Executa("BEGIN DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = 9; END;"));
        trabalho.Commit();
    }
    {
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::PreparaClausulaIn);
        dados::Executa(alheia);
        trabalho.Commit();
    }
    EXPECT_EQ(conta(), 1);
    {
        // the host's and the tests' unit of no action (the library has none)
        TUnitOfWork trabalho = TUnitOfWork::ForHostAndTests(TDatabase::FindDatabase(NomeBancoDados), {});
        dados::Executa(blocoAlheio);
        trabalho.Commit();
    }
    EXPECT_EQ(conta(), 2);
}

TEST_F(DadosBanco, AMissingOrUnknownParameterRaises) {
    // A parameter of the statement without a bind is never sent as NULL, and a bind must name one.
    EXPECT_THROW(dados::Valor<Int64>("SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE"),
                 EDatabaseError);
    EXPECT_THROW(dados::Executa("DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE", {{"CHAVI", 7}}),
                 EDatabaseError);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN").AsInteger(), 2);
}

}  // namespace
