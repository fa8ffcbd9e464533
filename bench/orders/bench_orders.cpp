// The order list's search (B_LocalizaClick) over 100 000 generated orders against the same search
// written for SQLite by hand and run through its C API, in one run.
//
//   BM_Localiza    the list's search as the user runs it: the order row fetched (every row and value
//                  of MainTable), key 2 of TORVA.CLAUSULA_IN filled with the listed orders, the item
//                  level opened
//   BM_Sqlite      the same three steps as a person writes them for SQLite, on a plain connection to
//                  the same database (opened as the engine opens its own): the list's order and item
//                  statements in SQLite's own SQL over the same tables, giving the same rows and
//                  columns in the same order; the host's server routines they call as application
//                  functions on the C API (the item total computed as the host computes it, the
//                  others each stepping one prepared statement); key 2 in the connection's own
//                  temporary TORVA.CLAUSULA_IN, cleared and filled one INSERT an order, each committed
//                  on its own as the list's are; prepared once, bound, stepped, every column read into
//                  a plain value (integer, double or a copy of the text). The list's few one-row
//                  statements of a search (the user's rights, the server's date) are left out.
//                  Counters orders_ms, key2_fill_ms and items_ms: each step's thread CPU time in a
//                  search, where the floor's time goes
//   BM_Ratio       both, taking turns at starting, per iteration; counter "ratio" = list / SQLite, the
//                  median of the iterations' ratios of thread CPU time (target: at most 1.2). Untimed,
//                  each iteration checks that both listed the same orders in the same order and as many
//                  items, and once, before the first, that every value of every order and item column
//                  read on the SQLite side is the list's (BM_Sqlite's counter "values_compared")
//   BM_MemoriaPorPedido  the heap the listed orders hold (the rows, the grid's view, the item level),
//                  per order; counter "bytes_per_order" (target: at most 2048)
//   BM_SelecionaTodos  "Selecionar Todos" over the listed orders against listing them, in turns;
//                  counter "ratio" = select-all / listing (target: at most 1.2)
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/support/BenchLibrary.h"
#include "bench/support/Ratios.h"
#include "db/DBTables.h"
#include "framework/U_DataModule_Library.h"
#include "hostsim/HostSim.h"
#include "hostsim/packages/Packages.h"
#include "orders/comum/EstadosPedido.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/support/db/HostDatabase.h"
#include "ui/Buttons.h"
#include "ui/Forms.h"
#include "ui/UiDriver.h"
#include "ui/cxEdits.h"

namespace {

// Number of orders generated once into the host database that the benchmarks in this program
// share. The labels of the heap, select-all and ratio benchmarks spell out "100 000 orders" as
// fixed text, so a change here has to be carried into those strings too.
constexpr int kPedidos = 100000;
// the period searched: 01/01/2024 to 31/12/2024 as day numbers
constexpr double kInicio = 45292, kFim = 45657;

// The list's order row in SQLite's SQL: the outer levels (window totals, states) over the union of
// the two visibility branches, ordered by order number; the states' CASE expressions are the list's
// own text (orders/comum/EstadosPedido.h), which SQLite reads as it stands.
const char* const kPedidos_Sql = R"SQL(SELECT *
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
                       CASE PEDIDOS.SITUACAO_SINTEGRA WHEN 'N' THEN 'Não foi possível consultar...'
                            WHEN 'H' THEN 'HABILITADO' WHEN 'B' THEN 'NÃO HABILITADO - VENDA BLOQUEADA!'
                            WHEN 'F' THEN 'HABILITADO PELO USUÁRIO' END DESCRICAO_SITUACAO_SINTEGRA,
                       CASE PEDIDOS.SITUACAO_SEFAZ_REMESSA WHEN 'N' THEN 'Não foi possível consultar...'
                            WHEN 'H' THEN 'HABILITADO' WHEN 'B' THEN 'NÃO HABILITADO - VENDA BLOQUEADA!'
                            WHEN 'F' THEN 'HABILITADO PELO USUÁRIO' END DESCR_SITUACAO_SEFAZ_REMESSA,
                       -- "999G999G990D00" with "," decimals and "." thousands, 15 wide
                       CASE PEDIDOS.VALIDA_MINIMO_PARCELAS
                            WHEN 1 THEN printf('%15s',
                                   replace(printf('%,d', CAST(round(PEDIDOS.VALOR_MINIMO_PARCELA * 100) AS INTEGER) / 100),
                                           ',', '.')
                                   || ',' || printf('%02d', abs(CAST(round(PEDIDOS.VALOR_MINIMO_PARCELA * 100) AS INTEGER)) % 100))
                            ELSE 'Não há' END DESCR_VALOR_MIN_PARCELA,
                       CASE PEDIDOS.SITUACAO_PRODUCAO WHEN 'PL' THEN 'Planejamento' WHEN 'PR' THEN 'Produzindo'
                            WHEN 'FI' THEN 'Finalizado' ELSE 'Estoque' END DESCRICAO_SITUACAO_PRODUCAO
                  FROM (
@BRANCH_A@
                        UNION ALL
@BRANCH_B@
                       ) PEDIDOS
                 ORDER BY PEDIDOS.NUMERO_PEDIDO DESC) ESTADOS) LISTA
 WHERE :SOMENTE_AGUARDANDO_LIBERACAO = 0
    OR (:SOMENTE_AGUARDANDO_LIBERACAO = 1 AND QTDE_AGUARDANDO_LIBERACAO > 0))SQL";

// One branch: the order with its joined and computed columns; @EQUIPE@, @JOIN_EQUIPE@ and
// @VISIBILIDADE@ are the branch's own parts.
const char* const kRamo_Sql =
    R"SQL(                        SELECT PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.SEQUENCIAL_ROMANEIO, PEDIDO.CODIGO_EMPRESA,
                               PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO, PEDIDO.CODIGO_CLIENTE, PEDIDO.SEQUENCIAL_TABELA_PRECO,
                               PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, PEDIDO.CODIGO_REPRESENTANTE, PEDIDO.SEQUENCIAL_COTA,
                               PEDIDO.SEQUENCIAL_TRANSPORTADORA, PEDIDO.SEQUENCIAL_REDESPACHO,
                               PEDIDO.SEQUENCIAL_MOTIVO_CANCELAMENTO, PEDIDO.NUMERO_PEDIDO, PEDIDO.DATA_EMISSAO,
                               PEDIDO.COMISSAO, PEDIDO.DATA_CHEGADA, PEDIDO.TIPO_FRETE, PEDIDO.DESCONTO_PROMOCIONAL,
                               PEDIDO.DESCONTO_CONCEDIDO, PEDIDO.DESCONTO_ESPECIAL, PEDIDO.OBSERVACAO,
                               PEDIDO.OBSERVACAO_NOTA, PEDIDO.DESCONTO_DUPLICATA, PEDIDO.PEDIDO_CLIENTE, PEDIDO.VALOR,
                               PEDIDO.SITUACAO, PEDIDO.DATA_APROVACAO, PEDIDO.DATA_ALTERACAO, PEDIDO.DATA_CANCELAMENTO,
                               PEDIDO.USUARIO_CANCELAMENTO, PEDIDO.PREFERENCIA_FATURAMENTO, PEDIDO.DATA_FATURAMENTO,
                               PEDIDO.MERCADO, PEDIDO.PERCENTUAL_FATURAMENTO, PEDIDO.PERCENTUAL_RECEBIMENTO,
                               PEDIDO.VALOR_FRETE, PEDIDO.CODIGO_NATUREZA_OPERACAO, PEDIDO.CODIGO_NATUREZA_REMESSA,
                               PEDIDO.SEQUENCIAL_FATURA, PEDIDO.USUARIO_DIGITACAO, PEDIDO.IMPRESSO, PEDIDO.FORMA_PEDIDO,
                               PEDIDO.HORA_CHEGADA, PEDIDO.DATA_AGENDAMENTO, PEDIDO.USUARIO_AGENDAMENTO,
                               PEDIDO.MOTIVO_AGENDAMENTO, PEDIDO.ID_ESPECIE_COBRANCA, PEDIDO.CODIGO_ERRO,
                               PEDIDO.ORDEM_CARREGAMENTO, PEDIDO.HORA_INICIAL, PEDIDO.HORA_FINAL, PEDIDO.REIMPRIMIR_NOTA,
                               PEDIDO.SEQUENCIAL_REGIAO_VENDA, PEDIDO.SEQUENCIAL_PEDIDO_ORIGEM, PEDIDO.DATA_IMPRESSAO_NOTA,
                               PEDIDO.MOTIVO_PENDENCIA, PEDIDO.USUARIO_APROVACAO, PEDIDO.SEQUENCIAL_PEDIDO_PRINCIPAL,
                               PEDIDO.ID_MOVIMENTO_CHEQUE, PEDIDO.FORMATO_TROCA, PEDIDO.DATA_ENTREGA, PEDIDO.ID_CHEQUE_TROCA,
                               PEDIDO.DATA_VENCIMENTO, PEDIDO.ID_SAFRA_CULTURA, PEDIDO.ID_TIPO_FATURAMENTO,
                               PEDIDO.USUARIO_CRIACAO, PEDIDO.ID_PROPRIEDADE_RURAL, PEDIDO.QUANTIDADE_ITENS,
                               PEDIDO.ENTREGA_IMEDIATA, PEDIDO.VALOR_NEGOCIADO, PEDIDO.CODIGO_EMPRESA_TRANSFERENCIA,
                               PEDIDO.PERCENTUAL_FRETE, PEDIDO.MARGEM_PEDIDO, PEDIDO.USUARIO_ALTERACAO, PEDIDO.ID_CONTRATO,
                               PEDIDO.EXPEDIDO, PEDIDO.BK_USUARIO_APROVACAO, PEDIDO.BK_USUARIO_CANCELAMENTO,
                               PEDIDO.SEQUENCIAL_LOCAL_ENTREGA, PEDIDO.ID_SECAO_COMERCIAL, PEDIDO.ABATIMENTO_TITULO,
                               PEDIDO.PEDIDO_PLATAFORMA, PEDIDO.DESPESA_ADICIONAL, PEDIDO.ID_EQUIPE_VENDA,
                               PEDIDO.ABATIMENTO_TITULO_DEVOLUCAO, PEDIDO.NUMERO_PEDIDO_AFV,
                               PEDIDO.SEQUENCIAL_ROMANEIO_ANTERIOR, PEDIDO.CAIXA_POSTAL, PEDIDO.ACEITA_PEDIDO_PARCIAL,
                               PEDIDO.VALOR_SEGURO, PEDIDO.SITUACAO_SINTEGRA, PEDIDO.SEQUENCIAL_PORTO,
                               PEDIDO.USUARIO_INCLUSAO_ROMANEIO, PEDIDO.DATA_INCLUSAO_ROMANEIO,
                               PEDIDO.SEQUENCIAL_ROMANEIO_ANTECIPADO, PEDIDO.CODIGO_CLIENTE_REMESSA, PEDIDO.ORIGEM,
                               PEDIDO.DESTACA_FRETE_SEGURO_NOTA_EXP, PEDIDO.SITUACAO_SEFAZ_EXPEDICAO,
                               PEDIDO.SITUACAO_SEFAZ_FATURAMENTO, PEDIDO.CONDICAO_DESCONTO_VALOR,
                               PEDIDO.CONDICAO_DESCONTO_ACRESCER, PEDIDO.DATA_EMBARQUE, PEDIDO.NOTA_DEVOLUCAO,
                               PEDIDO.CODIGO_INDICE, PEDIDO.CODIGO_EMPRESA_DESTINO, PEDIDO.DATA_DESTINO,
                               PEDIDO.USUARIO_DESTINO, PEDIDO.OBS_CONT, PEDIDO.SERIE_RESERVADO_NOTA,
                               PEDIDO.NUMERO_RESERVADO_NOTA, PEDIDO.DATA_CRIACAO, PEDIDO.QUANTIDADE_PREVISTA,
                               PEDIDO.CARTAO_SITUACAO, PEDIDO.DISTRIBUICAO_REDE, PEDIDO.CODIGO_MODALIDADE_FRETE,
                               PEDIDO.COBRAR_FRETE_VENDA, PEDIDO.SITUACAO_SEFAZ_REMESSA, PEDIDO.SITUACAO_PRODUCAO,
                               PEDIDO.CODIGO_EMPRESA_MOVIDO, PEDIDO.SITUACAO_MOVIDO, PEDIDO.REVALIDAR_PEDIDO,
                               ifnull(PEDIDO.FECHADO, 0) FECHADO, ifnull(PEDIDO.REENTREGA, 0) REENTREGA,
                               EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, REGIAO_VENDA.NOME REGIAO_VENDA,
                               ENTIDADE_CLIENTE.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE,
                               ENTIDADE_CLIENTE.CPF_CNPJ CGC_CLIENTE, ENTIDADE_CLIENTE.FANTASIA NOME_FANTASIA_CLIENTE,
                               ENTIDADE_CLIENTE.NOME RAZAO_SOCIAL_CLIENTE, ENTIDADE_CLIENTE.ID_ENTIDADE ID_ENTIDADE_CLIENTE,
                               ENTIDADE_CLIENTE.CEP CLIENTE_CEP, ENTIDADE_CLIENTE.CIDADE CLIENTE_CIDADE,
                               ENTIDADE_CLIENTE.UF CLIENTE_UF, CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE,
                               CLIENTE.SEQUENCIAL_TABELA_PRECO TABELA_CLIENTE,
                               SITUACAO_CLIENTE.DESCRICAO DESCRICAO_SITUACAO_CLIENTE, CLIENTE.CGC_MATRIZ, CLIENTE.UF,
                               ifnull(CLIENTE.ENDERECO, '') || ' - ' || ifnull(CLIENTE.NUMERO, '') || ' - '
                                 || ifnull(CLIENTE.BAIRRO, '') ENDERECO_CLIENTE,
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
                               ifnull(CATEGORIA_PEDIDO.GERAR_NOTA_REMESSA, 0) GERAR_NOTA_REMESSA,
@EQUIPE@
                               INDICE.CIFRA, ROMANEIO.NUMERO_LACRE, ROMANEIO.EXPEDIDO ROM_EXPEDIDO,
                               SECAO_COMERCIAL.DESCRICAO DESCRICAO_SECAO_COMERCIAL, PORTO.DESCRICAO DESCRICAO_PORTO,
                               CLIENTE_REMESSA.RAZAO_SOCIAL RAZAO_CLIENTE_REMESSA, NOTA_ENTRADA.NOTA_ENTRADA NRO_NOTA_DEV,
                               ESTADO.CODIGO_REGIAO_UF, SETOR_VENDA.SEQUENCIAL_SETOR_VENDA,
                               FUNCIONARIO.PERMITE_LIBERAR_PRECO_VENDA,
                               ifnull(PARAMETROS.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO,
                               PARAMETROS.BLOQUEIA_FORMA_EXPEDICAO, PARAMETROS.MODELO_IMPRESSAO_PEDIDO,
                               NOTA_SAIDA.NR_NF, NOTA_SAIDA.ESPECIE, NOTA_SAIDA.SERIE,
                               ifnull(PEDIDO.DESCONTO_PROMOCIONAL, 0) + ifnull(PEDIDO.DESCONTO_CONCEDIDO, 0)
                                 + ifnull(PEDIDO.DESCONTO_ESPECIAL, 0) + ifnull(PEDIDO.DESCONTO_DUPLICATA, 0) TOTAL_DESCONTOS,
                               (SELECT ifnull(SUM(calcular_valor_total(
                                         IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO,
                                         IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE,
                                         PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,
                                         CONFIG_TORVA.CODIGO_PAIS_EMPRESA, TABELA_PRECO.CODIGO_INDICE,
                                         CONFIG_TORVA.MOEDA_ESTRANGEIRA1, 2)), 0)
                                  FROM "TORVA_VEN.ITEM_PEDIDO" IT
                                  JOIN "TORVA_VEN.PRODUTO" PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) VALOR_TOTAL,
                               ifnull(PEDIDO.QUANTIDADE_PREVISTA, 0)
                                 - (SELECT ifnull(SUM(calcula_fator(
                                           PEDIDO.SEQUENCIAL_TABELA_PRECO, IT.SEQUENCIAL_PRODUTO,
                                           CASE WHEN IT.EXPEDIDO = 1 THEN CASE ifnull(IT.QUANTIDADE_EXPEDIDO, 0)
                                                                          WHEN 0 THEN IT.QUANTIDADE
                                                                          ELSE IT.QUANTIDADE_EXPEDIDO END
                                                WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE
                                                ELSE CAST(IT.QUANTIDADE AS REAL)
                                                       / CASE WHEN coalesce(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) = 0
                                                                THEN ifnull(PR.PESO_LIQUIDO, 1)
                                                              ELSE ifnull(coalesce(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 1) END
                                           END)), 0)
                                      FROM "TORVA_VEN.ITEM_PEDIDO" IT
                                      JOIN "TORVA_VEN.PRODUTO" PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
                                     WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) RESTANTE_MIX_PRODUTO,
                               ifnull((SELECT MAX(ECR.PEDIDO_MINIMO) FROM "TORVA_FIN.ESPECIE_COBRANCA_REPRES" ECR
                                        WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
                                          AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,
                               (SELECT COUNT(*) FROM "TORVA_VEN.ITEM_PEDIDO" IT
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) QUANTIA_ITENS,
                               (SELECT COUNT(*) FROM "TORVA_VEN.ITEM_PEDIDO" IT
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO AND IT.EXPEDIDO = 1) COUNT_EXPEDIDO,
                               (SELECT ifnull(SUM(IT.QUANTIDADE_PESO), 0) FROM "TORVA_VEN.ITEM_PEDIDO" IT
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) QUANTIDADE_PESO,
                               (SELECT ifnull(SUM(IT.QUANTIDADE_EXPEDIDO), 0) FROM "TORVA_VEN.ITEM_PEDIDO" IT
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) QUANTIDADE_EXPEDIDO,
                               (SELECT COUNT(*) FROM "TORVA_VEN.ITEM_PEDIDO" IT
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO AND IT.MODO_EMBARQUE = 'B') MODO_EMBARQUE,
                               (SELECT COUNT(*) FROM "TORVA_MAT.NOTA_SAIDA" NS
                                 WHERE NS.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) NOTA_SAIDA,
                               (SELECT ifnull(SUM(CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO
                                                       WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'
                                                         THEN IT.QUANTIDADE * ifnull(IT.PESO_MEDIO_ESTOQUE, ifnull(PR.PESO_LIQUIDO, 0))
                                                       ELSE IT.QUANTIDADE END), 0)
                                  FROM "TORVA_VEN.ITEM_PEDIDO" IT
                                  JOIN "TORVA_VEN.PRODUTO" PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
                                 WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) PESO,
                               CASE WHEN PEDIDO.PEDIDO_PLATAFORMA = 1
                                     AND EXISTS (SELECT 1 FROM "TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO" IDP
                                                  WHERE IDP.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) THEN 1
                                    ELSE 0 END V_PEDIDO_PLATAFORMA,
                               CASE WHEN TABELA_PRECO.VARIACAO_UNIDADE_VENDIDA = 1
                                     AND TABELA_PRECO.TIPO_QTDE_NEGOCIADA = 'P' THEN 1 ELSE 0 END PEDIDO_MIX,
                               CASE WHEN :SOMENTE_AGUARDANDO_LIBERACAO = 1
                                     AND ifnull(FUNCIONARIO.PERMITE_LIBERAR_PRECO_VENDA, 0) <> 0
                                    THEN aguardando_liberacao_preco(
                                           PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.SEQUENCIAL_TABELA_PRECO, PEDIDO.CODIGO_EMPRESA,
                                           PEDIDO.CODIGO_CLIENTE, PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, PEDIDO.DATA_EMISSAO,
                                           PEDIDO.SEQUENCIAL_REGIAO_VENDA, PEDIDO.CODIGO_REPRESENTANTE,
                                           PEDIDO.ID_ESPECIE_COBRANCA, PEDIDO.ID_SECAO_COMERCIAL, PEDIDO.QUANTIDADE_PREVISTA)
                                    ELSE 0 END QTDE_AGUARDANDO_LIBERACAO,
                               (SELECT COUNT(*) FROM "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE" ECC
                                 WHERE ECC.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE) ESPCOB_CLIENTE,
                               CASE CONFIG_TORVA.CALCULO_FATURAMENTO WHEN 'METODO_M'
                                    THEN CATEGORIA_PEDIDO.INFORMAR_QTDE_AUX_MOV_ESTOQUE ELSE 0 END INFORMAR_QTDE_AUX_MOV_ESTOQUE,
                               CASE WHEN EXISTS (SELECT 1 FROM "TORVA_VEN.BOLETIM_PEDIDO_REFATURADO" BPR
                                                  WHERE BPR.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
                                                    AND BPR.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL) THEN 1
                                    ELSE 0 END PEDIDO_REFATURADO,
                               CASE CONFIG_TORVA.CODIGO_PAIS_EMPRESA
                                    WHEN 5860 THEN ifnull(TABELA_PRECO.DESCRICAO, '') || ' - ' || ifnull(INDICE.DESCRICAO, '')
                                    ELSE TABELA_PRECO.DESCRICAO END DESCRICAO_TABELA_PRECO,
                               ifnull(CATEGORIA_PEDIDO.NUMERO_CATEGORIA, '') || ' - ' || ifnull(CATEGORIA_PEDIDO.DESCRICAO, '')
                                 DESCRICAO_CATEGORIA_GRID,
                               'Nota: ' || ifnull(NOTA_ENTRADA.NOTA_ENTRADA, '') || ' Série: ' || ifnull(NOTA_ENTRADA.SERIE, '')
                                 DESC_ENTRADA_DEV,
                               CASE CLIENTE.TIPO_PESSOA WHEN 'F' THEN 'Física' ELSE 'Jurídica' END TIPO_PESSOA,
                               CASE WHEN NOTA_SAIDA.ID_NOTA_SAIDA IS NULL THEN NULL
                                    ELSE CASE NOTA_SAIDA.SITUACAO WHEN 'G' THEN 'Gerada' WHEN 'I' THEN 'Autorizada'
                                              WHEN 'C' THEN 'Cancelada' WHEN 'R' THEN 'Denegada' ELSE 'Divergente' END
                                    END SITUACAO_NF,
                               (SELECT MD.CODIGO FROM "TORVA_FIS.MODELO_DOCUMENTO_EFD" MD
                                 WHERE MD.ID_MODELO_DOCUMENTO = coalesce(NOTA_SAIDA.ID_MODELO_DOCUMENTO,
                                                                         CATEGORIA_PEDIDO.ID_MODELO_DOCUMENTO)) MODELO_NF,
                               CASE PEDIDO.CARTAO_SITUACAO WHEN 'P' THEN 'Aguardando Aprovação Financeira'
                                    WHEN 'A' THEN 'Financeiro Aprovado' WHEN 'R' THEN 'Financeiro Reprovado'
                                    WHEN 'C' THEN 'Aprovação Cancelado' END DESCRICAO_CARTAO_SITUACAO,
                               substr(retorna_nome_cliente(PEDIDO.CODIGO_CLIENTE, :CODIGO_EMPRESA), 1, 60) NOME_CLIENTE,
                               coalesce(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO) CRIACAO,
                               -- the day number as a date: days since 30/12/1899
                               strftime('%d/%m/%Y %H:%M:%S', coalesce(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO) + 2415018.5)
                                 DATA_CRIACAO_TRATADA
                          FROM "TORVA_VEN.PEDIDO" PEDIDO
@JOIN_EQUIPE@
                          JOIN "TORVA_RH.FUNCIONARIO" FUNCIONARIO ON FUNCIONARIO.USERNAME = :USUARIO
                          JOIN "TORVA_FIN.REPRESENTANTE" REPRESENTANTE
                            ON REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
                          JOIN "TORVA_VEN.ENTIDADE" ENTIDADE_REPRESENTANTE
                            ON ENTIDADE_REPRESENTANTE.ID_ENTIDADE = REPRESENTANTE.ID_ENTIDADE
                          JOIN "TORVA_FIN.CLIENTE" CLIENTE ON CLIENTE.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE
                          JOIN "TORVA_VEN.ENTIDADE" ENTIDADE_CLIENTE ON ENTIDADE_CLIENTE.ID_ENTIDADE = CLIENTE.ID_ENTIDADE
                          JOIN "TORVA_FIN.SITUACAO_CLIENTE" SITUACAO_CLIENTE
                            ON SITUACAO_CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE = CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE
                          JOIN "TORVA_VEN.TABELA_PRECO" TABELA_PRECO
                            ON TABELA_PRECO.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO
                          JOIN "TORVA_VEN.CONDICAO_PAGAMENTO" CONDICAO_PAGAMENTO
                            ON CONDICAO_PAGAMENTO.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO
                          JOIN "TORVA_VEN.CATEGORIA_PEDIDO" CATEGORIA_PEDIDO
                            ON CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO
                          JOIN "TORVA_FIN.ESPECIE_COBRANCA" ESPECIE_COBRANCA
                            ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA
                          JOIN "TORVA_FIN.REGIAO_VENDA" REGIAO_VENDA
                            ON REGIAO_VENDA.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA
                          JOIN "TORVA_FIS.EMPRESA" EMPRESA ON EMPRESA.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
                          JOIN "TORVA.CONFIG_TORVA" CONFIG_TORVA
                          LEFT JOIN "TORVA_VEN.ROMANEIO" ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO
                          LEFT JOIN "TORVA_VEN.SECAO_COMERCIAL" SECAO_COMERCIAL
                            ON SECAO_COMERCIAL.ID_SECAO_COMERCIAL = PEDIDO.ID_SECAO_COMERCIAL
                          LEFT JOIN "TORVA_VEN.PORTO" PORTO ON PORTO.SEQUENCIAL_PORTO = PEDIDO.SEQUENCIAL_PORTO
                          LEFT JOIN "TORVA_FIN.CLIENTE" CLIENTE_REMESSA
                            ON CLIENTE_REMESSA.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE_REMESSA
                          LEFT JOIN "TORVA_FIN.INDICE" INDICE ON INDICE.CODIGO_INDICE = TABELA_PRECO.CODIGO_INDICE
                          LEFT JOIN "TORVA_MAT.NOTA_ENTRADA" NOTA_ENTRADA
                            ON NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = PEDIDO.NOTA_DEVOLUCAO
                          LEFT JOIN "TORVA_VEN.PARAMETROS" PARAMETROS ON PARAMETROS.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
                          LEFT JOIN "TORVA_MAT.ESTADO" ESTADO ON ESTADO.UF = CLIENTE.UF
                          LEFT JOIN "TORVA_FIN.SETOR_VENDA" SETOR_VENDA
                            ON SETOR_VENDA.SEQUENCIAL_SETOR_VENDA = REGIAO_VENDA.SEQUENCIAL_SETOR_VENDA
                          LEFT JOIN "TORVA_MAT.NOTA_SAIDA" NOTA_SAIDA ON NOTA_SAIDA.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
                         WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0
                           AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA
                           AND (:CONSULTA = 1
                                OR NOT EXISTS (SELECT 1 FROM "TORVA_VEN.CONTAINER" CONTAINER
                                                WHERE CONTAINER.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO))
@VISIBILIDADE@
                           AND CASE :TIPO_DATA WHEN 0 THEN CAST(PEDIDO.DATA_EMISSAO AS INTEGER)
                                               ELSE CAST(PEDIDO.DATA_FATURAMENTO AS INTEGER) END
                               BETWEEN :DATA AND :DATA_FINAL)SQL";

// UNION ALL pairs columns by position, so the branch for orders without a team fills the two team
// columns with NULL. The names, their order and the closing comma must stay in step with
// kEquipeColunas.
const char* const kSemEquipeColunas =
    "                               NULL CODIGO_EQUIPE_VENDA, NULL DESCRICAO_EQUIPE_VENDA,";
// Row filter of the branch for orders without a team. ID_EQUIPE_VENDA IS NULL here and IS NOT NULL
// in the other branch keep the two disjoint, so UNION ALL cannot list one order from both. The two
// user flags then apply together: VISUALIZAR_PEDIDOS 0 limits the user to the regions assigned to
// them, and VISUALIZA_PEDIDOS_USUARIO 1 to orders they typed or whose representative is the same
// entity. A NULL flag lets no order through.
const char* const kSemEquipeVisibilidade =
    R"SQL(                           AND PEDIDO.ID_EQUIPE_VENDA IS NULL
                           AND (FUNCIONARIO.VISUALIZAR_PEDIDOS = 1
                                OR (FUNCIONARIO.VISUALIZAR_PEDIDOS = 0
                                    AND EXISTS (SELECT 1 FROM "TORVA_FIN.REGIAO_USUARIO" REGIAO_USUARIO
                                                 WHERE REGIAO_USUARIO.USUARIO = :USUARIO
                                                   AND REGIAO_USUARIO.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA)))
                           AND (FUNCIONARIO.VISUALIZA_PEDIDOS_USUARIO = 0
                                OR (FUNCIONARIO.VISUALIZA_PEDIDOS_USUARIO = 1
                                    AND (PEDIDO.USUARIO_DIGITACAO = :USUARIO
                                         OR REPRESENTANTE.ID_ENTIDADE = FUNCIONARIO.ID_ENTIDADE))))SQL";
// The real team columns, in the same place and under the same names as the NULL pair of the other
// branch.
const char* const kEquipeColunas =
    "                               EQUIPE_VENDA.CODIGO_EQUIPE_VENDA, EQUIPE_VENDA.DESCRICAO "
    "DESCRICAO_EQUIPE_VENDA,";
// Inner joins, so an order drops out when the user has no membership row in its team. The
// membership row also supplies the flag that kEquipeVisibilidade tests, which is why this join and
// that filter go into the same branch.
const char* const kEquipeJuncao =
    R"SQL(                          JOIN "TORVA_VEN.EQUIPE_VENDA" EQUIPE_VENDA ON EQUIPE_VENDA.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA
                          JOIN "TORVA_VEN.EQUIPE_VENDA_USUARIO" EQUIPE_VENDA_USUARIO
                            ON EQUIPE_VENDA_USUARIO.ID_EQUIPE_VENDA = EQUIPE_VENDA.ID_EQUIPE_VENDA
                           AND EQUIPE_VENDA_USUARIO.USERNAME = :USUARIO)SQL";
// Row filter of the team branch: a member sees the whole team's orders when the membership flag is
// 1, and otherwise just the orders they typed themselves.
const char* const kEquipeVisibilidade =
    R"SQL(                           AND PEDIDO.ID_EQUIPE_VENDA IS NOT NULL
                           AND (EQUIPE_VENDA_USUARIO.VISUALIZA_PEDIDO_EQUIPE = 1 OR PEDIDO.USUARIO_DIGITACAO = :USUARIO))SQL";

// The item level in SQLite's SQL, for the orders of key 2.
const char* const kItens_Sql =
    R"SQL(SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PEDIDO, IT.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO,
       PR.DESCRICAO NOME,
       CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' OR CONFIG_TORVA.PERMITE_PESO_PADRAO = 1 THEN 0
            ELSE PR.PESO_BRUTO END FAIXA_LIMITE,
       CASE IT.TIPO_UNIDADE_MEDIDA WHEN 'U' THEN 'Und' ELSE 'Peso' END TIPO_UNIDADE, IT.TIPO_UNIDADE_MEDIDA, IT.EXPEDIDO,
       ifnull(IT.QUANTIDADE, 0) QUANTIDADE, ifnull(IT.QUANTIDADE_ORIGINAL, 0) QUANTIDADE_ORIGINAL,
       ifnull(IT.QUANTIDADE_CORTE, 0) QUANTIDADE_CORTE,
       CASE IT.TIPO_UNIDADE_MEDIDA WHEN 'U' THEN IT.QUANTIDADE
            ELSE CAST(IT.QUANTIDADE AS REAL) / CASE PR.PESO_LIQUIDO WHEN 0 THEN NULL ELSE PR.PESO_LIQUIDO END
       END QUANTIDADE_UND_PEDIDO,
       CASE IT.TIPO_UNIDADE_MEDIDA WHEN 'U' THEN IT.QUANTIDADE * PR.PESO_LIQUIDO ELSE IT.QUANTIDADE END QUANTIDADE_PESO_PEDIDO,
       IT.QUANTIDADE_EXPEDIDO,
       coalesce(CASE PEDIDO.SITUACAO
                  WHEN 'F' THEN IT.QUANTIDADE_PESO_BRUTO
                  WHEN 'C' THEN CASE WHEN ifnull(IT.QUANTIDADE_PESO_BRUTO, 0) = 0
                                     THEN CASE IT.TIPO_UNIDADE_MEDIDA WHEN 'P' THEN IT.QUANTIDADE
                                               ELSE PR.PESO_LIQUIDO * IT.QUANTIDADE END
                                     ELSE PR.PESO_LIQUIDO END
                  ELSE CASE IT.TIPO_UNIDADE_MEDIDA WHEN 'P' THEN IT.QUANTIDADE
                            ELSE coalesce(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) * IT.QUANTIDADE END
                END, IT.QUANTIDADE_PESO) PESO,
       IT.QUANTIDADE_EXPEDIDO PESADO_UND, IT.QUANTIDADE_PESO PESADO_PESO,
       CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO
            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * ifnull(IT.PESO_MEDIO_ESTOQUE, ifnull(PR.PESO_LIQUIDO, 0))
            ELSE IT.QUANTIDADE END PESO_LIQUIDO,
       IT.VALOR_UNITARIO,
       calcular_valor_total(
         IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO, IT.QUANTIDADE_EXPEDIDO,
         IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,
         CONFIG_TORVA.CODIGO_PAIS_EMPRESA, :CODIGO_INDICE, CONFIG_TORVA.MOEDA_ESTRANGEIRA1, 2) VALOR_TOTAL,
       (SELECT COUNT(*) FROM "TORVA_VEN.ITEM_PEDIDO_LOG" ITEM_LOG
         WHERE ITEM_LOG.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO AND ITEM_LOG.LIBERACAO = 1) LIBERADO,
       (SELECT COUNT(*) FROM "TORVA_VEN.ITEM_PEDIDO_LOTE" LOTE
         WHERE LOTE.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO) TEM_ITEM_LOTE,
       PR.ROMANEIO_COMPOSICAO COMPOSICAO,
       CASE WHEN ifnull(PR.ROMANEIO_COMPOSICAO, 0) = 0
             AND EXISTS (SELECT 1 FROM "TORVA_VEN.COMPOSICAO" COMPOSICAO
                          WHERE COMPOSICAO.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
                            AND COMPOSICAO.CODIGO_EMPRESA = :CODIGO_EMPRESA) THEN 1
            ELSE 0 END CAPOTE,
       IT.PESO_MINIMO_EXPEDICAO, PR.CODIGO_MATERIAL,
       CASE IT.TIPO_UNIDADE_MEDIDA WHEN 'P' THEN IT.QUANTIDADE
            ELSE CAST(IT.QUANTIDADE AS REAL) * PR.PESO_BRUTO
                   / CASE WHEN coalesce(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN 1
                          WHEN ifnull(PR.QUANTIDADE_EMBALAGEM, 0) = 0 THEN 1
                          ELSE PR.QUANTIDADE_EMBALAGEM END
       END PESO_BRUTO
  FROM "TORVA_VEN.ITEM_PEDIDO" IT
  JOIN "TORVA_VEN.PRODUTO" PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
  JOIN "TORVA_VEN.PEDIDO" PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO
  JOIN "TORVA.CONFIG_TORVA" CONFIG_TORVA
 WHERE IT.SEQUENCIAL_ITEM_PEDIDO > 0
   AND IT.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM "TORVA.CLAUSULA_IN" WHERE CHAVE = 2)
 ORDER BY IT.SEQUENCIAL_PEDIDO, IT.SEQUENCIAL_ITEM_PEDIDO)SQL";

// Replaces each occurrence of a marker in a copy of the text; a text without the marker comes back
// unchanged. The marker must not be empty, because find would then match at every position.
String Substitui(String texto, const String& marca, const String& valor) {
    // The search resumes after the inserted value, so a value that contains the marker is not
    // expanded again. With "a@X@b", marker "@X@" and value "12", the match is at 1 and the next
    // search starts at 3, giving "a12b".
    for (size_t p = texto.find(marca); p != String::npos; p = texto.find(marca, p + valor.size()))
        texto.replace(p, marca.size(), valor);
    return texto;
}

// Builds the order statement from its templates: kRamo_Sql is filled twice, once for each
// visibility branch, and both results go into kPedidos_Sql. The outcome still holds named
// parameters, which Pesquisa binds for each search.
String TextoPedidos() {
    String semEquipe = Substitui(kRamo_Sql, "@EQUIPE@", kSemEquipeColunas);
    // The marker is removed together with its line break, so the branch without a team join leaves
    // no empty line between FROM and the next JOIN. The team branch replaces the marker alone and
    // keeps the break.
    semEquipe = Substitui(semEquipe, "@JOIN_EQUIPE@\n", "");
    semEquipe = Substitui(semEquipe, "@VISIBILIDADE@", kSemEquipeVisibilidade);
    String equipe = Substitui(kRamo_Sql, "@EQUIPE@", kEquipeColunas);
    equipe = Substitui(equipe, "@JOIN_EQUIPE@", kEquipeJuncao);
    equipe = Substitui(equipe, "@VISIBILIDADE@", kEquipeVisibilidade);
    // The states' text lands in the middle of a select list, directly before another CASE column,
    // so it has to end with a comma for the statement to parse.
    const String pedidos = Substitui(kPedidos_Sql, "@ESTADOS@", pedido::SqlEstados);
    // The finished branches go in last, each with its own markers already replaced.
    return Substitui(Substitui(pedidos, "@BRANCH_A@", semEquipe), "@BRANCH_B@", equipe);
}

// A column's value as a client of SQLite keeps it.
struct Valor {
    // Says which of the three fields below holds the value. Le writes that one alone, so after a
    // reused Valor has read several columns the other fields can still carry older values.
    int Tipo = SQLITE_NULL;
    sqlite3_int64 Inteiro = 0;
    double Real = 0;
    // Kept as a std::string of its own because SQLite's text pointer is valid just until the
    // statement is stepped or reset. Reusing one Valor lets assign keep the buffer it already has.
    std::string Texto;
};

// Reads column c of the current row into v, in the form SQLite stores it. The statement must be
// standing on a row, that is, its last step returned SQLITE_ROW.
void Le(sqlite3_stmt* st, int c, Valor& v) {
    // The type is asked before the value is read, since a reading function that converts the value
    // can leave the reported type undefined.
    v.Tipo = sqlite3_column_type(st, c);
    switch (v.Tipo) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            v.Inteiro = sqlite3_column_int64(st, c);
            break;
        case SQLITE_FLOAT:
            v.Real = sqlite3_column_double(st, c);
            break;
        // Text and blobs both come here. The length is taken from SQLite and not from a
        // terminating zero, so a value with a zero byte inside is copied whole.
        default:
            v.Texto.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                           static_cast<size_t>(sqlite3_column_bytes(st, c)));
    }
}

// SQLite gives 0 for NULL and converts a text from its leading digits. Where NULL must not count
// as 0, the caller asks Nulo first.
double Numero(sqlite3_value* v) {
    return sqlite3_value_double(v);
}
// Tells NULL from a real 0 or an empty text, which Numero and Texto would otherwise return alike.
bool Nulo(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}
// A NULL argument becomes an empty string. The text is fetched before its byte count, so the count
// belongs to the UTF-8 form just returned.
String Texto(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? String(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v)))
             : String();
}

// The list's search on a plain SQLite connection.
class SqlitePuro {
  public:
    // The steps depend on each other: SQLite resolves table and function names while preparing.
    // The temporary table must therefore exist before the statements on key 2 are prepared, and
    // the functions must be registered before the order and item statements that call them.
    SqlitePuro(ora::Database& db, const String& usuario) : usuario_(usuario) {
        // This object owns the connection from here on; the destructor closes it.
        con_ = db.OpenSqliteConnection();
        // The dot is part of a quoted name, not a schema prefix. SQLite looks in the temp schema
        // first, so the statements prepared below use this table even if the database has one of
        // the same name, and filling it leaves the list's own rows alone. The index starts with
        // CHAVE, which both the DELETE and the item statement filter on.
        Executa(
            "CREATE TEMP TABLE \"TORVA.CLAUSULA_IN\" (CHAVE INTEGER NOT NULL, NUMERO NUMERIC, CARACTER TEXT, "
            "DATA REAL); CREATE INDEX temp.IX_CLAUSULA_IN_CHAVE ON \"TORVA.CLAUSULA_IN\" (CHAVE, NUMERO)");
        // Newest price row first: Fator steps this once, takes the first row and resets, so the
        // descending order is what selects the latest factor.
        fator_ = Prepara(
            "SELECT FATOR FROM \"TORVA_VEN.ITEM_PRECO\" WHERE SEQUENCIAL_TABELA_PRECO = ?1 AND "
            "SEQUENCIAL_PRODUTO = ?2 ORDER BY DATA_VENCIMENTO DESC");
        // Looks the customer up by code alone. The company that the order statement also passes to
        // retorna_nome_cliente plays no part in it.
        nome_ = Prepara("SELECT RAZAO_SOCIAL FROM \"TORVA_FIN.CLIENTE\" WHERE CODIGO_CLIENTE = ?1");
        // ?1 is the order, ?2 the price table used when an item has none of its own, ?3 the date.
        // A price row applies from DATA_VENCIMENTO to DATA_VENCIMENTO_FINAL, both included;
        // without an end date it stays open, and a NULL date is replaced by the row's own start.
        // The price comparison is strict, so an item priced exactly at the minimum is not counted.
        aguardando_ = Prepara(
            "SELECT COUNT(*) FROM \"TORVA_VEN.ITEM_PEDIDO\" I JOIN \"TORVA_VEN.ITEM_PRECO\" P "
            "  ON P.SEQUENCIAL_TABELA_PRECO = ifnull(I.SEQUENCIAL_TABELA_PRECO, ?2) "
            " AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
            "WHERE I.SEQUENCIAL_PEDIDO = ?1 "
            "  AND ifnull(?3, P.DATA_VENCIMENTO) BETWEEN P.DATA_VENCIMENTO "
            "      AND ifnull(P.DATA_VENCIMENTO_FINAL, ifnull(?3, P.DATA_VENCIMENTO)) "
            "  AND ifnull(I.ROTULO, ' ') <> 'CANCELADO' AND I.VALOR_UNITARIO < P.PRECO_MINIMO");
        // The argument count must match the calls in both statements. This is the one function
        // marked deterministic, as its result depends on its arguments alone; the three below read
        // tables, so the same arguments could give another result after a data change.
        sqlite3_create_function_v2(con_, "calcular_valor_total", 14, SQLITE_UTF8 | SQLITE_DETERMINISTIC, this,
                                   ValorTotal, nullptr, nullptr, nullptr);
        // The object's address is registered as user data, which is how the static callback
        // reaches the prepared statement it steps. The object must therefore stay at the same
        // address for as long as the connection is open.
        sqlite3_create_function_v2(con_, "calcula_fator", 3, SQLITE_UTF8, this, Fator, nullptr, nullptr,
                                   nullptr);
        sqlite3_create_function_v2(con_, "retorna_nome_cliente", 2, SQLITE_UTF8, this, NomeCliente, nullptr,
                                   nullptr, nullptr);
        sqlite3_create_function_v2(con_, "aguardando_liberacao_preco", 11, SQLITE_UTF8, this, Aguardando,
                                   nullptr, nullptr, nullptr);
        // Prepared after the four functions are registered, because an unknown function name makes
        // the prepare fail.
        pedidos_ = Prepara(TextoPedidos());
        limpa_ = Prepara("DELETE FROM \"TORVA.CLAUSULA_IN\" WHERE CHAVE = ?1");
        insere_ = Prepara("INSERT INTO \"TORVA.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (?1, ?2)");
        // This needs both earlier steps: the temporary table for its IN list and
        // calcular_valor_total for the item's total.
        itens_ = Prepara(kItens_Sql);
        // Finds by name, once, the columns that Pesquisa needs by position, so that the row loop
        // does no name lookups. The positions follow the select list, and editing kPedidos_Sql or
        // kRamo_Sql needs no change here as long as these three names remain.
        for (int c = 0; c < sqlite3_column_count(pedidos_); ++c) {
            const String nome = sqlite3_column_name(pedidos_, c);
            if (nome == "SEQUENCIAL_PEDIDO") colunaChave_ = c;
            if (nome == "CODIGO_EMPRESA") colunaEmpresa_ = c;
            if (nome == "CODIGO_INDICE") colunaIndice_ = c;
        }
    }
    // Statements are finalized before the connection is closed, since sqlite3_close_v2 keeps a
    // connection alive while statements on it remain. A statement that failed to prepare is null,
    // which sqlite3_finalize accepts. The temporary table disappears with the connection.
    ~SqlitePuro() {
        for (sqlite3_stmt* st : {pedidos_, limpa_, insere_, itens_, fator_, nome_, aguardando_})
            sqlite3_finalize(st);
        sqlite3_close_v2(con_);
    }
    // Copying is ruled out for two reasons: a copy would finalize the same statements and close
    // the same connection again, and the registered functions hold this object's address.
    SqlitePuro(const SqlitePuro&) = delete;
    SqlitePuro& operator=(const SqlitePuro&) = delete;

    // Where a search's rows go besides being read (checks only): the statement on each order row
    // (nivel 0) and on each item row (nivel 1), with the row's number.
    using Olhar = std::function<void(int nivel, int linha, sqlite3_stmt* st)>;

    // The search: the orders, key 2 refilled one order at a time, their items. The values read that
    // are not null.
    size_t Pesquisa(const Olhar* olhar = nullptr) {
        // Counts the non-null values read from both levels. Handing the total back to the caller
        // gives the reads a visible result.
        size_t valores = 0;
        // The capacity from the previous search is kept, so later searches of the same size do not
        // pay for growing the vector again.
        chaves_.clear();
        // v is reused for every column. empresa and indice start as NULL and stay so when no order
        // is listed, and the item statement is then bound with NULLs.
        Valor v, empresa, indice;
        // SQLite refuses new bindings on a statement that is still in the middle of its rows, so
        // the reset comes first. A reset keeps the earlier bindings; each one is nevertheless set
        // again below.
        sqlite3_reset(pedidos_);
        // A named parameter has a single index however often it appears, so one bind serves both
        // branches and the outer query.
        Liga(pedidos_, ":CODIGO_EMPRESA", 1);
        // With 0 the statement leaves out orders that have a row in CONTAINER; 1 would let them
        // in.
        Liga(pedidos_, ":CONSULTA", 0);
        // 0 filters the period on the emission date, and another value would filter on the
        // invoicing date.
        Liga(pedidos_, ":TIPO_DATA", 0);
        // With 0 the outer condition passes each row, and the CASE around
        // aguardando_liberacao_preco takes its ELSE, so that function is registered but not called
        // in this search.
        Liga(pedidos_, ":SOMENTE_AGUARDANDO_LIBERACAO", 0);
        // This parameter and the next are not filters: the statement just returns them as the
        // columns RE and EV.
        Liga(pedidos_, ":REGIAO_VENDA", 0);
        Liga(pedidos_, ":CODIGO_EQUIPE_VENDA", 0);
        // The order's date is cut to its whole day before it is compared, so an order stamped
        // 45657.75, the evening of the last day, counts as 45657 and is still inside the period.
        sqlite3_bind_double(pedidos_, sqlite3_bind_parameter_index(pedidos_, ":DATA"), kInicio);
        sqlite3_bind_double(pedidos_, sqlite3_bind_parameter_index(pedidos_, ":DATA_FINAL"), kFim);
        // SQLITE_STATIC makes SQLite keep the pointer without copying the text. That holds because
        // usuario_ is a member that does not change and outlives the statement.
        sqlite3_bind_text(pedidos_, sqlite3_bind_parameter_index(pedidos_, ":USUARIO"), usuario_.c_str(), -1,
                          SQLITE_STATIC);
        const int n = sqlite3_column_count(pedidos_);
        // Timing starts after the binds, so the first phase covers stepping the orders and reading
        // their columns.
        double t0 = bench::ThreadSeconds();
        while (Passo(pedidos_)) {
            for (int c = 0; c < n; ++c) {
                // Each column is read, needed or not, because the comparison is with a list that
                // fetches complete rows.
                Le(pedidos_, c, v);
                valores += v.Tipo == SQLITE_NULL ? 0 : 1;
            }
            // The key is appended after this call, so the vector's size is the zero-based number
            // of the current row: 0 on the first order, 1 on the second.
            if (olhar) (*olhar)(0, static_cast<int>(chaves_.size()), pedidos_);
            chaves_.push_back(sqlite3_column_int64(pedidos_, colunaChave_));
            // Just the first order supplies the company and price index for the item level, so
            // each listed order's items are totalled with that one index.
            if (chaves_.size() == 1) {
                Le(pedidos_, colunaEmpresa_, empresa);
                Le(pedidos_, colunaIndice_, indice);
            }
        }
        // Added to, not assigned: the phases build up over all searches, and Pesquisas holds the
        // divisor for the mean.
        Fases[0] += bench::ThreadSeconds() - t0;
        t0 = bench::ThreadSeconds();
        sqlite3_reset(limpa_);
        // Key 2 is also written as a constant in kItens_Sql, so the delete, the inserts and the
        // item statement have to change together.
        sqlite3_bind_int(limpa_, 1, 2);
        // A DELETE returns no rows, so the first step does the whole work and the loop ends at
        // once.
        while (Passo(limpa_)) {
        }
        // Bindings survive a reset, so the key is bound once, ahead of the loop, and each order
        // binds nothing but its number.
        sqlite3_bind_int(insere_, 1, 2);
        // Runs without an open transaction, so SQLite commits each step by itself. Wrapping the
        // loop in a transaction would make this phase cheaper than the work it stands for.
        for (sqlite3_int64 chave : chaves_) {
            sqlite3_reset(insere_);
            sqlite3_bind_int64(insere_, 2, chave);
            while (Passo(insere_)) {
            }
        }
        Fases[1] += bench::ThreadSeconds() - t0;
        t0 = bench::ThreadSeconds();
        // the item level's binds come from the first order, the list's current row
        sqlite3_reset(itens_);
        // Looked up by name because the order of the two parameters in the item statement is not
        // fixed here.
        const int pEmpresa = sqlite3_bind_parameter_index(itens_, ":CODIGO_EMPRESA");
        const int pIndice = sqlite3_bind_parameter_index(itens_, ":CODIGO_INDICE");
        // Integers alone are passed on; NULL, or no order at all, is bound as NULL. With a NULL
        // company no COMPOSICAO row matches, so CAPOTE comes out 0.
        if (empresa.Tipo == SQLITE_INTEGER)
            sqlite3_bind_int64(itens_, pEmpresa, empresa.Inteiro);
        else
            sqlite3_bind_null(itens_, pEmpresa);
        // A NULL index reaches ValorTotal as its twelfth argument and makes it round the item's
        // total.
        if (indice.Tipo == SQLITE_INTEGER)
            sqlite3_bind_int64(itens_, pIndice, indice.Inteiro);
        else
            sqlite3_bind_null(itens_, pIndice);
        // Counts this search's items alone, unlike the phase times, which keep adding up.
        itens = 0;
        const int ni = sqlite3_column_count(itens_);
        while (Passo(itens_)) {
            // Called before the increment, so item rows are numbered from 0 across all orders and
            // match the row numbers of the list's item dataset.
            if (olhar) (*olhar)(1, itens, itens_);
            ++itens;
            for (int c = 0; c < ni; ++c) {
                Le(itens_, c, v);
                valores += v.Tipo == SQLITE_NULL ? 0 : 1;
            }
        }
        Fases[2] += bench::ThreadSeconds() - t0;
        // Counted at the end of each complete search, including the untimed one that MesmosValores
        // makes; ZeraFases clears it before a measurement.
        ++Pesquisas;
        return valores;
    }

    // The order numbers of the last search in the order they were listed. The reference stays
    // valid, but the next search clears and refills the vector.
    const std::vector<sqlite3_int64>& Chaves() const { return chaves_; }
    // Item rows read by the last search; Iguais compares it with the list's count.
    int itens = 0;
    // Where the searches' thread CPU time went: the order rows, key 2 refilled, the items.
    double Fases[3] = {0, 0, 0};
    // Number of searches summed in Fases, used as the divisor for a step's mean.
    int Pesquisas = 0;

  private:
    // The persistent flag tells SQLite that the statement will be kept and reused for a long time.
    // On failure SQLite's message goes to stderr and the result is null.
    sqlite3_stmt* Prepara(const String& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(con_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(con_));
        return st;
    }
    // sqlite3_exec runs each statement in a text separated by semicolons, which the table and its
    // index rely on. SQLite allocates the message, so it is released with sqlite3_free, which does
    // nothing with a null pointer.
    void Executa(const char* sql) {
        char* erro = nullptr;
        if (sqlite3_exec(con_, sql, nullptr, nullptr, &erro) != SQLITE_OK)
            std::fprintf(stderr, "sqlite: %s\n", erro);
        sqlite3_free(erro);
    }
    // The name includes its colon, as written in the SQL. A name that the statement lacks gives
    // index 0, which SQLite rejects as out of range, so nothing is bound.
    static void Liga(sqlite3_stmt* st, const char* nome, int valor) {
        sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, nome), valor);
    }
    // True just while there is a row to read. The end of the rows and an error both return false,
    // so the loops stop in either case, and an error is reported on stderr as well.
    bool Passo(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(con_));
        return false;
    }

    // TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL: the item's total as the host computes it,
    // rounded to the decimals asked except in country 5860 for a table in the foreign currency.
    static void ValorTotal(sqlite3_context* ctx, int, sqlite3_value** a) {
        // An item without a unit price or a quantity has no total. NULL is skipped by the SUM in
        // the order statement, whose ifnull then gives 0 to an order with no priced items.
        if (Nulo(a[3]) || Nulo(a[5])) return sqlite3_result_null(ctx);
        // Arguments 10, 11 and 12 are the company's country, the price table's index and the
        // foreign currency. With 5860, 3 and 3 the total stays unrounded; with 5860, 3 and 4, with
        // an index of 0 or with either one NULL, it is rounded.
        const bool semArredondar = Numero(a[10]) == 5860 && !Nulo(a[11]) && !Nulo(a[12]) &&
                                   Numero(a[11]) != 0 && Numero(a[11]) == Numero(a[12]);
        hostsim::ItemValores item;
        // NULL reads as 0, so an item whose EXPEDIDO is not filled in counts as not yet
        // dispatched. The weights and the dispatched quantity below turn from NULL into 0 in the
        // same way.
        item.Expedido = Numero(a[0]) == 1;
        item.TipoUnidade = Texto(a[1]);
        item.QuantidadePeso = Numero(a[2]);
        item.ValorUnitario = Numero(a[3]);
        item.QuantidadeExpedido = Numero(a[4]);
        item.Quantidade = Numero(a[5]);
        item.PesoMedioEstoque = Numero(a[6]);
        // The weight unit decides and the measurement unit stands in when it is NULL, the same
        // rule as the coalesce in the item statement's PESO_BRUTO.
        item.PrecoPorQuilo = (Nulo(a[7]) ? Texto(a[8]) : Texto(a[7])) == "KG";
        item.PesoLiquido = Numero(a[9]);
        // Both statements pass 2 here; a NULL would give the same two decimals.
        const int casas = Nulo(a[13]) ? 2 : static_cast<int>(Numero(a[13]));
        sqlite3_result_double(ctx, hostsim::ItemTotal(item, semArredondar, casas));
    }

    // TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR: the quantity times the product's factor in the table
    // (its latest price row; 1 without one).
    static void Fator(sqlite3_context* ctx, int, sqlite3_value** a) {
        // Without a quantity there is nothing to scale, and the SUM in the order statement skips
        // the NULL.
        if (Nulo(a[2])) return sqlite3_result_null(ctx);
        auto* self = static_cast<SqlitePuro*>(sqlite3_user_data(ctx));
        // One prepared statement serves every call. It is bound, stepped and reset within the
        // call, which leaves it ready for the next item.
        sqlite3_stmt* st = self->fator_;
        sqlite3_bind_value(st, 1, a[0]);
        sqlite3_bind_value(st, 2, a[1]);
        // Stays 1 when there is no price row or its factor is NULL. A quantity of 10 gives 15 with
        // a factor of 1.5 and 10 without a row.
        double fator = 1;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            fator = sqlite3_column_double(st, 0);
        // Further price rows may still be waiting, and binding fails on a statement that has not
        // been reset. The factor is already in a local variable, so the reset loses nothing.
        sqlite3_reset(st);
        sqlite3_result_double(ctx, Numero(a[2]) * fator);
    }

    // TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE: the customer's name.
    static void NomeCliente(sqlite3_context* ctx, int, sqlite3_value** a) {
        auto* self = static_cast<SqlitePuro*>(sqlite3_user_data(ctx));
        sqlite3_stmt* st = self->nome_;
        sqlite3_bind_value(st, 1, a[0]);
        // sqlite3_result_value copies the column's value into the result, so the reset below
        // cannot take the name away from the caller. An unknown customer gives NULL.
        if (sqlite3_step(st) == SQLITE_ROW)
            sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
        else
            sqlite3_result_null(ctx);
        sqlite3_reset(st);
    }

    // TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO: the order's items priced below the
    // minimum of their price row on the emission date.
    static void Aguardando(sqlite3_context* ctx, int, sqlite3_value** a) {
        // Uses three of the eleven arguments: the order, its price table and its emission date.
        // The other eight take no part in the count.
        auto* self = static_cast<SqlitePuro*>(sqlite3_user_data(ctx));
        sqlite3_stmt* st = self->aguardando_;
        sqlite3_bind_value(st, 1, a[0]);
        sqlite3_bind_value(st, 2, a[1]);
        sqlite3_bind_value(st, 3, a[5]);
        // A step that yields no row counts as 0. The value goes into the function's result before
        // the reset ends the row.
        sqlite3_result_int64(ctx, sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0);
        sqlite3_reset(st);
    }

    // The order statement holds a pointer into this string, so it must not change while that
    // statement can still be stepped.
    String usuario_;
    sqlite3* con_ = nullptr;
    sqlite3_stmt *pedidos_ = nullptr, *limpa_ = nullptr, *insere_ = nullptr, *itens_ = nullptr;
    // The functions step these while the order statement is in the middle of a row. Each is a
    // separate statement on the same connection, so the outer row is not disturbed.
    sqlite3_stmt *fator_ = nullptr, *nome_ = nullptr, *aguardando_ = nullptr;
    // Positions in the order statement, filled in by the constructor; -1 until the name has been
    // found.
    int colunaChave_ = -1, colunaEmpresa_ = -1, colunaIndice_ = -1;
    std::vector<sqlite3_int64> chaves_;
};

// The one data set and pair of searches behind all benchmarks here: the host database, the list
// form driven through its controls, and the plain connection to the same database. C() builds it
// once, so what one benchmark leaves behind, such as the listed rows, is what the next one starts
// from. Localiza and Sqlite keep their last results, and Iguais compares those.
class Cenario {
  public:
    // The members are built before this body runs, so the plain connection already has its
    // statements prepared when the orders are generated; it sees them once they are committed.
    Cenario() : driver_([](const String& m) { std::fprintf(stderr, "driver: %s\n", m.c_str()); }) {
        {
            // The inner block ends the use of the admin handle before the list is opened.
            auto admin = host_.Admin();
            admin->StartTransaction();
            hostsim::GenerateOrders(*admin, kPedidos);
            admin->Commit();
        }
        lista_ = New<TF_DigitacaoPedido>(nullptr);
        lista_->Show();
        driver_.Pick(Ui(*lista_).ComboPeriodo, "Periodo Personalizado");
        // The period typed here has to match kInicio and kFim, 45292 and 45657, or the two sides
        // would search different orders.
        driver_.Type(Ui(*lista_).Data, "01/01/2024");
        driver_.Type(Ui(*lista_).DataFinal, "31/12/2024");
        Localiza();  // the first search prepares the statements
        // Has to follow a search by the list, because the comparison reads the rows the list has
        // loaded.
        mesmosValores_ = MesmosValores();
    }
    // The body of a destructor runs before the members are destroyed, so the form is freed while
    // the host database, the library and the driver still exist.
    ~Cenario() { lista_->Free(); }

    // The list's search; the rows listed.
    int Localiza() {
        // The search goes through the button, so what is measured includes the form's own handling
        // and not just its query.
        driver_.Click(lista_->B_Localiza);
        TQuery* t = lista_->MainTable;
        // Reads each value of each order row, as Pesquisa does on its side. The loop is part of
        // the timed work; without it, rows that had not been fully read would make the list look
        // cheaper.
        size_t valores = 0;
        for (int r = 0; r < t->RecordCount(); ++r)
            for (int f = 0; f < t->FieldCount(); ++f)
                valores += t->ValueAt(r, t->Fields()[f]).IsNull() ? 0 : 1;
        benchmark::DoNotOptimize(valores);
        linhas_ = t->RecordCount();
        // Just the item rows are counted here; their values are compared once, by MesmosValores.
        itensLista_ = Ui(*lista_).Q_ItemPedido->RecordCount();
        return linhas_;
    }

    // The same search on plain SQLite; the values read.
    size_t Sqlite() { return sqlite_.Pesquisa(); }
    // A step's mean thread CPU time over the plain searches since ZeraFases (0 orders, 1 key 2, 2 items).
    void ZeraFases() {
        // Clears the times and the divisor together, as the mean is wrong if just one restarts. It
        // also drops the search that the constructor made for its comparison.
        for (double& f : sqlite_.Fases) f = 0;
        sqlite_.Pesquisas = 0;
    }
    // In seconds. Three searches that took 1.5 in all give 0.5, and with no search yet the divisor
    // is 1 and the result 0.
    double Fase(int f) const { return sqlite_.Fases[f] / std::max(sqlite_.Pesquisas, 1); }

    // The heap the listed orders hold, per order: the list (its orders and their items) closed, then
    // searched again; what the heap holds more is the dataset's rows, the grid's view and the item
    // level together.
    double BytesPerOrder() {
        // Items are closed before their orders, and both before the first heap reading, so rows
        // from the previous search are not counted as already held.
        Ui(*lista_).Q_ItemPedido->Close();
        lista_->MainTable->Close();
        // uordblks is the number of heap bytes in use according to malloc, so freed memory that
        // malloc keeps for itself does not count.
        const size_t antes = mallinfo2().uordblks;
        Localiza();
        const size_t depois = mallinfo2().uordblks;
        // For example, 150 000 000 bytes more for 100 000 orders is 1500 per order. The max guards
        // the division when nothing is listed. The list is open again when this returns.
        return static_cast<double>(depois - antes) / std::max(linhas_, 1);
    }

    // "Selecionar Todos" on the listed orders; the orders ticked.
    int SelecionaTodos() {
        // Works on the rows that the last search listed, so a search has to come first. The count
        // is read back from the marks themselves, which shows that the click had its effect.
        driver_.Click(Ui(*lista_).btnSelecionarTodos);
        return lista_->Marcas().quantidadeSelecionados();
    }

    // Both sides read the same values (untimed, once): the SQLite side's search, each of its order
    // and item columns against the list's field of that name on the same row: a null as a null, a
    // number or a date as the same number (to 15 significant digits), a text as the same text.
    bool MesmosValores() {
        // Indexed by the level that Pesquisa passes to its observer: 0 for orders, 1 for items.
        TQuery* tabelas[] = {lista_->MainTable, Ui(*lista_).Q_ItemPedido};
        // The list's field for each SQLite column, one vector per level. It is filled on that
        // level's first row and reused, which avoids a lookup by name for each value.
        std::vector<TField*> campos[2];
        size_t diferentes = 0, comparados = 0;
        // Runs inside Pesquisa while the statement stands on a row. It captures local variables by
        // reference, which works because Pesquisa has returned before they go out of scope.
        const SqlitePuro::Olhar olhar = [&](int nivel, int linha, sqlite3_stmt* st) {
            TQuery* t = tabelas[nivel];
            std::vector<TField*>& f = campos[nivel];
            const int n = sqlite3_column_count(st);
            if (f.empty())
                for (int c = 0; c < n; ++c) f.push_back(t->FindField(sqlite3_column_name(st, c)));
            // A row that the list does not have counts as one difference and is not compared
            // further. The opposite case, more rows in the list, does not show here; Iguais finds
            // it by comparing the counts.
            if (linha >= t->RecordCount()) {
                ++diferentes;
                return;
            }
            for (int c = 0; c < n; ++c) {
                ++comparados;
                // A SQLite column without a field of that name is a difference on each row, so a
                // missing or renamed column makes the check fail.
                if (f[static_cast<size_t>(c)] == nullptr) {
                    ++diferentes;
                    continue;
                }
                const Variant v = t->ValueAt(linha, f[static_cast<size_t>(c)]);
                bool igual;
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_NULL:
                        igual = v.IsNull();
                        break;
                    case SQLITE_INTEGER:
                    case SQLITE_FLOAT: {
                        const double a = sqlite3_column_double(st, c);
                        // The tolerance follows the size of the number and does not go below
                        // 1e-14: about 1.2e-11 for 1234.56, and 1e-14 for 0.5. A number that the
                        // list holds as text counts as different.
                        igual = !v.IsNull() && !v.IsString() &&
                                std::fabs(a - v.AsFloat()) <= 1e-14 * std::max(1.0, std::fabs(a));
                        break;
                    }
                    default:
                        igual = !v.IsNull() &&
                                v.AsString() == reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                }
                // Each difference is counted, but a line is printed only while the running count
                // is at most 5. Missing rows and fields raise the same count without printing.
                if (!igual && ++diferentes <= 5)
                    std::fprintf(stderr, "different: %s row %d: %s / %s\n", sqlite3_column_name(st, c), linha,
                                 v.AsString().c_str(),
                                 sqlite3_column_type(st, c) == SQLITE_NULL
                                     ? "NULL"
                                     : reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            }
        };
        // This search also fills the keys and the item count that Iguais reads, so the two can be
        // compared before any benchmark has run a plain search.
        sqlite_.Pesquisa(&olhar);
        valoresComparados_ = comparados;
        // Requires at least one compared value, so an empty result on the SQLite side does not
        // pass as equal.
        return diferentes == 0 && comparados > 0;
    }
    size_t ValoresComparados() const { return valoresComparados_; }

    int Linhas() const { return linhas_; }
    int Itens() const { return itensLista_; }
    // Both sides listed the same orders in the same order, and as many items (and read the same
    // values, once).
    bool Iguais() const {
        // The full comparison of values ran once, in the constructor; if it failed, no later
        // search can count as equal.
        if (!mesmosValores_) return false;
        TQuery* t = lista_->MainTable;
        const std::vector<sqlite3_int64>& chaves = sqlite_.Chaves();
        // Both counts are compared before the loop, which also keeps the index into chaves within
        // range.
        if (static_cast<int>(chaves.size()) != linhas_ || sqlite_.itens != itensLista_) return false;
        TField* chave = t->FieldByName("SEQUENCIAL_PEDIDO");
        // Compared position by position, so the same orders in another sequence count as
        // different.
        for (int r = 0; r < linhas_; ++r)
            if (t->ValueAt(r, chave).AsInt64() != chaves[static_cast<size_t>(r)]) return false;
        return true;
    }

  private:
    // Declaration order matters: the library and the plain connection are built from the host
    // database, so it comes first. Destruction runs in reverse and closes the connection before
    // the database goes.
    testdb::HostDatabase host_;
    bench::TBenchLibrary library_{host_};
    TUiDriver driver_;
    TComponentRef<TF_DigitacaoPedido> lista_;
    // The user name feeds the visibility conditions in both branches, so it must be the user for
    // whom the list runs, or the two sides would list different orders.
    SqlitePuro sqlite_{host_.db(), "ANA"};
    int linhas_ = 0, itensLista_ = 0;
    // False until the comparison has passed, so Iguais cannot report success before it.
    bool mesmosValores_ = false;
    size_t valoresComparados_ = 0;
};

// The first call generates the orders and runs the first searches. Each benchmark calls it ahead
// of its timing loop, so that cost stays out of the measured iterations whichever benchmark runs
// first.
Cenario& C() {
    static Cenario* c = new Cenario();  // lives to the end of the program
    return *c;
}

// Each iteration is a complete search followed by the reading of its rows. The two counters
// describe the last search.
void BM_Localiza(benchmark::State& state) {
    Cenario& c = C();
    for (auto _ : state) benchmark::DoNotOptimize(c.Localiza());
    state.counters["orders"] = c.Linhas();
    state.counters["items"] = c.Itens();
}
BENCHMARK(BM_Localiza)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Sqlite(benchmark::State& state) {
    Cenario& c = C();
    // Starts the phase times afresh, so the counters cover this benchmark's own iterations and not
    // earlier searches.
    c.ZeraFases();
    for (auto _ : state) benchmark::DoNotOptimize(c.Sqlite());
    // each step's share of a search, in milliseconds of thread CPU time
    const char* const fases[] = {"orders_ms", "key2_fill_ms", "items_ms"};
    // Fase returns the mean seconds of one search, and the factor of 1000 turns them into
    // milliseconds. The names above follow the order of the phases in Pesquisa.
    for (int f = 0; f < 3; ++f) state.counters[fases[f]] = c.Fase(f) * 1000;
    // Compares the last plain search with whatever the list holds at this point. That is never
    // nothing, as the constructor already made one search of each kind.
    state.counters["same_rows"] = c.Iguais() ? 1 : 0;
    state.counters["values_compared"] = static_cast<double>(c.ValoresComparados());
}
BENCHMARK(BM_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The heap held per listed order at 100 000 orders; counter "bytes_per_order", the median of the
// iterations (target: at most 2048).
void BM_MemoriaPorPedido(benchmark::State& state) {
    Cenario& c = C();
    std::vector<double> bytes;
    // The loop's time covers closing and searching again; the figure that matters is the value
    // returned, gathered here for the median.
    for (auto _ : state) bytes.push_back(c.BytesPerOrder());
    std::sort(bytes.begin(), bytes.end());
    // After sorting, the middle element is the median: index 1 of the three iterations set below.
    // One unusual reading therefore does not move the result.
    state.counters["bytes_per_order"] = bytes[bytes.size() / 2];
    state.SetLabel("heap per listed order at 100 000 orders (target at most 2048 bytes)");
    state.counters["orders"] = c.Linhas();
}
BENCHMARK(BM_MemoriaPorPedido)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Ratio(benchmark::State& state) {
    Cenario& c = C();
    // The first function is the list's search and the second the plain one, so the ratio reads as
    // list over SQLite. The third is the equality check on what both have just listed.
    bench::AlternatingRatio(
        state, "order list search of 100 000 orders / the list's SQL written for SQLite", "at most 1.2",
        [&] { c.Localiza(); }, [&] { benchmark::DoNotOptimize(c.Sqlite()); }, [&] { return c.Iguais(); });
}
// An even number of iterations lets each side start equally often, twice out of four.
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(4);

// "Selecionar Todos" over the listed orders against listing them, taking turns: each iteration lists
// the orders afresh (every mark reads 0) and ticks them all. Counter "ratio" = select-all / listing,
// the median of the iterations' ratios (target: at most 1.2); "ticked" = the orders ticked.
void BM_SelecionaTodos(benchmark::State& state) {
    Cenario& c = C();
    std::vector<double> razoes;
    int marcados = 0;
    for (auto _ : state) {
        // Listing is timed first in each iteration and cannot trade places with the next line:
        // ticking needs rows that were just listed and are still unmarked.
        const double lista = bench::Seconds([&] { c.Localiza(); });
        const double todos = bench::Seconds([&] { marcados = c.SelecionaTodos(); });
        // Below 1 when ticking the orders takes less time than listing them: 0.5 s against 2 s
        // gives 0.25.
        razoes.push_back(todos / lista);
    }
    std::sort(razoes.begin(), razoes.end());
    // The check for an empty vector keeps the index valid if no iteration ran.
    state.counters["ratio"] = razoes.empty() ? 0 : razoes[razoes.size() / 2];
    state.SetLabel("select-all of 100 000 orders / listing them (target at most 1.2)");
    // Comes from the last iteration. It should equal the "orders" counter, since the button is
    // meant to tick each listed order.
    state.counters["ticked"] = marcados;
    state.counters["orders"] = c.Linhas();
}
BENCHMARK(BM_SelecionaTodos)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatioBenchmarks(argc, argv);
}
