// The roads of the order detail that post the order (save, save-and-new, the close button, leaving
// with a save): one save of the list's each, whose refusal puts back what the road changed.
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/ListaPedidos.h"
#include "rtl/SysUtils.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"

TF_DigitacaoPedidoDetalhe::TAntesDaGravacao TF_DigitacaoPedidoDetalhe::AntesDaGravacao() {
    TAntesDaGravacao antes{estado_.Saindo,   estado_.PermiteFechar,
                           estado_.Fechando, estado_.AvisaPedidoMinimo,
                           GravandoPedido,   {}};
    for (TControl* c : {static_cast<TControl*>(DBEdit1), static_cast<TControl*>(b_representante),
                        static_cast<TControl*>(DBEdit4), static_cast<TControl*>(B_Cliente)})
        antes.Travas.emplace_back(c, c->Enabled());
    return antes;
}

void TF_DigitacaoPedidoDetalhe::VoltaAoAntesDaGravacao(const TAntesDaGravacao& Antes) {
    estado_.Saindo = Antes.Saindo;
    estado_.PermiteFechar = Antes.PermiteFechar;
    estado_.Fechando = Antes.Fechando;
    estado_.AvisaPedidoMinimo = Antes.AvisaPedidoMinimo;
    GravandoPedido = Antes.GravandoPedido;
    for (const auto& [controle, habilitado] : Antes.Travas)
        if (controle) controle->SetEnabled(habilitado);
}

void TF_DigitacaoPedidoDetalhe::UmaGravacao(const std::function<void()>& Acao,
                                            std::optional<TAntesDaGravacao> Antes) {
    const TAntesDaGravacao antes = Antes ? std::move(*Antes) : AntesDaGravacao();
    TListaPedidos* lista = Lista();
    if (lista != nullptr) lista->AbreGravacao();
    TFinally fecha([lista] {
        if (lista != nullptr) lista->FechaGravacao();
    });
    try {
        Acao();
    } catch (...) {
        VoltaAoAntesDaGravacao(antes);
        throw;
    }
}
