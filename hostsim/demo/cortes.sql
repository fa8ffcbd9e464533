-- The cut stage of scripts/demo (after hostsim/demo/detalhe.sql, on a database of its own): company 1
-- cuts items automatically, so the order detail offers the cut list.
UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1;
