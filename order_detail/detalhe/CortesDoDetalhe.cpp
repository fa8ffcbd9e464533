#include "order_detail/detalhe/CortesDoDetalhe.h"

#include "db/DBTables.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/regras/Corte.h"
#include "orders/comum/ColunasPedido.h"
#include "ui/Controls.h"

TCortesDoDetalhe::TCortesDoDetalhe(TComponent* Detalhe, TItensDoDetalhe& Itens,
                                   const TControlesCortes& Controles, std::function<void()> AtualizaCredito)
    : TComponent(Detalhe), itens_(Itens), c_(Controles), atualizaCredito_(std::move(AtualizaCredito)) {}

// The message names the product by its own code and description.
bool TCortesDoDetalhe::ValidaCorteItemExpedido(const String&, dados::Chave Item) {
    const TVeredito recusa = regras::VerificaCorteItemExpedido(Item);
    if (recusa) MostraRecusa(*recusa);
    return !recusa;
}

// What a cut or a redemption changes on the detail: its items, the order's weight and the credit panel.
void TCortesDoDetalhe::RecarregaItensPesoCredito() {
    TQuery* itens = itens_.ItensDoDetalhe();
    itens->Close();
    itens->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetValue(pedido::Campo(itens_.PedidoDoDetalhe(), "SEQUENCIAL_PEDIDO")->Value());
    itens->Open();
    c_.Q_Peso->Close();
    c_.Q_Peso->Open();
    atualizaCredito_();
}

// Cuts part of the current item in its dialog; the items, the order weight and the credit panel are
// reloaded afterwards, also when the dialog fails.
void TCortesDoDetalhe::btnCortarProdutoPedidoClick(TObject*) {
    if (!c_.btnCortarProdutoPedido->Enabled()) return;
    TQuery* itens = itens_.ItensDoDetalhe();
    if (!ValidaCorteItemExpedido(
            item_pedido::Campo(itens, "NOME")->AsString(),
            dados::ChaveDe(item_pedido::Campo(itens, "SEQUENCIAL_ITEM_PEDIDO")).value_or(0)))
        Abort();
    TFinally recarrega([this] { RecarregaItensPesoCredito(); });
    MostraCorteProduto(Owner());
}

// The customer's cut list; the items, the order weight and the credit panel are reloaded
// afterwards, also when the list fails.
void TCortesDoDetalhe::btnListaCortesProdutosClick(TObject*) {
    if (!c_.btnListaCortesProdutos->Enabled()) return;
    TFinally recarrega([this] { RecarregaItensPesoCredito(); });
    MostraListaCortesProdutos(Owner());
}
