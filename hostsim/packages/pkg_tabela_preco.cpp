// TORVA_VEN.PKG_TABELA_PRECO: the price row of a product in a price table on a date.
#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::DataKind;

void RegisterPkgTabelaPreco(ora::Database& db) {
    // PPL_TABELA_PRECO(tabela, produto, empresa, cliente, condicao, data, linha, regiao, agente,
    // especie, secao, peso, quantidade, item, campanha_fifo), pipelined: the product's price row valid on
    // the date (a row for the payment condition first, else the table's general row); no row when the
    // table has no price for the product then. The demo host has no promotions, agreements, FIFO
    // campaigns or released prices: those columns are NULL, and the base is the table itself.
    std::vector<ora::ColumnInfo> cols;
    for (const char* name :
         {"VENDA_LIBERADA", "PRECO_FIFO", "PRECO_TABELA", "PRECO_LIBERADO", "PRECO_ACORDO", "PRECO_BASE",
          "PRECO_PROMOCAO", "PRECO_MINIMO", "PRECO_MINIMO_TABELA", "PRECO_MAXIMO", "PESO_MINIMO_NEGOCIADO",
          "TABELA_PRECO_BASE", "SEQUENCIAL_PRODUTO_BASE", "NUMERO_TABELA_BASE"}) {
        ora::ColumnInfo c;
        c.Name = name;
        c.Kind = DataKind::Number;
        c.Scale = -1;
        cols.push_back(c);
    }
    db.RegisterTableFunction(
        "TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", cols, [](ora::Session& s, std::span<const Variant> a) {
            std::vector<ora::Row> rows;
            auto tabela = NumArg(Arg(a, 0)), produto = NumArg(Arg(a, 1));
            if (!tabela || !produto) return rows;
            std::vector<ora::Bind> b{{"TABELA", *tabela},
                                     {"PRODUTO", *produto},
                                     {"CONDICAO", Arg(a, 4), ora::BindDir::In, DataKind::Number},
                                     {"DATA", Arg(a, 5), ora::BindDir::In, DataKind::Date}};
            ora::Result r = s.Execute(
                "SELECT IP.VENDA_LIBERADA, IP.PRECO, IP.PRECO_MINIMO, IP.PRECO_MAXIMO, T.NUMERO_TABELA "
                "  FROM TORVA_VEN.ITEM_PRECO IP, TORVA_VEN.TABELA_PRECO T "
                " WHERE IP.SEQUENCIAL_TABELA_PRECO = :TABELA AND IP.SEQUENCIAL_PRODUTO = :PRODUTO "
                "   AND T.SEQUENCIAL_TABELA_PRECO = IP.SEQUENCIAL_TABELA_PRECO "
                "   AND NVL(:DATA, SYSDATE) BETWEEN IP.DATA_VENCIMENTO AND NVL(IP.DATA_VENCIMENTO_FINAL, "
                "NVL(:DATA, SYSDATE)) "
                "   AND (IP.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR IP.SEQUENCIAL_CONDICAO_PAGAMENTO = "
                ":CONDICAO) "
                " ORDER BY DECODE(IP.SEQUENCIAL_CONDICAO_PAGAMENTO, NULL, 1, 0), IP.DATA_VENCIMENTO DESC",
                b);
            if (r.Rows.empty()) return rows;
            const ora::Row& p = r.Rows[0];
            rows.push_back({p[0], Null, p[1], Null, Null, p[1], Null, p[2], p[2], p[3], Null,
                            Variant(*tabela), Variant(*produto), p[4]});
            return rows;
        });

    // VALOR_UNITARIO_TABELA(tabela, produto, linha, condicao, cliente, regiao): the product's table
    // price today (a row for the payment condition first), NULL without one.
    db.RegisterFunction(
        "TORVA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA",
        [](ora::Session& s, std::span<const Variant> a) -> Variant {
            std::vector<ora::Bind> b{{"TABELA", Arg(a, 0), ora::BindDir::In, DataKind::Number},
                                     {"PRODUTO", Arg(a, 1), ora::BindDir::In, DataKind::Number},
                                     {"CONDICAO", Arg(a, 3), ora::BindDir::In, DataKind::Number}};
            ora::Result r = s.Execute(
                "SELECT IP.PRECO FROM TORVA_VEN.ITEM_PRECO IP WHERE IP.SEQUENCIAL_TABELA_PRECO = :TABELA "
                "AND IP.SEQUENCIAL_PRODUTO = :PRODUTO AND SYSDATE BETWEEN IP.DATA_VENCIMENTO AND "
                "NVL(IP.DATA_VENCIMENTO_FINAL, SYSDATE) AND (IP.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR "
                "IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO) "
                "ORDER BY DECODE(IP.SEQUENCIAL_CONDICAO_PAGAMENTO, NULL, 1, 0), IP.DATA_VENCIMENTO DESC",
                b);
            return r.Rows.empty() ? Variant(Null) : r.Rows[0][0];
        },
        DataKind::Number,
        [] {
            std::vector<ora::RoutineParam> p;
            for (const char* nome : {"P_TABELA_PRECO", "P_PRODUTO", "P_LINHA", "P_CONDICAO_PAGAMENTO",
                                     "P_CLIENTE", "P_REGIAO_VENDA"})
                p.push_back({nome, ora::BindDir::In, DataKind::Number, std::nullopt});
            return p;
        }());
    // PRECO_MINIMO(tabela, produto, empresa, cliente, condicao, data, linha, regiao[, agente]): the
    // product's minimum price on the table at the date (a row for the payment condition first), NULL
    // without one.
    db.RegisterFunction(
        "TORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO",
        [](ora::Session& s, std::span<const Variant> a) -> Variant {
            std::vector<ora::Bind> b{{"TABELA", Arg(a, 0), ora::BindDir::In, DataKind::Number},
                                     {"PRODUTO", Arg(a, 1), ora::BindDir::In, DataKind::Number},
                                     {"CONDICAO", Arg(a, 4), ora::BindDir::In, DataKind::Number},
                                     {"DATA", Arg(a, 5), ora::BindDir::In, DataKind::Date}};
            ora::Result r = s.Execute(
                "SELECT NVL(IP.PRECO_MINIMO, IP.PRECO) FROM TORVA_VEN.ITEM_PRECO IP "
                "WHERE IP.SEQUENCIAL_TABELA_PRECO = :TABELA AND IP.SEQUENCIAL_PRODUTO = :PRODUTO "
                "AND TRUNC(NVL(:DATA, SYSDATE)) BETWEEN TRUNC(IP.DATA_VENCIMENTO) AND "
                "NVL(IP.DATA_VENCIMENTO_FINAL, NVL(:DATA, SYSDATE)) AND (IP.SEQUENCIAL_CONDICAO_PAGAMENTO IS "
                "NULL OR "
                "IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO) "
                "ORDER BY DECODE(IP.SEQUENCIAL_CONDICAO_PAGAMENTO, NULL, 1, 0), IP.DATA_VENCIMENTO DESC",
                b);
            return r.Rows.empty() ? Variant(Null) : r.Rows[0][0];
        },
        DataKind::Number,
        [] {
            std::vector<ora::RoutineParam> p;
            for (const char* nome : {"P_TABELA_PRECO", "P_PRODUTO", "P_EMPRESA", "P_CLIENTE",
                                     "P_CONDICAO_PAGAMENTO", "P_DATA", "P_LINHA", "P_REGIAO_VENDA"})
                p.push_back({nome, ora::BindDir::In, DataKind::Number, std::nullopt});
            p[5].Kind = DataKind::Date;
            p.push_back({"P_REPRESENTANTE", ora::BindDir::In, DataKind::Number, Variant(Null)});
            return p;
        }());
}

}  // namespace hostsim
