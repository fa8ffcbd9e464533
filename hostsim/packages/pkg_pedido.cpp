// TORVA_VEN.PKG_PEDIDO: the order operations the order list runs on the server: cancelling an
// order, moving it to another company of the group, and its place in a load list's loading order.
#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

using ora::BindDir;
using ora::DataKind;

namespace {

constexpr Int64 kMotivoPedidoMovido = 1;

Int64 OrderKey(const Variant& v) {
    auto n = NumArg(v);
    if (!n) ora::RaiseOra(20001, "Pedido não informado.");
    return static_cast<Int64>(*n);
}

// SITUACAO and CODIGO_EMPRESA of an order; ORA-20001 when there is none.
ora::Row OrderRow(ora::Session& s, Int64 pedido) {
    std::vector<ora::Bind> b{{"PEDIDO", pedido}};
    ora::Result r = s.Execute(
        "SELECT SITUACAO, CODIGO_EMPRESA, NUMERO_PEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = "
        ":PEDIDO",
        b);
    if (r.Rows.empty()) ora::RaiseOra(20001, "Pedido " + std::to_string(pedido) + " não encontrado.");
    return r.Rows[0];
}

// Moves an order one place earlier (step -1) or later (+1) in its load list's loading order.
void MoveInLoadingOrder(ora::Session& s, std::span<Variant> a, int step) {
    const Int64 romaneio = OrderKey(Arg(a, 0)), pedido = OrderKey(Arg(a, 1));
    std::vector<ora::Bind> b{{"ROMANEIO", romaneio}, {"PEDIDO", pedido}};
    // the list's orders locked before their positions are read: a move made by another session at
    // the same moment waits, and no two orders of the list end at one position
    ora::Result me = s.Execute(
        "SELECT NVL(ORDEM_CARREGAMENTO, 0) FROM TORVA_VEN.PEDIDO "
        " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND SEQUENCIAL_PEDIDO = :PEDIDO FOR UPDATE",
        b);
    if (me.Rows.empty())
        ora::RaiseOra(20001, "Pedido " + std::to_string(pedido) + " não pertence ao romaneio " +
                                 std::to_string(romaneio) + ".");
    const Int64 ordem = me.Rows[0][0].AsInt64();
    std::vector<ora::Bind> nb{{"ROMANEIO", romaneio}, {"ORDEM", ordem}};
    ora::Result other =
        s.Execute(step < 0 ? "SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM TORVA_VEN.PEDIDO "
                             " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND ORDEM_CARREGAMENTO > 0 AND "
                             "ORDEM_CARREGAMENTO < :ORDEM "
                             " ORDER BY ORDEM_CARREGAMENTO DESC"
                           : "SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM TORVA_VEN.PEDIDO "
                             " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND ORDEM_CARREGAMENTO > :ORDEM "
                             " ORDER BY ORDEM_CARREGAMENTO",
                  nb);
    if (ordem <= 0 || other.Rows.empty()) return;  // already first (last), or not in the loading order
    std::vector<ora::Bind> u1{{"ORDEM", other.Rows[0][1]}, {"PEDIDO", pedido}};
    s.Execute("UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
              u1);
    std::vector<ora::Bind> u2{{"ORDEM", ordem}, {"PEDIDO", other.Rows[0][0]}};
    s.Execute("UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
              u2);
}

// PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO(boletim, produto): what of the product a
// return report sent back is still to be re-invoiced: the report's quantity less the quantity of
// the product on the report's re-invoicing orders that are not cancelled.
Variant QuantidadeRefaturamento(ora::Session& s, std::span<const Variant> a) {
    std::vector<ora::Bind> b{{"BOLETIM", Arg(a, 0), BindDir::In, DataKind::Number},
                             {"PRODUTO", Arg(a, 1), BindDir::In, DataKind::Number}};
    return s
        .Execute(
            "SELECT NVL((SELECT SUM(BI.QUANTIDADE) FROM TORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI "
            "WHERE BI.ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM AND BI.SEQUENCIAL_PRODUTO = :PRODUTO), 0) "
            "- NVL((SELECT SUM(IP.QUANTIDADE) FROM TORVA_VEN.ITEM_PEDIDO IP, TORVA_VEN.PEDIDO P "
            "WHERE IP.SEQUENCIAL_PRODUTO = :PRODUTO AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
            "AND NVL(P.SITUACAO, 'P') <> 'C' AND EXISTS (SELECT 1 FROM "
            "TORVA_VEN.BOLETIM_PEDIDO_REFATURADO R WHERE R.ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM "
            "AND R.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO)), 0) FROM DUAL",
            b)
        .Rows[0][0];
}

// CANCELAR(pedido, data, motivo): cancels an order that is not invoiced, with the reason and time.
void Cancelar(ora::Session& s, std::span<Variant> a) {
    const Int64 pedido = OrderKey(Arg(a, 0));
    const ora::Row row = OrderRow(s, pedido);
    const String situacao = row[0].AsString();
    if (situacao == "F") ora::RaiseOra(20001, "Pedido faturado não pode ser cancelado.");
    if (situacao == "C") ora::RaiseOra(20001, "Pedido já está cancelado.");
    if (!NumArg(Arg(a, 2))) ora::RaiseOra(20001, "Motivo de cancelamento não informado.");
    std::vector<ora::Bind> b{{"DATA", Arg(a, 1), BindDir::In, DataKind::Date},
                             {"MOTIVO", Arg(a, 2), BindDir::In, DataKind::Number},
                             {"USUARIO", s.UserName()},
                             {"PEDIDO", pedido}};
    s.Execute(
        "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = NVL(:DATA, SYSDATE), "
        "SEQUENCIAL_MOTIVO_CANCELAMENTO = :MOTIVO, USUARIO_CANCELAMENTO = :USUARIO WHERE "
        "SEQUENCIAL_PEDIDO = :PEDIDO",
        b);
}

// MOVER_PEDIDO_EMPRESA(pedido, empresa_destino): recreates the order with its items in another
// company (the copy remembers the source company and state) and cancels the source with the
// system's reason 1.
void MoverPedidoEmpresa(ora::Session& s, std::span<Variant> a) {
    const Int64 pedido = OrderKey(Arg(a, 0));
    auto destino = NumArg(Arg(a, 1));
    if (!destino) ora::RaiseOra(20001, "Empresa de destino não informada.");
    const Int64 empresa = static_cast<Int64>(*destino);
    const ora::Row row = OrderRow(s, pedido);
    const String situacao = row[0].AsString();
    if (situacao == "C" || situacao == "F")
        ora::RaiseOra(20001, "Pedido cancelado ou faturado não pode ser movido.");
    if (row[1].AsInt64() == empresa)
        ora::RaiseOra(20001, "O pedido já pertence à empresa " + std::to_string(empresa) + ".");
    std::vector<ora::Bind> e{{"EMPRESA", empresa}};
    if (s.Execute("SELECT COUNT(*) FROM TORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA", e)
            .Rows[0][0]
            .AsInt64() == 0)
        ora::RaiseOra(20001, "Empresa " + std::to_string(empresa) + " não cadastrada.");

    const Int64 novo = s.Execute("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL").Rows.at(0).at(0).AsInt64();
    // Copy every column of the order, with the new key and company.
    const ora::Result cols = s.Execute("SELECT * FROM TORVA_VEN.PEDIDO WHERE 1 = 0");
    String names, values;
    for (const ora::ColumnInfo& c : cols.Columns) {
        names += (names.empty() ? "" : ", ") + c.Name;
        String v = c.Name;
        if (c.Name == "SEQUENCIAL_PEDIDO")
            v = ":NOVO";
        else if (c.Name == "CODIGO_EMPRESA")
            v = ":EMPRESA";
        else if (c.Name == "CODIGO_EMPRESA_MOVIDO")
            v = "CODIGO_EMPRESA";
        else if (c.Name == "SITUACAO_MOVIDO")
            v = "SITUACAO";
        else if (c.Name == "SEQUENCIAL_ROMANEIO" || c.Name == "USUARIO_INCLUSAO_ROMANEIO" ||
                 c.Name == "DATA_INCLUSAO_ROMANEIO" || c.Name == "ID_LINK" || c.Name == "URL_LINK" ||
                 c.Name == "ORDER_NUMBER_LINK" || c.Name == "CARTAO_SITUACAO")
            v = "NULL";
        else if (c.Name == "ORDEM_CARREGAMENTO")
            v = "0";
        values += (values.empty() ? "" : ", ") + v;
    }
    std::vector<ora::Bind> b{{"NOVO", novo}, {"EMPRESA", empresa}, {"PEDIDO", pedido}};
    s.Execute("INSERT INTO TORVA_VEN.PEDIDO (" + names + ") SELECT " + values +
                  " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
              b);
    const ora::Result icols = s.Execute("SELECT * FROM TORVA_VEN.ITEM_PEDIDO WHERE 1 = 0");
    names.clear();
    values.clear();
    for (const ora::ColumnInfo& c : icols.Columns) {
        names += (names.empty() ? "" : ", ") + c.Name;
        String v = c.Name;
        if (c.Name == "SEQUENCIAL_ITEM_PEDIDO")
            v = "TORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL";
        else if (c.Name == "SEQUENCIAL_PEDIDO")
            v = ":NOVO";
        values += (values.empty() ? "" : ", ") + v;
    }
    std::vector<ora::Bind> bi{{"NOVO", novo}, {"PEDIDO", pedido}};
    s.Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO (" + names + ") SELECT " + values +
                  " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO ORDER BY "
                  "SEQUENCIAL_ITEM_PEDIDO",
              bi);
    std::vector<ora::Bind> c{
        {"MOTIVO", kMotivoPedidoMovido}, {"USUARIO", s.UserName()}, {"EMPRESA", empresa}, {"PEDIDO", pedido}};
    s.Execute(
        "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE, "
        "SEQUENCIAL_MOTIVO_CANCELAMENTO = :MOTIVO, USUARIO_CANCELAMENTO = :USUARIO, "
        "CODIGO_EMPRESA_DESTINO = :EMPRESA, DATA_DESTINO = SYSDATE, USUARIO_DESTINO = :USUARIO "
        "WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
        c);
}

// COMISSAO(pedido, produto, tabela): the commission proposed for an item: the order's agent's
// commission (NULL for an unknown order).
Variant Comissao(ora::Session& s, std::span<const Variant> a) {
    auto pedido = NumArg(Arg(a, 0));
    if (!pedido) return Null;
    std::vector<ora::Bind> b{{"PEDIDO", *pedido}};
    ora::Result r = s.Execute(
        "SELECT R.COMISSAO FROM TORVA_VEN.PEDIDO P, TORVA_FIN.REPRESENTANTE R "
        " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
        b);
    return r.Rows.empty() ? Variant(Null) : r.Rows[0][0];
}

// VENCIMENTO_TITULOS(data_entrega, condicao, empresa): the due dates of the condition's
// instalments counted from the delivery date, as "dd/mm/yyyy - dd/mm/yyyy ..." (NULL without
// a date or instalments).
Variant VencimentoTitulos(ora::Session& s, std::span<const Variant> a) {
    const Variant data = Arg(a, 0);
    auto condicao = NumArg(Arg(a, 1));
    if (data.IsNull() || data.IsEmpty() || !condicao) return Null;
    std::vector<ora::Bind> b{{"DATA", data, BindDir::In, DataKind::Date}, {"CONDICAO", *condicao}};
    ora::Result r = s.Execute(
        "SELECT TO_CHAR(TRUNC(:DATA) + DIAS, 'DD/MM/YYYY') FROM TORVA_VEN.PARCELA_CONDICAO "
        " WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO ORDER BY PARCELA",
        b);
    if (r.Rows.empty()) return Null;
    String text;
    for (const ora::Row& row : r.Rows) text += (text.empty() ? "" : " - ") + row[0].AsString();
    return text;
}

// VALIDAR_PEDIDO(pedido): NULL for an order that may be closed, else the reason: no item that is
// not cancelled, or a customer that is not active.
Variant ValidarPedido(ora::Session& s, std::span<const Variant> a) {
    auto pedido = NumArg(Arg(a, 0));
    if (!pedido) return Variant("Pedido não informado.");
    std::vector<ora::Bind> b{{"PEDIDO", *pedido}};
    ora::Result itens = s.Execute(
        "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO "
        "AND NVL(ROTULO, ' ') <> 'CANCELADO'",
        b);
    if (itens.Rows[0][0].AsInt64() == 0) return Variant("Pedido sem itens ativos.");
    ora::Result cliente = s.Execute(
        "SELECT NVL(E.ATIVA, 0) FROM TORVA_VEN.PEDIDO P, TORVA_FIN.CLIENTE C, TORVA_VEN.ENTIDADE E "
        " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
        "   AND E.ID_ENTIDADE = C.ID_ENTIDADE",
        b);
    if (cliente.Rows.empty() || cliente.Rows[0][0].AsInt64() != 1)
        return Variant("Cliente do pedido está inativo.");
    return Null;
}

// GERA_PEDIDO_DISTRIBUICAO_REDE(pedido): for an approved chain-store distribution order, one
// child order per store column that holds quantities (the parent's header for that store, its
// items with the store's quantities), recorded in DISTRIBUICAO_PEDIDO; the parent is cancelled.
// Any other order: nothing.
void GeraPedidoDistribuicaoRede(ora::Session& s, std::span<Variant> a) {
    const Int64 pedido = OrderKey(Arg(a, 0));
    std::vector<ora::Bind> b{{"PEDIDO", pedido}};
    ora::Result p = s.Execute(
        "SELECT SITUACAO, NVL(DISTRIBUICAO_REDE, 0) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = "
        ":PEDIDO",
        b);
    if (p.Rows.empty() || p.Rows[0][0].AsString() != "A" || p.Rows[0][1].AsInt64() != 1) return;
    bool gerou = false;
    for (int n = 1; n <= 50; ++n) {
        const std::string col = std::to_string(n);
        ora::Result loja =
            s.Execute("SELECT MAX(D.CODIGO_CLIENTE_" + col + "), NVL(SUM(D.QUANTIDADE_" + col +
                          "), 0) "
                          "  FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, TORVA_VEN.ITEM_PEDIDO I "
                          " WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO AND "
                          "I.SEQUENCIAL_PEDIDO = :PEDIDO",
                      b);
        if (loja.Rows.empty() || loja.Rows[0][0].IsNull() || loja.Rows[0][1].AsFloat() <= 0) continue;
        const Variant cliente = loja.Rows[0][0];
        const Int64 filho =
            s.Execute("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL", {}).Rows[0][0].AsInt64();
        std::vector<ora::Bind> fb{{"FILHO", filho}, {"PEDIDO", pedido}, {"CLIENTE", cliente}};
        s.Execute(
            "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
            "DATA_EMISSAO, "
            "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, "
            "SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA, "
            "ID_ESPECIE_COBRANCA, SITUACAO, FECHADO, SEQUENCIAL_PEDIDO_ORIGEM, DISTRIBUICAO_REDE) "
            "SELECT :FILHO, :FILHO, CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, "
            ":CLIENTE, "
            "SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_REPRESENTANTE, "
            "SEQUENCIAL_REGIAO_VENDA, ID_ESPECIE_COBRANCA, 'E', 1, :PEDIDO, 0 "
            "  FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
            fb);
        s.Execute(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PRODUTO, "
            "QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, "
            "VALOR_UNITARIO_TABELA, "
            "MODO_EMBARQUE) "
            "SELECT TORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :FILHO, I.SEQUENCIAL_PRODUTO, D.QUANTIDADE_" +
                col + ", D.QUANTIDADE_" + col +
                ", I.TIPO_UNIDADE_MEDIDA, I.VALOR_UNITARIO, I.VALOR_UNITARIO_TABELA, "
                "I.MODO_EMBARQUE FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D "
                " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND D.SEQUENCIAL_ITEM_PEDIDO = "
                "I.SEQUENCIAL_ITEM_PEDIDO "
                "   AND NVL(D.QUANTIDADE_" +
                col + ", 0) > 0",
            {{"FILHO", filho}, {"PEDIDO", pedido}});
        s.Execute(
            "INSERT INTO TORVA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, "
            "SEQUENCIAL_PEDIDO_ORIGEM, "
            "SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (TORVA_VEN.SQ_DISTRIBUICAO_PEDIDO.NEXTVAL, "
            ":PEDIDO, "
            ":FILHO, :CLIENTE)",
            fb);
        gerou = true;
    }
    if (gerou)
        s.Execute(
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE "
            " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
            b);
}

// DESFAZ_PEDIDO_DISTRIB_REDE(pedido): removes the child orders a distribution generated (their
// items and their DISTRIBUICAO_PEDIDO rows).
void DesfazPedidoDistribRede(ora::Session& s, std::span<Variant> a) {
    std::vector<ora::Bind> b{{"PEDIDO", OrderKey(Arg(a, 0))}};
    s.Execute(
        "DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO IN "
        "(SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :PEDIDO)",
        b);
    s.Execute("DELETE FROM TORVA_VEN.DISTRIBUICAO_PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :PEDIDO", b);
    s.Execute("DELETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :PEDIDO", b);
}

}  // namespace

void RegisterPkgPedido(ora::Database& db) {
    db.RegisterFunction("TORVA_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO",
                        QuantidadeRefaturamento, DataKind::Number,
                        {{"P_ID_BOLETIM_OCORRENCIA_DEV", BindDir::In, DataKind::Number, std::nullopt},
                         {"P_SEQUENCIAL_PRODUTO", BindDir::In, DataKind::Number, std::nullopt}});

    db.RegisterProcedure("TORVA_VEN.PKG_PEDIDO.CANCELAR",
                         {{"P_SEQUENCIAL_PEDIDO", BindDir::In, DataKind::Number, std::nullopt},
                          {"P_DATA", BindDir::In, DataKind::Date, std::nullopt},
                          {"P_SEQUENCIAL_MOTIVO", BindDir::In, DataKind::Number, std::nullopt}},
                         Cancelar);

    db.RegisterProcedure("TORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA",
                         {{"P_SEQUENCIAL_PEDIDO_ORIGEM", BindDir::In, DataKind::Number, std::nullopt},
                          {"P_CODIGO_EMPRESA_DESTINO", BindDir::In, DataKind::Number, std::nullopt}},
                         MoverPedidoEmpresa);

    db.RegisterFunction("TORVA_VEN.PKG_PEDIDO.COMISSAO", Comissao, DataKind::Number,
                        {{"P_SEQUENCIAL_PEDIDO", BindDir::In, DataKind::Number, std::nullopt},
                         {"P_SEQUENCIAL_PRODUTO", BindDir::In, DataKind::Number, std::nullopt},
                         {"P_SEQUENCIAL_TABELA_PRECO", BindDir::In, DataKind::Number, std::nullopt}});

    db.RegisterFunction("TORVA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS", VencimentoTitulos, DataKind::Text,
                        {{"P_DATA_ENTREGA", BindDir::In, DataKind::Date, std::nullopt},
                         {"P_SEQUENCIAL_CONDICAO_PAGAMENTO", BindDir::In, DataKind::Number, std::nullopt},
                         {"P_CODIGO_EMPRESA", BindDir::In, DataKind::Number, Variant(Null)}});

    // ADIANTA_ORDEM_CARREGAMENTO / RETARDA_ORDEM_CARREGAMENTO(romaneio, pedido): the order changes
    // places with the one loaded just before (after) it; the first (last) order stays.
    const std::vector<ora::RoutineParam> lista{
        {"P_SEQUENCIAL_ROMANEIO", BindDir::In, DataKind::Number, std::nullopt},
        {"P_SEQUENCIAL_PEDIDO", BindDir::In, DataKind::Number, std::nullopt}};
    db.RegisterProcedure("TORVA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO", lista,
                         [](ora::Session& s, std::span<Variant> a) { MoveInLoadingOrder(s, a, -1); });
    db.RegisterProcedure("TORVA_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO", lista,
                         [](ora::Session& s, std::span<Variant> a) { MoveInLoadingOrder(s, a, +1); });

    db.RegisterFunction("TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", ValidarPedido, DataKind::Text,
                        {{"P_SEQUENCIAL_PEDIDO", BindDir::In, DataKind::Number, std::nullopt}});

    db.RegisterProcedure("TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE",
                         {{"P_SEQUENCIAL_PEDIDO", BindDir::In, DataKind::Number, std::nullopt}},
                         GeraPedidoDistribuicaoRede);

    db.RegisterProcedure("TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE",
                         {{"P_SEQUENCIAL_PEDIDO", BindDir::In, DataKind::Number, std::nullopt}},
                         DesfazPedidoDistribRede);
}

}  // namespace hostsim
