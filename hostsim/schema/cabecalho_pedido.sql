-- The order header: the discount permissions and conditions of the discount tab, the tax-free-zone
-- (Suframa) rate, the ports' states, the return notes an order re-selling returned goods names, and
-- the re-delivery history of an order.

-- The agent's permissions (1 allowed): promotional, financial (granted) and special discounts.
ALTER TABLE TORVA_FIN.REPRESENTANTE ADD (
  DESCONTO_PROMOCIONAL           NUMBER(1)      DEFAULT 0,
  DESCONTO_CONCEDIDO             NUMBER(1)      DEFAULT 0,
  DESCONTO_ESPECIAL              NUMBER(1)      DEFAULT 0
);
-- The customer may receive the special discount (1).
ALTER TABLE TORVA_FIN.CLIENTE ADD (PERMITIR_DESCONTO_ESPECIAL NUMBER(1) DEFAULT 0);
-- The Suframa discount of an ICMS group's row (destination region and order category).
ALTER TABLE TORVA_VEN.ITEM_GRUPO_ICMS ADD (DESCONTO_SUFRAMA NUMBER(7,4));
-- The promotional and special discounts of a commercial agreement, and the limits of the three
-- discounts it allows (TORVA_VEN.PKG_CONDICAO_DESCONTO reads them).
ALTER TABLE TORVA_VEN.CONDICAO_DESCONTO ADD (
  DESCONTO_PROMOCIONAL           NUMBER(7,4),
  DESCONTO_PROMOCIONAL_ATE       NUMBER(7,4),
  DESCONTO_ESPECIAL              NUMBER(7,4),
  DESCONTO_ESPECIAL_ATE          NUMBER(7,4),
  DESCONTO_FINANCEIRO_ATE        NUMBER(7,4)
);

ALTER TABLE TORVA_VEN.PORTO ADD (UF CHAR(2));

-- Entry-note categories; SOLICITAR_BOLETIM_OCORRENCIA 1: a return of goods, named by the orders
-- that re-sell them.
CREATE TABLE TORVA_MAT.CATEGORIA_NOTA_ENTRADA (
  ID_CATEGORIA_NOTA_ENTRADA      NUMBER(10)     NOT NULL,
  DESCRICAO                      VARCHAR2(60)   NOT NULL,
  SOLICITAR_BOLETIM_OCORRENCIA   NUMBER(1)      DEFAULT 0 NOT NULL,
  CONSTRAINT PK_CATEGORIA_NOTA_ENTRADA PRIMARY KEY (ID_CATEGORIA_NOTA_ENTRADA)
);
-- SITUACAO: A open, F invoiced, C cancelled.
ALTER TABLE TORVA_MAT.NOTA_ENTRADA ADD (
  ESPECIE                        VARCHAR2(5),
  DATA_EMISSAO                   DATE,
  SITUACAO                       CHAR(1)        DEFAULT 'A',
  ID_CATEGORIA_NOTA_ENTRADA      NUMBER(10)
);

-- The reasons of a return, and the re-delivery of a returned order (the load list that takes it again).
CREATE TABLE TORVA_VEN.MOTIVO_DEVOLUCAO_VENDA (
  ID_MOTIVO_DEVOLUCAO_VENDA      NUMBER(10)     NOT NULL,
  CODIGO_MOTIVO                  NUMBER(5)      NOT NULL,
  DESCRICAO                      VARCHAR2(60)   NOT NULL,
  CONSTRAINT PK_MOTIVO_DEVOLUCAO_VENDA PRIMARY KEY (ID_MOTIVO_DEVOLUCAO_VENDA)
);
ALTER TABLE TORVA_VEN.BOLETIM_OCORRENCIA_DEV ADD (
  ID_MOTIVO_DEVOLUCAO_VENDA      NUMBER(10),
  OBSERVACAO                     VARCHAR2(500)
);
CREATE TABLE TORVA_VEN.CONTROLE_PEDIDO_ENTREGAS (
  ID_CONTROLE_PEDIDO_ENTREGAS    NUMBER(10)     NOT NULL,
  SEQUENCIAL_PEDIDO              NUMBER(10)     NOT NULL,
  ID_BOLETIM_OCORRENCIA_DEV      NUMBER(10),
  SEQUENCIAL_ROMANEIO_REENTREGA  NUMBER(10),
  USUARIO                        VARCHAR2(30),
  DATA                           DATE           DEFAULT SYSDATE,
  CONSTRAINT PK_CONTROLE_PEDIDO_ENTREGAS PRIMARY KEY (ID_CONTROLE_PEDIDO_ENTREGAS)
);

GRANT SELECT, INSERT, UPDATE, DELETE ON TORVA_MAT.CATEGORIA_NOTA_ENTRADA TO TORVA_USER;
GRANT SELECT, INSERT, UPDATE, DELETE ON TORVA_VEN.MOTIVO_DEVOLUCAO_VENDA TO TORVA_USER;
GRANT SELECT, INSERT, UPDATE, DELETE ON TORVA_VEN.CONTROLE_PEDIDO_ENTREGAS TO TORVA_USER;
GRANT EXECUTE ON TORVA_VEN.PKG_CONDICAO_DESCONTO TO TORVA_USER;
