// What the order detail's credit panel asks of it (order_detail/detalhe/PainelCredito.h holds the panel,
// which the detail's making makes: MontagemDoDetalhe.h), the seam's limits it answers through the panel and
// the commission tab.
#include "db/DBTables.h"
#include "framework/Dados.h"
#include "order_detail/detalhe/PainelCredito.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "orders/comum/ColunasPedido.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

void TF_DigitacaoPedidoDetalhe::GravaPedido() {
    Grava();
}

void TF_DigitacaoPedidoDetalhe::FocaCampoCliente(bool OuSeuPainel) {
    if (DBEdit4->CanFocus())
        DBEdit4->SetFocus();
    else if (OuSeuPainel && Panel_AgenteCliente->CanFocus())
        Panel_AgenteCliente->SetFocus();
}

TPainelCredito& PainelDeCredito(TF_DigitacaoPedidoDetalhe& F) {
    return *F.painelCredito_;
}

void TF_DigitacaoPedidoDetalhe::AtualizaCreditoCliente() {
    painelCredito_->AtualizaCreditoCliente();
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) {
    return painelCredito_->UltrapassouLimiteCredito(valorPendente, atualizaItem);
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double valorPendente) {
    return painelCredito_->UltrapassouLimitePedido(valorPendente);
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(double valorPendente) {
    return painelCredito_->UltrapassouLimiteDia(valorPendente);
}

void TF_DigitacaoPedidoDetalhe::AbreComissao() {
    Q_ItemComissao->Close();
    Q_ItemComissao->ParamByName("sequencial_pedido")
        ->SetValue(pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO")->Value());
    Q_ItemComissao->Open();
}
