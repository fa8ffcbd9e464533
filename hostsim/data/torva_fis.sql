-- Demo companies: a meat packer with its head plant in Goiás and a branch in Mato Grosso.

INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, INSCRICAO_ESTADUAL, ENDERECO, NUMERO,
  BAIRRO, CIDADE, UF, CEP, SIF, ESTABELECIMENTO_ORIGEM, EXPEDICAO_MANUAL_SIMPLIFICADA)
VALUES (1, 'Frigorífico Serra Azul Ltda', 'SERRA AZUL GO', '12.345.678/0001-90', '10.123.456-7', 'Rodovia GO-060, km 12', 'S/N',
  'Distrito Industrial', 'Goiânia', 'GO', '74000-000', '1234', 'Frigorífico Serra Azul - Goiânia/GO', 0);

INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, INSCRICAO_ESTADUAL, ENDERECO, NUMERO,
  BAIRRO, CIDADE, UF, CEP, SIF, ESTABELECIMENTO_ORIGEM, EXPEDICAO_MANUAL_SIMPLIFICADA)
VALUES (2, 'Frigorífico Serra Azul Ltda - Filial Cuiabá', 'SERRA AZUL MT', '12.345.678/0002-71', '13.987.654-3',
  'Avenida dos Frigoríficos', '500', 'Distrito Industrial', 'Cuiabá', 'MT', '78000-000', '5678',
  'Frigorífico Serra Azul - Cuiabá/MT', 1);

INSERT INTO TORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO, CODIGO, DESCRICAO) VALUES (1, '55', 'Nota Fiscal Eletrônica');
INSERT INTO TORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO, CODIGO, DESCRICAO) VALUES (2, '01', 'Nota Fiscal Modelo 1/1A');

-- Fiscal-document parameters of both companies. The head plant asks the taxpayer registry through the
-- document manager at its loopback stand-in (torva-host services points EDOC_PORTA at it); the branch
-- has no document manager.
INSERT INTO TORVA_NFE.PARAMETROS (CODIGO_EMPRESA, AMBIENTE) VALUES (1, 1);
INSERT INTO TORVA_NFE.PARAMETROS (CODIGO_EMPRESA, AMBIENTE) VALUES (2, 1);
UPDATE TORVA_FIS.EMPRESA SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = 18082, EDOC_GRUPO = 'SERRA AZUL', MENSAGEIRO = 'E'
 WHERE CODIGO_EMPRESA = 1;
