// The stock of the cold store as the order forms read it: TORVA_MAT.PKG_SALDO_ESTOQUE (the balance of
// a material, physical and commercial), TORVA_VEN.PKG_DISPONIBILIDADE_PRODUTO (the sales quota of a
// product) and TORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO (the average weight of the stock).
//
// The stand-in keeps no stock ledger: the stock is the boxes of TORVA_PCP.LOTE_ENTRADA that are
// neither shipped nor cancelled, produced (printed, labelled or made) by the date, and not reserved
// for an order item (the box itself or its pallet). A box counts one unit, or its QUANTIDADE when
// the product moves by quantity (FORMA_MOVIMENTACAO L); it weighs its QUANTIDADE, or that many times
// the product's net weight when it moves by quantity. A warehouse given (not 0) keeps the boxes
// whose storage address, the pallet's or else the box's, is in it.
#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::DataKind;

namespace {

// The available boxes of the products of :EMPRESA (any when null) that :FILTRO selects, with their
// units (UNIDADES) and weight (PESO).
String Caixas(const String& filtro) {
    return "SELECT CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN L.QUANTIDADE ELSE 1 END UNIDADES, "
           "       CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN L.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) "
           "            ELSE L.QUANTIDADE END PESO "
           "  FROM TORVA_PCP.LOTE_ENTRADA L "
           "  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
           "  LEFT JOIN TORVA_PCP.PALLET PA ON PA.ID_PALLET = L.ID_PALLET "
           "  LEFT JOIN TORVA_MAT.ENDERECO_ALMOXARIFADO E "
           "         ON E.ID_ENDERECO_ALMOXARIFADO = NVL(PA.ID_ENDERECO_ALMOXARIFADO, "
           "L.ID_ENDERECO_ALMOXARIFADO) "
           " WHERE " +
           filtro +
           "   AND (:EMPRESA IS NULL OR L.CODIGO_EMPRESA = :EMPRESA) "
           "   AND NVL(L.EXPEDIDO, 0) = 0 AND NVL(L.CANCELADO, 0) = 0 "
           "   AND TRUNC(NVL(L.DATA_IMPRESSA, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO))) <= TRUNC(NVL(:DATA, "
           "SYSDATE)) "
           "   AND (NVL(:ALMOXARIFADO, 0) = 0 OR E.CODIGO_ALMOXARIFADO = :ALMOXARIFADO) "
           "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_RESERVA_CAIXA RC "
           "                    WHERE RC.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA AND RC.DATA_CANCELAMENTO IS "
           "NULL) "
           "   AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_RESERVA_PALLET RP "
           "                    WHERE RP.ID_PALLET = L.ID_PALLET AND RP.DATA_CANCELAMENTO IS NULL)";
}

struct Saldo {
    double Unidades = 0;
    double Peso = 0;
};

Saldo SaldoMaterial(ora::Session& s, const Variant& empresa, const Variant& almoxarifado,
                    const Variant& material, const Variant& data) {
    std::vector<ora::Bind> b{{"EMPRESA", empresa, ora::BindDir::In, DataKind::Number},
                             {"ALMOXARIFADO", almoxarifado, ora::BindDir::In, DataKind::Number},
                             {"MATERIAL", material, ora::BindDir::In, DataKind::Number},
                             {"DATA", data, ora::BindDir::In, DataKind::Date}};
    ora::Result r = s.Execute("SELECT NVL(SUM(UNIDADES), 0), NVL(SUM(PESO), 0) FROM (" +
                                  Caixas("PR.CODIGO_MATERIAL = :MATERIAL") + ")",
                              b);
    Saldo saldo;
    if (!r.Rows.empty()) {
        saldo.Unidades = r.Rows[0][0].AsFloat();
        saldo.Peso = r.Rows[0][1].AsFloat();
    }
    return saldo;
}

// Units and weight of the material still to ship on open orders (not cancelled, not invoiced) of the
// company that leave by the date.
Saldo Comprometido(ora::Session& s, const Variant& material, const Variant& embarque) {
    std::vector<ora::Bind> b{{"MATERIAL", material, ora::BindDir::In, DataKind::Number},
                             {"EMBARQUE", embarque, ora::BindDir::In, DataKind::Date}};
    ora::Result r = s.Execute(
        "SELECT NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE "
        "                    WHEN NVL(PR.PESO_LIQUIDO, 0) > 0 THEN I.QUANTIDADE / PR.PESO_LIQUIDO ELSE 0 "
        "END), 0), "
        "       NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) "
        "                    ELSE I.QUANTIDADE END), 0) "
        "  FROM TORVA_VEN.ITEM_PEDIDO I "
        "  JOIN TORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
        "  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
        " WHERE PR.CODIGO_MATERIAL = :MATERIAL AND P.SITUACAO NOT IN ('C', 'F') AND NVL(I.EXPEDIDO, 0) = 0 "
        "   AND TRUNC(NVL(P.DATA_EMBARQUE, NVL(P.DATA_ENTREGA, SYSDATE))) <= TRUNC(NVL(:EMBARQUE, SYSDATE))",
        b);
    Saldo saldo;
    if (!r.Rows.empty()) {
        saldo.Unidades = r.Rows[0][0].AsFloat();
        saldo.Peso = r.Rows[0][1].AsFloat();
    }
    return saldo;
}

std::vector<ora::ColumnInfo> Colunas(std::initializer_list<const char*> nomes) {
    std::vector<ora::ColumnInfo> cols;
    for (const char* nome : nomes) {
        ora::ColumnInfo c;
        c.Name = nome;
        c.Kind = DataKind::Number;
        c.Scale = -1;
        cols.push_back(c);
    }
    return cols;
}

// TORVA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA(empresa, produto, regiao, setor, data,
// campanha_fifo): the units of the product the company may still sell on the date: the region's
// share of the day's allotment (TORVA_VEN.DISPONIBILIDADE_*, what was allotted and moved to it less
// what was sold) when the product has one; otherwise the product's available boxes less the units
// open orders of the company still take. Sectors and campaigns have no quotas of their own here.
Variant EstoqueDisponivelCota(ora::Session& s, std::span<const Variant> a) {
    if (Arg(a, 0).IsNull() || Arg(a, 1).IsNull()) return Null;
    ora::Result cota = s.Execute(
        "SELECT SUM(R.QUANTIDADE_INICIAL + NVL(R.QUANTIDADE_REALOCADA, 0) - NVL(R.VENDIDO, 0)) "
        "FROM TORVA_VEN.DISPONIBILIDADE_VENDA V JOIN TORVA_VEN.DISPONIBILIDADE_PRODUTO P "
        "ON P.ID_DISPONIBILIDADE_VENDA = V.ID_DISPONIBILIDADE_VENDA JOIN "
        "TORVA_VEN.DISPONIBILIDADE_REGIAO R "
        "ON R.ID_DISPONIBILIDADE_PRODUTO = P.ID_DISPONIBILIDADE_PRODUTO WHERE V.CODIGO_EMPRESA = "
        ":EMPRESA "
        "AND V.DATA = TRUNC(NVL(:DATA, SYSDATE)) AND P.SEQUENCIAL_PRODUTO = :PRODUTO "
        "AND R.SEQUENCIAL_REGIAO_VENDA = :REGIAO",
        {{"EMPRESA", Arg(a, 0), ora::BindDir::In, DataKind::Number},
         {"DATA", Arg(a, 4), ora::BindDir::In, DataKind::Date},
         {"PRODUTO", Arg(a, 1), ora::BindDir::In, DataKind::Number},
         {"REGIAO", Arg(a, 2), ora::BindDir::In, DataKind::Number}});
    if (!cota.Rows.empty() && !cota.Rows[0][0].IsNull()) return cota.Rows[0][0];
    std::vector<ora::Bind> b{{"EMPRESA", Arg(a, 0), ora::BindDir::In, DataKind::Number},
                             {"ALMOXARIFADO", Null, ora::BindDir::In, DataKind::Number},
                             {"PRODUTO", Arg(a, 1), ora::BindDir::In, DataKind::Number},
                             {"DATA", Arg(a, 4), ora::BindDir::In, DataKind::Date}};
    ora::Result r =
        s.Execute("SELECT NVL((SELECT SUM(UNIDADES) FROM (" + Caixas("L.SEQUENCIAL_PRODUTO = :PRODUTO") +
                      ")), 0) - NVL((SELECT SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE "
                      "WHEN NVL(PR.PESO_LIQUIDO, 0) > 0 THEN I.QUANTIDADE / PR.PESO_LIQUIDO ELSE 0 END) "
                      "FROM TORVA_VEN.ITEM_PEDIDO I JOIN TORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = "
                      "I.SEQUENCIAL_PEDIDO JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = "
                      "I.SEQUENCIAL_PRODUTO "
                      "WHERE I.SEQUENCIAL_PRODUTO = :PRODUTO AND P.CODIGO_EMPRESA = :EMPRESA "
                      "AND P.SITUACAO NOT IN ('C', 'F') AND NVL(I.EXPEDIDO, 0) = 0), 0) FROM DUAL",
                  b);
    return r.Rows.empty() ? Variant(0.0) : r.Rows[0][0];
}

// TORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(produto, empresa, data, almoxarifado): the average weight of
// one unit of the product's available boxes; NULL without any.
Variant PesoMedio(ora::Session& s, std::span<const Variant> a) {
    if (Arg(a, 0).IsNull()) return Null;
    std::vector<ora::Bind> b{{"PRODUTO", Arg(a, 0), ora::BindDir::In, DataKind::Number},
                             {"EMPRESA", Arg(a, 1), ora::BindDir::In, DataKind::Number},
                             {"DATA", Arg(a, 2), ora::BindDir::In, DataKind::Date},
                             {"ALMOXARIFADO", Arg(a, 3), ora::BindDir::In, DataKind::Number}};
    ora::Result r = s.Execute("SELECT CASE WHEN SUM(UNIDADES) > 0 THEN SUM(PESO) / SUM(UNIDADES) END FROM (" +
                                  Caixas("L.SEQUENCIAL_PRODUTO = :PRODUTO") + ")",
                              b);
    return r.Rows.empty() ? Variant(Null) : r.Rows[0][0];
}

}  // namespace

void RegisterPkgSaldoEstoque(ora::Database& db) {
    // PPL_SALDO_DISPONIVEL(empresa, almoxarifado, material, data), pipelined: one row with the
    // material's boxes available in the company's stock on the date and their weight.
    db.RegisterTableFunction(
        "TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL",
        Colunas({"CODIGO_MATERIAL", "QTDE_DISPONIVEL_PRODUCAO", "PESO_DISPONIVEL_PRODUCAO"}),
        [](ora::Session& s, std::span<const Variant> a) {
            std::vector<ora::Row> rows;
            if (Arg(a, 2).IsNull()) return rows;
            const Saldo saldo = SaldoMaterial(s, Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3));
            rows.push_back({Arg(a, 2), Variant(saldo.Unidades), Variant(saldo.Peso)});
            return rows;
        });

    // PPL_SALDO_COMERCIAL_DISPONIVEL(almoxarifado, material, data, data_embarque), pipelined: the
    // physical balance (any company) less what open orders leaving by the shipment date still take.
    db.RegisterTableFunction("TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL",
                             Colunas({"CODIGO_MATERIAL", "QUANTIDADE_DISPONIVEL", "PESO_DISPONIVEL"}),
                             [](ora::Session& s, std::span<const Variant> a) {
                                 std::vector<ora::Row> rows;
                                 if (Arg(a, 1).IsNull()) return rows;
                                 const Saldo fisico = SaldoMaterial(s, Null, Arg(a, 0), Arg(a, 1), Arg(a, 2));
                                 const Saldo pedido = Comprometido(s, Arg(a, 1), Arg(a, 3));
                                 rows.push_back({Arg(a, 1), Variant(fisico.Unidades - pedido.Unidades),
                                                 Variant(fisico.Peso - pedido.Peso)});
                                 return rows;
                             });

    db.RegisterFunction(
        "TORVA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA", EstoqueDisponivelCota,
        DataKind::Number, [] {
            std::vector<ora::RoutineParam> p;
            for (const char* nome : {"P_CODIGO_EMPRESA", "P_SEQUENCIAL_PRODUTO", "P_SEQUENCIAL_REGIAO_VENDA",
                                     "P_SEQUENCIAL_SETOR_VENDA"})
                p.push_back({nome, ora::BindDir::In, DataKind::Number, std::nullopt});
            p.push_back({"P_DATA", ora::BindDir::In, DataKind::Date, std::nullopt});
            p.push_back({"P_ID_CAMPANHA_FIFO", ora::BindDir::In, DataKind::Number, std::nullopt});
            return p;
        }());

    db.RegisterFunction("TORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO", PesoMedio, DataKind::Number, [] {
        std::vector<ora::RoutineParam> p;
        p.push_back({"P_SEQUENCIAL_PRODUTO", ora::BindDir::In, DataKind::Number, std::nullopt});
        p.push_back({"P_CODIGO_EMPRESA", ora::BindDir::In, DataKind::Number, std::nullopt});
        p.push_back({"P_DATA", ora::BindDir::In, DataKind::Date, std::nullopt});
        p.push_back({"P_CODIGO_ALMOXARIFADO", ora::BindDir::In, DataKind::Number, std::nullopt});
        return p;
    }());
}

}  // namespace hostsim
