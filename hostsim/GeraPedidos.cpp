// Generated orders for volume work (benchmarks, trying the order list on a large company): N orders of
// company 1 with one to three items each, made from the demo's customers, agents, products and price
// table, spread over the days of 2024 and over the states the list shows. Deterministic: the same N
// gives the same rows. Keys lie far above the demo's and above what the sequences will give.
#include "hostsim/HostSim.h"

namespace hostsim {

namespace {

struct Cliente {
    int codigo, agente, regiao, especie;
};

}  // namespace

void GenerateOrders(ora::Session& session, int count) {
    if (count <= 0) return;
    // the demo's customers of company 1 (not the blocked one) with their agent, region and collection type
    const Cliente clientes[] = {{100, 10, 1, 1}, {101, 11, 1, 1}, {102, 10, 2, 1}, {105, 11, 2, 3}};
    const struct {
        int produto;
        const char* unidade;
        double preco;
    } produtos[] = {{1, "P", 69.90}, {2, "P", 42.50},  {3, "P", 56.00},
                    {4, "P", 24.90}, {5, "U", 189.00}, {6, "U", 145.00}};
    const char* const situacoes[] = {"E", "E", "A", "A", "F", "C"};
    const String pedido =
        "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, "
        "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, "
        "SEQUENCIAL_CONDICAO_PAGAMENTO, "
        "CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA, ID_ESPECIE_COBRANCA, SITUACAO, FECHADO, "
        "DATA_ENTREGA, "
        "TIPO_FRETE, USUARIO_DIGITACAO, USUARIO_CRIACAO, DATA_CRIACAO, MERCADO, FORMA_PEDIDO, ORIGEM, "
        "SITUACAO_SINTEGRA) VALUES (:SEQ, :NUMERO, 1, :EMISSAO, 1, :CLIENTE, 1, 2, :AGENTE, :REGIAO, "
        ":ESPECIE, "
        ":SITUACAO, :FECHADO, :ENTREGA, 'C', 'ANA', 'ANA', :EMISSAO, 'I', 'T', 'CA', 'H')";
    const String item =
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, "
        "VALOR_UNITARIO_TABELA, VALOR_UNITARIO_MINIMO, COMISSAO, EXPEDIDO, MODO_EMBARQUE) VALUES (:ITEM, "
        ":SEQ, "
        ":PRODUTO, 1, :QTD, :QTD, :UNIDADE, :PRECO, :PRECO, :PRECO, 3, :EXPEDIDO, 'C')";
    const double inicio = 45292;  // 01/01/2024
    constexpr Int64 kPrimeiro = 50000000;
    Int64 itemSeq = kPrimeiro;
    for (int i = 0; i < count; ++i) {
        const Cliente& c = clientes[i % 4];
        const Int64 seq = kPrimeiro + i;
        const TDateTime emissao(inicio + (i * 7) % 366 + (i % 8) / 24.0);
        const char* situacao = situacoes[i % 6];
        session.Execute(pedido, {{"SEQ", seq},
                                 {"NUMERO", Int64{500000} + i},
                                 {"EMISSAO", emissao, ora::BindDir::In, ora::DataKind::Date},
                                 {"CLIENTE", c.codigo},
                                 {"AGENTE", c.agente},
                                 {"REGIAO", c.regiao},
                                 {"ESPECIE", c.especie},
                                 {"SITUACAO", situacao},
                                 {"FECHADO", i % 3 == 0 ? 0 : 1},
                                 {"ENTREGA", TDateTime(emissao + 3), ora::BindDir::In, ora::DataKind::Date}});
        const int itens = 1 + i % 3;
        for (int k = 0; k < itens; ++k) {
            const auto& p = produtos[(i + k * 5) % 6];
            session.Execute(item, {{"ITEM", itemSeq++},
                                   {"SEQ", seq},
                                   {"PRODUTO", p.produto},
                                   {"QTD", 5 + (i * 3 + k) % 40},
                                   {"UNIDADE", p.unidade},
                                   {"PRECO", p.preco},
                                   {"EXPEDIDO", String(situacao) == "A" && k == 0 ? 1 : 0}});
        }
    }
}

}  // namespace hostsim
