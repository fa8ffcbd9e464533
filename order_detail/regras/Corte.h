// The cut of an item's quantity: an item whose batches are being picked for shipping cannot be cut.
#pragma once

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

// The item (SEQUENCIAL_ITEM_PEDIDO) may be cut unless it has picked batches (ITEM_PEDIDO_LOTE); the
// refusal names its product.
TVeredito VerificaCorteItemExpedido(dados::Chave Item);

}  // namespace regras
