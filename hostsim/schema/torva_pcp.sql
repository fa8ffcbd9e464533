-- TORVA_PCP: production; the entry batches that order items are picked from.

CREATE TABLE TORVA_PCP.LOTE_ENTRADA (
  ID_LOTE_ENTRADA                NUMBER(10)     NOT NULL,
  CODIGO_EMPRESA                 NUMBER(5)      NOT NULL,
  SEQUENCIAL_PRODUTO             NUMBER(10)     NOT NULL,
  DATA_PRODUCAO                  DATE           NOT NULL,
  DATA_VALIDADE                  DATE,
  QUANTIDADE                     NUMBER(15,3)   NOT NULL,
  TIPO_DOCUMENTO                 VARCHAR2(5),
  NUMERO_DOCUMENTO               VARCHAR2(20),
  ID_ITEM_PEDIDO_LOTE            NUMBER(10),
  CODIGO_SIF                     VARCHAR2(10),
  CONSTRAINT PK_LOTE_ENTRADA PRIMARY KEY (ID_LOTE_ENTRADA)
);

-- Production settings of a company: manual simplified expedition is in TORVA_FIS.EMPRESA; here,
-- whether the company produces to order (the order list then shows the production stage).
CREATE TABLE TORVA_PCP.PARAMETROS (
  CODIGO_EMPRESA                 NUMBER(5)      NOT NULL,
  UTILIZA_PRODUCAO_ENCOMENDA     NUMBER(1)      DEFAULT 0,
  EXPEDICAO_MANUAL_SIMPLIFICADA  NUMBER(1)      DEFAULT 0,
  CONSTRAINT PK_PCP_PARAMETROS PRIMARY KEY (CODIGO_EMPRESA)
);
