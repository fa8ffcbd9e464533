// The roads of the order detail that post the order (save, save-and-new, the close button, leaving
// with a save): one save of the list's each, whose refusal puts back what the road changed.
#include "order_detail/detalhe/GravacaoDoDetalhe.h"

#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "order_detail/detalhe/ListaDoDetalhe.h"
#include "orders/comum/ListaPedidos.h"
#include "rtl/SysUtils.h"
#include "ui/Controls.h"

TGravacaoDoDetalhe::TGravacaoDoDetalhe(TComponent* Detalhe, TEstadoDoDetalhe& Estado, bool& GravandoPedido,
                                       const TListaDoDetalhe& Lista, const std::vector<TControl*>& Travas)
    : TComponent(Detalhe), estado_(Estado), gravandoPedido_(GravandoPedido), lista_(Lista) {
    // Held as component references, so VoltaAoAntesDaGravacao can test whether a control still
    // exists before touching it.
    for (TControl* c : Travas) travas_.emplace_back(c);
}

TGravacaoDoDetalhe::TAntesDaGravacao TGravacaoDoDetalhe::AntesDaGravacao() {
    // The values are matched to TAntesDaGravacao by position. Five of them are bool, so a swapped
    // pair would compile and restore the wrong flags.
    TAntesDaGravacao antes{estado_.Saindo,   estado_.PermiteFechar,
                           estado_.Fechando, estado_.AvisaPedidoMinimo,
                           gravandoPedido_,  {}};
    for (const TComponentRef<TControl>& c : travas_) antes.Travas.emplace_back(c, c->Enabled());
    return antes;
}

void TGravacaoDoDetalhe::VoltaAoAntesDaGravacao(const TAntesDaGravacao& Antes) {
    estado_.Saindo = Antes.Saindo;
    estado_.PermiteFechar = Antes.PermiteFechar;
    estado_.Fechando = Antes.Fechando;
    estado_.AvisaPedidoMinimo = Antes.AvisaPedidoMinimo;
    gravandoPedido_ = Antes.GravandoPedido;
    for (const auto& [controle, habilitado] : Antes.Travas)
        if (controle) controle->SetEnabled(habilitado);
}

void TGravacaoDoDetalhe::UmaGravacao(const std::function<void()>& Acao) {
    // With no earlier snapshot, the state is taken as the action starts.
    UmaGravacao(Acao, std::nullopt);
}

void TGravacaoDoDetalhe::GuardaAntesDeSair() {
    antesDeSair_ = AntesDaGravacao();
}

void TGravacaoDoDetalhe::UmaGravacaoAoSair(const std::function<void()>& Acao) {
    // The snapshot serves one save. A moved-from optional still counts as filled, hence the reset,
    // so that a later leave does not restore an old state.
    std::optional<TAntesDaGravacao> antes = std::move(antesDeSair_);
    antesDeSair_.reset();
    UmaGravacao(Acao, std::move(antes));
}

void TGravacaoDoDetalhe::UmaGravacao(const std::function<void()>& Acao,
                                     std::optional<TAntesDaGravacao> Antes) {
    // Taken before the list's save opens and before Acao runs, since either may change what has to
    // come back.
    const TAntesDaGravacao antes = Antes ? std::move(*Antes) : AntesDaGravacao();
    TListaPedidos* lista = lista_.Lista();
    if (lista != nullptr) lista->AbreGravacao();
    // Declared outside the try, so the list's save is closed on success and on refusal, in the
    // latter case after the form's state is back.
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
