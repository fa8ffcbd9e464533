// The floor of the order-form benchmarks: the order detail's reads written by hand for plain SQLite
// over the host's tables and run through its C API on a connection of its own (opened as the engine
// opens its connections), each statement prepared once, every value read into a plain value. What
// the host's server routines do inside the detail's statements is written out the way a developer
// on SQLite writes it: an item's total and quantity factor as expressions and a subquery of the item
// query, the price lookup as its four statements run from code, item by item.
#pragma once

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

#include "db/DBTables.h"
#include "oracle/Engine.h"
#include "rtl/Math.h"
#include "rtl/Variants.h"

namespace bench {

// A plain SQLite connection to db with its statements prepared on first use (by the address of
// their text, which the caller keeps).
class PlainSqlite {
  public:
    explicit PlainSqlite(const ora::Database& db) : con_(db.OpenSqliteConnection()) {}
    ~PlainSqlite() {
        for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
        sqlite3_close_v2(con_);
    }
    PlainSqlite(const PlainSqlite&) = delete;
    PlainSqlite& operator=(const PlainSqlite&) = delete;

    // Runs sql with binds as ?1, ?2, ...; each row's values as SQLite holds them (Null, integer,
    // float or text) go to row.
    template <class OnRow>
    void Run(const char* sql, std::initializer_list<Variant> binds, OnRow&& row) {
        sqlite3_stmt* st = Prepare(sql);
        int i = 0;
        for (const Variant& v : binds) Bind(st, ++i, v);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        if (rc != SQLITE_DONE) std::fprintf(stderr, "plain sqlite: %s\n", sqlite3_errmsg(con_));
        sqlite3_reset(st);
    }

    // The rows of sql, every value read.
    std::vector<ora::Row> Rows(const char* sql, std::initializer_list<Variant> binds) {
        std::vector<ora::Row> rows;
        Run(sql, binds, [&](sqlite3_stmt* st) { rows.push_back(RowOf(st)); });
        return rows;
    }

    // The first row of sql (empty without one).
    ora::Row First(const char* sql, std::initializer_list<Variant> binds) {
        ora::Row first;
        Run(sql, binds, [&](sqlite3_stmt* st) {
            if (first.empty()) first = RowOf(st);
        });
        return first;
    }

    // The columns of sql by name.
    std::map<String, int> Columns(const char* sql) {
        sqlite3_stmt* st = Prepare(sql);
        std::map<String, int> cols;
        for (int c = 0; c < sqlite3_column_count(st); ++c) cols[sqlite3_column_name(st, c)] = c;
        return cols;
    }

    static Variant Value(sqlite3_stmt* st, int c) {
        switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                return Null;
            case SQLITE_INTEGER:
                return static_cast<long long>(sqlite3_column_int64(st, c));
            case SQLITE_FLOAT:
                return sqlite3_column_double(st, c);
            default:
                return String(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                              static_cast<size_t>(sqlite3_column_bytes(st, c)));
        }
    }
    static ora::Row RowOf(sqlite3_stmt* st) {
        const int n = sqlite3_column_count(st);
        ora::Row row;
        row.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) row.push_back(Value(st, c));
        return row;
    }

  private:
    sqlite3_stmt* Prepare(const char* sql) {
        auto it = stmts_.find(sql);
        if (it != stmts_.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(con_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "plain sqlite: %s\n%s\n", sqlite3_errmsg(con_), sql);
        stmts_[sql] = st;
        return st;
    }
    static void Bind(sqlite3_stmt* st, int i, const Variant& v) {
        if (v.IsNull() || v.IsEmpty())
            sqlite3_bind_null(st, i);
        else if (v.IsString()) {
            const String s = v.AsString();
            sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else if (v.VarType() == varInt64 || v.VarType() == varInteger || v.VarType() == varSmallint)
            sqlite3_bind_int64(st, i, v.AsInt64());
        else
            sqlite3_bind_double(st, i, v.AsFloat());
    }

    sqlite3* con_;
    std::unordered_map<const char*, sqlite3_stmt*> stmts_;
};

// What the detail knows of the order from the list's row: the keys its statements bind.
struct PedidoPlano {
    double Pedido = 0, Empresa = 0, Cliente = 0, Entidade = 0, Tabela = 0, Condicao = 0, Regiao = 0,
           Representante = 0, Especie = 0, Secao = 0, Categoria = 0;
    TDateTime Emissao, Entrega;
};

// The order's keys from its row (the list's order row, or the detail's).
inline PedidoPlano PedidoDe(TDataSet& t) {
    auto campo = [&](const char* nome) {
        const Variant v = t.FieldByName(nome)->Value();
        return v.IsNull() ? 0.0 : v.AsFloat();
    };
    PedidoPlano p;
    p.Pedido = campo("SEQUENCIAL_PEDIDO");
    p.Empresa = campo("CODIGO_EMPRESA");
    p.Cliente = campo("CODIGO_CLIENTE");
    p.Entidade = campo("CODIGO_ENTIDADE_CLIENTE");
    p.Tabela = campo("SEQUENCIAL_TABELA_PRECO");
    p.Condicao = campo("SEQUENCIAL_CONDICAO_PAGAMENTO");
    p.Regiao = campo("SEQUENCIAL_REGIAO_VENDA");
    p.Representante = campo("CODIGO_REPRESENTANTE");
    p.Especie = campo("ID_ESPECIE_COBRANCA");
    p.Secao = campo("ID_SECAO_COMERCIAL");
    p.Categoria = campo("SEQUENCIAL_CATEGORIA_PEDIDO");
    p.Emissao = t.FieldByName("DATA_EMISSAO")->AsDateTime();
    p.Entrega = t.FieldByName("DATA_ENTREGA")->AsDateTime();
    return p;
}

// The detail's item query for SQLite: the item, its product, price table and descriptions, its
// total (the kilos or units times the price, rounded to the cent outside the foreign-currency case),
// its quantity in the table's unit (times the product's factor there), the order's totals and the
// line number. ?1 the dollar index (unbound: Null), ?2 the order.
inline const char* const kItensSql = R"SQL(
SELECT ITEM.*,
       SUM(CASE WHEN IFNULL(ITEM.ROTULO, ' ') <> 'CANCELADO' THEN ITEM.VALOR_TOTAL ELSE 0 END) OVER () VALOR_TOTAL_GERAL_PEDIDO,
       SUM(CASE WHEN IFNULL(ITEM.ROTULO, ' ') <> 'CANCELADO' THEN ITEM.QUANTIDADE_ITEM_FATOR ELSE 0 END) OVER () TOTAL_QUANTIDADE_ITEM,
       SUM(CASE WHEN IFNULL(ITEM.ROTULO, ' ') <> 'CANCELADO' THEN ITEM.PRODUTO_ENCOMENDA ELSE 0 END) OVER () TOTAL_PRODUTO_ENCOMENDA,
       ROW_NUMBER() OVER (ORDER BY ITEM.SEQUENCIAL_ITEM_PEDIDO) - 1 NUM_LINHA
  FROM (SELECT B.*,
               CASE WHEN B.VALOR_UNITARIO IS NULL OR B.QUANTIDADE_BRUTA IS NULL THEN NULL
                    WHEN B.CODIGO_PAIS_EMPRESA = 5860 AND ?1 IS NOT NULL AND ?1 <> 0 AND ?1 = B.MOEDA_ESTRANGEIRA1
                      THEN B.TOTAL_BRUTO
                    ELSE ROUND(B.TOTAL_BRUTO, 2) END VALOR_TOTAL,
               B.QUANTIDADE_FATOR * IFNULL((SELECT IP.FATOR FROM "TORVA_VEN.ITEM_PRECO" IP
                                             WHERE IP.SEQUENCIAL_TABELA_PRECO = B.SEQUENCIAL_TABELA_PRECO
                                               AND IP.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO
                                             ORDER BY IP.DATA_VENCIMENTO DESC LIMIT 1), 1) QUANTIDADE_ITEM_FATOR
          FROM (SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PRODUTO, IT.SEQUENCIAL_PEDIDO, IT.VALOR_UNITARIO,
                       IT.VALOR_UNITARIO_TABELA, IT.ACRESCIMO_FINANCEIRO, IT.DESCONTO, IT.DATA_VALIDADE, IT.MODO_EMBARQUE,
                       IT.PRECO_CUSTO, IT.ROTULO, IT.PESO_MINIMO_EXPEDICAO, IT.ID_CONTRATO, IT.ID_TABELA_PCP, IT.COMISSAO,
                       IT.SEQUENCIAL_PRODUTO_FATURAMENTO, IT.UNIDADE_MEDIDA_FATURAMENTO, IT.PERMITE_CARREGAR_PRODUCAO_DIA,
                       IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE_PESO, IT.QUANTIDADE_PESO_BRUTO, IT.QUANTIDADE_FATURAMENTO,
                       IT.VALOR_UNITARIO_FATURAMENTO, IT.ID_ORDEM_VENDA, IT.ID_DESTINO_ABATE, IT.LIMITE_CREDITO_CLIENTE,
                       IT.PESO_MINIMO_NEGOCIADO, IT.VALOR_UNITARIO_MINIMO, IT.CODIGO_ITEM_PEDIDO_CLIENTE,
                       IT.CODIGO_PRODUTO_CLIENTE, IT.QUANTIDADE_AUXILIAR, IT.OBSERVACAO, IT.PESO_MEDIO_ESTOQUE,
                       IT.NUMERO_DRAWNBACK,
                       ROUND(IT.QUANTIDADE, 3) QUANTIDADE, ROUND(IT.QUANTIDADE_ORIGINAL, 3) QUANTIDADE_ORIGINAL,
                       IT.EXPEDIDO EXPEDIDO_ITEM, IFNULL(IT.QUANTIDADE_CORTE, 0) QUANTIDADE_CORTE,
                       IFNULL(IT.DESATIVAR_CONTRATO, 0) DESATIVAR_CONTRATO,
                       IFNULL(IT.TRAVA_QTDE_ITEM_REFATURADO, 0) TRAVA_QTDE_ITEM_REFATURADO,
                       IFNULL(IT.ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO, IFNULL(IT.PRODUTO_ENCOMENDA, 0) PRODUTO_ENCOMENDA,
                       CASE WHEN IT.PERMITE_CARREGAR_PRODUCAO_DIA = 1 THEN 'Sim' ELSE 'Não' END SITUACAO_PERMITE_CARREGAR,
                       IT.QUANTIDADE_FATURAMENTO * IT.VALOR_UNITARIO_FATURAMENTO VALOR_TOTAL_FATURAMENTO,
                       DEST.DESCRICAO DESCRICAO_DESTINO_ABATE, UN.DESCRICAO DESC_UNIDADE_MEDIDA_FAT,
                       OV.DESCRICAO DESC_ORDEM_VENDA, UNP.DESCRICAO DESC_UNIDADE_PRODUTO,
                       PF.CODIGO_PRODUTO CODIGO_PRODUTO_FATURAMENTO, PF.DESCRICAO NOME_PRODUTO_FATURAMENTO,
                       CASE IT.TIPO_UNIDADE_MEDIDA WHEN 'U' THEN 'UN' WHEN 'P' THEN 'KG' ELSE IT.TIPO_UNIDADE_MEDIDA END TIPO_UNIDADE_MEDIDA,
                       CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN 'UNIDADE' ELSE 'QUILOS' END DESC_UNIDADE,
                       PR.CODIGO_PRODUTO, PR.DESCRICAO NOME, PR.SEQUENCIAL_LINHA, PR.TIPO_CLASSIFICACAO,
                       PR.QUANTIDADE_EMBALAGEM,
                       IFNULL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,
                       CASE WHEN IFNULL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN PR.PESO_LIQUIDO
                            ELSE PR.PESO_LIQUIDO * 1.0 / PR.QUANTIDADE_EMBALAGEM END PESO_BRUTO,
                       IT.VALOR_UNITARIO_US - IT.ACRESCIMO_FINANCEIRO * IT.QUANTIDADE VALOR_TOTAL_US,
                       (SELECT COUNT(*) FROM "TORVA_VEN.ITEM_PEDIDO_LOTE" L
                         WHERE L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO) EXPEDIDO,
                       CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO
                            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * IFNULL(IT.PESO_MEDIO_ESTOQUE, IFNULL(PR.PESO_LIQUIDO, 0))
                            ELSE IFNULL(IT.QUANTIDADE, 0) END PESO_ITEM,
                       CASE WHEN IT.EXPEDIDO = 1 THEN CASE WHEN IFNULL(IT.QUANTIDADE_EXPEDIDO, 0) = 0 THEN IT.QUANTIDADE ELSE IT.QUANTIDADE_EXPEDIDO END
                            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IFNULL(IT.QUANTIDADE, 1)
                            WHEN IT.QUANTIDADE * 1.0 / NULLIF(IFNULL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0) >= 1
                              THEN ROUND(IT.QUANTIDADE * 1.0 / NULLIF(IFNULL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0))
                            ELSE 1 END QUANTIDADE_ITEM,
                       CASE WHEN IT.EXPEDIDO = 1 THEN CASE WHEN IFNULL(IT.QUANTIDADE_EXPEDIDO, 0) = 0 THEN IT.QUANTIDADE ELSE IT.QUANTIDADE_EXPEDIDO END
                            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IFNULL(IT.QUANTIDADE, 0)
                            ELSE IT.QUANTIDADE * 1.0 / NULLIF(IFNULL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0) END QUANTIDADE_FATOR,
                       '0.0000' PRECO_MINIMO,
                       IFNULL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) PESO_MEDIO,
                       TP.SEQUENCIAL_TABELA_PRECO, TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA,
                       CFG.CODIGO_PAIS_EMPRESA, CFG.MOEDA_ESTRANGEIRA1, IT.QUANTIDADE QUANTIDADE_BRUTA,
                       CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'P'
                              THEN CASE WHEN IT.EXPEDIDO = 1 AND IFNULL(IT.QUANTIDADE_PESO, 0) > 0 THEN IT.QUANTIDADE_PESO ELSE IT.QUANTIDADE END * IT.VALOR_UNITARIO
                            WHEN IFNULL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                              THEN CASE WHEN IT.EXPEDIDO = 1 AND IFNULL(IT.QUANTIDADE_PESO, 0) > 0 THEN IT.QUANTIDADE_PESO * IT.VALOR_UNITARIO
                                        ELSE IT.QUANTIDADE * IT.VALOR_UNITARIO
                                             * CASE WHEN IFNULL(IT.PESO_MEDIO_ESTOQUE, 0) > 0 THEN IT.PESO_MEDIO_ESTOQUE ELSE IFNULL(PR.PESO_LIQUIDO, 0) END END
                            ELSE CASE WHEN IT.EXPEDIDO = 1 AND IFNULL(IT.QUANTIDADE_EXPEDIDO, 0) > 0 THEN IT.QUANTIDADE_EXPEDIDO ELSE IT.QUANTIDADE END * IT.VALOR_UNITARIO
                       END TOTAL_BRUTO
                  FROM "TORVA_VEN.ITEM_PEDIDO" IT
                  JOIN "TORVA_VEN.PEDIDO" PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO
                  JOIN "TORVA_VEN.PRODUTO" PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
                  CROSS JOIN "TORVA.CONFIG_TORVA" CFG
                  JOIN "TORVA_VEN.TABELA_PRECO" TP
                    ON TP.SEQUENCIAL_TABELA_PRECO = IFNULL(IT.SEQUENCIAL_TABELA_PRECO, PEDIDO.SEQUENCIAL_TABELA_PRECO)
                  LEFT JOIN "TORVA_VEN.PRODUTO" PF ON PF.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO_FATURAMENTO
                  LEFT JOIN "TORVA_MAT.UNIDADE_MEDIDA" UN ON UN.CODIGO_UNIDADE_MEDIDA = IT.UNIDADE_MEDIDA_FATURAMENTO
                  LEFT JOIN "TORVA_MAT.UNIDADE_MEDIDA" UNP ON UNP.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA
                  LEFT JOIN "TORVA_PEC.DESTINO_ABATE" DEST ON DEST.ID_DESTINO_ABATE = IT.ID_DESTINO_ABATE
                  LEFT JOIN "TORVA_VEN.ORDEM_VENDA" OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA
                 WHERE IT.SEQUENCIAL_PEDIDO = ?2
                   AND IT.SEQUENCIAL_ITEM_PEDIDO > 0) B) ITEM
 ORDER BY ITEM.SEQUENCIAL_ITEM_PEDIDO)SQL";

// The price lookup of a product on a price table for the sale, as its server routine does it: the
// product's price row valid on the date (the payment condition's row first), the sale's latest
// price release, the commercial agreement that adds its discount to the table price, and the base
// table's price of a derived table.
inline const char* const kPrecoSql = R"SQL(
SELECT IP.VENDA_LIBERADA, IP.PRECO, IFNULL(IP.PRECO_MINIMO, IP.PRECO), IP.PRECO_MAXIMO
  FROM "TORVA_VEN.ITEM_PRECO" IP
 WHERE IP.SEQUENCIAL_TABELA_PRECO = ?1 AND IP.SEQUENCIAL_PRODUTO = ?2
   AND ?4 BETWEEN IP.DATA_VENCIMENTO AND IFNULL(IP.DATA_VENCIMENTO_FINAL, ?4)
   AND (IP.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR IP.SEQUENCIAL_CONDICAO_PAGAMENTO = ?3)
 ORDER BY IP.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL, IP.DATA_VENCIMENTO DESC
 LIMIT 1)SQL";
inline const char* const kLiberacaoSql = R"SQL(
SELECT L.PRECO_LIBERADO, L.PESO_MINIMO_LIBERACAO FROM "TORVA_VEN.LIBERACAO_PRECO" L
 WHERE L.SEQUENCIAL_TABELA_PRECO = ?1 AND L.SEQUENCIAL_PRODUTO = ?2 AND L.CODIGO_CLIENTE = ?3
   AND L.CODIGO_EMPRESA = ?4 AND L.CODIGO_REPRESENTANTE = ?5
   AND (L.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR L.SEQUENCIAL_CONDICAO_PAGAMENTO = ?6)
   AND CAST(L.DATA_VENCIMENTO AS INTEGER) <= CAST(?7 AS INTEGER)
 ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC
 LIMIT 1)SQL";
// ?1 company, ?2 customer, ?3 agent, ?4 collection type, ?5 condition, ?6 section (0: any)
inline const char* const kAcordoSql = R"SQL(
SELECT X.VALOR, X.ACRESCER
  FROM (SELECT 0 REDE, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE, CD.SEQUENCIAL_ESPECIE_COBRANCA,
               CD.SEQUENCIAL_CONDICAO_PAGAMENTO,
               CASE WHEN IFNULL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO ELSE CD.DESCONTO_INSTRUCAO END VALOR,
               CASE WHEN IFNULL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO_ACRESCIDO
                    ELSE CD.DESCONTO_INSTRUCAO_ACRESCIDO END ACRESCER
          FROM "TORVA_VEN.CONDICAO_DESCONTO" CD
         WHERE (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = ?1)
           AND (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = ?2)
           AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = ?3)
           AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = ?4)
           AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = ?5)
           AND (?6 = 0 OR IFNULL(CD.ID_SECAO_COMERCIAL, 0) = ?6)
        UNION ALL
        SELECT 1, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE, CD.SEQUENCIAL_ESPECIE_COBRANCA,
               CD.SEQUENCIAL_CONDICAO_PAGAMENTO,
               CASE WHEN IFNULL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO ELSE CD.DESCONTO_INSTRUCAO END,
               CASE WHEN IFNULL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO_ACRESCIDO
                    ELSE CD.DESCONTO_INSTRUCAO_ACRESCIDO END
          FROM "TORVA_VEN.CONDICAO_DESCONTO" CD
          JOIN "TORVA_FIN.CLIENTE" MATRIZ ON MATRIZ.CODIGO_CLIENTE = CD.CODIGO_CLIENTE
         WHERE IFNULL(CD.INCLUIR_REDE, 0) = 1
           AND MATRIZ.CGC = (SELECT C.CGC_MATRIZ FROM "TORVA_FIN.CLIENTE" C WHERE C.CODIGO_CLIENTE = ?2)
           AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = ?1)
           AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = ?3)
           AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = ?4)
           AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = ?5)
           AND (?6 = 0 OR IFNULL(CD.ID_SECAO_COMERCIAL, 0) = ?6)) X
 ORDER BY X.REDE, X.CODIGO_EMPRESA DESC NULLS FIRST, X.CODIGO_CLIENTE DESC NULLS FIRST,
          X.CODIGO_REPRESENTANTE DESC NULLS FIRST, X.SEQUENCIAL_ESPECIE_COBRANCA DESC NULLS FIRST,
          X.SEQUENCIAL_CONDICAO_PAGAMENTO DESC NULLS FIRST
 LIMIT 1)SQL";
inline const char* const kTabelaBaseSql = R"SQL(
SELECT B.SEQUENCIAL_TABELA_PRECO, B.NUMERO_TABELA
  FROM "TORVA_VEN.TABELA_PRECO" T
  JOIN "TORVA_VEN.TABELA_PRECO" B ON B.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO_BASE
 WHERE T.SEQUENCIAL_TABELA_PRECO = ?1)SQL";

// The price row of a product on a table for the order's sale (the server routine's columns:
// VENDA_LIBERADA, PRECO_FIFO, PRECO_TABELA, PRECO_LIBERADO, PRECO_ACORDO, PRECO_BASE, PRECO_PROMOCAO,
// PRECO_MINIMO, PRECO_MINIMO_TABELA, PRECO_MAXIMO, PESO_MINIMO_NEGOCIADO, TABELA_PRECO_BASE,
// SEQUENCIAL_PRODUTO_BASE, NUMERO_TABELA_BASE); empty without a price.
inline ora::Row PrecoTabela(PlainSqlite& db, const PedidoPlano& p, double tabela, double produto) {
    const double data = static_cast<double>(p.Emissao);
    const ora::Row preco = db.First(kPrecoSql, {tabela, produto, p.Condicao, data});
    if (preco.empty()) return preco;
    Variant minimo = preco[2], liberado = Null, pesoNegociado = Null;
    const ora::Row lib =
        db.First(kLiberacaoSql, {tabela, produto, p.Cliente, p.Empresa, p.Representante, p.Condicao, data});
    if (!lib.empty() && !lib[0].IsNull()) {
        liberado = lib[0];
        pesoNegociado = lib[1];
        if (minimo.IsNull() || liberado.AsFloat() < minimo.AsFloat()) minimo = liberado;
    }
    Variant acordo = Null;
    const ora::Row ac =
        db.First(kAcordoSql, {p.Empresa, p.Cliente, p.Representante, p.Especie, p.Condicao, p.Secao});
    if (!ac.empty() && !ac[1].IsNull() && ac[1].AsFloat() == 1) {
        const double tabelaPreco = preco[1].AsFloat(), desconto = ac[0].IsNull() ? 0 : ac[0].AsFloat();
        acordo = tabelaPreco - static_cast<double>(RoundHalfEven(tabelaPreco * desconto / 100, 2));
    }
    Variant tabelaBase = 0LL, precoBase = Null, produtoBase = Null, numeroBase = Null;
    const ora::Row base = db.First(kTabelaBaseSql, {tabela});
    if (!base.empty()) {
        tabelaBase = base[0];
        numeroBase = base[1];
        const ora::Row b = db.First(kPrecoSql, {tabelaBase, produto, p.Condicao, data});
        if (!b.empty()) {
            precoBase = b[1];
            produtoBase = produto;
        }
    }
    return {preco[0], Null,     preco[1], liberado,      acordo,     precoBase,   Null,
            minimo,   preco[2], preco[3], pesoNegociado, tabelaBase, produtoBase, numeroBase};
}

// The order's items as the detail lists them, each with its minimum price for the sale (the
// price lookup of its table, else the order's, for its product), every value read.
class ItensPlanos {
  public:
    explicit ItensPlanos(PlainSqlite& db) : db_(db), col_(db.Columns(kItensSql)) {}

    std::vector<ora::Row> Itens;
    std::map<double, double> PrecoMinimo;  // by item
    size_t Valores = 0;                    // values read that are not Null

    // Reads the order's items and their minimum prices.
    void Le(const PedidoPlano& p) {
        const int tabela = col_.at("SEQUENCIAL_TABELA_PRECO"), produto = col_.at("SEQUENCIAL_PRODUTO"),
                  item = col_.at("SEQUENCIAL_ITEM_PEDIDO"), minimo = col_.at("PRECO_MINIMO");
        Valores = 0;
        PrecoMinimo.clear();
        Itens = db_.Rows(kItensSql, {Null, p.Pedido});
        for (ora::Row& row : Itens) {
            for (const Variant& v : row) Valores += v.IsNull() ? 0 : 1;
            const double t = row[tabela].IsNull() ? p.Tabela : row[tabela].AsFloat();
            const ora::Row preco = PrecoTabela(db_, p, t, row[produto].AsFloat());
            for (const Variant& v : preco) Valores += v.IsNull() ? 0 : 1;
            const double m = preco.empty() || preco[7].IsNull() ? 0 : preco[7].AsFloat();
            PrecoMinimo[row[item].AsFloat()] = m;
            row[minimo] = m;
        }
    }
    // A column of the last items read, summed.
    double Soma(const char* coluna) const {
        const int c = col_.at(coluna);
        double soma = 0;
        for (const ora::Row& row : Itens) soma += row[c].IsNull() ? 0 : row[c].AsFloat();
        return soma;
    }

    // A column of the first item read (0 without items or value).
    double Primeiro(const char* coluna) const {
        const int c = col_.at(coluna);
        return Itens.empty() || Itens[0][c].IsNull() ? 0 : Itens[0][c].AsFloat();
    }

  private:
    PlainSqlite& db_;
    std::map<String, int> col_;
};

}  // namespace bench
