// The statements the chain-store distribution (order_detail/detalhe/DistribuicaoDoPedido.h) and the stores
// dialog share (DialogosDoDetalhe.h).
#include <string>

#include "order_detail/comum/DialogosDoDetalhe.h"

namespace {

// Gives the plain decimal text of n, with no padding, so the numbered names built from it read CL1
// to CL50 and QUANTIDADE_1 to QUANTIDADE_50. Three of the builders below loop from 1 to 50 with
// it. That count must stay the same in all of them and in the 50 quantity columns of the
// distribution grid.
String N(int n) {
    return std::to_string(n);
}

}  // namespace

// Lists the items of one order with their store codes, names and quantities. The distribution row
// is joined with LEFT JOIN, so an item not yet distributed still appears, with null quantities and
// a total of 0.
String SqlItemDistribuicaoRede() {
    String colunas, juncoes, total;
    for (int n = 1; n <= 50; ++n) {
        const String cl = "CL" + N(n);
        colunas += "PDR.CODIGO_CLIENTE_" + N(n) + ", ";
        // Only stores 1 to 15 carry RAZAO_SOCIAL; from 16 on a store has just its NOME_FANTASIA
        // column.
        if (n <= 15) colunas += cl + ".RAZAO_SOCIAL RAZAO_SOCIAL_" + N(n) + ", ";
        colunas += cl + ".NOME_FANTAZIA NOME_FANTASIA_" + N(n) + ", PDR.QUANTIDADE_" + N(n) + ", ";
        // In Oracle one null makes a whole sum null, so each term has its own NVL: quantities of
        // 10 and 2.5 with 48 empty stores give 12.5.
        total += (n == 1 ? "NVL(PDR.QUANTIDADE_" : " + NVL(PDR.QUANTIDADE_") + N(n) + ", 0)";
        juncoes += " LEFT JOIN TORVA_FIN.CLIENTE " + cl + " ON " + cl +
                   ".CODIGO_CLIENTE = PDR.CODIGO_CLIENTE_" + N(n);
    }
    // A weight item without an average or a net weight counts as one unit.
    const String divisor = "NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))";
    // With an average weight of 2.5, an undispatched item of 10 units weighs 25, and one of 25 kg
    // counts as 10 items. A weight item below one average weight counts as 1.
    return "SELECT /*PRG#270*/ PDR.ID_PEDIDO_DISTRIBUICAO_REDE, " + colunas + total +
           " TOTAL_DISTRIBUIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO, "
           "CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, IT.QUANTIDADE, "
           "IT.QUANTIDADE_PESO) "
           "WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * " +
           divisor +
           " ELSE NVL(IT.QUANTIDADE, 0) END PESO_ITEM, "
           "CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, "
           "IT.QUANTIDADE_EXPEDIDO) "
           "WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 1) "
           "WHEN " +
           divisor + " > 0 AND IT.QUANTIDADE / " + divisor + " >= 1 THEN IT.QUANTIDADE / " + divisor +
           " ELSE 1 END QUANTIDADE_ITEM, "
           "IT.QUANTIDADE, DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'KG') TIPO_UNIDADE_MEDIDA "
           "FROM TORVA_VEN.ITEM_PEDIDO IT "
           "JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO "
           "LEFT JOIN TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE PDR ON PDR.SEQUENCIAL_ITEM_PEDIDO = "
           "IT.SEQUENCIAL_ITEM_PEDIDO" +
           juncoes + " WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO";
}

// Writes back the 50 quantities and nothing else. The OLD_ prefix follows the update-SQL
// convention of binding the key's value from before the edit.
String SqlModificaDistribuicaoRede() {
    String sets;
    for (int n = 1; n <= 50; ++n)
        sets += (n == 1 ? "" : ", ") + String("QUANTIDADE_") + N(n) + " = :QUANTIDADE_" + N(n);
    return "UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET " + sets +
           " WHERE ID_PEDIDO_DISTRIBUICAO_REDE = :OLD_ID_PEDIDO_DISTRIBUICAO_REDE";
}

// Finds which customer each store column stands for. A column yields one row, from any item that
// has a code in it, and no row when no item has one.
String SqlColunasLojas() {
    String sql;
    for (int n = 1; n <= 50; ++n) {
        if (n > 1) sql += " UNION ALL ";
        sql += "SELECT " + N(n) + " COLUNA, CODIGO_CLIENTE FROM (SELECT PDR.CODIGO_CLIENTE_" + N(n) +
               " CODIGO_CLIENTE FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE PDR, TORVA_VEN.ITEM_PEDIDO IP "
               "WHERE IP.SEQUENCIAL_ITEM_PEDIDO = PDR.SEQUENCIAL_ITEM_PEDIDO AND IP.SEQUENCIAL_PEDIDO = "
               ":SEQUENCIAL_PEDIDO AND PDR.CODIGO_CLIENTE_" +
               N(n) + " IS NOT NULL AND ROWNUM = 1)";
    }
    return sql;
}

// A union promises no order, hence the outer ORDER BY: with columns 1, 2 and 7 in use, three rows
// come back in that order.
String SqlLocalizaColuna() {
    return "SELECT /*PRG#270*/ X.COLUNA, X.CODIGO_CLIENTE FROM (" + SqlColunasLojas() +
           ") X ORDER BY X.COLUNA";
}

// A condition to place after WHERE; the statement around it must have SEQUENCIAL_ITEM_PEDIDO in
// reach and bind SEQUENCIAL_PEDIDO.
String ItensDoPedido() {
    return "SEQUENCIAL_ITEM_PEDIDO IN (SELECT IP.SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO IP WHERE "
           "IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";
}
