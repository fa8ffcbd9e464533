// The rules of the order row's save validation that read only the row and the database: the payment
// condition (for the customer's situation, with instalments, of the price table), an invoiced order
// whose electronic invoice went out, and the freight charged to the customer. Each answers nothing
// when the row passes, or its refusal.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace pedidos::regras {

// The order row as these rules read it (a key left empty reads as none).
struct TPedidoGravado {
    std::optional<dados::Chave> Pedido;             // SEQUENCIAL_PEDIDO
    std::optional<dados::Chave> Empresa;            // CODIGO_EMPRESA
    std::optional<dados::Chave> Cliente;            // CODIGO_CLIENTE
    std::optional<dados::Chave> CondicaoPagamento;  // SEQUENCIAL_CONDICAO_PAGAMENTO
    std::optional<dados::Chave> TabelaPreco;        // SEQUENCIAL_TABELA_PRECO
    bool Alterando = false;                         // an order already saved, being changed
    bool SituacaoAlterada = false;                  // its SITUACAO changed
    double ModalidadeFrete = 0;                     // CODIGO_MODALIDADE_FRETE (none reads as 0)
    double CobrarFrete = 0;                         // COBRAR_FRETE_VENDA
};

// The payment condition allowed for the customer's situation (of any company or of the order's).
TVeredito CondicaoSituacaoCliente(const TPedidoGravado& Pedido);
// The payment condition has instalments.
TVeredito ParcelasCondicao(const TPedidoGravado& Pedido);
// The payment condition of the price table, by the table's price type: "CA" one of the table's
// conditions, "CO" a price of the table with that condition, "UN" any condition.
TVeredito CondicaoTabelaPreco(const TPedidoGravado& Pedido);
// An order changing its state once invoiced with its electronic invoice sent (not denied).
TVeredito PedidoFaturado(const TPedidoGravado& Pedido);
// Freight charged to the customer only with modality 0 or 3.
TVeredito CobrancaFrete(const TPedidoGravado& Pedido);

}  // namespace pedidos::regras
