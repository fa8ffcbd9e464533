// The order detail's statements of the order's customer (by its entity) and of the order's category,
// which the header's part, the credit panel and the customer cascade read through the detail's
// datasets (U_DigitacaoPedidoDetalhe_Dados.cpp makes them), and the fields of the detail's situation
// of the stored order, which the situation's and the close's parts read.
#pragma once

#include "framework/Colunas.h"

namespace consultas_detalhe {

// The customer of the entity :CODIGO_ENTIDADE, its name for the company :CODIGO_EMPRESA.
extern const char* const Cliente;
// The category :SEQUENCIAL_CATEGORIA_PEDIDO's settings the order reads.
extern const char* const Categoria;

// Their fields, in the selects' order: `colunas::Campo<CamposCliente>(Q_Cliente, "UF")`.
inline constexpr const char* NomesCliente[] = {
    "ID_ENTIDADE",
    "CGC_MATRIZ",
    "TIPO_LIMITE_PEDIDO",
    "CODIGO_CLIENTE",
    "UF",
    "NOME",
    "EXIGE_INF_PEDIDO_COMPRA_XML",
    "TEM_SECAO",
    "IGNORAR_LIMITE_CREDITO_MATRIZ",
};
inline constexpr colunas::TConsulta CamposCliente{NomesCliente};
inline constexpr const char* NomesCategoria[] = {
    "BLOQUEIO_POR_LIMITE",
    "NECESSITA_APROVACAO",
    "SUB_OPERACAO",
    "GERAR_NOTA_REMESSA",
    "INFORMAR_QTDE_AUX_MOV_ESTOQUE",
    "UTILIZA_COTA_ESTOQUE",
    "UTILIZA_NUMERACAO_NF_RESERVADA",
};
inline constexpr colunas::TConsulta CamposCategoria{NomesCategoria};

// The detail's situation of the stored order: its columns and the situation the select derives.
inline constexpr const char* NomesSituacaoGravada[] = {
    "SITUACAO",        "SITUACAO_SINTEGRA",       "SEQUENCIAL_ROMANEIO", "DESCONTO_ESPECIAL",
    "FECHADO",         "CORTE_AUTOMATICO_PEDIDO", "NOTA_SAIDA",          "V_PEDIDO_PLATAFORMA",
    "VALOR_TOTAL",     "PEDIDO_MINIMO",           "QUANTIA_ITENS",       "COUNT_EXPEDIDO",
    "QUANTIDADE_PESO", "QUANTIDADE_EXPEDIDO",     "PEDIDO_MIX",          "SITUACAO_PEDIDO",
    "SITUACAO_PED",    "CONDICAO_PEDIDO"};
inline constexpr colunas::TConsulta SituacaoGravada{NomesSituacaoGravada};

}  // namespace consultas_detalhe
