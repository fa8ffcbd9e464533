// The order list's fixed queries over its company, its sales parameters and the user's rights: their
// SQL and the fields each gives, in the select's order, read by the list and by the parts that share
// its datasets (colunas::Campo<consultas_lista::Parametros>(Q_Parametros, "DIAS_MAXIMO_ENTREGA")).
#pragma once

#include "framework/Colunas.h"

namespace consultas_lista {

// Pairs the text of each of the list's fixed queries with an array of the column names it returns,
// and joins the two in a colunas::TConsulta that readers pass as a template argument to
// colunas::Campo. Nothing is opened or bound here; whoever runs a query supplies its binds, such
// as :CODIGO_EMPRESA or :USUARIO. A column added, removed or moved in a select must change in its
// array too, at the same position. PedidosPendentes is only declared, so its text and fields live
// with its definition.
inline constexpr const char* SqlParametros =
    R"SQL(SELECT /*PRG# 0263*/ utiliza_ordem_carregamento, utiliza_limite_credito_rpl, consulta_sintegra,
       consulta_sintegra_marchant, utiliza_frete_pedido, dias_maximo_entrega, tabela_preco_descentralizada,
       filtro_digitacao_pedido, validar_tipo_frete_romaneio, altera_comissao_item_pedido, corte_automatico_pedido,
       NVL(layout_exportacao_dados, 0) layout_exportacao_dados,
       NVL(emitir_alerta_pedido_pendente, 0) emitir_alerta_pedido_pendente,
       NVL(emitir_alert_pedido_dt_futura, 0) emitir_alert_pedido_dt_futura,
       NVL(cancelar_aut_pedidos, 0) cancelar_aut_pedidos,
       NVL(busca_especie_cobranca_venda, 0) busca_especie_cobranca_venda,
       NVL(PED_EXIBIR_OBS_CORPO, 0) PED_EXIBIR_OBS_CORPO,
       NVL(utiliza_estoque_reservado, 0) utiliza_estoque_reservado,
       NVL(PED_EXIBIR_OBS_FATURAMENTO, 0) PED_EXIBIR_OBS_FATURAMENTO,
       id_especie_cobranca_padrao, item_pedido_abaixo_tabela, VALIDAR_DUPLICIDADE_PEDIDO,
       NVL(tipo_dias_maximo_entrega, 'C') tipo_dias_maximo_entrega
  FROM TORVA_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL";

// The user's rights, by the exact user name (a LIKE pattern would let "_" in a name match another
// employee's row).
inline constexpr const char* SqlVerificaPermissao =
    R"SQL(SELECT /*PRG# 0263*/ VISUALIZAR_PEDIDOS, VISUALIZA_PEDIDOS_USUARIO, ALTERAR_PEDIDOS,
       ALTERA_PEDIDO_APROVADO, CANCELAR_PEDIDO, VISUALIZAR_REGIOES
  FROM TORVA_RH.FUNCIONARIO
 WHERE USERNAME = :USUARIO)SQL";

// USER is Oracle's name for the session's own login, so this query takes no bind, while
// SqlVerificaPermissao receives the name in :USUARIO.
inline constexpr const char* SqlFuncionario = R"SQL(SELECT /*PRG# 0263*/ PERMITE_LIBERAR_PRECO_VENDA
  FROM TORVA_RH.FUNCIONARIO
 WHERE USERNAME = USER)SQL";

// The inner join drops permitted companies that have no EMPRESA row, while the left joins keep
// those without sales or production parameters. For these the freight mode and TIPO_NOME_CLIENTE
// come back null, DECODE falls to 'Nome Fantasia' and the NVL flag gives 0. Code 7 shows as "(07)
// " before the name, yet the qualified ORDER BY sorts by the bare company name, not by that
// prefixed text.
inline constexpr const char* SqlEmpresa = R"SQL(SELECT /*PRG# 0263*/ EP.CODIGO_EMPRESA,
       '(' || LPAD(EP.CODIGO_EMPRESA, 2, '0') || ') ' || EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL,
       EMPRESA.UTILIZA_PROXY, EMPRESA.PROXY, EMPRESA.PORTA_INTERNET, EMPRESA.USUARIO_SINTEGRA,
       EMPRESA.SENHA_SINTEGRA, EMPRESA.HOST,
       PARAMETROS.FRETE_PADRAO CODIGO_MODALIDADE_FRETE,
       PARAMETROS.TIPO_NOME_CLIENTE,
       DECODE(PARAMETROS.TIPO_NOME_CLIENTE, 'R', 'Razão Social', 'Nome Fantasia') DESC_NOME_CLIENTE,
       NVL(EMPRESA.EXPEDICAO_MANUAL_SIMPLIFICADA, 0) EXPEDICAO_MANUAL_SIMPLIFICADA,
       NVL(PCP.UTILIZA_PRODUCAO_ENCOMENDA, 0) UTILIZA_PRODUCAO_ENCOMENDA
  FROM TORVA.EMPRESAS_PERMITIDAS EP
  JOIN TORVA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = EP.CODIGO_EMPRESA
  LEFT JOIN TORVA_VEN.PARAMETROS PARAMETROS ON PARAMETROS.CODIGO_EMPRESA = EP.CODIGO_EMPRESA
  LEFT JOIN TORVA_PCP.PARAMETROS PCP ON PCP.CODIGO_EMPRESA = EP.CODIGO_EMPRESA
 ORDER BY EMPRESA.RAZAO_SOCIAL)SQL";

// Names follow the aliases, which repeat the column's name where NVL wraps it. Those fields come
// back as 0, or 'C' for TIPO_DIAS_MAXIMO_ENTREGA, when the column is null; the others, such as
// DIAS_MAXIMO_ENTREGA, can still be null and the reader must allow for it.
inline constexpr const char* CamposParametros[] = {
    "UTILIZA_ORDEM_CARREGAMENTO",    "UTILIZA_LIMITE_CREDITO_RPL",    "CONSULTA_SINTEGRA",
    "CONSULTA_SINTEGRA_MARCHANT",    "UTILIZA_FRETE_PEDIDO",          "DIAS_MAXIMO_ENTREGA",
    "TABELA_PRECO_DESCENTRALIZADA",  "FILTRO_DIGITACAO_PEDIDO",       "VALIDAR_TIPO_FRETE_ROMANEIO",
    "ALTERA_COMISSAO_ITEM_PEDIDO",   "CORTE_AUTOMATICO_PEDIDO",       "LAYOUT_EXPORTACAO_DADOS",
    "EMITIR_ALERTA_PEDIDO_PENDENTE", "EMITIR_ALERT_PEDIDO_DT_FUTURA", "CANCELAR_AUT_PEDIDOS",
    "BUSCA_ESPECIE_COBRANCA_VENDA",  "PED_EXIBIR_OBS_CORPO",          "UTILIZA_ESTOQUE_RESERVADO",
    "PED_EXIBIR_OBS_FATURAMENTO",    "ID_ESPECIE_COBRANCA_PADRAO",    "ITEM_PEDIDO_ABAIXO_TABELA",
    "VALIDAR_DUPLICIDADE_PEDIDO",    "TIPO_DIAS_MAXIMO_ENTREGA",
};
// The array comes first and the statement second, as in the other pairs below.
inline constexpr colunas::TConsulta Parametros{CamposParametros, SqlParametros};

// These six columns are selected without NVL, so a right never filled in arrives as null rather
// than 0.
inline constexpr const char* CamposPermissao[] = {"VISUALIZAR_PEDIDOS", "VISUALIZA_PEDIDOS_USUARIO",
                                                  "ALTERAR_PEDIDOS",    "ALTERA_PEDIDO_APROVADO",
                                                  "CANCELAR_PEDIDO",    "VISUALIZAR_REGIOES"};
inline constexpr colunas::TConsulta Permissao{CamposPermissao, SqlVerificaPermissao};

inline constexpr const char* CamposFuncionario[] = {"PERMITE_LIBERAR_PRECO_VENDA"};
inline constexpr colunas::TConsulta Funcionario{CamposFuncionario, SqlFuncionario};

// CODIGO_MODALIDADE_FRETE is the alias of PARAMETROS.FRETE_PADRAO, and RAZAO_SOCIAL is the text
// with the code in front, not the stored name.
inline constexpr const char* CamposEmpresa[] = {
    "CODIGO_EMPRESA",
    "RAZAO_SOCIAL",
    "UTILIZA_PROXY",
    "PROXY",
    "PORTA_INTERNET",
    "USUARIO_SINTEGRA",
    "SENHA_SINTEGRA",
    "HOST",
    "CODIGO_MODALIDADE_FRETE",
    "TIPO_NOME_CLIENTE",
    "DESC_NOME_CLIENTE",
    "EXPEDICAO_MANUAL_SIMPLIFICADA",
    "UTILIZA_PRODUCAO_ENCOMENDA",
};
inline constexpr colunas::TConsulta Empresa{CamposEmpresa, SqlEmpresa};

// The installation's settings the list reads when it opens.
inline constexpr const char* SqlConfiguracao =
    "select /*PRG# 0263*/ controla_numeracao_pedido, calculo_faturamento from torva.config_torva";
// The select has no WHERE and no bind, so these two settings do not depend on the company chosen.
inline constexpr const char* CamposConfiguracao[] = {"CONTROLA_NUMERACAO_PEDIDO", "CALCULO_FATURAMENTO"};
inline constexpr colunas::TConsulta Configuracao{CamposConfiguracao, SqlConfiguracao};

// The user's open orders of earlier days (the list's warning when it makes a new order).
extern const colunas::TConsulta PedidosPendentes;

}  // namespace consultas_lista
