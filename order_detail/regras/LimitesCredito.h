// The customer's limits on an order: the available credit, the per-order limit and the per-day limit,
// each measured with a pending value (what an item, a redeemed cut or a return-report item adds to
// the order), and the refusals the detail shows when one is passed.
//
// The figures are those of the detail's credit panel (the credit query's row) and of the order row;
// each rule answers by how much the limit is passed (0 when it is not, or when it does not apply).
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "rtl/SysUtils.h"

namespace regras {

// The customer's row of the credit panel.
struct TCreditoCliente {
    double Disponivel = 0;        // VALOR_DISPONIVEL: the credit, its tolerance, less the debts
    bool BloqueioLimite = false;  // BLOQUEIO_LIMITE_CLIENTE = 1: the customer is blocked by its limit
    // VALOR_LIMITE_PEDIDO and VALOR_LIMITE_PEDIDO_REDE (the head office's), nothing when the row
    // could not be read.
    std::optional<double> LimitePedido, LimitePedidoRede;
};

// The order the limits are measured on.
struct TPedidoCredito {
    std::optional<dados::Chave> Sequencial;  // SEQUENCIAL_PEDIDO
    std::optional<dados::Chave> Cliente;     // the customer's CODIGO_CLIENTE
    String EspecieCobranca;                  // TIPO_ESPECIE_COBRANCA
    double ValorTotal = 0;                   // VALOR_TOTAL as the order row holds it
    TDateTime DataEmissao;
    bool CategoriaBloqueia = false;  // the order's category blocks by credit limit (BLOQUEIO_POR_LIMITE = 1)
};

// A card order (collection type "CT") is never held by the credit or the per-order limit.
bool PedidoCartao(const TPedidoCredito& Pedido);

// The per-order (and per-day) limit: the customer's when above 0; at exactly 0 the network's when
// that is above 0; none (0) when negative or unreadable.
double LimitePedido(const TCreditoCliente& Credito);

// By how much Pendente passes the available credit, when both the category and the customer block by
// the limit (0 otherwise, and for a card order).
double ExcessoCredito(const TPedidoCredito& Pedido, const TCreditoCliente& Credito, double Pendente);

// By how much the order's total with Pendente passes the per-order limit (0 without a limit, and for
// a card order).
double ExcessoPedido(const TPedidoCredito& Pedido, const TCreditoCliente& Credito, double Pendente);

// The value of the customer's other orders of the order's day, not cancelled; with a network limit,
// those of every customer of the network. Each item counts at the item's total as the order list
// and the panel count it (a shipped item at what was weighed or shipped), but units of a product sold
// by the kilo at the product's net weight, not the stored average weight.
double TotalPedidosDia(const TPedidoCredito& Pedido, const TCreditoCliente& Credito);

// By how much the order's total with Pendente passes what the per-day limit leaves after the day's
// other orders (0 without a limit). It applies to every collection type, cards included.
double ExcessoDia(const TPedidoCredito& Pedido, const TCreditoCliente& Credito, double Pendente);

// The limits a refusal names.
enum class TLimite { Credito, Pedido, Dia };
// The refusal of a pending value that passes the limit (a warning on no field).
TRecusa RecusaLimite(TLimite Limite);

// The statement of the day's orders (binds P_SEQUENCIAL_PEDIDO, P_DATA_EMISSAO, LIMITE_REDE,
// P_CODIGO_CLIENTE), which the detail's Q_Pedidos_Dia holds too.
extern const char* const SqlPedidosDia;

}  // namespace regras
