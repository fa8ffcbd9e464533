-- TORVA: the host's own tables (users, configuration, session hand-over, IN lists, preferences,
-- error translations).

-- Database users of the stand-in (readable through the role TORVA_USER; their password hashes
-- are kept apart in USUARIO_SENHA).
CREATE TABLE TORVA.USUARIO (
  USERNAME                       VARCHAR2(30)   NOT NULL,
  ID_USUARIO                     NUMBER(10)     NOT NULL,
  NOME                           VARCHAR2(60)   NOT NULL,
  IDIOMA                         NUMBER(1)      DEFAULT 1 NOT NULL,
  EMPRESA_PADRAO                 NUMBER(5),
  ATIVO                          NUMBER(1)      DEFAULT 1 NOT NULL,
  CONSTRAINT PK_USUARIO PRIMARY KEY (USERNAME),
  CONSTRAINT UK_USUARIO_ID UNIQUE (ID_USUARIO),
  CONSTRAINT FK_USUARIO_EMPRESA FOREIGN KEY (EMPRESA_PADRAO) REFERENCES TORVA_FIS.EMPRESA (CODIGO_EMPRESA)
);

-- Password hashes of the users, granted to no one: only the host's login check (an administrator's
-- connection) reads them. The password is never stored: SENHA_HASH holds
-- "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
CREATE TABLE TORVA.USUARIO_SENHA (
  USERNAME                       VARCHAR2(30)   NOT NULL,
  SENHA_HASH                     VARCHAR2(200)  NOT NULL,
  CONSTRAINT PK_USUARIO_SENHA PRIMARY KEY (USERNAME),
  CONSTRAINT FK_USUARIO_SENHA_USU FOREIGN KEY (USERNAME) REFERENCES TORVA.USUARIO (USERNAME)
);

-- Companies each user may work in (see the view EMPRESAS_PERMITIDAS and PERMISSAO_EMPRESA).
CREATE TABLE TORVA.USUARIO_EMPRESA (
  USERNAME                       VARCHAR2(30)   NOT NULL,
  CODIGO_EMPRESA                 NUMBER(5)      NOT NULL,
  CONSTRAINT PK_USUARIO_EMPRESA PRIMARY KEY (USERNAME, CODIGO_EMPRESA),
  CONSTRAINT FK_USUARIO_EMPRESA_USU FOREIGN KEY (USERNAME) REFERENCES TORVA.USUARIO (USERNAME),
  CONSTRAINT FK_USUARIO_EMPRESA_EMP FOREIGN KEY (CODIGO_EMPRESA) REFERENCES TORVA_FIS.EMPRESA (CODIGO_EMPRESA)
);

CREATE VIEW TORVA.EMPRESAS_PERMITIDAS AS
  SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
    FROM TORVA_FIS.EMPRESA E, TORVA.USUARIO_EMPRESA UE
   WHERE UE.CODIGO_EMPRESA = E.CODIGO_EMPRESA
     AND UE.USERNAME = USER;

-- Per-screen rights of a user: the flags the host puts into PKG_TORVA when it opens the screen
-- (1 = denied). A user without a row for a screen has every right.
CREATE TABLE TORVA.PERMISSAO_TELA (
  USERNAME                       VARCHAR2(30)   NOT NULL,
  PROGRAMA                       VARCHAR2(60)   NOT NULL,
  NO_INSERT                      NUMBER(1)      DEFAULT 0 NOT NULL,
  NO_UPDATE                      NUMBER(1)      DEFAULT 0 NOT NULL,
  NO_DELETE                      NUMBER(1)      DEFAULT 0 NOT NULL,
  CONSTRAINT PK_PERMISSAO_TELA PRIMARY KEY (USERNAME, PROGRAMA),
  CONSTRAINT FK_PERMISSAO_TELA_USU FOREIGN KEY (USERNAME) REFERENCES TORVA.USUARIO (USERNAME)
);

-- Host configuration: a single row.
CREATE TABLE TORVA.CONFIG_TORVA (
  CODIGO_PAIS_EMPRESA            NUMBER(5)      DEFAULT 1058 NOT NULL,
  MOEDA_ESTRANGEIRA1             NUMBER(10),
  CALCULO_FATURAMENTO            VARCHAR2(20),
  FORMA_FATURAMENTO              VARCHAR2(20),
  GERAR_ROMANEIO_PEDIDO          NUMBER(1)      DEFAULT 0,
  CONTROLA_NUMERACAO_PEDIDO      NUMBER(1)      DEFAULT 0,
  UTILIZA_EXPORTACAO             NUMBER(1)      DEFAULT 0,
  UTILIZA_TABELA_PRECO           NUMBER(1)      DEFAULT 1,
  UTILIZA_PEDIDO_PLATAFORMA      NUMBER(1)      DEFAULT 0,
  UTILIZA_NUMERACAO_NF_RESERVADA NUMBER(1)      DEFAULT 0,
  MULTI_TABELA_APP_PEDIDO        NUMBER(1)      DEFAULT 0,
  LIMITE_ITENS_PEDIDO            NUMBER(5),
  VERSAO_ESTOQUE_COMERCIAL       NUMBER(2),
  PERMITE_PESO_PADRAO            NUMBER(1)      DEFAULT 0,
  UTILIZA_COMISSAO_PEDIDO        NUMBER(1)      DEFAULT 0,
  UTILIZA_REPLICACAO_DADOS       NUMBER(1),
  TOTAL_ITENS_NOTA               NUMBER(5),
  VALOR_UNITARIO_TABELA_PRECO    VARCHAR2(1)
);

-- Connection hand-over: the host writes one row per parameter ("*BDE*<name>") before DBSync,
-- the library reads them in N_VALUE order and deletes them.
CREATE TABLE TORVA.TORVA_SESSION (
  NAME                           VARCHAR2(100)  NOT NULL,
  C_VALUE                        VARCHAR2(4000),
  N_VALUE                        NUMBER,
  D_VALUE                        DATE
);
CREATE INDEX TORVA.IX_TORVA_SESSION_NAME ON TORVA.TORVA_SESSION (NAME);

-- Server-side IN lists: one list per CHAVE, the value in the column of its type. Each session
-- keeps its own lists past its commits (a writer fills a key, then selects by it on the same
-- connection): another session clearing or filling the same key never touches them.
CREATE GLOBAL TEMPORARY TABLE TORVA.CLAUSULA_IN (
  CHAVE                          NUMBER(10)     NOT NULL,
  NUMERO                         NUMBER,
  CARACTER                       VARCHAR2(4000),
  DATA                           DATE
) ON COMMIT PRESERVE ROWS;
CREATE INDEX TORVA.IX_CLAUSULA_IN_CHAVE ON TORVA.CLAUSULA_IN (CHAVE, NUMERO);

-- Per-user, per-form check-box preferences (INI text as a blob).
CREATE TABLE TORVA.PREFERENCIA_USUARIO (
  ID_PREFERENCIA_USUARIO         NUMBER(10)     NOT NULL,
  USERNAME                       VARCHAR2(30)   NOT NULL,
  FORM                           VARCHAR2(100)  NOT NULL,
  PREFERENCIA                    BLOB,
  CONSTRAINT PK_PREFERENCIA_USUARIO PRIMARY KEY (ID_PREFERENCIA_USUARIO),
  CONSTRAINT UK_PREFERENCIA_USUARIO UNIQUE (USERNAME, FORM)
);
CREATE SEQUENCE TORVA.SQ_PREFERENCIA_USUARIO START WITH 1;

-- Translations used by PKG_ERRO.MENSAGEM_ERRO. CHAVE is an Oracle code ("ORA-00001") or the exact
-- text of an application message; IDIOMA 1 Portuguese, 2 Spanish, 3 English.
CREATE TABLE TORVA.TRADUCAO_ERRO (
  ID_TRADUCAO_ERRO               NUMBER(10)     NOT NULL,
  CHAVE                          VARCHAR2(2000) NOT NULL,
  IDIOMA                         NUMBER(1)      NOT NULL,
  MENSAGEM                       VARCHAR2(4000) NOT NULL,
  CONSTRAINT PK_TRADUCAO_ERRO PRIMARY KEY (ID_TRADUCAO_ERRO),
  CONSTRAINT UK_TRADUCAO_ERRO UNIQUE (CHAVE, IDIOMA)
);
CREATE SEQUENCE TORVA.SQ_TRADUCAO_ERRO START WITH 100;

-- Taxpayer-registry answers cached for a day.
CREATE TABLE TORVA.CACHE_CADASTRO (
  CNPJ                           VARCHAR2(20)   NOT NULL,
  UF                             CHAR(2)        NOT NULL,
  XML                            VARCHAR2(4000),
  DATA                           DATE           DEFAULT SYSDATE NOT NULL
);
CREATE INDEX TORVA.IX_CACHE_CADASTRO ON TORVA.CACHE_CADASTRO (CNPJ, UF);
