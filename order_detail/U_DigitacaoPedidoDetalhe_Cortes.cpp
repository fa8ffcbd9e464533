// The item cuts as the detail wires them (order_detail/CortesDoDetalhe.h holds them), and the limits its
// dialogs ask for.
#include "order_detail/CortesDoDetalhe.h"
#include "order_detail/PainelCredito.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"

void TF_DigitacaoPedidoDetalhe::CriaCortes() {
    cortes_ = New<TCortesDoDetalhe>(this, *this,
                                    TControlesCortes{.btnCortarProdutoPedido = btnCortarProdutoPedido,
                                                     .btnListaCortesProdutos = btnListaCortesProdutos,
                                                     .Q_Peso = Q_Peso},
                                    [this] { painelCredito_->AtualizaCreditoCliente(); });
}

bool TF_DigitacaoPedidoDetalhe::ValidaCorteItemExpedido(const String& NomeProduto, dados::Chave Item) {
    return cortes_->ValidaCorteItemExpedido(NomeProduto, Item);
}

TVeredito TF_DigitacaoPedidoDetalhe::LimitesComPendente(double Pendente) {
    return painelCredito_->LimitesComPendente(Pendente);
}
