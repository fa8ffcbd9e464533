-- TORVA_FIS: companies and the fiscal/accounting tables the sales module reads.

CREATE TABLE TORVA_FIS.EMPRESA (
  CODIGO_EMPRESA                 NUMBER(5)      NOT NULL,
  RAZAO_SOCIAL                   VARCHAR2(60)   NOT NULL,
  NOME_FANTASIA                  VARCHAR2(60),
  CGC                            VARCHAR2(18),
  INSCRICAO_ESTADUAL             VARCHAR2(20),
  ENDERECO                       VARCHAR2(60),
  NUMERO                         VARCHAR2(10),
  BAIRRO                         VARCHAR2(40),
  CIDADE                         VARCHAR2(40),
  UF                             CHAR(2),
  CEP                            VARCHAR2(9),
  SIF                            VARCHAR2(10),
  ESTABELECIMENTO_ORIGEM         VARCHAR2(60),
  LOGOTIPO                       BLOB,
  EXPEDICAO_MANUAL_SIMPLIFICADA  NUMBER(1)      DEFAULT 0 NOT NULL,
  UTILIZA_PROXY                  NUMBER(1)      DEFAULT 0,
  PROXY                          VARCHAR2(100),
  PORTA_INTERNET                 NUMBER(5),
  USUARIO_SINTEGRA               VARCHAR2(60),
  SENHA_SINTEGRA                 VARCHAR2(60),
  HOST                           VARCHAR2(100),
  EDOC_GRUPO                     VARCHAR2(60),
  EDOC_HOST                      VARCHAR2(100),
  EDOC_PORTA                     NUMBER(5),
  EDOC_USUARIO                   VARCHAR2(60),
  EDOC_SENHA                     VARCHAR2(60),
  CAMINHO_CERTIFICADO            VARCHAR2(200),
  SENHA_CERTIFICADO              VARCHAR2(60),
  MENSAGEIRO                     VARCHAR2(60),
  ATIVA                          NUMBER(1)      DEFAULT 1 NOT NULL,
  CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA)
);

-- Document models of the fiscal bookkeeping (55 = NF-e ...).
CREATE TABLE TORVA_FIS.MODELO_DOCUMENTO_EFD (
  ID_MODELO_DOCUMENTO            NUMBER(10)     NOT NULL,
  CODIGO                         VARCHAR2(5)    NOT NULL,
  DESCRICAO                      VARCHAR2(60)   NOT NULL,
  CONSTRAINT PK_MODELO_DOCUMENTO_EFD PRIMARY KEY (ID_MODELO_DOCUMENTO)
);

-- Inconsistencies of a failed accounting run, recorded by PKG_INCONSISTENCIA_CONTABIL and listed to the user:
-- each session its own, kept past its commits until it ends.
CREATE GLOBAL TEMPORARY TABLE TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  ID_INCONSISTENCIA              NUMBER(10)     NOT NULL,
  CODIGO_EMPRESA                 NUMBER(5)      NOT NULL,
  DATA                           DATE           NOT NULL,
  CHAVE                          VARCHAR2(60),
  ESPECIE                        VARCHAR2(20),
  DOCUMENTO                      VARCHAR2(30),
  DESCRICAO_ERRO                 VARCHAR2(4000) NOT NULL,
  USERNAME                       VARCHAR2(30),
  CONSTRAINT PK_INCONSISTENCIA_CONTABILIZ PRIMARY KEY (ID_INCONSISTENCIA)
) ON COMMIT PRESERVE ROWS;
CREATE SEQUENCE TORVA_FIS.SQ_INCONSISTENCIA_CONTABILIZ START WITH 1;

-- Inconsistencies found by the accounting run of a session and not yet recorded
-- (GRAVA_INCONSISTENCIA moves them to INCONSISTENCIA_CONTABILIZACAO, ZERA_INCONSISTENCIA drops them).
CREATE TABLE TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND (
  ID_PENDENCIA                   NUMBER(10)     NOT NULL,
  USERNAME                       VARCHAR2(30)   NOT NULL,
  CODIGO_EMPRESA                 NUMBER(5)      NOT NULL,
  DATA                           DATE           NOT NULL,
  CHAVE                          VARCHAR2(60),
  ESPECIE                        VARCHAR2(20),
  DOCUMENTO                      VARCHAR2(30),
  DESCRICAO_ERRO                 VARCHAR2(4000) NOT NULL,
  CONSTRAINT PK_INCONSISTENCIA_CONTABIL_PEND PRIMARY KEY (ID_PENDENCIA)
);
CREATE SEQUENCE TORVA_FIS.SQ_INCONSISTENCIA_CONTABIL_PEND START WITH 1;
CREATE INDEX TORVA_FIS.IX_INCONSIST_PEND_USER ON TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND (USERNAME);

-- Fiscal-document parameters of a company (a company without a row has no registry consultation).
CREATE TABLE TORVA_NFE.PARAMETROS (
  CODIGO_EMPRESA                 NUMBER(5)      NOT NULL,
  AMBIENTE                       NUMBER(1)      DEFAULT 1 NOT NULL,
  CONSTRAINT PK_NFE_PARAMETROS PRIMARY KEY (CODIGO_EMPRESA)
);

-- The freight modalities of the electronic invoice (modFrete), 3 and 4 from layout 4.00 on.
CREATE TABLE TORVA_FIS.MODALIDADE_FRETE_NFE (
  CODIGO_MODALIDADE_FRETE        NUMBER(1)      NOT NULL,
  DESCRICAO                      VARCHAR2(120)  NOT NULL,
  CONSTRAINT PK_MODALIDADE_FRETE_NFE PRIMARY KEY (CODIGO_MODALIDADE_FRETE)
);
