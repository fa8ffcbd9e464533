// The trip-monitoring query texts run on the host stand-in: a company's settings, a load list with
// a cargo transshipment read as a trip, its stops (one per delivery place, one per customer's own
// address), the invoices of each stop (issued ones only) and the lines of an invoice, with and
// without batches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "contracts/services/ConsultasRavex.h"
#include "tests/support/db/HostDatabase.h"

namespace {

namespace q = contracts::consultasravex;

// Rows by column name.
std::vector<std::map<std::string, Variant>> Rows(testdb::HostDatabase& host, const char* sql,
                                                 std::vector<ora::Bind> binds) {
    ora::Result r = host.Exec(sql, std::move(binds));
    std::vector<std::map<std::string, Variant>> out;
    for (const auto& row : r.Rows) {
        std::map<std::string, Variant> m;
        for (std::size_t i = 0; i < row.size(); ++i) m[r.Columns[i].Name] = row[i];
        out.push_back(std::move(m));
    }
    return out;
}

std::string Text(const Variant& v) {
    return v.IsNull() ? std::string("<null>") : std::string(v.AsString());
}

class ConsultasRavex : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& h = host;
        h.Exec(
            "UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, "
            "WEB_SERVICE_HOST = 'monitoramento-viagem.invalid', WEB_SERVICE_URL = "
            "'/sivirafull/Service.asmx', "
            "WEB_SERVICE_USUARIO = 'usuario-teste', WEB_SERVICE_SENHA = 'senha-teste', TIPO_MONITORAMENTO = "
            "'FR', "
            "TEMPERATURA_MINIMA = -2, TEMPERATURA_MAXIMA = 4 WHERE CODIGO_EMPRESA = 1");
        h.Exec("INSERT INTO TORVA_PEC.PESAGEM (ID_PESAGEM, PESO_BRUTO, PESO_TARA) VALUES (7, 15230.5, 8100)");
        // 50: the trip, with transshipments; 51 carries its cargo on; 52 names it as master without
        // being a cargo transshipment; 53 is a load list of its own.
        h.Exec(
            "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_REGIAO_VENDA, "
            "PLACA_VEICULO, POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MOTORISTA, SEQUENCIAL_TRANSPORTADORA, "
            "ID_PESAGEM) "
            "VALUES (50, 1, 1, 'RVX1A23', 1, 5, 300, 7)");
        h.Exec(
            "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
            "SEQUENCIAL_ROMANEIO_MESTRE, "
            "TRANSBORDO_CARGA) VALUES (51, 1, 50, 1)");
        h.Exec(
            "INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
            "SEQUENCIAL_ROMANEIO_MESTRE, "
            "TRANSBORDO_CARGA) VALUES (52, 1, 50, 0)");
        h.Exec(
            "UPDATE TORVA_FIN.LOCAL_ENTREGA SET CODIGO = 'CD-BR153', LATITUDE = -16.7, LONGITUDE = -49.25 "
            "WHERE SEQUENCIAL_LOCAL_ENTREGA = 1");
        // Orders: (number, customer, delivery place or 0, load list, loading order, representative).
        struct Order {
            int id, customer, place, romaneio, ordem, rep;
            const char* situacao;  // of its invoice
        };
        const Order orders[] = {
            {60, 100, 1, 51, 1, 10, "I"},  // customer 100 at its delivery place
            {61, 101, 0, 51, 2, 11, "I"},  // customer 101 at its own address, twice
            {62, 101, 0, 51, 3, 12, "I"},
            {63, 100, 0, 51, 4, 10, "I"},  // customer 100 at its own address: another stop
            {64, 102, 0, 51, 5, 10, "C"},  // a cancelled invoice
            {65, 102, 0, 50, 6, 10, "I"},  // on the master, which has transshipments
            {66, 102, 0, 52, 7, 10, "I"},  // on a load list that is no cargo transshipment
        };
        for (const Order& o : orders) {
            h.Exec(
                "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                "DATA_EMISSAO, "
                "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, "
                "SEQUENCIAL_CONDICAO_PAGAMENTO, "
                "CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA, ID_ESPECIE_COBRANCA, SITUACAO, FECHADO, "
                "SEQUENCIAL_ROMANEIO, DATA_ENTREGA, SEQUENCIAL_LOCAL_ENTREGA, ORDEM_CARREGAMENTO) VALUES "
                "(:id, :id + 9000, 1, TO_DATE('13/03/2024', 'DD/MM/YYYY'), 1, :cliente, 1, 1, :rep, 1, 1, "
                "'A', 1, "
                ":romaneio, :entrega, :lugar, :ordem)",
                {{"id", o.id},
                 {"cliente", o.customer},
                 {"rep", o.rep},
                 {"romaneio", o.romaneio},
                 {"entrega", o.id == 62 ? Variant(VariantNull{}) : Variant(EncodeDate(2024, 3, 18))},
                 {"lugar", o.place ? Variant(o.place) : Variant(VariantNull{})},
                 {"ordem", o.ordem}});
            h.Exec(
                "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, NR_NF, "
                "SERIE, "
                "DATA_EMISSAO, SITUACAO, VALOR_TOTAL, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, "
                "SEQUENCIAL_ROMANEIO, "
                "DATA_SAIDA, PESO_BRUTO, PESO_LIQUIDO, OBSERVACAO_CORPO, OBSERVACAO_ADICIONAL) VALUES "
                "(:id, 1, :id, :id + 20000, '1', TO_DATE('14/03/2024', 'DD/MM/YYYY'), :sit, 1000 + :id, :id, "
                ":id + 20000, :romaneio, TO_DATE('19/03/2024', 'DD/MM/YYYY'), 500, 480, 'Corpo', "
                "'Adicional')",
                {{"id", o.id}, {"sit", String(o.situacao)}, {"romaneio", o.romaneio}});
        }
        // The lines of invoice 60: product 1 with two batches, product 2 without any, product 3 not
        // among the order's items.
        h.Exec(
            "INSERT INTO TORVA_VEN.EMBALAGEM (SEQUENCIAL_EMBALAGEM, DESCRICAO, PESO, "
            "PESO_EMBALAGEM_COLETIVA) "
            "VALUES (2, 'CAIXA 20 KG', 0.8, 0.2)");
        h.Exec(
            "UPDATE TORVA_VEN.PRODUTO SET PESO_EMBALAGEM_INDIVIDUAL = 0.05, SEQUENCIAL_EMBALAGEM = 2, "
            "TARA_PRODUCAO = 0.1 WHERE SEQUENCIAL_PRODUTO IN (1, 2)");
        h.Exec(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PRODUTO, "
            "QUANTIDADE, VALOR_UNITARIO, QUANTIDADE_PESO, QUANTIDADE_FATURAMENTO, MODO_EMBARQUE) "
            "VALUES (600, 60, 1, 100, 69.9, 98, 100, 'C')");
        h.Exec(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PRODUTO, "
            "QUANTIDADE, VALOR_UNITARIO, QUANTIDADE_PESO, QUANTIDADE_FATURAMENTO, MODO_EMBARQUE) "
            "VALUES (601, 60, 2, 10, 42.5, 40, 10, 'C')");
        h.Exec(
            "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, "
            "DATA_PRODUCAO, "
            "DATA_VALIDADE, QUANTIDADE, TARA_TOTAL) VALUES (60, 1, 1, TO_DATE('10/03/2024', 'DD/MM/YYYY'), "
            "TO_DATE('25/03/2024 18:00', 'DD/MM/YYYY HH24:MI'), 500, 2.5)");
        h.Exec(
            "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, "
            "DATA_PRODUCAO, "
            "DATA_VALIDADE, QUANTIDADE) VALUES (61, 1, 1, TO_DATE('08/03/2024', 'DD/MM/YYYY'), "
            "TO_DATE('30/03/2024', 'DD/MM/YYYY'), 500)");
        h.Exec(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
            "ID_LOTE_ENTRADA, "
            "QUANTIDADE, PESO) VALUES (600, 600, 60, 60, 59)");
        h.Exec(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
            "ID_LOTE_ENTRADA, "
            "QUANTIDADE, PESO) VALUES (601, 600, 61, 40, 39)");
        int line = 600;
        for (int product : {1, 2, 3})
            h.Exec(
                "INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO_LIQUIDO, PESO, VALOR_UNITARIO) VALUES (:l, 60, :p, 10, "
                "9, 9.5, 20)",
                {{"l", line++}, {"p", product}});
    }
    testdb::HostDatabase host;
};

TEST_F(ConsultasRavex, SettingsAndTheTrip) {
    auto s = Rows(host, q::kParametros, {{"codigo_empresa", 1}});
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(Text(s[0]["UTILIZA_MONITORAMENTO_VIAGEM"]), "1");
    EXPECT_EQ(Text(s[0]["WEB_SERVICE_SENHA"]), "senha-teste");  // read; never shown by the system

    auto t = Rows(host, q::kViagem, {{"sequencial_romaneio", 50}});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(Text(t[0]["IDENTIFICADOR"]), "50");
    EXPECT_EQ(Text(t[0]["PLACA"]), "RVX1A23");
    EXPECT_EQ(Text(t[0]["MOTORISTA"]), "Elias Prado");
    EXPECT_EQ(Text(t[0]["FONE_MOTORISTA"]), "<null>");  // a driver without entity
    EXPECT_EQ(t[0]["PESO"].AsFloat(), 15230.5);
    EXPECT_EQ(Text(t[0]["ID_TRANSPORTADORA"]), "300");
    EXPECT_EQ(Text(t[0]["TEMPERATURA_MINIMA"]), "-2");
    EXPECT_EQ(Text(t[0]["TIPO"]), "FR");
    EXPECT_EQ(Text(t[0]["OBSERVACOES"]), " ");
    EXPECT_FALSE(t[0]["CODIGO_ORIGEM"].IsNull());  // the IBGE code of the company's city
    // A load list without driver or weighing is still a trip.
    auto plain = Rows(host, q::kViagem, {{"sequencial_romaneio", 1}});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(plain[0]["MOTORISTA"].IsNull());
    EXPECT_TRUE(plain[0]["PESO"].IsNull());
}

TEST_F(ConsultasRavex, StopsOfATripWithATransshipment) {
    auto stops = Rows(host, q::kEntregas, {{"sequencial_romaneio", 50}});
    // Only the transshipment's issued invoices: the master's own, the non-cargo transshipment's and
    // the cancelled one stay out. Customer 100 has two stops: its delivery place and its address.
    ASSERT_EQ(stops.size(), 3u);
    std::vector<std::string> keys;
    for (auto& s : stops)
        keys.push_back(Text(s["CODIGO_CLIENTE"]) + "/" + Text(s["SEQUENCIAL_LOCAL_ENTREGA"]) + "/" +
                       Text(s["SEQUENCIA"]) + "/" + Text(s["QTDE_REG"]));
    EXPECT_EQ(keys, (std::vector<std::string>{"100/1/1/3", "101/0/3/3", "100/0/4/3"}));
    EXPECT_EQ(Text(stops[0]["CODIGO"]), "CD-BR153");
    EXPECT_EQ(stops[0]["LATITUDE"].AsFloat(), -16.7);
    EXPECT_EQ(Text(stops[1]["CODIGO"]),
              Text(host.Value("SELECT CGC FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101")));
    EXPECT_EQ(stops[1]["LATITUDE"].AsFloat(), 0);
    // The latest delivery date of the trip (or departure date where an order has none) on every stop.
    for (auto& s : stops) EXPECT_EQ(Text(s["ESTIMATIVA_INICIO"]), "19/03/2024") << Text(s["CODIGO_CLIENTE"]);

    // A load list without transshipments is its own trip; its invoices' stops come from it alone.
    auto own = Rows(host, q::kEntregas, {{"sequencial_romaneio", 2}});
    ASSERT_EQ(own.size(), 2u);  // in loading order: Goiânia, then Brasília
    EXPECT_EQ(Text(own[0]["CODIGO_CLIENTE"]), "100");
    EXPECT_EQ(Text(own[1]["CODIGO_CLIENTE"]), "102");
}

TEST_F(ConsultasRavex, InvoicesOfEachStop) {
    auto at = [&](int place, int customer) {
        std::vector<std::string> numbers;
        for (auto& r : Rows(host, q::kNotasFiscais,
                            {{"sequencial_romaneio", 50},
                             {"sequencial_local_entrega", place},
                             {"codigo_cliente", customer}}))
            numbers.push_back(Text(r["NUMERO"]) + "/" + Text(r["QTDE_REG"]));
        return numbers;
    };
    // The delivery place's stop takes that place's invoice alone, not the customer's own-address one.
    EXPECT_EQ(at(1, 100), (std::vector<std::string>{"20060/1"}));
    EXPECT_EQ(at(0, 100), (std::vector<std::string>{"20063/1"}));
    EXPECT_EQ(at(0, 101), (std::vector<std::string>{"20061/2", "20062/2"}));
    EXPECT_TRUE(at(0, 102).empty());  // cancelled, on the master, or on a non-cargo transshipment

    auto r = Rows(host, q::kNotasFiscais,
                  {{"sequencial_romaneio", 50}, {"sequencial_local_entrega", 1}, {"codigo_cliente", 100}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(Text(r[0]["OBSERVACOES"]), "Corpo Adicional");
    EXPECT_EQ(Text(r[0]["CODIGO_VENDEDOR"]), "10");
    EXPECT_EQ(Text(r[0]["NOME_VENDEDOR"]), "Representações Cerrado Ltda");
    EXPECT_EQ(Text(r[0]["TIPO_OPERACAO"]), "E");
    EXPECT_EQ(Text(r[0]["SEQUENCIAL_NOTA_SAIDA"]), "60");
    // The stand-in's orders always name a registered representative (its keys see to it), so an
    // order without one cannot be stored here; the text keeps such an invoice at its stop by
    // joining the representative as an outer join.
    EXPECT_NE(std::string(q::kNotasFiscais).find("LEFT JOIN torva_fin.representante"), std::string::npos);
}

TEST_F(ConsultasRavex, LinesWithAndWithoutBatches) {
    auto lines = Rows(host, q::kItens, {{"SEQUENCIAL_NOTA_SAIDA", 60}});
    ASSERT_EQ(lines.size(), 3u);
    // Product 1: two batches; the earliest dates; tare 1 (2.5) plus the batches' weight (98).
    EXPECT_EQ(Text(lines[0]["SEQUENCIA"]), "1");
    EXPECT_EQ(Text(lines[0]["CODIGO"]), "1001");
    EXPECT_EQ(Text(lines[0]["FABRICADO_EM"]), "08/03/2024");
    EXPECT_EQ(Text(lines[0]["VALIDO_ATE"]), "25/03/2024 18:00:00");
    EXPECT_EQ(Text(lines[0]["DIAS_VALIDADE"]), "10");  // from 15/03/2024 10:30, truncated
    EXPECT_EQ(lines[0]["PESO_TOTAL_BRUTO"].AsFloat(), 100.5);
    EXPECT_EQ(Text(lines[0]["UNIDADE"]),
              Text(host.Value(
                  "SELECT DESCRICAO FROM TORVA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = 'KG'")));
    EXPECT_EQ(Text(lines[0]["QTDE_REG"]), "3");
    // Product 2: no batch; the shipped gross weight: 40 plus (0.05 * 1 + 0.8 + 0.1) * 10.
    EXPECT_NEAR(lines[1]["PESO_TOTAL_BRUTO"].AsFloat(), 49.5, 1e-9);
    EXPECT_TRUE(lines[1]["FABRICADO_EM"].IsNull());
    EXPECT_TRUE(lines[1]["DIAS_VALIDADE"].IsNull());
    // Product 3: not among the order's items: no batch summary at all.
    EXPECT_TRUE(lines[2]["PESO_TOTAL_BRUTO"].IsNull());
    EXPECT_EQ(Text(lines[2]["LOTE"]), " ");
}

TEST(ConsultasRavexDemo, TheDemoLoadListIsATripWithATransshipment) {
    testdb::HostDatabase host;
    auto trip = Rows(host, q::kViagem, {{"sequencial_romaneio", 10}});
    ASSERT_EQ(trip.size(), 1u);
    EXPECT_EQ(Text(trip[0]["MOTORISTA"]), "Elias Prado");
    auto stops = Rows(host, q::kEntregas, {{"sequencial_romaneio", 10}});
    ASSERT_EQ(stops.size(), 2u);  // load list 2's invoices, each at its customer's address
    EXPECT_EQ(Text(stops[1]["CODIGO_CLIENTE"]), "102");
    auto invoices = Rows(host, q::kNotasFiscais,
                         {{"sequencial_romaneio", 10},
                          {"sequencial_local_entrega", stops[0]["SEQUENCIAL_LOCAL_ENTREGA"]},
                          {"codigo_cliente", stops[0]["CODIGO_CLIENTE"]}});
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_EQ(Text(invoices[0]["NUMERO"]), "15432");
    auto lines = Rows(host, q::kItens, {{"SEQUENCIAL_NOTA_SAIDA", invoices[0]["SEQUENCIAL_NOTA_SAIDA"]}});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0]["PESO_TOTAL_BRUTO"].AsFloat(), 59.9, 1e-9);  // tare 1 (2.4) and two batches (57.5)
}

TEST(ConsultasRavexModule, FiveTextsInTheModulesOrder) {
    ASSERT_EQ(q::kConsultas.size(), 5u);
    EXPECT_EQ(*q::kConsultas[0], q::kParametros);
    EXPECT_EQ(*q::kConsultas[4], q::kItens);
    EXPECT_NE(std::string(q::kEntregas).find("grouping key"), std::string::npos);
}

}  // namespace
