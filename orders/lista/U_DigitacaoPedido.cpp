/*
 * Builds the sales-order list with its SQL, controls and grids, and runs the events that search,
 * show and create orders. The constructor makes the datasets and controls first, then the parts
 * for filtering, saving and marking, which work on those same objects. A search goes back to the
 * unfiltered statement, lets the filter part add its conditions, binds the parameters and opens;
 * the after-open event then loads the items of all the listed orders in one query. A search that
 * fails closes the list's actions until one succeeds. A new row gets its key, company and defaults
 * in MainTableAfterInsert.
 */
#include "orders/lista/U_DigitacaoPedido.h"

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/C_Print_Form5.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/EstadosPedido.h"
#include "orders/comum/FormatosExibicao.h"
#include "orders/lista/ConsultasDaLista.h"
#include "orders/regras/Pedido.h"
#include "rtl/DateUtils.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/cxEdits.h"
#include "ui/cxGrid.h"

TComponentRef<TF_DigitacaoPedido> F_DigitacaoPedido;

namespace {

// Objects of one source file are initialised in the order they stand, so F_DigitacaoPedido has to
// be defined above this registration, which takes a reference to it at program start.
TRegistroFormulario<TF_DigitacaoPedido> registro(F_DigitacaoPedido);

// The order row: the outer levels (states, window totals, the search's outer markers) over the union
// of the two visibility branches.
const char* const SqlPedidos = R"SQL(SELECT /*PRG# 0263*/ *
  FROM (SELECT 0 SELECIONA,
               SUM(VALOR_TOTAL) OVER () VALOR_TOTAL_GERAL,
               SUM(PESO) OVER () TOTAL_PESO,
               COUNT(*) OVER () TOTAL_PEDIDO,
               1 QTD_PEDIDOS,
               VALOR_TOTAL VALOR_TOTAL_GRID,
               :DATA DATA,
               :DATA_FINAL DATA_FINAL,
               :REGIAO_VENDA RE,
               :CODIGO_EQUIPE_VENDA EV,
               ESTADOS.*
          FROM (SELECT PEDIDOS.*,
@ESTADOS@
                       DECODE(PEDIDOS.SITUACAO_SINTEGRA, 'N', 'Não foi possível consultar...', 'H', 'HABILITADO',
                              'B', 'NÃO HABILITADO - VENDA BLOQUEADA!', 'F', 'HABILITADO PELO USUÁRIO')
                         DESCRICAO_SITUACAO_SINTEGRA,
                       DECODE(PEDIDOS.SITUACAO_SEFAZ_REMESSA, 'N', 'Não foi possível consultar...', 'H', 'HABILITADO',
                              'B', 'NÃO HABILITADO - VENDA BLOQUEADA!', 'F', 'HABILITADO PELO USUÁRIO')
                         DESCR_SITUACAO_SEFAZ_REMESSA,
                       DECODE(PEDIDOS.VALIDA_MINIMO_PARCELAS, 1,
                              TO_CHAR(PEDIDOS.VALOR_MINIMO_PARCELA, '999G999G990D00', 'NLS_NUMERIC_CHARACTERS = '',.'''),
                              'Não há') DESCR_VALOR_MIN_PARCELA,
                       DECODE(PEDIDOS.SITUACAO_PRODUCAO, 'PL', 'Planejamento', 'PR', 'Produzindo', 'FI', 'Finalizado',
                              'Estoque') DESCRICAO_SITUACAO_PRODUCAO
                  FROM (
@BRANCH_A@
                        UNION ALL
@BRANCH_B@
                       ) PEDIDOS
                 ORDER BY PEDIDOS.NUMERO_PEDIDO DESC) ESTADOS) LISTA
 WHERE (:SOMENTE_AGUARDANDO_LIBERACAO = 0
        OR (:SOMENTE_AGUARDANDO_LIBERACAO = 1 AND QTDE_AGUARDANDO_LIBERACAO > 0))
/*FILTRO*/
/*FILTRO_SITUACAO*/
/*FILTRO_PRODUCAO_ENCOMENDA*/)SQL";

// One branch of the union: the order with its joined and computed columns. @EQUIPE@, @JOIN_EQUIPE@
// and @VISIBILIDADE@ are the branch's own parts.
const char* const SqlRamo =
    R"SQL(                        SELECT @COLUNAS_PEDIDO@,
                               EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, REGIAO_VENDA.NOME REGIAO_VENDA,
                               ENTIDADE_CLIENTE.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE,
                               ENTIDADE_CLIENTE.CPF_CNPJ CGC_CLIENTE, ENTIDADE_CLIENTE.FANTASIA NOME_FANTASIA_CLIENTE,
                               ENTIDADE_CLIENTE.NOME RAZAO_SOCIAL_CLIENTE, ENTIDADE_CLIENTE.ID_ENTIDADE ID_ENTIDADE_CLIENTE,
                               ENTIDADE_CLIENTE.CEP CLIENTE_CEP, ENTIDADE_CLIENTE.CIDADE CLIENTE_CIDADE,
                               ENTIDADE_CLIENTE.UF CLIENTE_UF, CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE,
                               CLIENTE.SEQUENCIAL_TABELA_PRECO TABELA_CLIENTE,
                               SITUACAO_CLIENTE.DESCRICAO DESCRICAO_SITUACAO_CLIENTE, CLIENTE.CGC_MATRIZ, CLIENTE.UF,
                               CLIENTE.ENDERECO || ' - ' || CLIENTE.NUMERO || ' - ' || CLIENTE.BAIRRO ENDERECO_CLIENTE,
                               TABELA_PRECO.NUMERO_TABELA, TABELA_PRECO.TIPO_PRECO, TABELA_PRECO.TIPO_QTDE_NEGOCIADA,
                               TABELA_PRECO.VARIACAO_UNIDADE_VENDIDA, CONDICAO_PAGAMENTO.CODIGO_CONDICAO_PAGAMENTO,
                               CONDICAO_PAGAMENTO.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,
                               ENTIDADE_REPRESENTANTE.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE,
                               ENTIDADE_REPRESENTANTE.NOME RAZAO_SOCIAL_REPRESENTANTE,
                               ENTIDADE_REPRESENTANTE.FANTASIA NOME_FANTASIA_REPRESENTANTE,
                               ENTIDADE_REPRESENTANTE.CPF_CNPJ CGC_CPF_REPRESENTANTE,
                               ESPECIE_COBRANCA.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,
                               ESPECIE_COBRANCA.TIPO TIPO_ESPECIE_COBRANCA, ESPECIE_COBRANCA.VALIDA_MINIMO_PARCELAS,
                               ESPECIE_COBRANCA.VALOR_MINIMO_PARCELA, CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA,
                               CATEGORIA_PEDIDO.TOLERANCIA, CATEGORIA_PEDIDO.UTILIZA_COTA_ESTOQUE,
                               CATEGORIA_PEDIDO.BLOQUEIO_POR_LIMITE,
                               CATEGORIA_PEDIDO.NECESSITA_APROVACAO CATG_NECESSITA_APROVACAO,
                               NVL(CATEGORIA_PEDIDO.GERAR_NOTA_REMESSA, 0) GERAR_NOTA_REMESSA,
@EQUIPE@
                               INDICE.CIFRA, ROMANEIO.NUMERO_LACRE, ROMANEIO.EXPEDIDO ROM_EXPEDIDO,
                               SECAO_COMERCIAL.DESCRICAO DESCRICAO_SECAO_COMERCIAL, PORTO.DESCRICAO DESCRICAO_PORTO,
                               CLIENTE_REMESSA.RAZAO_SOCIAL RAZAO_CLIENTE_REMESSA, NOTA_ENTRADA.NOTA_ENTRADA NRO_NOTA_DEV,
                               ESTADO.CODIGO_REGIAO_UF, SETOR_VENDA.SEQUENCIAL_SETOR_VENDA,
                               FUNCIONARIO.PERMITE_LIBERAR_PRECO_VENDA,
                               NVL(PARAMETROS.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO,
                               PARAMETROS.BLOQUEIA_FORMA_EXPEDICAO, PARAMETROS.MODELO_IMPRESSAO_PEDIDO,
                               NOTA_SAIDA.NR_NF, NOTA_SAIDA.ESPECIE, NOTA_SAIDA.SERIE,
                               NVL(PEDIDO.DESCONTO_PROMOCIONAL, 0) + NVL(PEDIDO.DESCONTO_CONCEDIDO, 0)
                                 + NVL(PEDIDO.DESCONTO_ESPECIAL, 0) + NVL(PEDIDO.DESCONTO_DUPLICATA, 0) TOTAL_DESCONTOS,
                               (SELECT NVL(SUM(TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(
                                         IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO,
                                         IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE,
                                         PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,
                                         CONFIG_TORVA.CODIGO_PAIS_EMPRESA, TABELA_PRECO.CODIGO_INDICE,
                                         CONFIG_TORVA.MOEDA_ESTRANGEIRA1, 2)), 0)
                                  FROM TORVA_VEN.ITEM_PEDIDO IT, TORVA_VEN.PRODUTO PR
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
                                   AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO) VALOR_TOTAL,
                               NVL(PEDIDO.QUANTIDADE_PREVISTA, 0)
                                 - (SELECT NVL(SUM(TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(
                                           PEDIDO.SEQUENCIAL_TABELA_PRECO, IT.SEQUENCIAL_PRODUTO,
                                           CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0,
                                                                                 IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO)
                                                WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE
                                                ELSE IT.QUANTIDADE / DECODE(NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0,
                                                                            NVL(PR.PESO_LIQUIDO, 1), NULL, 1,
                                                                            NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO))
                                           END)), 0)
                                      FROM TORVA_VEN.ITEM_PEDIDO IT, TORVA_VEN.PRODUTO PR
                                     WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
                                       AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO) RESTANTE_MIX_PRODUTO,
                               NVL((SELECT MAX(ECR.PEDIDO_MINIMO) FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES ECR
                                     WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
                                       AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,
                               (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO IT
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) QUANTIA_ITENS,
                               (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO IT
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO AND IT.EXPEDIDO = 1) COUNT_EXPEDIDO,
                               (SELECT NVL(SUM(IT.QUANTIDADE_PESO), 0) FROM TORVA_VEN.ITEM_PEDIDO IT
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) QUANTIDADE_PESO,
                               (SELECT NVL(SUM(IT.QUANTIDADE_EXPEDIDO), 0) FROM TORVA_VEN.ITEM_PEDIDO IT
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) QUANTIDADE_EXPEDIDO,
                               (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO IT
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO AND IT.MODO_EMBARQUE = 'B') MODO_EMBARQUE,
                               (SELECT COUNT(*) FROM TORVA_MAT.NOTA_SAIDA NS
                                 WHERE NS.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) NOTA_SAIDA,
                               (SELECT NVL(SUM(CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO
                                                    WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'
                                                      THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))
                                                    ELSE IT.QUANTIDADE END), 0)
                                  FROM TORVA_VEN.ITEM_PEDIDO IT, TORVA_VEN.PRODUTO PR
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
                                   AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO) PESO,
                               CASE WHEN PEDIDO.PEDIDO_PLATAFORMA = 1
                                     AND EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP
                                                  WHERE IDP.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) THEN 1
                                    ELSE 0 END V_PEDIDO_PLATAFORMA,
                               CASE WHEN TABELA_PRECO.VARIACAO_UNIDADE_VENDIDA = 1
                                     AND TABELA_PRECO.TIPO_QTDE_NEGOCIADA = 'P' THEN 1 ELSE 0 END PEDIDO_MIX,
                               CASE WHEN :SOMENTE_AGUARDANDO_LIBERACAO = 1 AND NVL(FUNCIONARIO.PERMITE_LIBERAR_PRECO_VENDA, 0) <> 0
                                    THEN TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(
                                           PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.SEQUENCIAL_TABELA_PRECO, PEDIDO.CODIGO_EMPRESA,
                                           PEDIDO.CODIGO_CLIENTE, PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, PEDIDO.DATA_EMISSAO,
                                           PEDIDO.SEQUENCIAL_REGIAO_VENDA, PEDIDO.CODIGO_REPRESENTANTE,
                                           PEDIDO.ID_ESPECIE_COBRANCA, PEDIDO.ID_SECAO_COMERCIAL, PEDIDO.QUANTIDADE_PREVISTA)
                                    ELSE 0 END QTDE_AGUARDANDO_LIBERACAO,
                               (SELECT COUNT(*) FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE ECC
                                 WHERE ECC.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE) ESPCOB_CLIENTE,
                               DECODE(CONFIG_TORVA.CALCULO_FATURAMENTO, 'METODO_M',
                                      CATEGORIA_PEDIDO.INFORMAR_QTDE_AUX_MOV_ESTOQUE, 0) INFORMAR_QTDE_AUX_MOV_ESTOQUE,
                               CASE WHEN EXISTS (SELECT 1 FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO BPR
                                                  WHERE BPR.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
                                                    AND BPR.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL) THEN 1
                                    ELSE 0 END PEDIDO_REFATURADO,
                               DECODE(CONFIG_TORVA.CODIGO_PAIS_EMPRESA, 5860,
                                      TABELA_PRECO.DESCRICAO || ' - ' || INDICE.DESCRICAO,
                                      TABELA_PRECO.DESCRICAO) DESCRICAO_TABELA_PRECO,
                               CATEGORIA_PEDIDO.NUMERO_CATEGORIA || ' - ' || CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA_GRID,
                               'Nota: ' || NOTA_ENTRADA.NOTA_ENTRADA || ' Série: ' || NOTA_ENTRADA.SERIE DESC_ENTRADA_DEV,
                               DECODE(CLIENTE.TIPO_PESSOA, 'F', 'Física', 'Jurídica') TIPO_PESSOA,
                               CASE WHEN NOTA_SAIDA.ID_NOTA_SAIDA IS NULL THEN NULL
                                    ELSE DECODE(NOTA_SAIDA.SITUACAO, 'G', 'Gerada', 'I', 'Autorizada', 'C', 'Cancelada',
                                                'R', 'Denegada', 'Divergente') END SITUACAO_NF,
                               (SELECT MD.CODIGO FROM TORVA_FIS.MODELO_DOCUMENTO_EFD MD
                                 WHERE MD.ID_MODELO_DOCUMENTO = NVL(NOTA_SAIDA.ID_MODELO_DOCUMENTO,
                                                                    CATEGORIA_PEDIDO.ID_MODELO_DOCUMENTO)) MODELO_NF,
                               DECODE(PEDIDO.CARTAO_SITUACAO, 'P', 'Aguardando Aprovação Financeira',
                                      'A', 'Financeiro Aprovado', 'R', 'Financeiro Reprovado',
                                      'C', 'Aprovação Cancelado') DESCRICAO_CARTAO_SITUACAO,
                               SUBSTR(TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(PEDIDO.CODIGO_CLIENTE, :CODIGO_EMPRESA),
                                      1, 60) NOME_CLIENTE,
                               NVL(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO) CRIACAO,
                               TO_CHAR(NVL(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO), 'DD/MM/YYYY HH24:mi:ss')
                                 DATA_CRIACAO_TRATADA
                          FROM TORVA_VEN.PEDIDO PEDIDO
@JOIN_EQUIPE@
                          JOIN TORVA_RH.FUNCIONARIO FUNCIONARIO ON FUNCIONARIO.USERNAME = USER
                          JOIN TORVA_FIN.REPRESENTANTE REPRESENTANTE
                            ON REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
                          JOIN TORVA_VEN.ENTIDADE ENTIDADE_REPRESENTANTE
                            ON ENTIDADE_REPRESENTANTE.ID_ENTIDADE = REPRESENTANTE.ID_ENTIDADE
                          JOIN TORVA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE
                          JOIN TORVA_VEN.ENTIDADE ENTIDADE_CLIENTE ON ENTIDADE_CLIENTE.ID_ENTIDADE = CLIENTE.ID_ENTIDADE
                          JOIN TORVA_FIN.SITUACAO_CLIENTE SITUACAO_CLIENTE
                            ON SITUACAO_CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE = CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE
                          JOIN TORVA_VEN.TABELA_PRECO TABELA_PRECO
                            ON TABELA_PRECO.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO
                          JOIN TORVA_VEN.CONDICAO_PAGAMENTO CONDICAO_PAGAMENTO
                            ON CONDICAO_PAGAMENTO.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO
                          JOIN TORVA_VEN.CATEGORIA_PEDIDO CATEGORIA_PEDIDO
                            ON CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO
                          JOIN TORVA_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA
                            ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA
                          JOIN TORVA_FIN.REGIAO_VENDA REGIAO_VENDA
                            ON REGIAO_VENDA.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA
                          JOIN TORVA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
                          CROSS JOIN TORVA.CONFIG_TORVA CONFIG_TORVA
                          LEFT JOIN TORVA_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO
                          LEFT JOIN TORVA_VEN.SECAO_COMERCIAL SECAO_COMERCIAL
                            ON SECAO_COMERCIAL.ID_SECAO_COMERCIAL = PEDIDO.ID_SECAO_COMERCIAL
                          LEFT JOIN TORVA_VEN.PORTO PORTO ON PORTO.SEQUENCIAL_PORTO = PEDIDO.SEQUENCIAL_PORTO
                          LEFT JOIN TORVA_FIN.CLIENTE CLIENTE_REMESSA
                            ON CLIENTE_REMESSA.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE_REMESSA
                          LEFT JOIN TORVA_FIN.INDICE INDICE ON INDICE.CODIGO_INDICE = TABELA_PRECO.CODIGO_INDICE
                          LEFT JOIN TORVA_MAT.NOTA_ENTRADA NOTA_ENTRADA
                            ON NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = PEDIDO.NOTA_DEVOLUCAO
                          LEFT JOIN TORVA_VEN.PARAMETROS PARAMETROS ON PARAMETROS.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
                          LEFT JOIN TORVA_MAT.ESTADO ESTADO ON ESTADO.UF = CLIENTE.UF
                          LEFT JOIN TORVA_FIN.SETOR_VENDA SETOR_VENDA
                            ON SETOR_VENDA.SEQUENCIAL_SETOR_VENDA = REGIAO_VENDA.SEQUENCIAL_SETOR_VENDA
                          LEFT JOIN TORVA_MAT.NOTA_SAIDA NOTA_SAIDA ON NOTA_SAIDA.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
                         WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0
                           AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA
                           AND (:CONSULTA = 1
                                OR NOT EXISTS (SELECT 1 FROM TORVA_VEN.CONTAINER CONTAINER
                                                WHERE CONTAINER.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO))
@VISIBILIDADE@
                           /*FILTRO_DATA*/
                           /*FILTRO_PEDIDO*/
                           /*FILTRO_ROMANEIO*/)SQL";

// The two NULLs hold the places of the team's code and description. UNION ALL matches columns by
// position, so both branches need the same number of them in the same order; a column added to one
// @EQUIPE@ part must be added to the other.
const char* const RamoSemEquipeColunas =
    "                               NULL CODIGO_EQUIPE_VENDA, NULL DESCRICAO_EQUIPE_VENDA,";
// Orders without a team. VISUALIZAR_PEDIDOS = 1 sees all regions and 0 only the user's own in
// REGIAO_USUARIO; VISUALIZA_PEDIDOS_USUARIO = 1 then narrows the result to orders the user typed
// or whose representative shares the employee's entity. Each flag is compared with 0 and with 1,
// so a null flag matches neither side and this branch returns nothing for that employee.
const char* const RamoSemEquipeVisibilidade =
    R"SQL(                           AND PEDIDO.ID_EQUIPE_VENDA IS NULL
                           AND (FUNCIONARIO.VISUALIZAR_PEDIDOS = 1
                                OR (FUNCIONARIO.VISUALIZAR_PEDIDOS = 0
                                    AND EXISTS (SELECT 1 FROM TORVA_FIN.REGIAO_USUARIO REGIAO_USUARIO
                                                 WHERE REGIAO_USUARIO.USUARIO = USER
                                                   AND REGIAO_USUARIO.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA)))
                           AND (FUNCIONARIO.VISUALIZA_PEDIDOS_USUARIO = 0
                                OR (FUNCIONARIO.VISUALIZA_PEDIDOS_USUARIO = 1
                                    AND (PEDIDO.USUARIO_DIGITACAO = USER
                                         OR REPRESENTANTE.ID_ENTIDADE = FUNCIONARIO.ID_ENTIDADE))))SQL";

const char* const RamoEquipeColunas =
    "                               EQUIPE_VENDA.CODIGO_EQUIPE_VENDA, EQUIPE_VENDA.DESCRICAO "
    "DESCRICAO_EQUIPE_VENDA,";
// Inner joins: an order whose team the user does not belong to drops out here, before the
// visibility condition is looked at. The join counts on one membership row per user and team,
// since a second one would bring the order twice.
const char* const RamoEquipeJuncao =
    R"SQL(                          JOIN TORVA_VEN.EQUIPE_VENDA EQUIPE_VENDA ON EQUIPE_VENDA.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA
                          JOIN TORVA_VEN.EQUIPE_VENDA_USUARIO EQUIPE_VENDA_USUARIO
                            ON EQUIPE_VENDA_USUARIO.ID_EQUIPE_VENDA = EQUIPE_VENDA.ID_EQUIPE_VENDA
                           AND EQUIPE_VENDA_USUARIO.USERNAME = USER)SQL";
// IS NOT NULL is the exact opposite of the other branch's test, so no order can come from both,
// and UNION ALL needs no removal of duplicates. Within the team, a member without
// VISUALIZA_PEDIDO_EQUIPE = 1 sees the orders they typed themselves.
const char* const RamoEquipeVisibilidade =
    R"SQL(                           AND PEDIDO.ID_EQUIPE_VENDA IS NOT NULL
                           AND (EQUIPE_VENDA_USUARIO.VISUALIZA_PEDIDO_EQUIPE = 1 OR PEDIDO.USUARIO_DIGITACAO = USER))SQL";

// Takes the text by value, so the caller's string stays as it was. TextoMainTable depends on this
// when it fills the same branch template twice.
String Substitui(String texto, const String& marca, const String& valor) {
    return SubstituiTodos(texto, marca, valor);
}

// Fills the templates from the inside out. The order's columns go in first, while there is still
// one branch text; that text is then copied into the branch without a team and the one with it, so
// the two differ only in the three team parts.
String TextoMainTable() {
    const String ramo =
        Substitui(SqlRamo, "@COLUNAS_PEDIDO@", colunas::Selecao(pedido::Colunas, "PEDIDO", 31));
    String semEquipe = Substitui(ramo, "@EQUIPE@", RamoSemEquipeColunas);
    // This branch joins no team, so the marker goes together with its line break. The marker must
    // therefore stay alone on its line in SqlRamo, or the search for it finds nothing and the
    // marker remains in the statement.
    semEquipe = Substitui(semEquipe, "@JOIN_EQUIPE@\n", "");
    semEquipe = Substitui(semEquipe, "@VISIBILIDADE@", RamoSemEquipeVisibilidade);
    String equipe = Substitui(ramo, "@EQUIPE@", RamoEquipeColunas);
    equipe = Substitui(equipe, "@JOIN_EQUIPE@", RamoEquipeJuncao);
    equipe = Substitui(equipe, "@VISIBILIDADE@", RamoEquipeVisibilidade);
    String texto = Substitui(Substitui(SqlPedidos, "@ESTADOS@", pedido::SqlEstados), "@BRANCH_A@", semEquipe);
    return Substitui(texto, "@BRANCH_B@", equipe);
}

const char* const TextoItemPedido =
    R"SQL(SELECT /*PRG# 0263*/ IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PEDIDO, IT.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO,
       PR.DESCRICAO NOME,
       CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' OR CONFIG_TORVA.PERMITE_PESO_PADRAO = 1 THEN 0
            ELSE PR.PESO_BRUTO END FAIXA_LIMITE,
       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'Und', 'Peso') TIPO_UNIDADE, IT.TIPO_UNIDADE_MEDIDA, IT.EXPEDIDO,
       NVL(IT.QUANTIDADE, 0) QUANTIDADE, NVL(IT.QUANTIDADE_ORIGINAL, 0) QUANTIDADE_ORIGINAL,
       NVL(IT.QUANTIDADE_CORTE, 0) QUANTIDADE_CORTE,
       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', IT.QUANTIDADE,
              IT.QUANTIDADE / DECODE(PR.PESO_LIQUIDO, 0, NULL, PR.PESO_LIQUIDO)) QUANTIDADE_UND_PEDIDO,
       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', IT.QUANTIDADE * PR.PESO_LIQUIDO, IT.QUANTIDADE) QUANTIDADE_PESO_PEDIDO,
       IT.QUANTIDADE_EXPEDIDO,
       NVL(CASE PEDIDO.SITUACAO
             WHEN 'F' THEN IT.QUANTIDADE_PESO_BRUTO
             WHEN 'C' THEN CASE WHEN NVL(IT.QUANTIDADE_PESO_BRUTO, 0) = 0
                                THEN DECODE(IT.TIPO_UNIDADE_MEDIDA, 'P', IT.QUANTIDADE, PR.PESO_LIQUIDO * IT.QUANTIDADE)
                                ELSE PR.PESO_LIQUIDO END
             ELSE DECODE(IT.TIPO_UNIDADE_MEDIDA, 'P', IT.QUANTIDADE,
                         NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) * IT.QUANTIDADE)
           END, IT.QUANTIDADE_PESO) PESO,
       IT.QUANTIDADE_EXPEDIDO PESADO_UND, IT.QUANTIDADE_PESO PESADO_PESO,
       CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO
            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))
            ELSE IT.QUANTIDADE END PESO_LIQUIDO,
       IT.VALOR_UNITARIO,
       TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(
         IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO, IT.QUANTIDADE_EXPEDIDO,
         IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,
         CONFIG_TORVA.CODIGO_PAIS_EMPRESA, :CODIGO_INDICE, CONFIG_TORVA.MOEDA_ESTRANGEIRA1, 2) VALOR_TOTAL,
       (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO_LOG ITEM_LOG
         WHERE ITEM_LOG.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO AND ITEM_LOG.LIBERACAO = 1) LIBERADO,
       (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO_LOTE LOTE
         WHERE LOTE.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO) TEM_ITEM_LOTE,
       PR.ROMANEIO_COMPOSICAO COMPOSICAO,
       CASE WHEN NVL(PR.ROMANEIO_COMPOSICAO, 0) = 0
             AND EXISTS (SELECT 1 FROM TORVA_VEN.COMPOSICAO COMPOSICAO
                          WHERE COMPOSICAO.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
                            AND COMPOSICAO.CODIGO_EMPRESA = :CODIGO_EMPRESA) THEN 1
            ELSE 0 END CAPOTE,
       IT.PESO_MINIMO_EXPEDICAO, PR.CODIGO_MATERIAL,
       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'P', IT.QUANTIDADE,
              IT.QUANTIDADE * PR.PESO_BRUTO
                / CASE WHEN NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN 1
                       ELSE DECODE(PR.QUANTIDADE_EMBALAGEM, 0, 1, NULL, 1, PR.QUANTIDADE_EMBALAGEM) END) PESO_BRUTO
  FROM TORVA_VEN.ITEM_PEDIDO IT
  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
  JOIN TORVA_VEN.PEDIDO PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO
 CROSS JOIN TORVA.CONFIG_TORVA CONFIG_TORVA
 WHERE IT.SEQUENCIAL_ITEM_PEDIDO > 0
/*FILTRO*/
 ORDER BY IT.SEQUENCIAL_PEDIDO, IT.SEQUENCIAL_ITEM_PEDIDO)SQL";

// The order's observations, blank texts for an order not stored yet.
String SqlObservacoes() {
    // One blank text for each observation column, so the second SELECT has as many columns as the
    // first: three observations would give ' ', ' ', ' ' and then the key. Counting the array
    // keeps the halves in step when an observation is added.
    String brancos;
    for (size_t i = 0; i < std::size(pedido::Observacoes); ++i) brancos += "' ', ";
    // The halves exclude each other: the first finds the stored order, the second answers from
    // DUAL only when there is none. Either way one row comes back, so the detail has a row to edit
    // even before the order is stored.
    return "SELECT /*PRG# 0263*/ " + colunas::Nomes(pedido::Observacoes, 7) +
           ", SEQUENCIAL_PEDIDO\n"
           "  FROM TORVA_VEN.PEDIDO\n"
           " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
           "UNION ALL\n"
           "SELECT " +
           brancos +
           ":SEQUENCIAL_PEDIDO\n"
           "  FROM DUAL\n"
           " WHERE NOT EXISTS (SELECT 1 FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";
}

// The collection types of a sales region (ID_ESPECIE_COBRANCA 0: all of them).
const char* const SqlEspecieCobrancaRegiao = R"SQL(SELECT /*PRG# 0263*/ ID_ESPECIE_COBRANCA
  FROM TORVA_FIN.REGIAO_ESPECIE_COBRANCA
 WHERE SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA
   AND (:ID_ESPECIE_COBRANCA = 0 OR ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA))SQL";

// The box is ticked before the caller gives it an OnClick. Changing Checked raises the click
// event, and the handlers assigned afterwards use filtro_, which is made only near the end of the
// constructor.
TCheckBox* CriaCaixa(TComponent* Owner, TWinControl* Parent, const char* Nome, const char* Legenda) {
    auto* c = Cria<TCheckBox>(Owner, Parent, Nome);
    c->SetCaption(Legenda);
    c->SetChecked(true);
    return c;
}

// Padrao is a position in Itens, so the entries must be added before it is set: ComboOperador,
// with 3, starts on "=". The drop-down-list style keeps the user to the entries given, which lets
// other code rely on ItemIndex.
TComboBox* CriaCombo(TComponent* Owner, TWinControl* Parent, const char* Nome,
                     std::initializer_list<const char*> Itens, int Padrao) {
    auto* c = Cria<TComboBox>(Owner, Parent, Nome);
    c->SetStyle(csDropDownList);
    for (const char* i : Itens) c->Items()->Add(i);
    c->SetItemIndex(Padrao);
    return c;
}

// The order grid: its bands, its columns (band, caption, field) and the columns' display formats.
struct TColunaGrade {
    // Position in BandasPedido, from 0 to 8; CriaGrade passes it on as the column's band index.
    int banda;
    const char* legenda;
    // The field of the order statement the column shows. The rest of the code finds columns by
    // this name.
    const char* campo;
};
// Nine bands, 0 to 8, the first and last without a caption. CriaGrade adds a tenth after them and
// refers to it as 9, so a band added or removed here moves that number too.
constexpr const char* BandasPedido[] = {"",          "Pedido",       "Condições Comerciais",
                                        "Cliente",   "Faturamento",  "Criação",
                                        "Alteração", "Cancelamento", ""};
// Captions repeat ("Nome", "Data", "Usuário"), so columns are looked up by field. Several lookups
// use the result without testing it: the footer needs CODIGO_EMPRESA, NUMERO_PEDIDO, PESO,
// TOTAL_DESCONTOS and VALOR_TOTAL_GRID, the cell drawing SITUACAO_PED, and the marks SELECIONA.
// Removing one of those lines breaks its user at run time.
constexpr TColunaGrade ColunasPedido[] = {
    {0, "Emp.", "CODIGO_EMPRESA"},
    {0, "Nº Pedido", "NUMERO_PEDIDO"},
    {0, "Situação", "SITUACAO_PED"},
    {0, "Encomenda", "DESCRICAO_SITUACAO_PRODUCAO"},
    {1, "Categoria", "SEQUENCIAL_CATEGORIA_PEDIDO"},
    {1, "Romaneio", "SEQUENCIAL_ROMANEIO"},
    {1, "Data Entrega", "DATA_ENTREGA"},
    {1, "Cliente", "CODIGO_CLIENTE"},
    {1, "Nome", "NOME_CLIENTE"},
    {1, "Peso Total", "PESO"},
    {1, "Desconto", "TOTAL_DESCONTOS"},
    {1, "Valor Total", "VALOR_TOTAL_GRID"},
    {2, "Agente Vendas", "CODIGO_REPRESENTANTE"},
    {2, "Nome", "NOME_FANTASIA_REPRESENTANTE"},
    {2, "Tabela de Preço", "DESCRICAO_TABELA_PRECO"},
    {2, "Condição Pagamento", "DESCRICAO_CONDICAO_PAGAMENTO"},
    {2, "Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA"},
    {3, "Tipo Pessoa", "TIPO_PESSOA"},
    {3, "CNPJ/CPF", "CGC_CLIENTE"},
    {3, "CEP", "CLIENTE_CEP"},
    {3, "Cidade", "CLIENTE_CIDADE"},
    {3, "UF", "CLIENTE_UF"},
    {3, "Região de Venda", "REGIAO_VENDA"},
    {4, "Modelo", "MODELO_NF"},
    {4, "Espécie", "ESPECIE"},
    {4, "Nota Fiscal", "NR_NF"},
    {4, "Série", "SERIE"},
    {4, "Data", "DATA_FATURAMENTO"},
    {4, "Situação", "SITUACAO_NF"},
    {5, "Usuário", "USUARIO_CRIACAO"},
    {5, "Data", "DATA_CRIACAO_TRATADA"},
    {6, "Usuário", "USUARIO_ALTERACAO"},
    {6, "Data", "DATA_ALTERACAO"},
    {7, "Usuário", "USUARIO_CANCELAMENTO"},
    {7, "Data", "DATA_CANCELAMENTO"},
    {8, "Imprime", "SELECIONA"},
};
constexpr std::pair<const char*, const char*> FormatosPedido[] = {
    {"DATA_ENTREGA", "dd/mm/yyyy"},
    {"DATA_FATURAMENTO", "dd/mm/yyyy"},
    {"DATA_CRIACAO_TRATADA", "dd/mm/yyyy hh:mm"},
    {"DATA_ALTERACAO", "dd/mm/yyyy hh:mm"},
};

}  // namespace

namespace consultas_lista {

// The user's open orders of earlier days, with the days left before they are cancelled.
constexpr const char* SqlPedidosPendentes =
    R"SQL(SELECT /*PRG# 0263*/ GREATEST(TRUNC(NVL(PEDIDO.DATA_ENTREGA, PEDIDO.DATA_EMISSAO))
         + NVL(EXCECAO.DIAS_CANCELAMENTO, NVL(PARAMETROS.DIAS_CANCELAMENTO_PEDIDO, 0)) - TRUNC(SYSDATE), 0) DIAS
  FROM TORVA_VEN.PEDIDO PEDIDO
  JOIN TORVA_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
  JOIN TORVA_RH.FUNCIONARIO FUNCIONARIO ON FUNCIONARIO.ID_ENTIDADE = REPRESENTANTE.ID_ENTIDADE
  LEFT JOIN TORVA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN EXCECAO
    ON EXCECAO.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE AND EXCECAO.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
  LEFT JOIN TORVA_VEN.PARAMETROS PARAMETROS ON PARAMETROS.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
 WHERE FUNCIONARIO.USERNAME = USER
   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND PEDIDO.SITUACAO IN ('E', 'A')
   AND PEDIDO.SEQUENCIAL_ROMANEIO IS NULL
   AND TRUNC(PEDIDO.DATA_EMISSAO) < TRUNC(SYSDATE)
 ORDER BY PEDIDO.SEQUENCIAL_PEDIDO)SQL";
// DIAS is the delivery date, or the issue date without one, plus the days allowed, less today, and
// not below 0. Delivery on the 10th with 5 days allowed gives 3 on the 12th and 0 on the 20th. An
// exception for the agent wins over the company's parameter.
constexpr const char* CamposPedidosPendentes[] = {"DIAS"};
constexpr colunas::TConsulta PedidosPendentes{CamposPedidosPendentes, SqlPedidosPendentes};

}  // namespace consultas_lista

using consultas_lista::PedidosPendentes;

// The delegated constructor builds the whole form before criaConsultaSefaz_ is set, so nothing it
// calls may count on that function. FormCreate is where it is used.
TF_DigitacaoPedido::TF_DigitacaoPedido(TComponent* AOwner, TCriaConsultaSefaz CriaConsulta)
    : TF_DigitacaoPedido(AOwner) {
    criaConsultaSefaz_ = std::move(CriaConsulta);
}

TF_DigitacaoPedido::TF_DigitacaoPedido(TComponent* AOwner) : TDadosDaLista(AOwner) {
    SetName("F_DigitacaoPedido");
    SetCaption("Digitação Pedido Venda");

    // The order of these calls matters. CriaConsultas makes the company source that CriaFiltro
    // binds and the item source that CriaGrade binds; CriaFiltro makes pnTop, the parent of the
    // state and production boxes. The filter and mark parts come at the end because they take the
    // pointers as they stand at that moment, and one taken too early would be null.
    CriaPedidos();
    CriaObservacoes();
    CriaConsultas();
    CriaFiltro();
    CriaSituacoes();
    CriaProducaoEncomenda();
    AjustaBarraDeFerramentas();
    CriaBarrasInferiores();
    CriaGrade();
    CriaFiltroDaLista();
    CriaGravacaoDaLista();
    // The part gets the address of vSelecao, not its value. It turns the mark on around its own
    // posts, and the before-post event has to see that change to skip the save validation.
    marcas_ = New<TMarcasDaLista>(this, TControlesMarcas{MainTable, view_Pedido, &vSelecao});
}

// The filter panel's part, once its controls are made.
void TF_DigitacaoPedido::CriaFiltroDaLista() {
    // A bundle of pointers to controls made earlier in the constructor. A control added to
    // TControlesFiltro must be assigned here as well, after the call that makes it.
    TControlesFiltro c;
    c.MainTable = MainTable;
    c.Q_Empresa = Q_Empresa;
    c.Q_VerificaPermissao = Q_VerificaPermissao;
    c.ComboCampo = ComboCampo;
    c.ComboOperador = ComboOperador;
    c.Word_Search = Word_Search;
    c.pnPesqCliente = pnPesqCliente;
    c.lbCliente = lbCliente;
    c.pnPesqEquipeVendas = pnPesqEquipeVendas;
    c.lbEquipeVendas = lbEquipeVendas;
    c.pnPesqRegiaoVenda = pnPesqRegiaoVenda;
    c.lbRegiaoVenda = lbRegiaoVenda;
    c.lbPeriodo = lbPeriodo;
    c.ComboTipoData = ComboTipoData;
    c.ComboPeriodo = ComboPeriodo;
    c.pnData = pnData;
    c.Data = Data;
    c.lb1 = lb1;
    c.DataFinal = DataFinal;
    c.cb_somente_aguardando_liberacao = cb_somente_aguardando_liberacao;
    c.gbSituacoes = gbSituacoes;
    c.cbSituacoes = cbSituacoes;
    c.cbIncompletos = cbIncompletos;
    c.cbPendentes = cbPendentes;
    c.cbAprovados = cbAprovados;
    c.cbEmExpedicao = cbEmExpedicao;
    c.cbFaturados = cbFaturados;
    c.cbCancelados = cbCancelados;
    c.cbReprovados = cbReprovados;
    c.cbExpedidos = cbExpedidos;
    c.pnlProducaoEncomenda = pnlProducaoEncomenda;
    c.ckbProducaoSobEncomenda = ckbProducaoSobEncomenda;
    c.ckbPlanejamento = ckbPlanejamento;
    c.ckbProduzindo = ckbProduzindo;
    c.ckbFinalizado = ckbFinalizado;
    c.ckbEstoque = ckbEstoque;
    // The callback lets the filter part have the user's permissions read again without knowing the
    // form's class. Capturing this is sound because the part is owned by the form and goes away
    // with it.
    filtro_ = New<TFiltroDaLista>(this, c, TListaDoFiltro{[this] { BuscaPermissaoUsuario(); }});
}

// The orders: the list's statement, its parameters' types, the order row's statements and events.
void TF_DigitacaoPedido::CriaPedidos() {
    // The parameters are found in the text, so it has to be set before ParamByName asks for them
    // below.
    MainTable->SQL().SetText(TextoMainTable());
    // The statement also returns :DATA and :DATA_FINAL as columns. A null value carries no type of
    // its own, so the type is declared here and stays known while the parameters are empty.
    for (const char* nome : {"DATA", "DATA_FINAL"}) {
        MainTable->ParamByName(nome)->SetDataType(ftDate);
        MainTable->ParamByName(nome)->Clear();
    }
    for (const char* nome : {"REGIAO_VENDA", "CODIGO_EQUIPE_VENDA", "CODIGO_EMPRESA",
                             "SOMENTE_AGUARDANDO_LIBERACAO", "CONSULTA"}) {
        MainTable->ParamByName(nome)->SetDataType(ftFloat);
        MainTable->ParamByName(nome)->Clear();
    }
    // Insert, update and the SELECT's own order columns all come from pedido::Colunas. A column
    // added to that list is read, inserted and updated without touching this method; the joined
    // and computed columns are outside it and are not written.
    UPD_MainTable->InsertSQL().SetText(
        colunas::Insercao("TORVA_VEN.PEDIDO", "/*PRG# 0263*/", pedido::Colunas));
    // The condition uses the OLD_ value, the key as it was read, so the update finds the stored
    // row whatever the current row holds.
    UPD_MainTable->ModifySQL().SetText(colunas::Alteracao(
        "TORVA_VEN.PEDIDO", "/*PRG# 0263*/", pedido::Colunas, "SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO"));
    UPD_MainTable->DeleteSQL().SetText(
        "DELETE /*PRG# 0263*/ FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO");
    UPD_MainTable->RowCaption = "o pedido :NUMERO_PEDIDO";  // a save refused for another user's change

    MainTable->AfterInsert = [this](TDataSet* d) { MainTableAfterInsert(d); };
    MainTable->AfterScroll = [this](TDataSet* d) { MainTableAfterScroll(d); };
    // An ordinary edit must be validated, so the mark goes off whenever an edit begins. Code that
    // posts a print mark therefore has to turn vSelecao on after Edit and before Post; set
    // earlier, it would be cleared right here.
    MainTable->BeforeEdit = [this](TDataSet*) { vSelecao = false; };
    // The observations are edited in a dataset of their own, so cancelling the order would leave
    // their edit open. The state is tested first because only a dataset being edited or inserted
    // has something to cancel.
    MainTable->AfterCancel = [this](TDataSet*) {
        if (Q_Observacoes->Active() &&
            (Q_Observacoes->State() == dsEdit || Q_Observacoes->State() == dsInsert))
            Q_Observacoes->Cancel();
    };
    // The list can start a new row with no detail open; Detalhe then gives null and the agent
    // query is left alone.
    MainTable->OnNewRecord = [this](TDataSet*) {
        if (TDetalhePedido* detalhe = Detalhe()) detalhe->AbreAgente();
    };
    // gravacao_ does not exist yet at this point of the constructor. The lambda captures the form
    // and reads the member when the event runs, so the part only has to be in place before the
    // first delete or post.
    MainTable->BeforeDelete = [this](TDataSet* d) { gravacao_->MainTableBeforeDelete(d); };
    MainTable->BeforePost = [this](TDataSet* d) { gravacao_->MainTableBeforePost(d); };
}

// The observations of the current order, saved as soon as one is posted.
void TF_DigitacaoPedido::CriaObservacoes() {
    UPD_Observacoes = New<TUpdateSQL>(this);
    UPD_Observacoes->SetName("UPD_Observacoes");
    UPD_Observacoes->ModifySQL().SetText(colunas::Alteracao("TORVA_VEN.PEDIDO", "/*PRG# 0263*/",
                                                            pedido::Observacoes,
                                                            "SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO"));
    // The observations are columns of the order's own row, which UPD_MainTable inserts and
    // deletes. Both statements here are mere comments, so this dataset can change the texts but
    // can neither create nor remove an order.
    UPD_Observacoes->InsertSQL().SetText("/* nada a inserir */");
    UPD_Observacoes->DeleteSQL().SetText("/* nada a excluir */");
    UPD_Observacoes->RowCaption = "as observações deste pedido";
    Q_Observacoes = dados::CriaQuery(this, "Q_Observacoes", SqlObservacoes());
    // With cached updates a post stays in memory. The AfterPost handler below hands the change on
    // at once, so the observations do not wait for the order's own save.
    Q_Observacoes->SetCachedUpdates(true);
    Q_Observacoes->SetUpdateObject(UPD_Observacoes);
    Q_Observacoes->AfterPost = [this](TDataSet*) { AplicaObservacoes(); };
    DS_Observacoes = dados::CriaFonte(this, "DS_Observacoes", Q_Observacoes);
}

// The items of the expanded orders and the queries the list's actions read.
void TF_DigitacaoPedido::CriaConsultas() {
    Q_ItemPedido = dados::CriaQuery(this, "Q_ItemPedido", TextoItemPedido);
    // Both parameters are taken from MainTable's current row each time the items open. With the
    // orders closed or empty there is no row to read, so null is bound instead.
    Q_ItemPedido->BeforeOpen = [this](TDataSet*) {
        const bool temPedido = MainTable->Active() && !MainTable->IsEmpty();
        Q_ItemPedido->ParamByName("CODIGO_EMPRESA")
            ->SetValue(temPedido ? pedido::Campo(MainTable, "CODIGO_EMPRESA")->Value() : Variant(Null));
        Q_ItemPedido->ParamByName("CODIGO_INDICE")
            ->SetValue(temPedido ? pedido::Campo(MainTable, "CODIGO_INDICE")->Value() : Variant(Null));
    };
    Q_ItemPedido->AfterOpen = [](TDataSet* d) { AplicaFormatos(d); };
    DS_ItemPedido = dados::CriaFonte(this, "DS_ItemPedido", Q_ItemPedido);
    // From here on the queries are only prepared. AbreParametros and BuscaPermissaoUsuario open
    // the first two, FormShow opens Q_Funcionario and FormCreate opens Q_Empresa, each once the
    // values it depends on are known.
    Q_Parametros = dados::CriaQuery(this, "Q_Parametros", consultas_lista::SqlParametros);
    Q_VerificaPermissao =
        dados::CriaQuery(this, "Q_VerificaPermissao", consultas_lista::SqlVerificaPermissao);
    Q_Funcionario = dados::CriaQuery(this, "Q_Funcionario", consultas_lista::SqlFuncionario);
    Q_EspecieCobranca = dados::CriaQuery(this, "Q_EspecieCobranca", SqlEspecieCobrancaRegiao);
    Q_Empresa = dados::CriaQuery(this, "Q_Empresa", consultas_lista::SqlEmpresa);
    // Both company handlers touch view_Pedido, and the scroll handler also pnlProducaoEncomenda.
    // Q_Empresa must therefore stay closed until the constructor has made the grid and that panel.
    Q_Empresa->AfterOpen = [this](TDataSet* d) { Q_EmpresaAfterOpen(d); };
    Q_Empresa->AfterScroll = [this](TDataSet* d) { Q_EmpresaAfterScroll(d); };
    DsQ_Empresa = dados::CriaFonte(this, "DsQ_Empresa", Q_Empresa);
}

// The filter panel: company, period, the searched field and word, the lookups beside it.
void TF_DigitacaoPedido::CriaFiltro() {
    pnTop = Cria<TPanel>(this, this, "pnTop");
    pnTop->SetAlign(alTop);
    pnTop->SetCaption("");
    ComboEmpresa = Cria<TDBLookupComboBox>(this, pnTop, "ComboEmpresa");
    ComboEmpresa->SetListSource(DsQ_Empresa);
    ComboEmpresa->KeyField = "CODIGO_EMPRESA";
    ComboEmpresa->ListField = "RAZAO_SOCIAL";
    ComboEmpresa->OnCloseUp = [this](TObject* s) { ComboEmpresaCloseUp(s); };
    lbPeriodo = Cria<TLabel>(this, pnTop, "lbPeriodo");
    lbPeriodo->SetCaption("Período");
    ComboTipoData = CriaCombo(this, pnTop, "ComboTipoData", {"Emitidos", "Faturados"}, 0);
    ComboPeriodo = CriaCombo(this, pnTop, "ComboPeriodo",
                             {"Hoje", "Ontem", "Esta Semana", "Semana Passada", "Este Mês", "Mês Passado",
                              "Periodo Personalizado"},
                             0);
    ComboPeriodo->OnCloseUp = [this](TObject* s) { filtro_->ComboPeriodoCloseUp(s); };
    ComboPeriodo->OnSelect = ComboPeriodo->OnCloseUp;  // the idle close-up of a choice made in the list
    // The panel is hidden at first, but its dates count all the same: FormShow fills them with
    // today, and MainTableAfterInsert reads Data to choose a new order's issue date.
    pnData = Cria<TPanel>(this, pnTop, "pnData");
    pnData->SetCaption("");
    pnData->SetVisible(false);
    Data = Cria<TcxDateEdit>(this, pnData, "Data");
    lb1 = Cria<TLabel>(this, pnData, "lb1");
    lb1->SetCaption("a");
    DataFinal = Cria<TcxDateEdit>(this, pnData, "DataFinal");
    // The order of these entries is a contract. EqpVenda and RegVenda compare ItemIndex with
    // constants of TFiltroDaLista, and "Equipe de Venda" stands at 5 and "Região de Venda" at 6,
    // counting from 0. An entry inserted before them shifts both.
    ComboCampo = CriaCombo(this, pnTop, "ComboCampo",
                           {"Número Pedido", "Categoria", "Romaneio", "Cliente", "CNPJ/CPF Cliente",
                            "Equipe de Venda", "Região de Venda"},
                           0);
    ComboCampo->OnCloseUp = [this](TObject* s) { filtro_->ComboCampoCloseUp(s); };
    ComboCampo->OnSelect = ComboCampo->OnCloseUp;
    ComboOperador = CriaCombo(this, pnTop, "ComboOperador",
                              {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}, 3);
    Word_Search = Cria<TEdit>(this, pnTop, "Word_Search");
    Word_Search->SetCharCase(ecUpperCase);
    Word_Search->OnChange = [this](TObject* s) { filtro_->Word_SearchChange(s); };
    Word_Search->OnEnter = [this](TObject* s) { filtro_->Word_SearchEnter(s); };
    Word_Search->OnExit = [this](TObject* s) { filtro_->Word_SearchExit(s); };
    Word_Search->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
        // Enter and Tab both start the search, but only with something typed. Tabbing through the
        // empty box leaves the list as it is.
        if ((Key != VK_RETURN && Key != VK_TAB) || Trim(Word_Search->Text()) == "") return;
        // The search has to finish first, because the test below counts the rows it brought. If it
        // raises an error, the lines after it do not run and no order is opened.
        B_LocalizaClick(Word_Search);
        // one order found by its number opens for alteration
        if (ChamadaTelaDetalhe == 0 && filtro_->BuscaPorNumeroPedido() && ComboOperador->Text() == "=" &&
            MainTable->Active() && MainTable->RecordCount() == 1 && B_Altera->Enabled())
            B_Altera->Click();
    };
    pnPesqCliente = Cria<TPanel>(this, pnTop, "pnPesqCliente");
    pnPesqCliente->SetCaption("");
    pnPesqCliente->SetVisible(false);
    btnPesquisaCliente = Cria<TSpeedButton>(this, pnPesqCliente, "btnPesquisaCliente");
    lbCliente = Cria<TLabel>(this, pnPesqCliente, "lbCliente");
    lbCliente->SetCaption("");
    pnPesqEquipeVendas = Cria<TPanel>(this, pnTop, "pnPesqEquipeVendas");
    pnPesqEquipeVendas->SetCaption("");
    pnPesqEquipeVendas->SetVisible(false);
    btnPesqEquipeVendas = Cria<TSpeedButton>(this, pnPesqEquipeVendas, "btnPesqEquipeVendas");
    lbEquipeVendas = Cria<TLabel>(this, pnPesqEquipeVendas, "lbEquipeVendas");
    lbEquipeVendas->SetCaption("");
    pnPesqRegiaoVenda = Cria<TPanel>(this, pnTop, "pnPesqRegiaoVenda");
    pnPesqRegiaoVenda->SetCaption("");
    pnPesqRegiaoVenda->SetVisible(false);
    btnPesqRegiaoVenda = Cria<TSpeedButton>(this, pnPesqRegiaoVenda, "btnPesqRegiaoVenda");
    lbRegiaoVenda = Cria<TLabel>(this, pnPesqRegiaoVenda, "lbRegiaoVenda");
    // Starts empty because the caption is also data: MainTableAfterInsert copies it into the new
    // order as the region's name, just as it copies lbEquipeVendas for the team.
    lbRegiaoVenda->SetCaption("");
    btnPesquisaCliente->OnClick = [this](TObject* s) { filtro_->btnPesquisaClienteClick(s); };
    btnPesqEquipeVendas->OnClick = [this](TObject* s) { filtro_->btnPesqEquipeVendasClick(s); };
    btnPesqRegiaoVenda->OnClick = [this](TObject* s) { filtro_->btnPesqRegiaoVendaClick(s); };
    pnl_aguardando_liberacao_preco = Cria<TPanel>(this, pnTop, "pnl_aguardando_liberacao_preco");
    pnl_aguardando_liberacao_preco->SetCaption("");
    cb_somente_aguardando_liberacao =
        Cria<TCheckBox>(this, pnl_aguardando_liberacao_preco, "cb_somente_aguardando_liberacao");
    cb_somente_aguardando_liberacao->SetCaption("Somente Pedidos aguardando li&beração de preço");
    cb_somente_aguardando_liberacao->OnClick = [this](TObject* s) {
        // A change of the box made by code raises the click event too. While the filter part
        // reports that it is changing the boxes itself, no search is started.
        if (!filtro_->MudandoCaixas()) B_LocalizaClick(s);
    };
}

// The order states, each in its colour, and the box of them all.
void TF_DigitacaoPedido::CriaSituacoes() {
    gbSituacoes = Cria<TGroupBox>(this, pnTop, "gbSituacoes");
    cbIncompletos = CriaCaixa(this, gbSituacoes, "cbIncompletos", " Incompletos");
    cbPendentes = CriaCaixa(this, gbSituacoes, "cbPendentes", " Pendentes");
    cbAprovados = CriaCaixa(this, gbSituacoes, "cbAprovados", " Aprovados");
    cbEmExpedicao = CriaCaixa(this, gbSituacoes, "cbEmExpedicao", " Em Expedição");
    cbFaturados = CriaCaixa(this, gbSituacoes, "cbFaturados", " Faturados");
    cbCancelados = CriaCaixa(this, gbSituacoes, "cbCancelados", " Cancelados");
    cbReprovados = CriaCaixa(this, gbSituacoes, "cbReprovados", " Reprovados");
    cbExpedidos = CriaCaixa(this, gbSituacoes, "cbExpedidos", " Expedidos");
    // The boxes' fonts are the one place where the state colours are kept:
    // view_PedidoCustomDrawCell reads them back for the grid's rows. A TColor holds blue, green
    // and red from the high byte to the low one, so 0xFF901E is a bright blue with FF of blue and
    // 1E of red.
    const std::pair<TCheckBox*, TColor> cores[] = {
        {cbPendentes, static_cast<TColor>(0xFF901E)},
        {cbIncompletos, clRed},
        {cbEmExpedicao, static_cast<TColor>(0x80FF00)},
        {cbExpedidos, clGreen},
        {cbAprovados, clBlue},
        {cbCancelados, static_cast<TColor>(0x8C008C)},
        {cbFaturados, clGray},
        {cbReprovados, static_cast<TColor>(0x286FFF)},
    };
    for (const auto& [caixa, cor] : cores) caixa->Font()->SetColor(cor);
    // Made ticked like the eight state boxes above it, so the box for all of them agrees with them
    // from the start.
    cbSituacoes = CriaCaixa(this, gbSituacoes, "cbSituacoes", " &Todas Situações ");
    cbSituacoes->OnClick = [this](TObject* s) { filtro_->cbSituacoesClick(s); };
    // A click on any single state has the filter part check them all again. cbSituacoes is left
    // out of this loop because it has its own handler, which works the other way, from the whole
    // to the single boxes.
    for (TCheckBox* c : {cbIncompletos, cbPendentes, cbAprovados, cbEmExpedicao, cbFaturados, cbCancelados,
                         cbReprovados, cbExpedidos})
        c->OnClick = [this](TObject*) { filtro_->verificaTodasSituacoes(); };
}

// The made-to-order production states.
void TF_DigitacaoPedido::CriaProducaoEncomenda() {
    pnlProducaoEncomenda = Cria<TPanel>(this, pnTop, "pnlProducaoEncomenda");
    pnlProducaoEncomenda->SetCaption("");
    // Hidden until a company is known: Q_EmpresaAfterScroll shows the panel for a company that
    // uses made-to-order production and hides it for the others.
    pnlProducaoEncomenda->SetVisible(false);
    gbProducaoEncomenda = Cria<TGroupBox>(this, pnlProducaoEncomenda, "gbProducaoEncomenda");
    ckbPlanejamento = CriaCaixa(this, gbProducaoEncomenda, "ckbPlanejamento", "Planejamento");
    ckbProduzindo = CriaCaixa(this, gbProducaoEncomenda, "ckbProduzindo", "Produzindo");
    ckbFinalizado = CriaCaixa(this, gbProducaoEncomenda, "ckbFinalizado", " Finalizado");
    ckbEstoque = CriaCaixa(this, gbProducaoEncomenda, "ckbEstoque", " Estoque");
    ckbProducaoSobEncomenda =
        CriaCaixa(this, gbProducaoEncomenda, "ckbProducaoSobEncomenda", "&Produção sob Encomenda");
    ckbProducaoSobEncomenda->OnClick = [this](TObject* s) { filtro_->ckbProducaoSobEncomendaClick(s); };
    // The clicked box is passed on, so the handler knows which one changed. It is captured by
    // value, since the loop variable is gone by the time the user clicks.
    for (TCheckBox* c : {ckbPlanejamento, ckbProduzindo, ckbFinalizado, ckbEstoque})
        c->OnClick = [this, c](TObject*) { filtro_->verificaTodasProducaoEncomenda(c); };
}

// The toolbar as this screen has it, and its popup entries.
void TF_DigitacaoPedido::AjustaBarraDeFerramentas() {
    B_Pesquisa_Principal->SetCaption("Est&oque");
    B_Pesquisa_Principal->SetVisible(true);
    // Deleting is withdrawn from the button and from the popup menu together; hiding only one
    // would leave the other way open to the user.
    B_Exclui->SetVisible(false);
    Exclui1->SetVisible(false);
    B_Novo->SetEnabled(false);
    Localiza1 = CriaItemMenu(this, PopupMenu1, "Localiza1", "Localiza", 0);
    Localiza1->SetActionControl(B_Localiza);
    Estoque1 = CriaItemMenu(this, PopupMenu1, "Estoque1", "Estoque", 0);
    Estoque1->SetActionControl(B_Pesquisa_Principal);
}

// The bottom bars: load list, cancel and move; the selection and the grid's actions.
void TF_DigitacaoPedido::CriaBarrasInferiores() {
    Panel1 = Cria<TPanel>(this, this, "Panel1");
    Panel1->SetAlign(alBottom);
    Panel1->SetCaption("");
    B_Carregamento = CriaBotao(this, Panel1, "B_Carregamento", "&Gerar Romaneio", "");
    B_Carregamento->SetHint("Gerar Romaneio");
    B_Carregamento->OnClick = [this](TObject* s) { B_CarregamentoClick(s); };
    B_Cancela = CriaBotao(this, Panel1, "B_Cancela", "&Cancela", "");
    B_MoverPedido = CriaBotao(this, Panel1, "B_MoverPedido", "&Mover", "");
    pnlBottom = Cria<TPanel>(this, this, "pnlBottom");
    pnlBottom->SetAlign(alBottom);
    pnlBottom->SetCaption("");
    cxButton1 = Cria<TButton>(this, pnlBottom, "cxButton1");
    cxButton1->SetVisible(false);
    cxButton1->OnClick = [this](TObject* s) { cxButton1Click(s); };
    // The lambda keeps its own copy of acao. The parameter ends when botao returns, while the
    // click comes much later, so a reference would dangle.
    auto botao = [this](const char* nome, const char* legenda, std::function<void()> acao) {
        auto* b = Cria<TButton>(this, pnlBottom, nome);
        b->SetCaption(legenda);
        b->OnClick = [acao](TObject*) { acao(); };
        return b;
    };
    // marcas_ is still null here, as it is made by the constructor's last statement. The actions
    // read the member at the click, not while the buttons are being built.
    btnSelecionarTodos =
        botao("btnSelecionarTodos", "Selecionar Todos", [this] { marcas_->marcaSelecao(1); });
    btnDesmarcarTodos = botao("btnDesmarcarTodos", "Desmarcar Todos", [this] { marcas_->marcaSelecao(0); });
    btnInverterSelecao =
        botao("btnInverterSelecao", "Inverter Seleção", [this] { marcas_->inverteSelecao(); });
    btnExpandirItens = botao("btnExpandirItens", "Expandir Ítens", [this] { view_Pedido->Expand(true); });
    btnRetrairItens = botao("btnRetrairItens", "Retrair Ítens", [this] { view_Pedido->Collapse(true); });
    btnExportarExcel =
        botao("btnExportarExcel", "Exportar para Excel", [this] { ExportaGridExcel(grd_Pedido); });
    B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
    B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
    B_MoverPedido->OnClick = [this](TObject* s) { B_MoverPedidoClick(s); };
    B_Pesquisa_Principal->OnClick = [this](TObject* s) { B_Pesquisa_PrincipalClick(s); };
}

void TF_DigitacaoPedido::CriaGrade() {
    grd_Pedido = Cria<TcxGrid>(this, this, "grd_Pedido");
    grd_Pedido->SetAlign(alClient);
    view_Pedido = New<TcxGridDBBandedTableView>(this);
    view_Pedido->SetName("view_Pedido");
    view_Pedido->DataController().SetDataSource(DS_MainTable);
    // The grid recognises its records by the order's key, so a record stays the same order when
    // the dataset is read again and its rows come in another position.
    view_Pedido->DataController().KeyFieldNames = "SEQUENCIAL_PEDIDO";
    // The bands are added in the array's order, and that alone gives them the indexes the columns
    // below refer to.
    for (const char* b : BandasPedido) view_Pedido->AddBand(b);
    for (const TColunaGrade& c : ColunasPedido) {
        TcxGridDBBandedColumn* col = view_Pedido->CreateColumn();
        col->SetCaption(c.legenda);
        col->FieldName = c.campo;
        col->Position.BandIndex = c.banda;
        // SELECIONA is the one column that can be edited in the grid. The order's own data is
        // changed through the detail, where its save rules apply.
        col->Options.Editing = String(c.campo) == "SELECIONA";
        for (const auto& [campo, formato] : FormatosPedido)
            if (String(c.campo) == campo) col->Properties.DisplayFormat = formato;
    }
    // the order's key, in the band the user cannot show
    view_Pedido->AddBand("").Visible = false;
    TcxGridDBBandedColumn* chave = view_Pedido->CreateColumn();
    chave->SetCaption("Sequencial");
    chave->FieldName = "SEQUENCIAL_PEDIDO";
    // BandasPedido filled 0 to 8, so the band added just above is 9. The column must exist
    // although nobody sees it: the print marks look it up by field name to find each record's
    // order.
    chave->Position.BandIndex = 9;
    chave->SetVisible(false);
    // Without these two the grid's own keys could start or remove a row without going through the
    // toolbar and its enabled state.
    view_Pedido->OptionsData.Inserting = false;
    view_Pedido->OptionsData.Deleting = false;
    view_Pedido->OptionsView.Footer = true;
    // the print mark: a check box posted at once, outside the save validation
    TcxGridColumn* marca = view_Pedido->GetColumnByFieldName("SELECIONA");
    // The values 1 and 0 set below must stay as they are, since marcaSelecao writes the same
    // numbers and quantidadeSelecionados counts the records whose mark reads "1".
    marca->Properties.CheckBox = true;
    marca->Properties.ValueChecked = 1;
    marca->Properties.ValueUnchecked = 0;
    marca->Properties.ImmediatePost = true;
    // The grid's edit has already run BeforeEdit, which turned vSelecao off. The mark is turned on
    // here, after the change and before the immediate post, so that post skips the save
    // validation.
    marca->Properties.OnEditValueChanged = [this](TObject*) { vSelecao = true; };
    CriaRodapePedidos();
    CriaVisaoItens();
}

// The order grid's footer (the count of orders, the weight, discounts and value) and its events.
void TF_DigitacaoPedido::CriaRodapePedidos() {
    auto& dc = view_Pedido->DataController();
    dc.AddFooterSummary(view_Pedido->GetColumnByFieldName("CODIGO_EMPRESA"), skNone, "Quantidade->");
    // QTD_PEDIDOS is 1 on every row, so its sum is the number of orders: three rows give "3",
    // shown as "3 Pedidos".
    dc.AddFooterSummary(view_Pedido->GetColumnByFieldName("NUMERO_PEDIDO"), skSum, "0", "QTD_PEDIDOS")
        .OnGetText = [](const Variant&, String& texto) {
        // The text comes already formatted, so an empty list arrives as "0" or as nothing; both
        // leave the footer blank.
        if (texto == "0" || texto == "")
            texto = "";
        else
            texto += " Pedidos";
    };
    dc.AddFooterSummary(view_Pedido->GetColumnByFieldName("PESO"), skSum, ",0.000");
    dc.AddFooterSummary(view_Pedido->GetColumnByFieldName("TOTAL_DESCONTOS"), skSum, ",0.00");
    // The column shows VALOR_TOTAL_GRID, which the statement defines as VALOR_TOTAL under a second
    // name, so summing VALOR_TOTAL gives the total of the values displayed.
    dc.AddFooterSummary(view_Pedido->GetColumnByFieldName("VALOR_TOTAL_GRID"), skSum, ",0.00", "VALOR_TOTAL");
    view_Pedido->OnCustomDrawCell = [this](TcxGridTableView*, TcxCanvas* canvas,
                                           TcxGridTableDataCellViewInfo* info,
                                           bool&) { view_PedidoCustomDrawCell(canvas, info); };
    view_Pedido->OnFocusedRecordChanged = [this](TcxGridTableView*, int, int, bool) {
        view_PedidoFocusedRecordChanged();
    };
    view_Pedido->OnCellDblClick = [this](TcxGridTableView*, TcxGridTableDataCellViewInfo*, TMouseButton,
                                         TShiftState, bool& handled) {
        // Marked as handled so that the grid does nothing more with the double click. The order is
        // opened through the button's own click, which means a disabled B_Altera also blocks this
        // way in.
        handled = true;
        if (B_Altera->Enabled()) B_Altera->Click();
    };
    lvl_Pedido = grd_Pedido->AddLevel(view_Pedido);
    lvl_Pedido->SetName("lvl_Pedido");
    cxGridBandTV = view_Pedido;
}

// The items of an expanded order, under its row.
void TF_DigitacaoPedido::CriaVisaoItens() {
    view_ItemPedido = New<TcxGridDBTableView>(this);
    view_ItemPedido->SetName("view_ItemPedido");
    view_ItemPedido->DataController().SetDataSource(DS_ItemPedido);
    view_ItemPedido->DataController().KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
    const std::pair<const char*, const char*> itens[] = {
        {"Produto", "CODIGO_PRODUTO"}, {"Descrição", "NOME"},
        {"Quantidade", "QUANTIDADE"},  {"Peso", "PESO_LIQUIDO"},
        {"Und.", "TIPO_UNIDADE"},      {"Unitário", "VALOR_UNITARIO"},
        {"Total", "VALOR_TOTAL"},      {"Qtde Original", "QUANTIDADE_ORIGINAL"},
    };
    for (const auto& [legenda, campo] : itens) {
        TcxGridDBColumn* col = view_ItemPedido->CreateColumn();
        col->SetCaption(legenda);
        col->FieldName = campo;
        col->Options.Editing = false;
    }
    view_ItemPedido->OptionsData.Editing = false;
    view_ItemPedido->OptionsView.Footer = true;
    auto& di = view_ItemPedido->DataController();
    // The two key names tie each item to the order whose row is expanded. Since the items of all
    // listed orders are already in Q_ItemPedido, expanding a row only picks its own out of them
    // and runs no query.
    di.MasterKeyFieldNames = "SEQUENCIAL_PEDIDO";
    di.DetailKeyFieldNames = "SEQUENCIAL_PEDIDO";
    di.AddFooterSummary(view_ItemPedido->GetColumnByFieldName("VALOR_TOTAL"), skSum, ",0.00");
    for (const char* campo : {"QUANTIDADE", "PESO_LIQUIDO", "QUANTIDADE_ORIGINAL"})
        di.AddFooterSummary(view_ItemPedido->GetColumnByFieldName(campo), skSum, ",0.000");
    // The item level hangs below lvl_Pedido, which CriaRodapePedidos makes; that is why CriaGrade
    // calls it before this method.
    lvl_ItemPedido = lvl_Pedido->Add();
    lvl_ItemPedido->SetName("lvl_ItemPedido");
    lvl_ItemPedido->SetGridView(view_ItemPedido);
}

// Odd rows on a light grey, each order's text in the colour of its state's box, the selected row in
// white on dark blue.
void TF_DigitacaoPedido::view_PedidoCustomDrawCell(TcxCanvas* ACanvas,
                                                   TcxGridTableDataCellViewInfo* AViewInfo) {
    // Record indexes start at 0, so the second, fourth and sixth rows on the screen get the grey
    // background.
    if (AViewInfo->GridRecord.Index % 2 == 1) ACanvas->Brush.Color = static_cast<TColor>(0xF4F4F4);
    const int coluna = view_Pedido->GetColumnByFieldName("SITUACAO_PED")->Index();
    const String estado = VarToStr(AViewInfo->GridRecord.Values(coluna));
    // The texts must match those of SITUACAO_PED letter by letter. A state missing from this table
    // raises no error; its rows simply keep the default text colour.
    const std::pair<const char*, TCheckBox*> caixas[] = {
        {"Pendente", cbPendentes}, {"Incompleto", cbIncompletos}, {"Em Expedição", cbEmExpedicao},
        {"Expedido", cbExpedidos}, {"Aprovado", cbAprovados},     {"Cancelado", cbCancelados},
        {"Faturado", cbFaturados}, {"Reprovado", cbReprovados},
    };
    for (const auto& [texto, caixa] : caixas)
        if (estado == texto) ACanvas->Font.SetColor(caixa->Font()->Color());
    // Comes last so that the selection overrides both the row's grey and the state's colour. Drawn
    // earlier, the state's colour would replace the white and be hard to read on the dark
    // background.
    if (AViewInfo->Selected || AViewInfo->Focused) {
        ACanvas->Brush.Color = static_cast<TColor>(0x6A240A);
        ACanvas->Font.SetColor(clWhite);
    }
}

void TF_DigitacaoPedido::FormCreate(TObject* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    SqlItemPedido = Q_ItemPedido->SQL().Text();
    // the companies the user may see, on the session's company
    Q_Empresa->Open();
    // The combo box and the company dataset are set separately. EmpresaEscolhida reads the box,
    // while the company's settings are read from Q_Empresa's current row, so Locate must bring
    // that row to the same company.
    ComboEmpresa->SetKeyValue(EmpresaAtual());
    Q_Empresa->Locate("CODIGO_EMPRESA", EmpresaEscolhida());
    // Taken before any search has changed the statement. B_LocalizaClick returns to it each time;
    // a copy taken after filtering would carry the old conditions into every later search.
    MainTableOriginal = MainTable->SQL().Text();
    // the taxpayer registry's form: the one the creator handed, else the one the library registered
    if (!criaConsultaSefaz_) criaConsultaSefaz_ = ConsultaSefazRegistrada();
    // With neither a function from the creator nor a registered one, the form goes on without the
    // consultation. The save road then answers N for a customer it would have consulted.
    if (criaConsultaSefaz_) {
        TConsultaSefazCriada criado = criaConsultaSefaz_(this);
        F_SEFAZ = criado.Componente;
        consultaSefaz_ = criado.Consulta;
    }
    // cancelling follows the user's permission
    validarGravacaoPedido = 1;
    BuscaPermissaoUsuario();
    // Reads a column of Q_VerificaPermissao, so it has to come after BuscaPermissaoUsuario has
    // opened that query.
    B_Cancela->SetEnabled(
        colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "CANCELAR_PEDIDO")->AsInteger() == 1);
    // the company's sales parameters: the list filters by region or by team
    AbreParametros();
    // load lists are made from the list when the installation says so
    vGerarRomaneioPedido = LeConfiguracao("gerar_romaneio_pedido").AsInteger();
    B_Carregamento->SetVisible(vGerarRomaneioPedido != 0);
}

void TF_DigitacaoPedido::FormDestroy(TObject* Sender) {
    // Both references are cleared before the form is freed, so whatever runs during its
    // destruction finds null rather than an object half gone. The interface pointer is only
    // dropped, because the component behind it is what gets freed.
    if (F_SEFAZ != nullptr) {
        TComponent* f = F_SEFAZ;
        F_SEFAZ = nullptr;
        consultaSefaz_ = nullptr;
        f->Free();
    }
    TF_EntryGrid5::FormDestroy(Sender);
}

void TF_DigitacaoPedido::Ativa_Desativa_Botoes() {
    TF_EntryGrid5::Ativa_Desativa_Botoes();
    // moving cancels, writes and deletes orders
    B_MoverPedido->SetEnabled(!NO_Update);
}

// The list's company's sales parameters, read again whenever the company changes: among them
// whether its orders are typed by region or by sales team.
void TDadosDaLista::AbreParametros() {
    // Closing and opening again makes the query run with the new company. The value comes from
    // Q_Empresa's current row and not from the combo box, so that dataset must already be open and
    // standing on the right company.
    Q_Parametros->Close();
    Q_Parametros->ParamByName("CODIGO_EMPRESA")
        ->SetValue(colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "CODIGO_EMPRESA")->Value());
    Q_Parametros->Open();
    // Kept in a member because MainTableAfterInsert and the save rules ask for it. The value "E"
    // makes a new order take its team from the search.
    vFiltro_digitacao_pedido =
        colunas::Campo<consultas_lista::Parametros>(Q_Parametros, "FILTRO_DIGITACAO_PEDIDO")->AsString();
}

// Always closes first, so each call goes back to the database. AbreLista calls it at every search,
// and a permission changed meanwhile takes effect then, without the form being opened again.
void TDadosDaLista::BuscaPermissaoUsuario() {
    Q_VerificaPermissao->Close();
    Q_VerificaPermissao->ParamByName("USUARIO")->SetAsString(UsuarioAtual());
    Q_VerificaPermissao->Open();
}

void TDadosDaLista::Q_EmpresaAfterOpen(TDataSet*) {
    // "R" in the company's row heads the customer column "Razão Social"; any other value, blank
    // included, heads it "Nome Fantasia".
    const bool razao =
        colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "TIPO_NOME_CLIENTE")->AsString() == "R";
    if (TcxGridColumn* c = view_Pedido->GetColumnByFieldName("NOME_CLIENTE"))
        c->SetCaption(razao ? "Razão Social" : "Nome Fantasia");
    // Called directly so that the company's settings are in place as soon as the query is open,
    // whether or not opening it also raises the scroll event.
    Q_EmpresaAfterScroll(Q_Empresa);
}

void TDadosDaLista::Q_EmpresaAfterScroll(TDataSet*) {
    ProcessoSimplificadoExpedicaoManual =
        colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "EXPEDICAO_MANUAL_SIMPLIFICADA")->AsInteger();
    // The grid column and the filter panel follow the same flag, so a company without
    // made-to-order production sees neither. Each move to another company, such as the Locate in
    // ComboEmpresaCloseUp, sets both again.
    const bool encomenda =
        colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "UTILIZA_PRODUCAO_ENCOMENDA")->AsInteger() == 1;
    if (TcxGridColumn* c = view_Pedido->GetColumnByFieldName("DESCRICAO_SITUACAO_PRODUCAO"))
        c->SetVisible(encomenda);
    pnlProducaoEncomenda->SetVisible(encomenda);
}

void TF_DigitacaoPedido::FormShow(TObject* Sender) {
    SqlItemPedido = Q_ItemPedido->SQL().Text();
    // AbreLista compares this value with "CO" to bind :CONSULTA. With "CA" it binds 0, and the
    // statement then leaves out every order that has a container.
    origem = "CA";
    // the period starts and ends on the server's day
    const TDateTime hoje = DateOf(DataHoraServidor());
    // The dates are filled before the inherited FormShow, so whatever that starts already finds a
    // period. DateOf has dropped the time, which lets them be compared as whole days.
    Data->SetDate(hoje);
    DataFinal->SetDate(hoje);
    TF_EntryGrid5::FormShow(Sender);
    MainTable->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaEscolhida());
    // the installation's order numbering and invoicing calculation
    {
        using consultas_lista::Configuracao;
        TOwned<TQuery> q = dados::Abre(Configuracao.Sql);
        // Used later by MainTableAfterInsert: with the value 1, each new order also gets a row in
        // ocorrencia_pedido.
        v_controla_numeracao_pedido =
            colunas::Campo<Configuracao>(q, "controla_numeracao_pedido")->AsInteger();
        vCalculoFaturamento = colunas::Campo<Configuracao>(q, "calculo_faturamento")->AsString();
    }
    // the price-release panel only for an employee who may release prices
    Q_Funcionario->Close();
    Q_Funcionario->Open();
    // Unticked whether or not the panel will be shown. AbreLista looks at the box's tick and
    // enabled state, not at the panel's visibility, so a tick left in a hidden panel would go on
    // filtering the list with nothing on the screen to tell why.
    filtro_->DesmarcaAguardandoLiberacao();
    pnl_aguardando_liberacao_preco->SetVisible(
        colunas::Campo<consultas_lista::Funcionario>(Q_Funcionario, "PERMITE_LIBERAR_PRECO_VENDA")
            ->AsInteger() == 1);
    // the state boxes as the user saved them
    ChamadaTelaDetalhe = 0;
    try {
        CarregaPreferencias(Name(), gbSituacoes);
    } catch (const Exception&) {
        // the boxes keep their design state
    }
}

// Runs at every opening, so after each search as well. The inherited part goes first, then the
// formats and the fields' settings, and the items last, since they are chosen from the rows just
// read.
void TF_DigitacaoPedido::MainTableAfterOpen(TDataSet* DataSet) {
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    AplicaFormatos(MainTable);
    // the print mark lives only in the list's rows: ticking an order is no change to save
    if (TField* marca = MainTable->FindField("SELECIONA")) marca->SetRowOnly(true);
    // The freight and the discounts typed are taken as their columns keep them (two and four
    // decimals): their edits show what the order stores, a freight of 1,005 as 1,01, a promotional
    // discount of 3,00004 as 3,000000.
    for (const char* campo :
         {"VALOR_FRETE", "DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA"})
        dados::DigitadoComoGravado(MainTable->FindField(campo),
                                   (String("TORVA_VEN.PEDIDO.") + campo).c_str());
    carregaItensPedidos();
}

void TF_DigitacaoPedido::carregaItensPedidos() {
    // An empty list needs no items; closing the query keeps those of the previous search from
    // remaining in memory.
    if (MainTable->IsEmpty()) {
        Q_ItemPedido->Close();
        return;
    }
    // The form is disabled for the whole load, so the user cannot start another search halfway
    // through. The guard on the next line enables it again on every way out, an exception
    // included.
    SetEnabled(false);
    TFinally reativa([this] { SetEnabled(true); });
    // the listed orders go to key 2 of the IN list (the session's own rows), in a unit of work
    auto lista = dados::UnidadeDeTrabalho(acoes::Id::PreparaClausulaIn);
    // Key 2 may still hold the orders of the previous search. Without emptying it first their
    // items would be loaded along with the new ones.
    LimpaClausulaIn(2);
    // Held only for the inner block: the guard there turns the controls on again before the item
    // query is built, and does so also when an insert fails.
    MainTable->DisableControls();
    {
        TFinally reabilita([this] { MainTable->EnableControls(); });
        // InsereClausulaIn's statement and binds for each order, through one query kept for the run
        TOwned<TQuery> insere = dados::Prepara(
            "INSERT INTO TORVA.CLAUSULA_IN ( CHAVE , \r\nNUMERO ) \r\nVALUES ( :CHAVE , :DADOS )",
            {{"CHAVE", 2}});
        // the rows are read where they are: walking the cursor would run the scroll event's query
        // (the move caption) for every order
        TField* pedido = pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO");
        // The parameter is looked up once and given a new value in each turn, so a list of 300
        // orders means 300 executions of one prepared statement.
        TParam* numero = insere->ParamByName("DADOS");
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::PreparaClausulaIn);
        for (int r = 0, n = MainTable->RecordCount(); r < n; ++r) {
            numero->SetAsString(MainTable->AsStringAt(r, pedido));
            insere->ExecSQL();
        }
        // Reached only when every order was inserted. An exception in the loop skips this commit
        // and the outer one, and the item query is not opened on a partial list.
        trabalho.Commit();
        MainTable->First();
    }
    lista.Commit();
    Q_ItemPedido->Close();
    // Starts again from the saved text. After the first load the query's own SQL has the condition
    // where the marker was, so a replacement made on it would find nothing.
    Q_ItemPedido->SQL().SetText(SqlItemPedido);
    // The subquery reads the orders from the table instead of listing them in the statement, so
    // the text is the same for any number of orders and stays clear of Oracle's limit on the
    // values written in an IN list.
    SubstituiNoSQL(Q_ItemPedido, "/*FILTRO*/",
                   " AND IT.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2) ");
    Q_ItemPedido->Open();
    MainTable->First();
}

// Disables the list's actions after a failed search and remembers which ones it disabled.
// B_Localiza and Localiza1 are not among them, so the user can search again, and a search that
// works is what brings the others back.
void TF_DigitacaoPedido::FechaAcoesDaLista() {
    for (TControl* c : std::initializer_list<TControl*>{
             B_Novo, B_Altera, B_Exclui, B_Print, B_Filtro, B_Cancela, B_Carregamento, B_MoverPedido,
             btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao, btnExpandirItens, btnRetrairItens,
             btnExportarExcel})
        if (c != nullptr && c->Enabled()) {
            // Only controls found enabled are noted. One that was already off, such as
            // B_MoverPedido for a user without update rights, is not in the vector and so is not
            // switched on by ReabreAcoesDaLista.
            c->SetEnabled(false);
            acoesFechadas_.push_back(c);
        }
    for (TMenuItem* m : {Novo1, Altera1, Exclui1, Filtro1, Imprime1, Estoque1})
        if (m != nullptr && m->Enabled()) {
            m->SetEnabled(false);
            itensFechados_.push_back(m);
        }
}

void TF_DigitacaoPedido::ReabreAcoesDaLista() {
    for (TControl* c : acoesFechadas_) c->SetEnabled(true);
    for (TMenuItem* m : itensFechados_) m->SetEnabled(true);
    // Emptying both vectors matters as much as enabling: B_LocalizaClick takes empty vectors to
    // mean that the actions are not closed.
    acoesFechadas_.clear();
    itensFechados_.clear();
}

void TF_DigitacaoPedido::AbreLista() {
    // only the orders awaiting a price release, when the box says so
    MainTable->ParamByName("SOMENTE_AGUARDANDO_LIBERACAO")
        ->SetValue(
            cb_somente_aguardando_liberacao->Enabled() && cb_somente_aguardando_liberacao->Checked() ? 1 : 0);
    // the user's permissions and the company
    BuscaPermissaoUsuario();
    // With 1 the container condition is satisfied for every order; with 0 an order that has a
    // container is left out of the list.
    MainTable->ParamByName("CONSULTA")->SetValue(origem == "CO" ? 1 : 0);
    // In the statement as built, this parameter and the next only fill the columns RE and EV, so 0
    // does not narrow the list by region or team.
    MainTable->ParamByName("REGIAO_VENDA")->SetValue(0);
    MainTable->ParamByName("CODIGO_EQUIPE_VENDA")->SetValue(0);
    MainTable->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaEscolhida());
    // Opening also raises MainTableAfterOpen, so the items are already loaded when this line
    // returns. If it fails, the lines below do not run and closed actions stay closed.
    MainTable->Open();
    // Comes before Ativa_Desativa_Botoes on purpose of order: this enables all that had been
    // closed, and the next call then switches off what the list's present state does not allow.
    // The other way round would undo those rules.
    ReabreAcoesDaLista();
    Ativa_Desativa_Botoes();
    MainTable->First();
    if (MainTable->IsEmpty()) {
        B_Cancela->SetEnabled(false);
    } else {
        // All three fields must say cancelled. An order with SITUACAO "C" but another
        // CONDICAO_PEDIDO still has the button, provided the user holds the permission to cancel.
        // The row read is the first one, where the list has just been placed.
        const bool cancelado = pedido::Campo(MainTable, "SITUACAO")->AsString() == "C" &&
                               pedido::Campo(MainTable, "SITUACAO_PEDIDO")->AsString() == "CA" &&
                               pedido::Campo(MainTable, "CONDICAO_PEDIDO")->AsString() == "CANCELADO";
        B_Cancela->SetEnabled(
            !cancelado &&
            colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "CANCELAR_PEDIDO")->AsInteger() ==
                1);
        // the grid focuses the first order
        view_PedidoFocusedRecordChanged();
        AtualizaLegendaMover();
    }
}

void TF_DigitacaoPedido::B_LocalizaClick(TObject* Sender) {
    TF_EntryGrid5::B_LocalizaClick(Sender);
    // The list is closed before its statement changes, and it stays closed if anything below
    // fails, which is what the failure guard tests.
    MainTable->Close();
    // a value that does not fit its column (a text for a number) fails the search: the error goes
    // to the user and the list stays closed, its actions with it
    TOnFailure fechada([this] {
        // Runs only when an exception leaves the method. If the list had already opened, its
        // actions stay as they are; if an earlier failure had closed them, they are not collected
        // a second time.
        if (!MainTable->Active() && acoesFechadas_.empty() && itensFechados_.empty()) FechaAcoesDaLista();
    });
    // Filtra puts its conditions into the statement, so the original has to be restored first;
    // otherwise the conditions of the last search would still be there.
    MainTable->SQL().SetText(MainTableOriginal);
    filtro_->Filtra();
    AbreLista();
}

void TF_DigitacaoPedido::ComboEmpresaCloseUp(TObject* Sender) {
    // Must come first: the production column, the panel and AbreParametros all read Q_Empresa's
    // current row, which does not follow the combo box by itself.
    Q_Empresa->Locate("CODIGO_EMPRESA", EmpresaEscolhida());
    B_LocalizaClick(Sender);
    AbreParametros();
}

// The typed word counts as a team only while the search is by team; otherwise the answer is "0".
// With the team chosen and nothing typed it gives an empty text, so the caller has to test for
// both.
String TDadosDaLista::EqpVenda() const {
    return ComboCampo->ItemIndex() == TFiltroDaLista::cEquipeVenda ? Trim(Word_Search->Text()) : String("0");
}

// Unlike EqpVenda, an empty word also becomes "0" here, because MainTableAfterInsert passes the
// result to StrToInt64, which raises an error on an empty text.
String TDadosDaLista::RegVenda() const {
    const String v = Trim(Word_Search->Text());
    return ComboCampo->ItemIndex() == TFiltroDaLista::cRegiaoVenda && v != "" ? v : String("0");
}

void TF_DigitacaoPedido::MainTableAfterInsert(TDataSet*) {
    // the order's key from the company's own sequence, else the common one
    const String sequencia = dados::Valor<String>(
                                 " select /*PRG# 0263*/ sq_pedido from torva_ven.parametros \r\n"
                                 "  where codigo_empresa = :codigo_empresa ",
                                 {{"codigo_empresa", EmpresaEscolhida()}})
                                 .value_or("Torva_Ven.SQ_Pedido");
    // These two marks and the detail's dollar index belong to the order shown before. They are
    // reset so that the new one does not start with its values.
    vExibirQtdeNegociadaMixProduto = false;
    vQtdeNegociadaPorItem = false;
    if (TDetalhePedido* detalhe = Detalhe()) detalhe->DefineIndiceDolar(0);
    // the order's number is its key
    const dados::Chave sequencial = static_cast<dados::Chave>(ProximoSequencial(sequencia));
    // The key is drawn before anything else is written because the order's number and the
    // occurrence row both repeat it. A sequence does not take a number back, so an insertion that
    // is cancelled leaves a gap in the numbering.
    pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO")->SetAsLargeInt(sequencial);
    pedido::Campo(MainTable, "NUMERO_PEDIDO")->SetAsString(IntToStr(sequencial));
    // the list's company and the typing user
    pedido::Campo(MainTable, "CODIGO_EMPRESA")->SetValue(EmpresaEscolhida());
    pedido::Campo(MainTable, "USUARIO_DIGITACAO")->SetAsString(UsuarioAtual());
    // the region and team the list searches by
    pedido::Campo(MainTable, "SEQUENCIAL_REGIAO_VENDA")->SetAsLargeInt(StrToInt64(RegVenda()));
    // The name is a joined column that the database supplies only when the list is read. It is
    // filled by hand so that the new row shows it beside the key set above.
    pedido::Campo(MainTable, "REGIAO_VENDA")->SetAsString(lbRegiaoVenda->Caption());
    const String equipe = Trim(EqpVenda());
    // The team is taken over only when the company types its orders by team and the search names
    // one. EqpVenda answers "0" for a search by another field and an empty text for a blank word;
    // neither is a team.
    if (vFiltro_digitacao_pedido == "E" && equipe != "" && equipe != "0") {
        pedido::Campo(MainTable, "CODIGO_EQUIPE_VENDA")->SetAsString(equipe);
        // The user searches by the team's code, but the order refers to it by ID_EQUIPE_VENDA.
        // That id also decides which branch of the list's union will show the order once it is
        // stored.
        pedido::Campo(MainTable, "ID_EQUIPE_VENDA")
            ->SetValue(
                BuscaValor("TORVA_VEN.EQUIPE_VENDA", "ID_EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA", "", equipe));
        pedido::Campo(MainTable, "DESCRICAO_EQUIPE_VENDA")->SetAsString(lbEquipeVendas->Caption());
    }
    // a new order's defaults
    const TDateTime agora = DataHoraServidor();
    // Taken from the same reading of the server's clock as the creation time, so the day and the
    // moment agree even when the order is started around midnight.
    const TDateTime hoje = DateOf(agora);
    pedido::Campo(MainTable, "MERCADO")->SetAsString("I");
    // Once stored with "A", the order is among those that verificaPedidoPedentes looks for from
    // the next day on, as long as it has no load list.
    pedido::Campo(MainTable, "SITUACAO")->SetAsString("A");
    pedido::Campo(MainTable, "DATA_CHEGADA")->SetAsDateTime(hoje);
    pedido::Campo(MainTable, "CRIACAO")->SetAsDateTime(agora);
    pedido::Campo(MainTable, "PERCENTUAL_FATURAMENTO")->SetAsString("0");
    pedido::Campo(MainTable, "PERCENTUAL_RECEBIMENTO")->SetAsString("0");
    pedido::Campo(MainTable, "ORDEM_CARREGAMENTO")->SetAsInteger(0);
    pedido::Campo(MainTable, "TIPO_FRETE")->SetAsString("C");
    for (const char* nome :
         {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "PEDIDO_PLATAFORMA",
          "VALOR_FRETE", "DISTRIBUICAO_REDE", "FECHADO", "COBRAR_FRETE_VENDA", "REENTREGA"})
        MainTable->FieldByName(nome)->SetAsInteger(0);
    // A text for display, matching the entry in view_PedidoCustomDrawCell, so the new row is drawn
    // at once in the colour of the cbIncompletos box.
    pedido::Campo(MainTable, "SITUACAO_PED")->SetAsString("Incompleto");
    pedido::Campo(MainTable, "DESCRICAO_CARTAO_SITUACAO")->SetAsString("Aguardando geração do link.");
    pedido::Campo(MainTable, "CODIGO_MODALIDADE_FRETE")
        ->SetValue(colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "CODIGO_MODALIDADE_FRETE")->Value());
    // issued today, or on the period's first day when that is later
    const TDateTime inicio = DateOf(Data->Date());
    // With today the 10th, a period starting on the 1st gives the 10th, and one starting on the
    // 15th gives the 15th. The time was dropped on both sides, so a period starting today gives
    // today.
    pedido::Campo(MainTable, "DATA_EMISSAO")->SetAsDateTime(hoje >= inicio ? hoje : inicio);
    // an installation that controls the order numbering records the new order's occurrence
    if (v_controla_numeracao_pedido == 1)
        dados::Executa(
            acoes::Id::RegistraOcorrenciaPedido,
            "INSERT /*PRG# 0263*/ INTO torva_ven.ocorrencia_pedido  \r\n"
            "  (id_ocorrencia_pedido, sequencial_pedido, codigo_empresa, data_ult_alteracao, "
            "status_pedido,\r\n"
            "   usuario_ult_alt_pedido, status_faturamento, data_pedido)\r\n"
            "VALUES (TORVA_VEN.SQ_OCORRENCIA_PEDIDO.NEXTVAL, :sequencial_pedido, :codigo_empresa, SYSDATE, "
            "0,\r\n"
            "   :usuario, 0, SYSDATE)",
            {{"sequencial_pedido", sequencial},
             {"codigo_empresa", EmpresaEscolhida()},
             {"usuario", UsuarioAtual()}});
    // the user's pending and future-delivery orders of earlier days
    verificaPedidoPedentes();
    // The two checks stand at the end, when the new row already has its defaults. They only show a
    // warning and return nothing, so neither can refuse the order.
    verificaPedidoEntregaFutura();
}

void TF_DigitacaoPedido::verificaPedidoPedentes() {
    if (!Q_Parametros->Active()) AbreParametros();
    // The company has to ask for this alert. Any value but 1 ends the check here, before the
    // orders are queried.
    if (colunas::Campo<consultas_lista::Parametros>(Q_Parametros, "EMITIR_ALERTA_PEDIDO_PENDENTE")
            ->AsInteger() != 1)
        return;
    // Finds the open orders of earlier days, without a load list, of the representative who shares
    // the user's entity. They come in key order and the message below reads the first row, so the
    // days it names are those of the order with the lowest key.
    TOwned<TQuery> q =
        dados::Abre(PedidosPendentes.Sql,
                    {{"CODIGO_EMPRESA",
                      colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "CODIGO_EMPRESA")->AsLargeInt()}});
    if (q->IsEmpty()) return;
    const String aviso =
        "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as infromações.";
    // Only a company that cancels pending orders automatically gets the sentence with the number
    // of days; for the others the warning stops at the request to check the orders.
    if (colunas::Campo<consultas_lista::Parametros>(Q_Parametros, "CANCELAR_AUT_PEDIDOS")->AsInteger() != 1)
        MessageDlg(aviso, mtWarning, mbOK, 0);
    else
        MessageDlg(aviso + " Não havendo atualizações o pedido será cancelado em " +
                       colunas::Campo<PedidosPendentes>(q, "DIAS")->AsString() + " dias!",
                   mtWarning, mbOK, 0);
}

void TF_DigitacaoPedido::verificaPedidoEntregaFutura() {
    if (!Q_Parametros->Active()) AbreParametros();
    if (colunas::Campo<consultas_lista::Parametros>(Q_Parametros, "EMITIR_ALERT_PEDIDO_DT_FUTURA")
            ->AsInteger() != 1)
        return;
    // Both date tests are strict. An order created on the 3rd for delivery on the 10th is counted
    // from the 4th to the 9th, and no longer on the 10th itself. A null creation or delivery date
    // fails its comparison, so such an order is not counted.
    const std::optional<Int64> futuros = dados::Valor<Int64>(
        R"SQL(SELECT /*PRG# 0263*/ COUNT(*) QTDE
  FROM TORVA_VEN.PEDIDO PEDIDO
  JOIN TORVA_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
  JOIN TORVA_RH.FUNCIONARIO FUNCIONARIO ON FUNCIONARIO.ID_ENTIDADE = REPRESENTANTE.ID_ENTIDADE
 WHERE FUNCIONARIO.USERNAME = USER
   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND PEDIDO.SITUACAO IN ('E', 'A')
   AND PEDIDO.SEQUENCIAL_ROMANEIO IS NULL
   AND TRUNC(PEDIDO.DATA_CRIACAO) < TRUNC(SYSDATE)
   AND TRUNC(PEDIDO.DATA_ENTREGA) > TRUNC(SYSDATE))SQL",
        {{"CODIGO_EMPRESA",
          colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "CODIGO_EMPRESA")->AsLargeInt()}});
    // No value is treated as 0, so the warning appears only when at least one order was really
    // counted.
    if (futuros.value_or(0) > 0)
        MessageDlg(
            "Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os pedidos para evitar futuros problemas!",
            mtWarning, mbOK, 0);
}
