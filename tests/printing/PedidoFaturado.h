// What the certificate layouts' tests start from: order 1 invoiced (invoice 777 of company 1, 10
// units and 100 kg of product 1) with an edible product; its first item's batch of the company's SIF
// (1234), its second item's batch of another plant (9999).
#pragma once

#include "oracle/Engine.h"

inline void FaturaPedidoUm(ora::Session& Sessao) {
    for (
        const char* sql : {
            "UPDATE TORVA_VEN.PRODUTO SET COMESTIVEL = 1 WHERE SEQUENCIAL_PRODUTO = 1",
            "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
            "SEQUENCIAL_PEDIDO, NR_NF, SERIE, DATA_EMISSAO) VALUES (900, 900, 777, 1, 1, 777, '1', SYSDATE)",
            "INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
            "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO_LIQUIDO) VALUES (900, 900, 1, 10, 100)",
            "UPDATE TORVA_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 1, CODIGO_SIF = '1234' WHERE "
            "ID_LOTE_ENTRADA = 1",
            "UPDATE TORVA_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 2, CODIGO_SIF = '9999' WHERE "
            "ID_LOTE_ENTRADA = 2",
        })
        Sessao.Execute(sql);
}
