-- TORVA_FRO: the fleet. The certificates and guides print a load list's vehicle through
-- TORVA_FRO.DESCRICAO_EQUIPAMENTO (a server routine of the stand-in) on this table.
CREATE TABLE TORVA_FRO.VEICULO (
  CODIGO_VEICULO                 NUMBER(10)     NOT NULL,
  PLACA                          VARCHAR2(10)   NOT NULL,
  DESCRICAO_EQUIPAMENTO          VARCHAR2(100)  NOT NULL,
  CONSTRAINT PK_VEICULO PRIMARY KEY (CODIGO_VEICULO)
);
