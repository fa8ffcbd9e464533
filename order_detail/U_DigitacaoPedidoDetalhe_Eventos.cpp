// The open and delete events of the order detail's item dataset (the header's datasets' events are the
// header's: order_detail/CabecalhoDoPedido.h).
#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/ListaPedidos.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/cxDBEdits.h"
#include "ui/cxGrid.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// ---- items ----------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeOpen(TDataSet*) {
    // The dollar index is passed to the query only when the company's country code is 5860; for
    // other countries it is reset to 0 and the parameter is left untouched.
    if (Inteiro(LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860)
        Q_Item_Pedido->ParamByName("V_INDICE_DOLAR")->SetValue(vIndiceDolar);
    else
        vIndiceDolar = 0;
}

// The deletion is sent to the database before the payment condition and credit are refreshed, and
// the new credit reading is requested before AtualizaCreditoCliente runs.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterDelete(TDataSet*) {
    if (Q_Item_Pedido->UpdatesPending()) Q_Item_Pedido->ApplyUpdates();
    HabilitaCondicaoPagamento();
    painelCredito_->PedeNovaAtualizacao();
    AtualizaCreditoCliente();
}
