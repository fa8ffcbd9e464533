// The order's payment condition, as typed in the header: the customer's situation must authorise it,
// it must have instalments, and it must fit the order's price table (any table of the order's number,
// orders/regras/CondicaoTabela.h).
#pragma once

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace regras {

// The condition typed for an order.
struct TCondicaoPedido {
    Variant Cliente;       // CODIGO_CLIENTE
    Variant Empresa;       // CODIGO_EMPRESA
    Variant Condicao;      // SEQUENCIAL_CONDICAO_PAGAMENTO
    String Codigo;         // CODIGO_CONDICAO_PAGAMENTO, as typed
    Variant NumeroTabela;  // NUMERO_TABELA
};

// The first reason the condition does not serve the order, or nothing.
TVeredito VerificaCondicaoPagamento(const TCondicaoPedido& Condicao);

}  // namespace regras
