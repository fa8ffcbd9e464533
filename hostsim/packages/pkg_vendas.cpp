// Sales routines the order list and the order forms call inside their SQL: item totals, quantity
// factors, customer names, items awaiting a price release, collection types allowed for a condition.
#include <cmath>

#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"
#include "rtl/Math.h"

namespace hostsim {

using ora::BindDir;
using ora::DataKind;

namespace {

double Num(const Variant& v, double def = 0) {
    auto n = NumArg(v);
    return n ? *n : def;
}

String Text(const Variant& v) {
    return v.IsNull() || v.IsEmpty() ? String() : v.AsString();
}

std::vector<ora::RoutineParam> Params(std::initializer_list<std::pair<const char*, DataKind>> list) {
    std::vector<ora::RoutineParam> out;
    for (const auto& [name, kind] : list) out.push_back({name, BindDir::In, kind, std::nullopt});
    return out;
}

}  // namespace

double ItemTotal(const ItemValores& i, bool unrounded, int decimals) {
    double total;
    if (i.TipoUnidade == "P") {
        // A kilo item: the weighed kilos once shipped, else the kilos ordered.
        total = (i.Expedido && i.QuantidadePeso > 0 ? i.QuantidadePeso : i.Quantidade) * i.ValorUnitario;
    } else if (i.PrecoPorQuilo) {
        // Units of a product priced by the kilo: the weighed kilos once shipped, else the units times
        // the price per kilo times the kilos of a unit (the stock's average weight, else the net weight).
        const double pesoUnidade = i.PesoMedioEstoque > 0 ? i.PesoMedioEstoque : i.PesoLiquido;
        total = i.Expedido && i.QuantidadePeso > 0 ? i.QuantidadePeso * i.ValorUnitario
                                                   : i.Quantidade * i.ValorUnitario * pesoUnidade;
    } else {
        // Units of a product priced by the unit: the units shipped, else the units ordered.
        total =
            (i.Expedido && i.QuantidadeExpedido > 0 ? i.QuantidadeExpedido : i.Quantidade) * i.ValorUnitario;
    }
    if (unrounded) return total;
    return static_cast<double>(RoundHalfEven(total, decimals));
}

namespace {

// TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(tabela, produto, quantidade): the quantity in the price
// table's negotiated unit: times the product's FATOR in the table (1 without a price row).
Variant CalculaFator(ora::Session& s, std::span<const Variant> a) {
    if (Arg(a, 2).IsNull()) return Null;
    std::vector<ora::Bind> b{{"TABELA", Num(Arg(a, 0))}, {"PRODUTO", Num(Arg(a, 1))}};
    ora::Result r = s.Execute(
        "SELECT FATOR FROM TORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :TABELA "
        "AND SEQUENCIAL_PRODUTO = :PRODUTO ORDER BY DATA_VENCIMENTO DESC",
        b);
    const double fator = r.Rows.empty() || r.Rows[0][0].IsNull() ? 1.0 : r.Rows[0][0].AsFloat();
    return Num(Arg(a, 2)) * fator;
}

// TORVA_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA(cliente, local): the delivery place's description,
// NULL for none.
Variant RetornaLocalEntrega(ora::Session& s, std::span<const Variant> a) {
    auto local = NumArg(Arg(a, 1));
    if (!local) return Null;
    std::vector<ora::Bind> b{{"LOCAL", *local}};
    ora::Result r =
        s.Execute("SELECT DESCRICAO FROM TORVA_FIN.LOCAL_ENTREGA WHERE SEQUENCIAL_LOCAL_ENTREGA = :LOCAL", b);
    return r.Rows.empty() ? Variant(Null) : r.Rows[0][0];
}

// TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(cliente, empresa): the customer's name.
Variant RetornaNomeCliente(ora::Session& s, std::span<const Variant> a) {
    std::vector<ora::Bind> b{{"CLIENTE", Num(Arg(a, 0))}};
    ora::Result r =
        s.Execute("SELECT RAZAO_SOCIAL FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE", b);
    return r.Rows.empty() ? Variant(Null) : r.Rows[0][0];
}

// TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(pedido, tabela, empresa, cliente, condicao,
// data_emissao, regiao, agente, especie, secao, quantidade_prevista): the order's items priced
// below the minimum of their price row on the emission date (they wait for a price release).
Variant AguardandoLiberacaoPreco(ora::Session& s, std::span<const Variant> a) {
    std::vector<ora::Bind> b{{"PEDIDO", Num(Arg(a, 0))},
                             {"TABELA", Num(Arg(a, 1))},
                             {"DATA", Arg(a, 5), BindDir::In, DataKind::Date}};
    ora::Result r = s.Execute(
        "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.ITEM_PRECO P "
        " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO "
        "   AND P.SEQUENCIAL_TABELA_PRECO = NVL(I.SEQUENCIAL_TABELA_PRECO, :TABELA) "
        "   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
        "   AND NVL(:DATA, P.DATA_VENCIMENTO) BETWEEN P.DATA_VENCIMENTO AND "
        "NVL(P.DATA_VENCIMENTO_FINAL, NVL(:DATA, P.DATA_VENCIMENTO)) "
        "   AND NVL(I.ROTULO, ' ') <> 'CANCELADO' "
        "   AND I.VALOR_UNITARIO < P.PRECO_MINIMO",
        b);
    return r.Rows.empty() ? Variant(Int64{0}) : r.Rows[0][0];
}

// TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(pedido): the order's weight: per item the weighed kilos once
// shipped, units times their average weight (the item's, else the product's), else the kilos ordered.
Variant CalculaPesoItensPedido(ora::Session& s, std::span<const Variant> a) {
    std::vector<ora::Bind> b{{"PEDIDO", Num(Arg(a, 0))}};
    ora::Result r = s.Execute(
        "SELECT NVL(SUM(CASE WHEN I.EXPEDIDO = 1 AND I.QUANTIDADE_PESO > 0 THEN I.QUANTIDADE_PESO "
        "                    WHEN I.TIPO_UNIDADE_MEDIDA = 'U' "
        "                    THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(P.PESO_LIQUIDO, 0)) "
        "                    ELSE NVL(I.QUANTIDADE, 0) END), 0) "
        "  FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PRODUTO P "
        " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
        b);
    return r.Rows.empty() ? Variant(0.0) : r.Rows[0][0];
}

// TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(especie, condicao): 1 when the
// collection type may be used with the payment condition (a type without rows in
// ESPECIE_COBRANCA_CONDICAO is allowed with every condition), else 0.
Variant EspecieCobrancaPermitida(ora::Session& s, std::span<const Variant> a) {
    std::vector<ora::Bind> b{{"ESPECIE", Num(Arg(a, 0))}, {"CONDICAO", Num(Arg(a, 1))}};
    ora::Result r = s.Execute(
        "SELECT COUNT(*), SUM(DECODE(SEQUENCIAL_CONDICAO_PAGAMENTO, :CONDICAO, 1, 0)) "
        "  FROM TORVA_FIN.ESPECIE_COBRANCA_CONDICAO WHERE ID_ESPECIE_COBRANCA = :ESPECIE",
        b);
    const Int64 rows = r.Rows.empty() ? 0 : r.Rows[0][0].AsInt64();
    const Int64 match = rows == 0 || r.Rows[0][1].IsNull() ? 0 : r.Rows[0][1].AsInt64();
    return Int64{rows == 0 || match > 0 ? 1 : 0};
}

// TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(expedido, tipo_unidade_medida, quantidade_peso,
// valor_unitario, quantidade_expedido, quantidade, peso_medio_estoque, codigo_unidade_peso,
// codigo_unidade_medida, peso_liquido, codigo_pais_empresa, codigo_indice, moeda_estrangeira1,
// casas): the item's total as the item form computes it (ItemTotal), rounded to casas (halves to
// even) except in country 5860 when the price table is in the configured foreign currency.
Variant CalcularValorTotal(ora::Session&, std::span<const Variant> a) {
    if (Arg(a, 3).IsNull() || Arg(a, 5).IsNull()) return Null;
    const Variant indice = Arg(a, 11), moeda = Arg(a, 12);
    const bool unrounded = Num(Arg(a, 10)) == 5860 && !indice.IsNull() && !moeda.IsNull() &&
                           Num(indice) != 0 && Num(indice) == Num(moeda);
    ItemValores item;
    item.Expedido = Num(Arg(a, 0)) == 1;
    item.TipoUnidade = Text(Arg(a, 1));
    item.QuantidadePeso = Num(Arg(a, 2));
    item.ValorUnitario = Num(Arg(a, 3));
    item.QuantidadeExpedido = Num(Arg(a, 4));
    item.Quantidade = Num(Arg(a, 5));
    item.PesoMedioEstoque = Num(Arg(a, 6));
    // The product's unit is its weight unit, else its unit of measure.
    const String unidadePeso = Text(Arg(a, 7));
    item.PrecoPorQuilo = (unidadePeso.empty() ? Text(Arg(a, 8)) : unidadePeso) == "KG";
    item.PesoLiquido = Num(Arg(a, 9));
    return ItemTotal(item, unrounded, static_cast<int>(Num(Arg(a, 13), 2)));
}

}  // namespace

void RegisterPkgVendas(ora::Database& db) {
    db.RegisterFunction("TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL", CalcularValorTotal,
                        DataKind::Number,
                        Params({{"P_EXPEDIDO", DataKind::Number},
                                {"P_TIPO_UNIDADE_MEDIDA", DataKind::Text},
                                {"P_QUANTIDADE_PESO", DataKind::Number},
                                {"P_VALOR_UNITARIO", DataKind::Number},
                                {"P_QUANTIDADE_EXPEDIDO", DataKind::Number},
                                {"P_QUANTIDADE", DataKind::Number},
                                {"P_PESO_MEDIO_ESTOQUE", DataKind::Number},
                                {"P_CODIGO_UNIDADE_PESO", DataKind::Text},
                                {"P_CODIGO_UNIDADE_MEDIDA", DataKind::Text},
                                {"P_PESO_LIQUIDO", DataKind::Number},
                                {"P_CODIGO_PAIS_EMPRESA", DataKind::Number},
                                {"P_CODIGO_INDICE", DataKind::Number},
                                {"P_MOEDA_ESTRANGEIRA1", DataKind::Number},
                                {"P_CASAS", DataKind::Number}}));

    db.RegisterFunction("TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR", CalculaFator, DataKind::Number,
                        Params({{"P_TABELA_PRECO", DataKind::Number},
                                {"P_PRODUTO", DataKind::Number},
                                {"P_QUANTIDADE", DataKind::Number}}));

    db.RegisterFunction(
        "TORVA_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA", RetornaLocalEntrega, DataKind::Text,
        Params({{"P_CODIGO_CLIENTE", DataKind::Number}, {"P_SEQUENCIAL_LOCAL_ENTREGA", DataKind::Number}}));

    db.RegisterFunction(
        "TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE", RetornaNomeCliente, DataKind::Text,
        Params({{"P_CODIGO_CLIENTE", DataKind::Number}, {"P_CODIGO_EMPRESA", DataKind::Number}}));

    db.RegisterFunction("TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO", AguardandoLiberacaoPreco,
                        DataKind::Number,
                        Params({{"P_PEDIDO", DataKind::Number},
                                {"P_TABELA_PRECO", DataKind::Number},
                                {"P_EMPRESA", DataKind::Number},
                                {"P_CLIENTE", DataKind::Number},
                                {"P_CONDICAO", DataKind::Number},
                                {"P_DATA_EMISSAO", DataKind::Date},
                                {"P_REGIAO", DataKind::Number},
                                {"P_AGENTE", DataKind::Number},
                                {"P_ESPECIE", DataKind::Number},
                                {"P_SECAO", DataKind::Number},
                                {"P_QUANTIDADE_PREVISTA", DataKind::Number}}));

    db.RegisterFunction("TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO", CalculaPesoItensPedido, DataKind::Number,
                        Params({{"P_SEQUENCIAL_PEDIDO", DataKind::Number}}));

    db.RegisterFunction("TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA", EspecieCobrancaPermitida,
                        DataKind::Number,
                        Params({{"P_ID_ESPECIE_COBRANCA", DataKind::Number},
                                {"P_SEQ_CONDICAO_PAGAMENTO", DataKind::Number}}));
}

}  // namespace hostsim
