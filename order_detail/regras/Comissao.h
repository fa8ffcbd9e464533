// The item form's checks of the item's commission: the agent's commission type must be configured
// for the proposal, and the user may change the proposed percentage only the way the user's
// employee record allows.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

using dados::Chave;

// What decides whether a product without a proposed commission is a configuration fault.
struct TComissaoDoItem {
    bool ProdutoCadastrado = false;  // the item's product code names a product
    bool ComProposta = false;        // TORVA_VEN.PKG_PEDIDO.COMISSAO answered a value
    bool ComissaoPorPedido = false;  // CONFIG_TORVA.UTILIZA_COMISSAO_PEDIDO is not 0
    bool AgenteComTipo = false;      // the order's agent has a commission type
    String Composicao;               // that type's COMPOSICAO
};

// A product without a proposal, where the commission is not set per order, is refused for an agent
// whose commission type is not composed by the agent ("R").
TVeredito ComissaoProposta(const TComissaoDoItem& Comissao);

// The user's MODO_ALTERACAO_COMISSAO: 0 may not lower the proposal, 1 may not raise it, any other
// may change it either way.
TVeredito AlteracaoComissao(int Modo, double Comissao, double Proposta);

// A commission is a percentage: as ITEM_PEDIDO.COMISSAO stores it, it lies in 0..100, whatever the
// user may change.
TVeredito FaixaComissao(double ComissaoGravada);

}  // namespace regras
