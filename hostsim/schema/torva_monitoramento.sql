-- What the trip-monitoring integration reads of the host: the company's monitoring settings and
-- temperatures, a load list's transshipments, driver, carrier and weighing, the invoices' dates,
-- weights and notes, the delivery places' and customers' coordinates, the invoice lines' units and
-- prices, the products' packaging and the batches' weights and tares.

ALTER TABLE TORVA_VEN.PARAMETROS ADD (
  UTILIZA_MONITORAMENTO_VIAGEM   NUMBER(1)      DEFAULT 0,
  WEB_SERVICE_HOST               VARCHAR2(200),
  WEB_SERVICE_URL                VARCHAR2(200),
  WEB_SERVICE_USUARIO            VARCHAR2(60),
  WEB_SERVICE_SENHA              VARCHAR2(60),
  CAMINHO_EXPORTACAO_XML         VARCHAR2(250),
  CODIGO_CANCELAMENTO            VARCHAR2(10),
  TIPO_MONITORAMENTO             VARCHAR2(10),
  LAYOUT_INTEGRACAO              VARCHAR2(10),
  TEMPERATURA_MINIMA             NUMBER(5),
  TEMPERATURA_MAXIMA             NUMBER(5)
);

-- A load list with transshipments (POSSUI_ROMANEIO_TRANSBORDO not 0) is the master of the load lists
-- that carry its cargo on (SEQUENCIAL_ROMANEIO_MESTRE, TRANSBORDO_CARGA = 1).
ALTER TABLE TORVA_VEN.ROMANEIO ADD (
  POSSUI_ROMANEIO_TRANSBORDO     NUMBER(1)      DEFAULT 0 NOT NULL,
  SEQUENCIAL_ROMANEIO_MESTRE     NUMBER(10),
  TRANSBORDO_CARGA               NUMBER(1)      DEFAULT 0 NOT NULL,
  CODIGO_MOTORISTA               NUMBER(10),
  SEQUENCIAL_TRANSPORTADORA      NUMBER(10),
  ID_PESAGEM                     NUMBER(10)
);

-- Weighings of the livestock and shipping scales.
CREATE TABLE TORVA_PEC.PESAGEM (
  ID_PESAGEM                     NUMBER(10)     NOT NULL,
  DATA_PESAGEM                   DATE           DEFAULT SYSDATE NOT NULL,
  PESO_BRUTO                     NUMBER(12,3),
  PESO_TARA                      NUMBER(12,3),
  CONSTRAINT PK_PESAGEM PRIMARY KEY (ID_PESAGEM)
);

ALTER TABLE TORVA_MAT.NOTA_SAIDA ADD (
  DATA_SAIDA                     DATE,
  PESO_BRUTO                     NUMBER(12,3),
  PESO_LIQUIDO                   NUMBER(12,3),
  OBSERVACAO_CORPO               VARCHAR2(2000),
  OBSERVACAO_ADICIONAL           VARCHAR2(2000)
);

ALTER TABLE TORVA_FIN.CLIENTE ADD (
  LATITUDE                       NUMBER(10,6),
  LONGITUDE                      NUMBER(10,6)
);

ALTER TABLE TORVA_FIN.LOCAL_ENTREGA ADD (
  CODIGO                         VARCHAR2(20),
  LATITUDE                       NUMBER(10,6),
  LONGITUDE                      NUMBER(10,6)
);

ALTER TABLE TORVA_VEN.ITEM_SAIDA_PRODUTO ADD (
  VALOR_UNITARIO                 NUMBER(15,4),
  CODIGO_UNIDADE_MEDIDA          VARCHAR2(6)
);

-- Packages (boxes) and their weights.
CREATE TABLE TORVA_VEN.EMBALAGEM (
  SEQUENCIAL_EMBALAGEM           NUMBER(10)     NOT NULL,
  DESCRICAO                      VARCHAR2(60)   NOT NULL,
  PESO                           NUMBER(10,3),
  PESO_EMBALAGEM_COLETIVA        NUMBER(10,3),
  CONSTRAINT PK_EMBALAGEM PRIMARY KEY (SEQUENCIAL_EMBALAGEM)
);

ALTER TABLE TORVA_VEN.PRODUTO ADD (
  PESO_EMBALAGEM_INDIVIDUAL      NUMBER(10,3),
  SEQUENCIAL_EMBALAGEM           NUMBER(10),
  TARA_PRODUCAO                  NUMBER(10,3)
);

ALTER TABLE TORVA_VEN.ITEM_PEDIDO_LOTE ADD (
  PESO                           NUMBER(12,3)
);

ALTER TABLE TORVA_PCP.LOTE_ENTRADA ADD (
  TARA_TOTAL                     NUMBER(12,3)
);

GRANT SELECT, INSERT, UPDATE, DELETE ON TORVA_PEC.PESAGEM TO TORVA_USER;
GRANT SELECT, INSERT, UPDATE, DELETE ON TORVA_VEN.EMBALAGEM TO TORVA_USER;
