// The item cuts as the detail wires them (order_detail/detalhe/CortesDoDetalhe.h holds them), and the limits
// its dialogs ask for.
#include "order_detail/detalhe/CortesDoDetalhe.h"
#include "order_detail/detalhe/MontagemDoDetalhe.h"
#include "order_detail/detalhe/PainelCredito.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"

void TMontagemDoDetalhe::CriaCortes() {
    f_->cortes_ = New<TCortesDoDetalhe>(f_, *f_,
                                        TControlesCortes{.btnCortarProdutoPedido = u_.btnCortarProdutoPedido,
                                                         .btnListaCortesProdutos = u_.btnListaCortesProdutos,
                                                         .Q_Peso = u_.Q_Peso},
                                        [f = f_] { f->painelCredito_->AtualizaCreditoCliente(); });
}

TVeredito TF_DigitacaoPedidoDetalhe::LimitesComPendente(double Pendente) {
    return painelCredito_->LimitesComPendente(Pendente);
}
