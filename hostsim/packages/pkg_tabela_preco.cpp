// TORVA_VEN.PKG_TABELA_PRECO: the price row of a product in a price table on a date.
#include <cmath>

#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"
#include "rtl/Math.h"

namespace hostsim {

using ora::DataKind;

namespace {

// VALOR_UNITARIO_TABELA(tabela, produto, linha, condicao, cliente, regiao): the product's table
// price today (a row for the payment condition first), NULL without one.
Variant ValorUnitarioTabela(ora::Session& s, std::span<const Variant> a) {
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
}

// PRECO_MINIMO(tabela, produto, empresa, cliente, condicao, data, linha, regiao[, agente]): the
// product's minimum price on the table at the date (a row for the payment condition first), NULL
// without one.
Variant PrecoMinimo(ora::Session& s, std::span<const Variant> a) {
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
}

// The product's price row on a table valid on the date (a row for the payment condition first,
// else the table's general row): VENDA_LIBERADA, PRECO, the minimum (the price when none), PRECO_MAXIMO
ora::Result PrecoNaTabela(ora::Session& s, const Variant& tabela, double produto, const Variant& condicao,
                          const Variant& data) {
    return s.Execute(
        "SELECT IP.VENDA_LIBERADA, IP.PRECO, NVL(IP.PRECO_MINIMO, IP.PRECO), IP.PRECO_MAXIMO "
        "  FROM TORVA_VEN.ITEM_PRECO IP "
        " WHERE IP.SEQUENCIAL_TABELA_PRECO = :TABELA AND IP.SEQUENCIAL_PRODUTO = :PRODUTO "
        "   AND NVL(:DATA, SYSDATE) BETWEEN IP.DATA_VENCIMENTO AND NVL(IP.DATA_VENCIMENTO_FINAL, "
        "NVL(:DATA, SYSDATE)) "
        "   AND (IP.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR IP.SEQUENCIAL_CONDICAO_PAGAMENTO = "
        ":CONDICAO) "
        " ORDER BY DECODE(IP.SEQUENCIAL_CONDICAO_PAGAMENTO, NULL, 1, 0), IP.DATA_VENCIMENTO DESC",
        {{"TABELA", tabela, ora::BindDir::In, DataKind::Number},
         {"PRODUTO", produto},
         {"CONDICAO", condicao, ora::BindDir::In, DataKind::Number},
         {"DATA", data, ora::BindDir::In, DataKind::Date}});
}

// The price release of the sale: its price and the weight it was negotiated for, both NULL without one
struct Liberacao {
    Variant Preco = Null, PesoMinimo = Null;
};

// The latest release of the product on the table to the customer through the agent, by the company,
// for the payment condition or any, that applies from a date on or before the order's. Only a release
// above zero is a price: one stored at or below zero (no editor takes it) is none.
Liberacao LiberacaoDoPreco(ora::Session& s, std::span<const Variant> a, double tabela, double produto) {
    ora::Result lib = s.Execute(
        "SELECT L.PRECO_LIBERADO, L.PESO_MINIMO_LIBERACAO FROM TORVA_VEN.LIBERACAO_PRECO L "
        " WHERE L.SEQUENCIAL_TABELA_PRECO = :TABELA AND L.SEQUENCIAL_PRODUTO = :PRODUTO "
        "   AND L.CODIGO_CLIENTE = :CLIENTE AND L.CODIGO_EMPRESA = :EMPRESA "
        "   AND L.CODIGO_REPRESENTANTE = :AGENTE "
        "   AND (L.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR L.SEQUENCIAL_CONDICAO_PAGAMENTO = "
        ":CONDICAO) "
        "   AND TRUNC(L.DATA_VENCIMENTO) <= TRUNC(NVL(:DATA, SYSDATE)) "
        " ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC",
        {{"TABELA", tabela},
         {"PRODUTO", produto},
         {"CLIENTE", Arg(a, 3), ora::BindDir::In, DataKind::Number},
         {"EMPRESA", Arg(a, 2), ora::BindDir::In, DataKind::Number},
         {"AGENTE", Arg(a, 8), ora::BindDir::In, DataKind::Number},
         {"CONDICAO", Arg(a, 4), ora::BindDir::In, DataKind::Number},
         {"DATA", Arg(a, 5), ora::BindDir::In, DataKind::Date}});
    Liberacao l;
    if (!lib.Rows.empty() && !lib.Rows[0][0].IsNull() && lib.Rows[0][0].AsFloat() > 0) {
        l.Preco = lib.Rows[0][0];
        l.PesoMinimo = lib.Rows[0][1];
    }
    return l;
}

// The agreement price: the table price less the discount of the sale's commercial agreement (the
// order's own, before its head office's; the most specific first) when the agreement adds its
// discount to the table price, rounded to the cent; NULL otherwise.
Variant PrecoAcordo(ora::Session& s, std::span<const Variant> a, const Variant& precoTabela) {
    ora::Result ac = s.Execute(
        "SELECT X.VALOR, X.ACRESCER FROM (SELECT 0 REDE, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, "
        "CD.CODIGO_REPRESENTANTE, CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO, "
        "CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO ELSE "
        "CD.DESCONTO_INSTRUCAO END VALOR, CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN "
        "CD.DESCONTO_FINANCEIRO_ACRESCIDO ELSE CD.DESCONTO_INSTRUCAO_ACRESCIDO END ACRESCER "
        "FROM TORVA_VEN.CONDICAO_DESCONTO CD "
        "WHERE (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :EMPRESA) "
        "AND (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = :CLIENTE) "
        "AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :AGENTE) "
        "AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = :ESPECIE) "
        "AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = "
        ":CONDICAO) "
        "AND (:SECAO = 0 OR NVL(CD.ID_SECAO_COMERCIAL, 0) = :SECAO) "
        "UNION ALL SELECT 1 REDE, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE, "
        "CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO, "
        "CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO ELSE "
        "CD.DESCONTO_INSTRUCAO END, CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN "
        "CD.DESCONTO_FINANCEIRO_ACRESCIDO ELSE CD.DESCONTO_INSTRUCAO_ACRESCIDO END "
        "FROM TORVA_VEN.CONDICAO_DESCONTO CD, TORVA_FIN.CLIENTE MATRIZ "
        "WHERE MATRIZ.CODIGO_CLIENTE = CD.CODIGO_CLIENTE AND NVL(CD.INCLUIR_REDE, 0) = 1 "
        "AND MATRIZ.CGC = (SELECT C.CGC_MATRIZ FROM TORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = "
        ":CLIENTE) "
        "AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :EMPRESA) "
        "AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :AGENTE) "
        "AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = :ESPECIE) "
        "AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = "
        ":CONDICAO) "
        "AND (:SECAO = 0 OR NVL(CD.ID_SECAO_COMERCIAL, 0) = :SECAO)) X "
        "ORDER BY X.REDE, X.CODIGO_EMPRESA DESC, X.CODIGO_CLIENTE DESC, X.CODIGO_REPRESENTANTE DESC, "
        "X.SEQUENCIAL_ESPECIE_COBRANCA DESC, X.SEQUENCIAL_CONDICAO_PAGAMENTO DESC",
        {{"EMPRESA", NumArg(Arg(a, 2)).value_or(0)},
         {"CLIENTE", NumArg(Arg(a, 3)).value_or(0)},
         {"AGENTE", NumArg(Arg(a, 8)).value_or(0)},
         {"ESPECIE", NumArg(Arg(a, 9)).value_or(0)},
         {"CONDICAO", NumArg(Arg(a, 4)).value_or(0)},
         {"SECAO", NumArg(Arg(a, 10)).value_or(0)}});
    if (ac.Rows.empty() || NumArg(ac.Rows[0][1]).value_or(0) != 1) return Null;
    const double tabelaPreco = precoTabela.AsFloat(), desconto = NumArg(ac.Rows[0][0]).value_or(0);
    return tabelaPreco - static_cast<double>(RoundHalfEven(tabelaPreco * desconto / 100, 2));
}

// The base table of a table derived from another: its sequence (0 for a table of its own), its
// number, and the product's price there (the product empty when the base table does not price it)
struct TabelaBase {
    Variant Tabela = Int64{0}, Numero = Null, Preco = Null, Produto = Null;
};

TabelaBase BaseDaTabela(ora::Session& s, double tabela, double produto, const Variant& condicao,
                        const Variant& data) {
    TabelaBase t;
    ora::Result base = s.Execute(
        "SELECT B.SEQUENCIAL_TABELA_PRECO, B.NUMERO_TABELA FROM TORVA_VEN.TABELA_PRECO T, "
        "TORVA_VEN.TABELA_PRECO B WHERE T.SEQUENCIAL_TABELA_PRECO = :TABELA "
        "AND B.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO_BASE",
        {{"TABELA", tabela}});
    if (base.Rows.empty()) return t;
    t.Tabela = base.Rows[0][0];
    t.Numero = base.Rows[0][1];
    ora::Result b = PrecoNaTabela(s, t.Tabela, produto, condicao, data);
    if (!b.Rows.empty()) {
        t.Preco = b.Rows[0][1];
        t.Produto = Variant(produto);
    }
    return t;
}

std::vector<ora::Row> PplTabelaPreco(ora::Session& s, std::span<const Variant> a) {
    std::vector<ora::Row> rows;
    auto tabela = NumArg(Arg(a, 0)), produto = NumArg(Arg(a, 1));
    if (!tabela || !produto) return rows;
    const Variant condicao = Arg(a, 4), data = Arg(a, 5);
    ora::Result r = PrecoNaTabela(s, *tabela, *produto, condicao, data);
    if (r.Rows.empty()) return rows;
    const ora::Row& p = r.Rows[0];
    // the release lowers the floor to its price
    Variant minimo = p[2];
    const Liberacao liberacao = LiberacaoDoPreco(s, a, *tabela, *produto);
    if (!liberacao.Preco.IsNull() && (minimo.IsNull() || liberacao.Preco.AsFloat() < minimo.AsFloat()))
        minimo = liberacao.Preco;
    const Variant acordo = PrecoAcordo(s, a, p[1]);
    const TabelaBase base = BaseDaTabela(s, *tabela, *produto, condicao, data);
    rows.push_back({p[0], Null, p[1], liberacao.Preco, acordo, base.Preco, Null, minimo, p[2], p[3],
                    liberacao.PesoMinimo, base.Tabela, base.Produto, base.Numero});
    return rows;
}

}  // namespace

void RegisterPkgTabelaPreco(ora::Database& db) {
    // PPL_TABELA_PRECO(tabela, produto, empresa, cliente, condicao, data, linha, regiao, agente,
    // especie, secao, peso, quantidade, item, campanha_fifo), pipelined: the product's price row valid on
    // the date (a row for the payment condition first, else the table's general row); no row when the
    // table has no price for the product then.
    // - The price release of the sale: the latest release of the product on the table to the customer
    //   through the agent, by the company, for the payment condition or any, that applies from a date
    //   on or before the order's (TORVA_VEN.LIBERACAO_PRECO). It gives PRECO_LIBERADO and
    //   PESO_MINIMO_NEGOCIADO, and lowers PRECO_MINIMO, the lowest unit price the sale allows, to the
    //   released price; a release at or below zero is none.
    // - PRECO_MINIMO_TABELA is the table's own minimum (its price when it sets none).
    // - The base table: a table derived from another (TABELA_PRECO.SEQUENCIAL_TABELA_PRECO_BASE)
    //   answers it with the product's price there (PRECO_BASE; SEQUENCIAL_PRODUTO_BASE empty when the
    //   base table does not price the product) and its number; a table of its own answers 0.
    // - PRECO_ACORDO: under a commercial agreement that adds its discount to the table price, the table
    //   price less that discount (rounded to the cent).
    // The demo host has no promotions or FIFO campaign prices: those columns are NULL.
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
    db.RegisterTableFunction("TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", cols, PplTabelaPreco);

    db.RegisterFunction("TORVA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA", ValorUnitarioTabela,
                        DataKind::Number, [] {
                            std::vector<ora::RoutineParam> p;
                            for (const char* nome : {"P_TABELA_PRECO", "P_PRODUTO", "P_LINHA",
                                                     "P_CONDICAO_PAGAMENTO", "P_CLIENTE", "P_REGIAO_VENDA"})
                                p.push_back({nome, ora::BindDir::In, DataKind::Number, std::nullopt});
                            return p;
                        }());
    db.RegisterFunction("TORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO", PrecoMinimo, DataKind::Number, [] {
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
