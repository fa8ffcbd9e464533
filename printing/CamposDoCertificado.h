// The fields the layouts read from the certificate forms' datasets. The host writes those queries
// (the report query, the company, the orders, the sales parameters, the SIF numbers, the standalone
// certificate's rows), and a guide may reopen the report query with one of its own; each list names
// every field a layout reads from that dataset, so that a misspelt name does not build.
#pragma once

#include "framework/Colunas.h"

namespace campos_certificado {

// Q_RelatorioFrig: one row per product description and order (or per invoice and product code
// where a layout reopens it with its own query).
inline constexpr const char* CamposRelatorio[] = {"DESCRICAO",
                                                  "NATUREZA_VOLUME",
                                                  "QUANTIDADE",
                                                  "PESO",
                                                  "NOTAS",
                                                  "CONSIGNATARIO",
                                                  "DESTINO",
                                                  "REMETENTE",
                                                  "EMBARCADOR",
                                                  "PONTO_EMBARQUE",
                                                  "MARCA",
                                                  "ESTABELECIMENTO_ORIGEM",
                                                  "SIF",
                                                  "SIF_EMPRESA",
                                                  "NOME_FANTASIA",
                                                  "MEIO_TRANSPORTE",
                                                  "PLACA_VEICULO",
                                                  "PLACAS",
                                                  "HORA_LACRE",
                                                  "NUMERO_LACRE",
                                                  "DATA_EMISSAO",
                                                  "CODIGO_EMPRESA",
                                                  "SEQUENCIAL_PRODUTO",
                                                  "SEQUENCIAL_PEDIDO",
                                                  "OBSERVACAO_CERTIFICADO",
                                                  "CIDADE",
                                                  "EMBALAGEM",
                                                  "NUMERO_VOLUMES",
                                                  "QTDE_ITEM_NOTA",
                                                  "PRODUCAO_VALIDADE_PRODUTO"};
inline constexpr colunas::TConsulta Relatorio{.Campos = CamposRelatorio, .Conferida = false};

// Q_Empresa of the certificate form: the company of the first order.
inline constexpr const char* CamposEmpresa[] = {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "UF",
                                                "CIDADE",         "NOME_EMPRESA", "RAMO_ATIVIDADE"};
inline constexpr colunas::TConsulta Empresa{.Campos = CamposEmpresa, .Conferida = false};

// Q_Verifica_Imprime_Dados: the company's sales parameters the certificate reads.
inline constexpr const char* CamposImprimeDados[] = {"IMPRIME_DADOS_CERTIFICADO", "CODIGO_EMPRESA",
                                                     "SOMA_FRETE_NOTA"};
inline constexpr colunas::TConsulta ImprimeDados{.Campos = CamposImprimeDados, .Conferida = false};

// Q_SIF: the SIF numbers of the orders' items.
inline constexpr const char* CamposSif[] = {"SIF"};
inline constexpr colunas::TConsulta Sif{.Campos = CamposSif, .Conferida = false};

// Q_Pedidos: the orders printed together.
inline constexpr const char* CamposPedidos[] = {"SEQUENCIAL_PEDIDO",  "NUMERO_PEDIDO",
                                                "CODIGO_CLIENTE",     "NOME_CLIENTE",
                                                "NOME_REPRESENTANTE", "OBSERVACAO_CERTIFICADO"};
inline constexpr colunas::TConsulta Pedidos{.Campos = CamposPedidos, .Conferida = false};

// The standalone certificate form: its typed rows (Q_Certificado_Avulsa) and its company (Q_Empresa).
inline constexpr const char* CamposAvulsa[] = {"DESCRICAO", "PESO", "VOLUME", "NATUREZA"};
inline constexpr colunas::TConsulta Avulsa{.Campos = CamposAvulsa, .Conferida = false};
inline constexpr const char* CamposEmpresaAvulsa[] = {"CODIGO_EMPRESA", "DESCRICAO_CIDADE"};
inline constexpr colunas::TConsulta EmpresaAvulsa{.Campos = CamposEmpresaAvulsa, .Conferida = false};

// The layouts' own query of the printed products' edibility (its program tag and orders vary).
inline constexpr const char* CamposComestivel[] = {"COMESTIVEL"};
inline constexpr colunas::TConsulta Comestivel{.Campos = CamposComestivel, .Conferida = false};

}  // namespace campos_certificado
