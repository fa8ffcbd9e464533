#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "hostsim/EmbeddedSql.h"
#include "hostsim/HostSim.h"
#include "hostsim/SqlScript.h"
#include "tests/support/db/HostDatabase.h"

namespace {

class SchemaTest : public testdb::HostDatabaseTest {};

int OraCode(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.ErrorCode;
    }
    return 0;
}

TEST_F(SchemaTest, EverySchemaIsThere) {
    for (const char* table : {"TORVA.TORVA_SESSION",
                              "TORVA.CLAUSULA_IN",
                              "TORVA.PREFERENCIA_USUARIO",
                              "TORVA.CONFIG_TORVA",
                              "TORVA.USUARIO",
                              "TORVA.TRADUCAO_ERRO",
                              "TORVA.CACHE_CADASTRO",
                              "TORVA_RH.FUNCIONARIO",
                              "TORVA_FIS.EMPRESA",
                              "TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO",
                              "TORVA_FIN.CLIENTE",
                              "TORVA_FIN.REPRESENTANTE",
                              "TORVA_FIN.REGIAO_VENDA",
                              "TORVA_MAT.NOTA_SAIDA",
                              "TORVA_MAT.INTEGRACAO_LOG",
                              "TORVA_VEN.HISTORICO_TRANSACAO_CARTAO",
                              "TORVA_VEN.PEDIDO",
                              "TORVA_VEN.ITEM_PEDIDO",
                              "TORVA_VEN.PARAMETROS",
                              "TORVA_VEN.V_ENTIDADE",
                              "TORVA_PEC.DESTINO_ABATE",
                              "TORVA_PCP.LOTE_ENTRADA"}) {
        SCOPED_TRACE(table);
        EXPECT_NO_THROW(Exec(String("SELECT COUNT(*) FROM ") + table));
    }
}

TEST_F(SchemaTest, ColumnsAreDescribedFromTheCatalogue) {
    ora::Result r = Exec(
        "SELECT SEQUENCIAL_PEDIDO, OBSERVACAO, DATA_EMISSAO, SITUACAO, COMISSAO, SEQUENCIAL_ROMANEIO "
        "FROM TORVA_VEN.PEDIDO WHERE 1 = 0");
    ASSERT_EQ(r.Columns.size(), 6u);
    EXPECT_EQ(r.Columns[0].Kind, ora::DataKind::Number);
    EXPECT_EQ(r.Columns[0].Precision, 10);
    EXPECT_FALSE(r.Columns[0].Nullable);
    EXPECT_EQ(r.Columns[1].Kind, ora::DataKind::Text);
    EXPECT_EQ(r.Columns[1].Size, 2000);
    EXPECT_EQ(r.Columns[2].Kind, ora::DataKind::Date);
    EXPECT_EQ(r.Columns[3].Size, 1);
    EXPECT_EQ(r.Columns[4].Scale, 4);
    EXPECT_TRUE(r.Columns[5].Nullable);
    EXPECT_EQ(Exec("SELECT PREFERENCIA FROM TORVA.PREFERENCIA_USUARIO").Columns.at(0).Kind,
              ora::DataKind::Blob);
}

// The host's names of the tables and columns the library reads: a database shaped as the host's
// schema answers every statement of the library, so the stand-in carries no name of its own where
// the host has one (the engine's description of each table must hold every name listed).
TEST_F(SchemaTest, TheLibraryReadsTheHostsNames) {
    struct Tabela {
        const char* nome;
        std::vector<const char*> colunas;
    };
    // The order list's main query, the customer's address and agents as typed and saved, the load
    // list, the postal-code lookup and the purchase entry notes of an export.
    const Tabela tabelas[] = {
        {"TORVA_VEN.PEDIDO",
         {"SEQUENCIAL_PEDIDO",
          "NUMERO_PEDIDO",
          "CODIGO_EMPRESA",
          "CODIGO_CLIENTE",
          "CODIGO_REPRESENTANTE",
          "SEQUENCIAL_TABELA_PRECO",
          "SEQUENCIAL_CONDICAO_PAGAMENTO",
          "SEQUENCIAL_CATEGORIA_PEDIDO",
          "ID_ESPECIE_COBRANCA",
          "SEQUENCIAL_REGIAO_VENDA",
          "ID_EQUIPE_VENDA",
          "SEQUENCIAL_ROMANEIO",
          "ORDEM_CARREGAMENTO",
          "ID_SECAO_COMERCIAL",
          "SEQUENCIAL_PORTO",
          "CODIGO_CLIENTE_REMESSA",
          "NOTA_DEVOLUCAO",
          "SEQUENCIAL_LOCAL_ENTREGA",
          "USUARIO_DIGITACAO",
          "SITUACAO",
          "FECHADO"}},
        {"TORVA_VEN.ITEM_PEDIDO",
         {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "QUANTIDADE",
          "QUANTIDADE_PESO", "QUANTIDADE_EXPEDIDO", "TIPO_UNIDADE_MEDIDA", "VALOR_UNITARIO", "EXPEDIDO",
          "MODO_EMBARQUE"}},
        {"TORVA_RH.FUNCIONARIO",
         {"USERNAME", "ID_ENTIDADE", "VISUALIZAR_PEDIDOS", "VISUALIZA_PEDIDOS_USUARIO",
          "PERMITE_LIBERAR_PRECO_VENDA"}},
        {"TORVA_FIN.REGIAO_USUARIO", {"USUARIO", "SEQUENCIAL_REGIAO_VENDA"}},
        {"TORVA_VEN.EQUIPE_VENDA", {"ID_EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA", "DESCRICAO"}},
        {"TORVA_VEN.EQUIPE_VENDA_USUARIO", {"ID_EQUIPE_VENDA", "USERNAME", "VISUALIZA_PEDIDO_EQUIPE"}},
        {"TORVA_FIN.REPRESENTANTE", {"CODIGO_REPRESENTANTE", "ID_ENTIDADE"}},
        {"TORVA_FIN.CLIENTE",
         {"CODIGO_CLIENTE", "ID_ENTIDADE", "RAZAO_SOCIAL", "NOME_FANTAZIA", "TIPO_PESSOA", "CGC",
          "CGC_MATRIZ", "ENDERECO", "NUMERO", "BAIRRO", "CEP", "UF", "SEQUENCIAL_REGIAO_VENDA",
          "SEQUENCIAL_SITUACAO_CLIENTE", "SEQUENCIAL_TABELA_PRECO"}},
        {"TORVA_VEN.ENTIDADE",
         {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "FANTASIA", "CPF_CNPJ", "CEP", "CIDADE", "UF", "ATIVA"}},
        {"TORVA_FIN.CLIENTE_REPRESENTANTE",
         {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "DATA_EXCLUSAO", "USUARIO_EXCLUSAO"}},
        {"TORVA_FIN.REGIAO_REPRESENTANTE", {"CODIGO_REPRESENTANTE", "SEQUENCIAL_REGIAO_VENDA"}},
        {"TORVA_FIN.SITUACAO_CLIENTE", {"SEQUENCIAL_SITUACAO_CLIENTE", "DESCRICAO"}},
        {"TORVA_VEN.TABELA_PRECO",
         {"SEQUENCIAL_TABELA_PRECO", "NUMERO_TABELA", "DESCRICAO", "TIPO_PRECO", "TIPO_QTDE_NEGOCIADA",
          "VARIACAO_UNIDADE_VENDIDA", "CODIGO_INDICE"}},
        {"TORVA_VEN.CONDICAO_PAGAMENTO",
         {"SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_CONDICAO_PAGAMENTO", "DESCRICAO"}},
        {"TORVA_VEN.CATEGORIA_PEDIDO",
         {"SEQUENCIAL_CATEGORIA_PEDIDO", "DESCRICAO", "TOLERANCIA", "UTILIZA_COTA_ESTOQUE",
          "BLOQUEIO_POR_LIMITE", "NECESSITA_APROVACAO", "GERAR_NOTA_REMESSA"}},
        {"TORVA_FIN.ESPECIE_COBRANCA",
         {"ID_ESPECIE_COBRANCA", "DESCRICAO", "TIPO", "VALIDA_MINIMO_PARCELAS", "VALOR_MINIMO_PARCELA"}},
        {"TORVA_FIN.ESPECIE_COBRANCA_REPRES",
         {"CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA", "PEDIDO_MINIMO"}},
        {"TORVA_FIN.REGIAO_VENDA", {"SEQUENCIAL_REGIAO_VENDA", "NOME", "SEQUENCIAL_SETOR_VENDA"}},
        {"TORVA_FIN.SETOR_VENDA", {"SEQUENCIAL_SETOR_VENDA"}},
        {"TORVA_FIN.INDICE", {"CODIGO_INDICE", "DESCRICAO", "CIFRA"}},
        {"TORVA_VEN.ROMANEIO", {"SEQUENCIAL_ROMANEIO", "EXPEDIDO", "NUMERO_LACRE", "USUARIO_VISTO"}},
        {"TORVA_VEN.SECAO_COMERCIAL", {"ID_SECAO_COMERCIAL", "DESCRICAO"}},
        {"TORVA_VEN.PORTO", {"SEQUENCIAL_PORTO", "DESCRICAO"}},
        {"TORVA_VEN.BOLETIM_PEDIDO_REFATURADO", {"SEQUENCIAL_PEDIDO", "ID_BOLETIM_OCORRENCIA_DEV"}},
        {"TORVA_VEN.CONTAINER", {"SEQUENCIAL_PEDIDO"}},
        {"TORVA_MAT.ESTADO", {"UF", "CODIGO_REGIAO_UF"}},
        {"TORVA_MAT.NOTA_SAIDA", {"SEQUENCIAL_PEDIDO", "NR_NF", "ESPECIE", "SERIE", "SITUACAO"}},
        {"TORVA_FIS.MODELO_DOCUMENTO_EFD", {"CODIGO"}},
        {"TORVA_MAT.NOTA_ENTRADA",
         {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "NOTA_ENTRADA", "SERIE", "ESPECIE", "DATA_ENTRADA",
          "DATA_EMISSAO", "SITUACAO", "CODIGO_FORNECEDOR", "ID_NOTA_FISCAL"}},
        {"TORVA_MAT.ITEM_ENTRADA", {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_MATERIAL", "QUANTIDADE"}},
        {"TORVA_FIN.CIDADE", {"ID_CIDADE", "CODIGO", "DESCRICAO", "UF", "CODIGO_MUNICIPIO_IBGE"}},
        {"TORVA_FIN.CEP", {"CEP", "LOGRADOURO", "CODIGO_CIDADE", "BAIRRO"}},
    };
    for (const Tabela& t : tabelas) {
        std::set<String> descritas;
        for (const ora::ColumnInfo& c : Exec(String("SELECT * FROM ") + t.nome + " WHERE 1 = 0").Columns)
            descritas.insert(c.Name);
        for (const char* coluna : t.colunas)
            EXPECT_TRUE(descritas.count(coluna)) << t.nome << "." << coluna << " is not in the schema";
    }
}

TEST_F(SchemaTest, KeysAndRequiredColumnsAreEnforced) {
    EXPECT_EQ(OraCode([&] {
                  Exec("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Outra')");
              }),
              1);
    EXPECT_EQ(OraCode([&] { Exec("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (3)"); }), 1400);
    EXPECT_EQ(OraCode([&] {
                  Exec(
                      "INSERT INTO TORVA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM) "
                      "VALUES (TORVA.SQ_PREFERENCIA_USUARIO.NEXTVAL, USER, 'F_X')");
                  Exec(
                      "INSERT INTO TORVA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM) "
                      "VALUES (TORVA.SQ_PREFERENCIA_USUARIO.NEXTVAL, USER, 'F_X')");
              }),
              1);
    EXPECT_EQ(OraCode([&] {
                  Exec(
                      "INSERT INTO TORVA_FIN.REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) VALUES "
                      "('ANA', 99)");
              }),
              2291);
    EXPECT_EQ(OraCode([&] { Exec("DELETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"); }),
              2292);  // it has items
    // Defaults: the registry cache stamps its rows with the server's time.
    Exec("insert into TORVA.CACHE_CADASTRO(cnpj, uf, xml) values ('1', 'GO', '<x/>')");
    EXPECT_DOUBLE_EQ(Value("SELECT DATA FROM TORVA.CACHE_CADASTRO").AsDateTime(), testdb::FixedNow());
}

TEST_F(SchemaTest, DemoDataIsCoherent) {
    // Every order joins its company, customer and entity, agent and entity, table, condition,
    // category, collection type and region (the order list's inner joins).
    ora::Result r = Exec(
        "SELECT P.SEQUENCIAL_PEDIDO, EC.FANTASIA, ER.NOME "
        "  FROM TORVA_VEN.PEDIDO P, TORVA_FIS.EMPRESA E, TORVA_FIN.CLIENTE C, TORVA_VEN.ENTIDADE EC, "
        "       TORVA_FIN.REPRESENTANTE R, TORVA_VEN.ENTIDADE ER, TORVA_VEN.TABELA_PRECO T, "
        "       TORVA_VEN.CONDICAO_PAGAMENTO CP, TORVA_VEN.CATEGORIA_PEDIDO CAT, TORVA_FIN.ESPECIE_COBRANCA "
        "ESP, "
        "       TORVA_FIN.REGIAO_VENDA RV, TORVA_FIN.SITUACAO_CLIENTE SC, TORVA_VEN.PARAMETROS PAR "
        " WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
        "   AND EC.ID_ENTIDADE = C.ID_ENTIDADE AND R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
        "   AND ER.ID_ENTIDADE = R.ID_ENTIDADE AND T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO "
        "   AND T.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
        "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO "
        "   AND CAT.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO "
        "   AND ESP.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA AND RV.SEQUENCIAL_REGIAO_VENDA = "
        "P.SEQUENCIAL_REGIAO_VENDA "
        "   AND SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE AND PAR.CODIGO_EMPRESA = "
        "P.CODIGO_EMPRESA "
        " ORDER BY P.SEQUENCIAL_PEDIDO");
    EXPECT_EQ(r.Rows.size(), 7u);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO").AsInt64(), 7);
    // Every item belongs to an order and a product; every order but none has items.
    EXPECT_EQ(
        Value(
            "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO I WHERE NOT EXISTS (SELECT 1 FROM TORVA_VEN.PEDIDO P "
            "WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO) OR NOT EXISTS (SELECT 1 FROM TORVA_VEN.PRODUTO "
            "PR "
            "WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)")
            .AsInt64(),
        0);
    EXPECT_EQ(
        Value(
            "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO P WHERE NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PEDIDO I "
            "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)")
            .AsInt64(),
        0);
    // Every user with a login has an employee row and at least one company.
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM TORVA.USUARIO U WHERE NOT EXISTS (SELECT 1 FROM TORVA_RH.FUNCIONARIO F "
              "WHERE F.USERNAME = U.USERNAME) OR NOT EXISTS (SELECT 1 FROM TORVA.USUARIO_EMPRESA UE "
              "WHERE UE.USERNAME = U.USERNAME)")
            .AsInt64(),
        0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.CONFIG_TORVA").AsInt64(), 1);
    // Each company's default freight is a freight modality's code, as the library binds it.
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM TORVA_VEN.PARAMETROS P WHERE P.FRETE_PADRAO IS NULL OR NOT EXISTS "
              "(SELECT 1 FROM TORVA_FIS.MODALIDADE_FRETE_NFE M WHERE TO_CHAR(M.CODIGO_MODALIDADE_FRETE) = "
              "P.FRETE_PADRAO)")
            .AsInt64(),
        0);
}

// Every sequence of the schema draws past the keys its table holds, on the demo database and after
// each stage scripts/demo adds to it: a new row never collides with a demo row (the order sequence
// gives the order's number too, unique per company).
TEST(DemoSequences, DrawPastEveryKeyTheDemoAndItsStagesUse) {
    struct Uso {
        const char* sequencia;
        const char* tabela;
        std::vector<const char*> chaves;
    };
    const Uso usos[] = {
        {"TORVA.SQ_PREFERENCIA_USUARIO", "TORVA.PREFERENCIA_USUARIO", {"ID_PREFERENCIA_USUARIO"}},
        {"TORVA.SQ_TRADUCAO_ERRO", "TORVA.TRADUCAO_ERRO", {"ID_TRADUCAO_ERRO"}},
        {"TORVA_FIN.SQ_REGIAO_VENDA", "TORVA_FIN.REGIAO_VENDA", {"SEQUENCIAL_REGIAO_VENDA"}},
        {"TORVA_FIN.SQ_CIDADE", "TORVA_FIN.CIDADE", {"ID_CIDADE"}},
        {"TORVA_FIN.SQ_TITULO_RECEBER", "TORVA_FIN.TITULO_RECEBER", {"ID_TITULO_RECEBER"}},
        {"TORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE",
         "TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE",
         {"ID_HISTORICO_BLOQUEIO"}},
        {"TORVA_FIN.SQ_OCORRENCIA_CLIENTE",
         "TORVA_FIN.OCORRENCIA_CLIENTE",
         {"SEQUENCIAL_OCORRENCIA_CLIENTE"}},
        {"TORVA_FIN.SQ_LIMITE_SOLICITACAO", "TORVA_FIN.LIMITE_SOLICITACAO", {"ID_LIMITE_SOLICITACAO"}},
        {"TORVA_FIS.SQ_INCONSISTENCIA_CONTABILIZ",
         "TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO",
         {"ID_INCONSISTENCIA"}},
        {"TORVA_FIS.SQ_INCONSISTENCIA_CONTABIL_PEND",
         "TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND",
         {"ID_PENDENCIA"}},
        {"TORVA_MAT.SQ_NOTA_SAIDA", "TORVA_MAT.NOTA_SAIDA", {"ID_NOTA_SAIDA"}},
        {"TORVA_MAT.SQ_NOTA_ENTRADA", "TORVA_MAT.NOTA_ENTRADA", {"SEQUENCIAL_NOTA_ENTRADA"}},
        {"TORVA_MAT.SQ_INTEGRACAO_LOG", "TORVA_MAT.INTEGRACAO_LOG", {"ID_INTEGRACAO_LOG"}},
        {"TORVA_MAT.SQ_INUTILIZACAO_NFE", "TORVA_MAT.INUTILIZACAO_NFE", {"ID_INUTILIZACAO_NFE"}},
        {"TORVA_VEN.SQ_ENTIDADE", "TORVA_VEN.ENTIDADE", {"ID_ENTIDADE"}},
        {"TORVA_VEN.SQ_PRODUTO", "TORVA_VEN.PRODUTO", {"SEQUENCIAL_PRODUTO"}},
        {"TORVA_VEN.SQ_TABELA_PRECO", "TORVA_VEN.TABELA_PRECO", {"SEQUENCIAL_TABELA_PRECO"}},
        {"TORVA_VEN.SQ_ITEM_PRECO", "TORVA_VEN.ITEM_PRECO", {"SEQUENCIAL_ITEM_PRECO"}},
        {"TORVA_VEN.SQ_ROMANEIO", "TORVA_VEN.ROMANEIO", {"SEQUENCIAL_ROMANEIO"}},
        {"TORVA_VEN.SQ_PEDIDO", "TORVA_VEN.PEDIDO", {"SEQUENCIAL_PEDIDO", "TO_NUMBER(NUMERO_PEDIDO)"}},
        {"TORVA_VEN.SQ_ITEM_PEDIDO", "TORVA_VEN.ITEM_PEDIDO", {"SEQUENCIAL_ITEM_PEDIDO"}},
        {"TORVA_VEN.SQ_OCORRENCIA_PEDIDO", "TORVA_VEN.OCORRENCIA_PEDIDO", {"ID_OCORRENCIA_PEDIDO"}},
        {"TORVA_VEN.SQ_HISTORICO_LIMITE_CREDITO",
         "TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL",
         {"ID_HISTORICO_LIMITE_CREDITO"}},
        {"TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO",
         "TORVA_VEN.HISTORICO_TRANSACAO_CARTAO",
         {"ID_HISTORICO_TRANSACAO_CARTAO"}},
        {"TORVA_VEN.SQ_NOTIFICACAO_LINK_PGTO",
         "TORVA_VEN.NOTIFICACAO_LINK_PGTO",
         {"ID_NOTIFICACAO_LINK_PGTO"}},
        {"TORVA_VEN.SQ_BOLETIM_PEDIDO_REFATURADO",
         "TORVA_VEN.BOLETIM_PEDIDO_REFATURADO",
         {"ID_BOLETIM_PEDIDO_REFATURADO"}},
        {"TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE",
         "TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE",
         {"ID_PEDIDO_DISTRIBUICAO_REDE"}},
        {"TORVA_VEN.SQ_DISTRIBUICAO_PEDIDO", "TORVA_VEN.DISTRIBUICAO_PEDIDO", {"ID_DISTRIBUICAO_PEDIDO"}},
        {"TORVA_VEN.SQ_ITEM_PEDIDO_EXPORTACAO",
         "TORVA_VEN.ITEM_PEDIDO_EXPORTACAO",
         {"ID_ITEM_PEDIDO_EXPORTACAO"}},
        {"TORVA_VEN.SQ_CRITERIO_EXPEDICAO", "TORVA_VEN.CRITERIO_EXPEDICAO", {"ID_CRITERIO_EXPEDICAO"}},
        {"TORVA_VEN.SQ_ITEM_RESERVA_CAIXA", "TORVA_VEN.ITEM_RESERVA_CAIXA", {"ID_ITEM_RESERVA_CAIXA"}},
        {"TORVA_VEN.SQ_ITEM_RESERVA_PALLET", "TORVA_VEN.ITEM_RESERVA_PALLET", {"ID_ITEM_RESERVA_PALLET"}},
        {"TORVA_VEN.SQ_LIBERACAO_PRECO", "TORVA_VEN.LIBERACAO_PRECO", {"ID_LIBERACAO_PRECO"}},
        {"TORVA_VEN.SQ_LIBERACAO_PRECO_PRODUTO",
         "TORVA_VEN.LIBERACAO_PRECO_PRODUTO",
         {"ID_LIBERACAO_PRECO_PRODUTO"}},
    };
    // every sequence the schema creates has its use above
    std::set<std::string> doEsquema, daTabela;
    const std::regex criacao(R"(CREATE\s+SEQUENCE\s+([A-Z0-9_$.]+))", std::regex::icase);
    for (const hostsim::SqlScript& s : hostsim::EmbeddedScripts()) {
        const std::string texto(s.Text);
        for (auto m = std::sregex_iterator(texto.begin(), texto.end(), criacao); m != std::sregex_iterator();
             ++m)
            doEsquema.insert(UpperCase((*m)[1].str()));
    }
    for (const Uso& u : usos) daTabela.insert(u.sequencia);
    EXPECT_EQ(doEsquema, daTabela);

    // the demo database, then with each stage of scripts/demo (the load-list stage on a database of its
    // own, the cut and release stages on the order detail's)
    const std::vector<std::vector<const char*>> bancos = {
        {}, {DEMO_DETALHE, DEMO_CORTES_SQL, DEMO_LIBERACAO_SQL}, {DEMO_ROMANEIO_SQL}};
    for (const auto& etapas : bancos) {
        testdb::HostDatabase host;
        auto dono = host.db().ConnectAs("TORVA");
        for (const char* etapa : etapas) {
            std::ifstream arquivo(etapa);
            ASSERT_TRUE(arquivo) << etapa;
            const std::string texto((std::istreambuf_iterator<char>(arquivo)),
                                    std::istreambuf_iterator<char>());
            hostsim::RunScript(*dono, etapa, texto);
        }
        for (const Uso& u : usos) {
            const Int64 proximo = dono->Execute(String("SELECT ") + u.sequencia + ".NEXTVAL FROM DUAL")
                                      .Rows.at(0)
                                      .at(0)
                                      .AsInt64();
            for (const char* chave : u.chaves) {
                const Variant maior =
                    dono->Execute(String("SELECT MAX(") + chave + ") FROM " + u.tabela).Rows.at(0).at(0);
                if (maior.IsNull()) continue;
                EXPECT_GT(proximo, maior.AsInt64())
                    << u.sequencia << " against " << u.tabela << "." << chave << " after "
                    << (etapas.empty() ? "the demo data" : etapas.back());
            }
        }
    }
}

TEST_F(SchemaTest, HandOverRowsRoundTrip) {
    // The host writes its parameters, the library reads them in order and deletes them.
    int order = 0;
    for (const char* name : {"*BDE*SERVER NAME", "*BDE*USER NAME", "*BDE*LANGUAGE"})
        Exec("INSERT INTO TORVA.TORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)",
             {{"N", name}, {"C", "x"}, {"O", ++order}});
    ora::Result r = Exec("select * from torva.torva_session where name like '*BDE*%' order by n_value");
    ASSERT_EQ(r.Rows.size(), 3u);
    EXPECT_EQ(r.Columns[0].Name, "NAME");
    EXPECT_EQ(r.Rows[2][0].AsString(), "*BDE*LANGUAGE");
    Exec("delete torva.torva_session where name like '*BDE*%'");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA.TORVA_SESSION").AsInt64(), 0);
}

TEST(SchemaScripts, AFailedInitializationLeavesNothingBehind) {
    auto db = ora::Database::OpenMemory("schema_scripts_twice");
    hostsim::InitializeDatabase(*db, "SENHA1SENHA1SENHA1SENHA1SENHA", false);
    // A second run fails on the role or the first table, which exist; the tables and rows of the
    // first run stay as they were, and nothing of the second is left.
    EXPECT_THROW(hostsim::InitializeDatabase(*db, "SENHA1SENHA1SENHA1SENHA1SENHA", true), EDatabaseError);
    auto s = db->ConnectAs("SYS");
    EXPECT_EQ(s->Execute("SELECT COUNT(*) FROM TORVA_FIS.EMPRESA").Rows.at(0).at(0).AsInt64(), 0);
    EXPECT_EQ(hostsim::ScriptNames().front(), "schema/torva_fis.sql");
}

}  // namespace
