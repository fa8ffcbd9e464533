// The field lists of the item parts' fixed queries. A list that only its own unit reads is defined
// beside its query and declared here; one that the item form or a dialog reads too is defined here, its
// SQL beside the part that opens it. Either way a check can open the query and compare the fields it
// gives with the list.
#pragma once

#include "framework/Colunas.h"

namespace consultas_item {

// ---- read by the part that opens them only

// LiberacaoDoItem.cpp
extern const colunas::TConsulta LiberacaoDoItem;  // the item's price release already offered
// PrecoDoItem.cpp
extern const colunas::TConsulta Expedido;  // the weight and units the item shipped
// ProdutoDoItem.cpp
extern const colunas::TConsulta Comissao;              // the commission settings of the order
extern const colunas::TConsulta CodigoProdutoCliente;  // the customer's code of the product before
extern const colunas::TConsulta EstoqueVenda;          // the product's commercial stock
// CriteriosDoItem.cpp
extern const colunas::TConsulta UnidadesDoItem;  // the units of a unit item, its composition's too
extern const colunas::TConsulta ReservaCaixa;    // the boxes reserved for the item
extern const colunas::TConsulta ReservaPallet;   // the pallets reserved for the item
extern const colunas::TConsulta TotalReserva;    // what the item has reserved
// ExportacaoDoItem.cpp
extern const colunas::TConsulta CategoriaExportacao;  // the order category's export kind

// ---- read by the item form or a dialog too

// The user's rights over the item's commission and validations (ProdutoDoItem.cpp).
extern const char SqlParametroFuncionario[];
inline constexpr const char* CamposParametroFuncionario[] = {
    "PERMITE_VISUALIZAR_COMISSAO", "MODO_ALTERACAO_COMISSAO", "PERMITE_DESATIVAR_VALIDACAO"};
inline constexpr colunas::TConsulta ParametroFuncionario{.Campos = CamposParametroFuncionario,
                                                         .Sql = SqlParametroFuncionario};

// The product typed into the item, as the product's exit reads it
// (U_DigitacaoPedidoDetalheProduto_Produto.cpp).
extern const char SqlProduto[];
inline constexpr const char* CamposProduto[] = {"SEQUENCIAL_PRODUTO",
                                                "SEQUENCIAL_LINHA",
                                                "TIPO_CLASSIFICACAO",
                                                "CODIGO_MATERIAL",
                                                "TIPO_UNIDADE_EXPEDICAO",
                                                "FORMA_EXPEDICAO_PADRAO",
                                                "PERMITE_CARREGAR_PRODUCAO_DIA",
                                                "CODIGO_UNIDADE_MEDIDA",
                                                "DESC_UNIDADE_PRODUTO",
                                                "TIPO_MATERIAL",
                                                "PERMITE_PRODUCAO_ENCOMENDA"};
inline constexpr colunas::TConsulta Produto{.Campos = CamposProduto, .Sql = SqlProduto};

// The item's shipping criteria, which the criterion editor edits (CriteriosDoItem.cpp).
extern const char SqlCriterios[];
inline constexpr const char* CamposCriterios[] = {"ID_CRITERIO_EXPEDICAO",
                                                  "SEQUENCIAL_ITEM_PEDIDO",
                                                  "DATA_INICIAL",
                                                  "DATA_FINAL",
                                                  "QUANTIDADE",
                                                  "USUARIO_CRIACAO",
                                                  "AUTOMATICO",
                                                  "NUMERO_LOTE",
                                                  "CRITERIO"};
inline constexpr colunas::TConsulta Criterios{.Campos = CamposCriterios, .Sql = SqlCriterios};

// The item's entry invoices of indirect export, which the link editor edits (ExportacaoDoItem.cpp).
extern const char SqlNotasExportacao[];
inline constexpr const char* CamposNotasExportacao[] = {"ID_ITEM_PEDIDO_EXPORTACAO",
                                                        "SEQUENCIAL_NOTA_ENTRADA",
                                                        "CODIGO_MATERIAL",
                                                        "SEQUENCIAL_ITEM_PEDIDO",
                                                        "QUANTIDADE_EXPORTADA",
                                                        "NUMERO_RE",
                                                        "NOTA_ENTRADA",
                                                        "ESPECIE",
                                                        "SERIE",
                                                        "DATA_ENTRADA",
                                                        "FORNECEDOR",
                                                        "QUANTIDADE"};
inline constexpr colunas::TConsulta NotasExportacao{.Campos = CamposNotasExportacao,
                                                    .Sql = SqlNotasExportacao};

// The price tables the item may take in the multi-table mode (TabelaPrecoDoItem.cpp): the detail's
// table lookup, the agent's or the customer's, whose texts differ; these are the fields both give.
inline constexpr const char* CamposTabelasPreco[] = {"DESCRICAO", "NUMERO_TABELA", "SEQUENCIAL_TABELA_PRECO",
                                                     "VARIACAO_UNIDADE_VENDIDA", "TIPO_QTDE_NEGOCIADA"};
// Each text gives more of its own table's columns: the list is not compared with the dataset.
inline constexpr colunas::TConsulta TabelasPreco{.Campos = CamposTabelasPreco, .Conferida = false};

}  // namespace consultas_item
