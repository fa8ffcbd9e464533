-- TORVA_PEC: livestock data referenced by order items.

CREATE TABLE TORVA_PEC.DESTINO_ABATE (
  ID_DESTINO_ABATE               NUMBER(10)     NOT NULL,
  DESCRICAO                      VARCHAR2(60)   NOT NULL,
  ATIVO                          NUMBER(1)      DEFAULT 1,
  CONSTRAINT PK_DESTINO_ABATE PRIMARY KEY (ID_DESTINO_ABATE)
);
