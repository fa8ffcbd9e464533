#include "contracts/services/ConsultasRavex.h"

namespace contracts::consultasravex {

const char* const kParametros = R"(SELECT p.utiliza_monitoramento_viagem,
       p.web_service_host,
       p.web_service_url,
       p.web_service_usuario,
       p.web_service_senha,
       p.caminho_exportacao_xml,
       p.codigo_cancelamento,
       p.tipo_monitoramento,
       p.layout_integracao
  FROM torva_ven.parametros p
 WHERE p.codigo_empresa = :codigo_empresa)";

const char* const kViagem = R"(SELECT e.cgc AS CNPJ_UNIDADE,
       rv.codigo_regiao_venda AS CODIGO_DESTINO,
       ci.codigo_municipio_ibge AS CODIGO_ORIGEM,
       0 AS CUBAGEM,
       rv.nome AS DESTINO,
       SYSDATE AS ESTIMATIVA_FIM,
       SYSDATE AS ESTIMATIVA_INICIO,
       en.telefone AS FONE_MOTORISTA,
       0 AS ID_CLIENTE,
       0 AS ID_COOPERATIVA,
       0 AS ID_EMBARCADOR,
       r.sequencial_romaneio AS IDENTIFICADOR,
       r.sequencial_transportadora AS ID_TRANSPORTADORA,
       0 AS ID_UNIDADE,
       f.nome AS MOTORISTA,
       ' ' AS OBSERVACOES,
       ' ' AS ORIGEM,
       pg.peso_bruto AS PESO,
       r.placa_veiculo AS PLACA,
       ' ' AS PRODUTO,
       p.temperatura_maxima AS TEMPERATURA_MAXIMA,
       p.temperatura_minima AS TEMPERATURA_MINIMA,
       p.tipo_monitoramento AS TIPO,
       0 AS VALOR,
       0 AS VIAGEM_PRIORITARIA
  FROM torva_ven.romaneio r
  JOIN torva_fis.empresa e ON e.codigo_empresa = r.codigo_empresa
  JOIN torva_fin.cep c ON c.cep = e.cep
  JOIN torva_fin.cidade ci ON ci.id_cidade = c.codigo_cidade
  JOIN torva_fin.regiao_venda rv ON rv.sequencial_regiao_venda = r.sequencial_regiao_venda
  JOIN torva_ven.parametros p ON p.codigo_empresa = r.codigo_empresa
  LEFT JOIN torva_rh.funcionario f ON f.codigo_funcionario = r.codigo_motorista
  LEFT JOIN torva_ven.entidade en ON en.id_entidade = f.id_entidade
  LEFT JOIN torva_pec.pesagem pg ON pg.id_pesagem = r.id_pesagem
 WHERE r.sequencial_romaneio = :sequencial_romaneio)";

// The load lists of a trip: the load list itself when it has no transshipments, with every cargo
// transshipment whose master it is.
#define TORVA_ROMANEIOS_DA_VIAGEM                                                                  \
    "SELECT rt.sequencial_romaneio FROM torva_ven.romaneio rt "                                    \
    "WHERE (rt.sequencial_romaneio = :sequencial_romaneio AND rt.possui_romaneio_transbordo = 0) " \
    "OR (rt.sequencial_romaneio_mestre = :sequencial_romaneio AND rt.transbordo_carga = 1)"

const char* const kEntregas = R"(SELECT MAX(x.bairro) AS BAIRRO,
       MAX(x.cidade) AS CIDADE,
       MAX(x.codigo) AS CODIGO,
       0 AS CUBAGEM,
       MAX(x.endereco) AS ENDERECO,
       MAX(x.estimativa) AS ESTIMATIVA_FIM,
       MAX(x.estimativa) AS ESTIMATIVA_INICIO,
       MAX(x.latitude) AS LATITUDE,
       MAX(x.longitude) AS LONGITUDE,
       0 AS PESO,
       MAX(x.sequencia) AS SEQUENCIA,
       MAX(x.referencia) AS REFERENCIA,
       0 AS VALOR,
       MAX(x.codigo_cliente) AS CODIGO_CLIENTE,
       MAX(x.sequencial_local_entrega) AS SEQUENCIAL_LOCAL_ENTREGA,
       COUNT(*) OVER () AS QTDE_REG
  FROM (SELECT NVL(le.bairro, cl.bairro) AS bairro,
               NVL(le.cidade, cl.cidade) AS cidade,
               CASE WHEN le.sequencial_local_entrega IS NULL THEN cl.cgc ELSE le.codigo END AS codigo,
               CASE WHEN le.sequencial_local_entrega IS NULL THEN cl.endereco || ' ' || cl.numero
                    ELSE le.endereco || ' ' || le.numero END AS endereco,
               MAX(NVL(pe.data_entrega, ns.data_saida)) OVER () AS estimativa,
               NVL(CASE WHEN le.sequencial_local_entrega IS NULL THEN cl.latitude ELSE le.latitude END, 0) AS latitude,
               NVL(CASE WHEN le.sequencial_local_entrega IS NULL THEN cl.longitude ELSE le.longitude END, 0) AS longitude,
               pe.ordem_carregamento AS sequencia,
               cl.razao_social AS referencia,
               cl.codigo_cliente,
               NVL(le.sequencial_local_entrega, 0) AS sequencial_local_entrega,
               -- The grouping key: the XML sent to the service has a tag that groups the deliveries,
               -- each holding the invoices for that delivery place; an order without a registered
               -- delivery place is delivered at the customer's own address ("C" and the customer).
               CASE WHEN le.sequencial_local_entrega IS NULL THEN 'C' || TO_CHAR(cl.codigo_cliente)
                    ELSE TO_CHAR(le.sequencial_local_entrega) END AS agrupamento
          FROM torva_mat.nota_saida ns
          JOIN torva_ven.pedido pe ON pe.sequencial_pedido = ns.sequencial_pedido
          JOIN torva_fin.cliente cl ON cl.codigo_cliente = pe.codigo_cliente
          LEFT JOIN torva_fin.local_entrega le ON le.sequencial_local_entrega = pe.sequencial_local_entrega
         WHERE ns.situacao = 'I'
           AND pe.sequencial_romaneio IN ()" TORVA_ROMANEIOS_DA_VIAGEM R"()) x
 GROUP BY x.agrupamento
 ORDER BY SEQUENCIA)";

// The representative is an outer join: an invoice whose order names none is still delivered at its
// stop, with empty representative columns. A customer's own-address stop (place 0) takes the
// customer's orders without a delivery place; a delivery place's stop takes that place's orders only.
const char* const kNotasFiscais = R"(SELECT ' ' AS CODIGO_PROMOTOR,
       ' ' AS CODIGO_SUPERVISOR,
       pe.codigo_representante AS CODIGO_VENDEDOR,
       0 AS CUBAGEM,
       MAX(NVL(pe.data_entrega, ns.data_saida)) OVER () AS ESTIMATIVA_FIM,
       MAX(NVL(pe.data_entrega, ns.data_saida)) OVER () AS ESTIMATIVA_INICIO,
       ns.nota_saida AS NUMERO,
       ns.observacao_corpo || ' ' || ns.observacao_adicional AS OBSERVACOES,
       ns.peso_bruto AS PESO,
       cl.razao_social AS REFERENCIA,
       pe.ordem_carregamento AS SEQUENCIA,
       ns.valor_total AS VALOR,
       ' ' AS CODIGO_GERENTE,
       ' ' AS EMAIL_GERENTE,
       ' ' AS EMAIL_PROMOTOR,
       er.email AS EMAIL_VENDEDOR,
       ' ' AS EMAIL_SUPERVISOR,
       ' ' AS FONE_GERENTE,
       ' ' AS FONE_PROMOTOR,
       ' ' AS FONE_SUPERVISOR,
       er.telefone AS FONE_VENDEDOR,
       ' ' AS NOME_GERENTE,
       ' ' AS NOME_PROMOTOR,
       ' ' AS NOME_SUPERVISOR,
       er.nome AS NOME_VENDEDOR,
       ns.peso_liquido AS PESO_LIQUIDO,
       'E' AS TIPO_OPERACAO,
       ns.serie AS SERIE,
       1 AS DIVISAO_EMPRESARIAL,
       ns.sequencial_nota_saida,
       COUNT(*) OVER () AS QTDE_REG
  FROM torva_mat.nota_saida ns
  JOIN torva_ven.pedido pe ON pe.sequencial_pedido = ns.sequencial_pedido
  JOIN torva_fin.cliente cl ON cl.codigo_cliente = pe.codigo_cliente
  LEFT JOIN torva_fin.representante rp ON rp.codigo_representante = pe.codigo_representante
  LEFT JOIN torva_ven.entidade er ON er.id_entidade = rp.id_entidade
 WHERE ns.situacao = 'I'
   AND ns.sequencial_romaneio IN ()" TORVA_ROMANEIOS_DA_VIAGEM R"()
   AND (NVL(pe.sequencial_local_entrega, -1) = :sequencial_local_entrega
        OR (:sequencial_local_entrega = 0 AND pe.codigo_cliente = :codigo_cliente
            AND NVL(pe.sequencial_local_entrega, 0) = 0))
 ORDER BY pe.ordem_carregamento, ns.nota_saida)";

#undef TORVA_ROMANEIOS_DA_VIAGEM

// Per product of the invoice's order, over its items and their allocated batches (an item without
// batches counts once): the earliest production and expiry dates, the batches' weight, the shipped
// gross weight, tare 1 (the batches' total tare) and tare 2 (per batch: its quantity, 0 when it has
// none, times the individual packaging weight, plus the package's weight and the collective
// packaging weight).
const char* const kItens = R"(SELECT pr.codigo_produto AS CODIGO,
       pr.descricao AS DESCRICAO,
       isp.peso AS PESO_UNITARIO,
       isp.quantidade AS QUANTIDADE,
       ROW_NUMBER() OVER (ORDER BY isp.sequencial_item_saida) AS SEQUENCIA,
       um.descricao AS UNIDADE,
       isp.valor_unitario AS VALOR_UNITARIO,
       0 AS CUBAGEM_UNITARIO,
       TRUNC(b.validade - SYSDATE) AS DIAS_VALIDADE,
       b.fabricacao AS FABRICADO_EM,
       ' ' AS LOTE,
       0 AS PESO_LIQUIDO_UNITARIO,
       CASE WHEN b.peso_lote = 0 THEN b.peso_expedido ELSE NVL(b.tara1, b.tara2) + b.peso_lote END AS PESO_TOTAL_BRUTO,
       isp.peso AS PESO_TOTAL_LIQUIDO,
       b.validade AS VALIDO_ATE,
       COUNT(*) OVER () AS QTDE_REG
  FROM torva_ven.item_saida_produto isp
  JOIN torva_mat.nota_saida ns ON ns.sequencial_nota_saida = isp.sequencial_nota_saida AND ns.situacao = 'I'
  JOIN torva_ven.produto pr ON pr.sequencial_produto = isp.sequencial_produto
  LEFT JOIN torva_mat.unidade_medida um ON um.codigo_unidade_medida = NVL(isp.codigo_unidade_medida, pr.codigo_unidade_medida)
  LEFT JOIN (SELECT ip.sequencial_produto,
                    MIN(le.data_producao) AS fabricacao,
                    MIN(le.data_validade) AS validade,
                    SUM(NVL(ipl.peso, 0)) AS peso_lote,
                    SUM(CASE WHEN ip.modo_embarque = 'B' THEN NVL(ip.quantidade_peso_bruto, 0)
                             ELSE NVL(ip.quantidade_peso, 0)
                                  + CASE WHEN p2.tipo_classificacao = 'CCO' THEN 0
                                         ELSE (NVL(p2.peso_embalagem_individual, 0) * NVL(p2.quantidade_embalagem, 0)
                                               + NVL(em.peso, 0) + NVL(p2.tara_producao, 0))
                                              * NVL(ip.quantidade_faturamento, 0) END END) AS peso_expedido,
                    SUM(le.tara_total) AS tara1,
                    SUM(NVL(ipl.quantidade, 0) * NVL(p2.peso_embalagem_individual, 0) + NVL(em.peso, 0)
                        + NVL(em.peso_embalagem_coletiva, 0)) AS tara2
               FROM torva_ven.item_pedido ip
               JOIN torva_ven.produto p2 ON p2.sequencial_produto = ip.sequencial_produto
               LEFT JOIN torva_ven.item_pedido_lote ipl ON ipl.sequencial_item_pedido = ip.sequencial_item_pedido
               LEFT JOIN torva_pcp.lote_entrada le ON le.id_lote_entrada = ipl.id_lote_entrada
               LEFT JOIN torva_ven.embalagem em ON em.sequencial_embalagem = p2.sequencial_embalagem
              WHERE ip.sequencial_pedido = (SELECT n2.sequencial_pedido FROM torva_mat.nota_saida n2
                                             WHERE n2.sequencial_nota_saida = :SEQUENCIAL_NOTA_SAIDA)
              GROUP BY ip.sequencial_produto) b ON b.sequencial_produto = isp.sequencial_produto
 WHERE isp.sequencial_nota_saida = :SEQUENCIAL_NOTA_SAIDA
 ORDER BY SEQUENCIA)";

}  // namespace contracts::consultasravex
