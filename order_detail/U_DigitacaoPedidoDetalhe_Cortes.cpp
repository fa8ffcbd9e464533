// Item cuts on the detail form: the cut list, the cut of the current item and whether it may be cut.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/DialogosDoDetalhe.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/Corte.h"
#include "ui/Dialogs.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// An item with batches assigned is in expedition and may not be cut; the message names the product
// by its own code and description.
bool TF_DigitacaoPedidoDetalhe::ValidaCorteItemExpedido(const String&, dados::Chave Item) {
    const TVeredito recusa = regras::VerificaCorteItemExpedido(Item);
    if (recusa) MostraRecusa(*recusa);
    return !recusa;
}

// What a cut or a redemption changes on the detail: its items, the order's weight and the credit panel.
void TF_DigitacaoPedidoDetalhe::RecarregaItensPesoCredito() {
    Q_Item_Pedido->Close();
    Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_Item_Pedido->Open();
    Q_Peso->Close();
    Q_Peso->Open();
    AtualizaCreditoCliente();
}

TVeredito TF_DigitacaoPedidoDetalhe::LimitesComPendente(double Pendente) {
    Q_Cliente->Close();
    Q_Cliente->ParamByName("CODIGO_ENTIDADE")
        ->SetValue(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->Value());
    Q_Cliente->Open();
    return LimitesDoCliente(Pendente, true);
}

// Cuts part of the current item in its dialog; the items, the order weight and the credit panel are
// reloaded afterwards, also when the dialog fails.
void TF_DigitacaoPedidoDetalhe::btnCortarProdutoPedidoClick(TObject*) {
    if (!btnCortarProdutoPedido->Enabled()) return;
    if (!ValidaCorteItemExpedido(
            Q_Item_Pedido->FieldByName("NOME")->AsString(),
            dados::ChaveDe(Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")).value_or(0)))
        Abort();
    TFinally recarrega([this] { RecarregaItensPesoCredito(); });
    MostraCorteProduto(this);
}

// The customer's cut list; the items, the order weight and the credit panel are reloaded
// afterwards, also when the list fails.
void TF_DigitacaoPedidoDetalhe::btnListaCortesProdutosClick(TObject*) {
    if (!btnListaCortesProdutos->Enabled()) return;
    TFinally recarrega([this] { RecarregaItensPesoCredito(); });
    MostraListaCortesProdutos(this);
}
