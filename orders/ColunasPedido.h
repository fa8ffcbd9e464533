// The order row (TORVA_VEN.PEDIDO) as the order list reads it and the detail saves it: one table of
// columns gives the list's select of the stored columns, the order's INSERT and UPDATE, and the
// observations' select and UPDATE. A column the detail edits is written by naming it here once.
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

}  // namespace pedido
