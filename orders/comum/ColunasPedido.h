// The order row (TORVA_VEN.PEDIDO) as the order list reads it and the detail saves it: one table of
// columns (orders/regras/CamposPedido.h, where the rules read it too) gives the list's select of the
// stored columns, the order's INSERT and UPDATE, and the observations' select and UPDATE. A column the
// detail edits is written by naming it there once.
#pragma once

#include "framework/Colunas.h"
#include "orders/regras/CamposPedido.h"

namespace pedido {

using colunas::Nao;
using colunas::Parametro;

// The observations, read and saved by their own dataset as soon as one is posted.
inline constexpr colunas::TColuna Observacoes[] = {
    {"OBSERVACAO", Nao, Parametro},
    {"OBSERVACAO_NOTA", Nao, Parametro},
    {"OBSERVACAO_CORPO_NOTA", Nao, Parametro},
    {"OBSERVACAO_CERTIFICADO", Nao, Parametro},
    {"OBSERVACAO_FRETE", Nao, Parametro},
    {"OBSERVACAO_PEDIDO", Nao, Parametro},
    {"OBSERVACAO_NOTA_REMESSA", Nao, Parametro},
};
// The observations' dataset's fields: the observations and the order they are of.
inline constexpr const char* DerivadosObservacoes[] = {"SEQUENCIAL_PEDIDO"};
inline constexpr colunas::TCampos CamposObservacoes{Observacoes, DerivadosObservacoes};

}  // namespace pedido
