// The order's sales region and sales team, by how the user works: a user working by region ("R")
// saves only in a region he may see, with the region's collection types and an agent of the region;
// a user working by team ("E") saves in his own team, the agent one of its members.
#pragma once

#include "orders/regras/Gravacao.h"

namespace pedidos::regras {

// The region of the order: its own, else the customer's; no region at all is refused.
struct TRegiaoVenda {
    ChaveOpcional Regiao;  // the customer's region, when the order takes it
    TVeredito Recusa;
};
TRegiaoVenda RegiaoVenda(const TPedidoGravado& Pedido);
// A user working by region: the region one that exists (a user seeing every agent's orders) or one of
// his regions.
TVeredito RegiaoPermitida(const TPedidoGravado& Pedido);
// A user working by region: the collection type one of the region's (when the region limits them),
// the agent's entity (CODIGO_ENTIDADE_REPRESENTANTE) an agent of the region, and the region one of
// the user's unless he sees every region.
TVeredito RegrasRegiao(const TPedidoGravado& Pedido);
// A user working by team: the team typed, one of the user's, and the agent one of its members. The
// team found is written on the order.
struct TEquipeVenda {
    Variant Id;         // ID_EQUIPE_VENDA, Null when none
    Variant Descricao;  // DESCRICAO_EQUIPE_VENDA
    TVeredito Recusa;
};
TEquipeVenda EquipeVenda(const TPedidoGravado& Pedido);

}  // namespace pedidos::regras
