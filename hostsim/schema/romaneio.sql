-- What the load-list assembly reads and writes beyond the order tables: how a company orders its
-- deliveries, the cost object of an order category, the receivables and returned post-dated cheques
-- of the overdue-customer check, the orders' route-planner integration rows and the load lists' own
-- items. Loaded after security.sql, so each object's grant follows it here.

-- 1: the loading order is reversed when a list is sent (the last loaded is delivered first).
ALTER TABLE TORVA_VEN.PARAMETROS ADD (UTILIZA_ORDEM_ENTREGA NUMBER(1) DEFAULT 0);
ALTER TABLE TORVA_VEN.CATEGORIA_PEDIDO ADD (CODIGO_OBJETO_CUSTO NUMBER(10));
ALTER TABLE TORVA_FIN.TITULO_RECEBER ADD (
  DATA_BAIXA                     DATE,
  CODIGO_EMPRESA_LOCAL           NUMBER(5),
  ID_ESPECIE_COBRANCA            NUMBER(10)
);

CREATE TABLE TORVA_FIN.MOTIVO_DEVOLUCAO (
  ID_MOTIVO_DEVOLUCAO            NUMBER(10)     NOT NULL,
  DESCRICAO                      VARCHAR2(60)   NOT NULL,
  CONSTRAINT PK_MOTIVO_DEVOLUCAO PRIMARY KEY (ID_MOTIVO_DEVOLUCAO)
);
GRANT SELECT ON TORVA_FIN.MOTIVO_DEVOLUCAO TO TORVA_USER;

CREATE TABLE TORVA_FIN.CHEQUE_PRE (
  ID_CHEQUE_PRE                  NUMBER(10)     NOT NULL,
  CODIGO_EMPRESA_LOCAL           NUMBER(5)      NOT NULL,
  CODIGO_CLIENTE                 NUMBER(10)     NOT NULL,
  NUMERO_CHEQUE                  NUMBER(10)     NOT NULL,
  VENCIMENTO                     DATE           NOT NULL,
  VALOR                          NUMBER(15,2)   NOT NULL,
  DATA_BAIXA                     DATE,
  CONSTRAINT PK_CHEQUE_PRE PRIMARY KEY (ID_CHEQUE_PRE)
);
GRANT SELECT ON TORVA_FIN.CHEQUE_PRE TO TORVA_USER;

-- TIPO 2: the cheque came back, for the reason ID_MOTIVO_DEVOLUCAO.
CREATE TABLE TORVA_FIN.MOVIMENTO_CHEQUE_PRE (
  ID_MOVIMENTO_CHEQUE_PRE        NUMBER(10)     NOT NULL,
  ID_CHEQUE_PRE                  NUMBER(10)     NOT NULL,
  TIPO                           NUMBER(2)      NOT NULL,
  ID_MOTIVO_DEVOLUCAO            NUMBER(10),
  CONSTRAINT PK_MOVIMENTO_CHEQUE_PRE PRIMARY KEY (ID_MOVIMENTO_CHEQUE_PRE),
  CONSTRAINT FK_MOV_CHEQUE_CHEQUE FOREIGN KEY (ID_CHEQUE_PRE) REFERENCES TORVA_FIN.CHEQUE_PRE (ID_CHEQUE_PRE)
);
GRANT SELECT ON TORVA_FIN.MOVIMENTO_CHEQUE_PRE TO TORVA_USER;

-- An order's rows at a route planner; SITUACAO_INTEGRACAO 'E' sent, 'R' routed, 'P' pending.
CREATE TABLE TORVA_VEN.PEDIDO_INTEGRACAO (
  ID_PEDIDO_INTEGRACAO           NUMBER(10)     NOT NULL,
  SEQUENCIAL_PEDIDO              NUMBER(10)     NOT NULL,
  CODIGO_EMPRESA                 NUMBER(5)      NOT NULL,
  SITUACAO_INTEGRACAO            CHAR(1),
  CONSTRAINT PK_PEDIDO_INTEGRACAO PRIMARY KEY (ID_PEDIDO_INTEGRACAO)
);
GRANT SELECT, INSERT, UPDATE, DELETE ON TORVA_VEN.PEDIDO_INTEGRACAO TO TORVA_USER;

-- Items loaded on a list outside its orders (a list holding one is never deleted when emptied).
CREATE TABLE TORVA_VEN.ITEM_ROMANEIO (
  ID_ITEM_ROMANEIO               NUMBER(10)     NOT NULL,
  SEQUENCIAL_ROMANEIO            NUMBER(10)     NOT NULL,
  SEQUENCIAL_PRODUTO             NUMBER(10),
  QUANTIDADE                     NUMBER(15,3),
  CONSTRAINT PK_ITEM_ROMANEIO PRIMARY KEY (ID_ITEM_ROMANEIO)
);
GRANT SELECT, INSERT, UPDATE, DELETE ON TORVA_VEN.ITEM_ROMANEIO TO TORVA_USER;
