// The order detail's statements of the order's customer (by its entity) and of the order's category,
// which the header's part, the credit panel and the customer cascade read through the detail's
// datasets (U_DigitacaoPedidoDetalhe_Dados.cpp makes them).
#pragma once

namespace consultas_detalhe {

// The customer of the entity :CODIGO_ENTIDADE, its name for the company :CODIGO_EMPRESA.
extern const char* const Cliente;
// The category :SEQUENCIAL_CATEGORIA_PEDIDO's settings the order reads.
extern const char* const Categoria;

}  // namespace consultas_detalhe
