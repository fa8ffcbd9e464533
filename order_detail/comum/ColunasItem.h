// The item row (TORVA_VEN.ITEM_PEDIDO) as the order detail reads and saves it: one table of columns
// gives the stored part of the items' select, the item's INSERT and its two UPDATEs (the item form's,
// and the one that also writes the commission and the original quantity).
#pragma once

#include "framework/Colunas.h"

namespace item_pedido {

using colunas::Nao;
using colunas::Parametro;

// The group of the UPDATE values that only the commission's statement writes.
inline constexpr unsigned Comissao = 1;

inline constexpr colunas::TColuna Colunas[] = {
    {"SEQUENCIAL_ITEM_PEDIDO", Parametro},
    {"SEQUENCIAL_PRODUTO", Parametro, Parametro},
    {"SEQUENCIAL_PEDIDO", Parametro},
    {"VALOR_UNITARIO", Parametro, Parametro},
    {"VALOR_UNITARIO_TABELA", Parametro, Parametro},
    {"ACRESCIMO_FINANCEIRO", "NVL(:ACRESCIMO_FINANCEIRO, 0)", "NVL(:ACRESCIMO_FINANCEIRO, 0)"},
    {"DESCONTO", Parametro, Parametro},
    {"DATA_VALIDADE", Nao, Parametro},
    {"MODO_EMBARQUE", Parametro, Parametro},
    {"PRECO_CUSTO", Parametro, Parametro},
    {"ROTULO"},
    {"PESO_MINIMO_EXPEDICAO", Parametro, Parametro},
    {"ID_CONTRATO"},
    {"ID_TABELA_PCP"},
    {.Nome = "COMISSAO", .Insere = Parametro, .Altera = Parametro, .Grupo = Comissao},
    {"SEQUENCIAL_PRODUTO_FATURAMENTO", Parametro, Parametro},
    {"UNIDADE_MEDIDA_FATURAMENTO", Parametro, Parametro},
    {"PERMITE_CARREGAR_PRODUCAO_DIA", Parametro, Parametro},
    {"QUANTIDADE_EXPEDIDO", Nao, Parametro},
    {"QUANTIDADE_PESO", Nao, Parametro},
    {"QUANTIDADE_PESO_BRUTO", Nao, Parametro},
    {"QUANTIDADE_FATURAMENTO", Parametro, Parametro},
    {"VALOR_UNITARIO_FATURAMENTO", Parametro, Parametro},
    {"ID_ORDEM_VENDA", Parametro, Parametro},
    {"ID_DESTINO_ABATE", Parametro, Parametro},
    {"LIMITE_CREDITO_CLIENTE", Parametro, Parametro},
    {"PESO_MINIMO_NEGOCIADO", Parametro, Parametro},
    {"VALOR_UNITARIO_MINIMO", Parametro, Parametro},
    {"CODIGO_ITEM_PEDIDO_CLIENTE", Parametro, Parametro},
    {"CODIGO_PRODUTO_CLIENTE", Parametro, Parametro},
    {"QUANTIDADE_AUXILIAR", Parametro, Parametro},
    {"OBSERVACAO", Parametro, Parametro},
    {"PESO_MEDIO_ESTOQUE", Parametro, Parametro},
    {"NUMERO_DRAWNBACK", Parametro, Parametro},
    {"QUANTIDADE", Parametro, Parametro, "ROUND(IT.QUANTIDADE, 3)"},
    // the quantity as first typed: the item's quantity when it is made, and when its commission is set
    {.Nome = "QUANTIDADE_ORIGINAL",
     .Insere = ":QUANTIDADE",
     .Altera = ":QUANTIDADE",
     .Le = "ROUND(IT.QUANTIDADE_ORIGINAL, 3)",
     .Grupo = Comissao},
    // the stored flag; the select's EXPEDIDO counts the item's batches
    {.Nome = "EXPEDIDO", .Insere = Parametro, .Altera = Parametro, .Campo = "EXPEDIDO_ITEM"},
    {"QUANTIDADE_CORTE", Nao, Nao, "NVL(IT.QUANTIDADE_CORTE, 0)"},
    {"DESATIVAR_CONTRATO", "NVL(:DESATIVAR_CONTRATO, 0)", "NVL(:DESATIVAR_CONTRATO, 0)",
     "NVL(IT.DESATIVAR_CONTRATO, 0)"},
    {"TRAVA_QTDE_ITEM_REFATURADO", Nao, Nao, "NVL(IT.TRAVA_QTDE_ITEM_REFATURADO, 0)"},
    {"ID_CAMPANHA_FIFO", Parametro, Nao, "NVL(IT.ID_CAMPANHA_FIFO, 0)"},
    {"PRODUTO_ENCOMENDA", Parametro, Parametro, "NVL(IT.PRODUTO_ENCOMENDA, 0)"},
    // read by the select's derived columns: the unit as the grid shows it, the product's weight, the
    // item's table or the order's
    {"TIPO_UNIDADE_MEDIDA", Parametro, Parametro, nullptr},
    {"PESO_BRUTO", Parametro, Parametro, nullptr},
    {"SEQUENCIAL_TABELA_PRECO", Parametro, Parametro, nullptr},
};

// The fields the items' select adds to the stored columns.
inline constexpr const char* Derivados[] = {
    "CODIGO_PRODUTO",
    "CODIGO_PRODUTO_FATURAMENTO",
    "CODIGO_UNIDADE_MEDIDA",
    "DESCRICAO_DESTINO_ABATE",
    "DESCRICAO_TABELA",
    "DESC_ORDEM_VENDA",
    "DESC_UNIDADE",
    "DESC_UNIDADE_MEDIDA_FAT",
    "DESC_UNIDADE_PRODUTO",
    "EXPEDIDO",
    "NOME",
    "NOME_PRODUTO_FATURAMENTO",
    "NUMERO_TABELA",
    "NUM_LINHA",
    "PESO_ITEM",
    "PESO_MEDIO",
    "PRECO_MINIMO",
    "QUANTIDADE_EMBALAGEM",
    "QUANTIDADE_ITEM",
    "QUANTIDADE_ITEM_FATOR",
    "SEQUENCIAL_LINHA",
    "SITUACAO_PERMITE_CARREGAR",
    "TIPO_CLASSIFICACAO",
    "TOTAL_PRODUTO_ENCOMENDA",
    "TOTAL_QUANTIDADE_ITEM",
    "VALOR_TOTAL",
    "VALOR_TOTAL_FATURAMENTO",
    "VALOR_TOTAL_GERAL_PEDIDO",
    "VALOR_TOTAL_US",
};

// The item row's fields, as the detail's items dataset reads them and the item form edits them.
inline constexpr colunas::TCampos Campos{Colunas, Derivados};
using TNome = colunas::TNomeCampo<Campos>;

// The item row's field of that name: a name that is not one of its fields does not compile.
template <class TLinha>
auto Campo(TLinha* Linha, TNome Nome) {
    return Linha->FieldByName(Nome.Texto);
}

}  // namespace item_pedido
