// TGravacaoDoDetalhe: the roads of the order detail that post the order (save, save-and-new, the close
// button, leaving with a save). Each runs as one save of the list's: what the save's rules ask (the
// answer to the duplicate-delivery question) is this save's alone. A refusal puts the form's leaving
// and closing state and the agent's and customer's locks back as they were before the road began
// (leaving begins at the close question, before the save it then makes), so that the order keeps what
// it may change and leaving asks as it always does.
//
// The detail makes it once its controls are made, owned by the detail (New<TGravacaoDoDetalhe>(this,
// ...)), on its state and its locks, and runs each road's action through it.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "rtl/Component.h"

class TControl;
class TListaDoDetalhe;
struct TEstadoDoDetalhe;

class TGravacaoDoDetalhe : public TComponent {
    TORVA_CLASS(TGravacaoDoDetalhe, TComponent)
  public:
    // GravandoPedido: a save, save-and-new or close of the form is under way (the detail's); Travas:
    // the controls a road may enable or disable (the agent's and the customer's fields and lookups).
    TGravacaoDoDetalhe(TComponent* Detalhe, TEstadoDoDetalhe& Estado, bool& GravandoPedido,
                       const TListaDoDetalhe& Lista, const std::vector<TControl*>& Travas);

    // Runs Acao as one save of the list's; a refusal (any exception) puts back what it changed.
    void UmaGravacao(const std::function<void()>& Acao);
    // Leaving: the close question keeps what stood before it, the close's save puts that back when it
    // is refused.
    void GuardaAntesDeSair();
    void UmaGravacaoAoSair(const std::function<void()>& Acao);

  private:
    // What a road of the form may change and a refusal puts back.
    struct TAntesDaGravacao {
        bool Saindo = false, PermiteFechar = true, Fechando = false, AvisaPedidoMinimo = true;
        bool GravandoPedido = false;
        std::vector<std::pair<TComponentRef<TControl>, bool>> Travas;  // each lock and its Enabled
    };
    TAntesDaGravacao AntesDaGravacao();
    void VoltaAoAntesDaGravacao(const TAntesDaGravacao& Antes);
    void UmaGravacao(const std::function<void()>& Acao, std::optional<TAntesDaGravacao> Antes);

    TEstadoDoDetalhe& estado_;
    bool& gravandoPedido_;
    const TListaDoDetalhe& lista_;
    std::vector<TComponentRef<TControl>> travas_;
    // Taken when leaving asks whether the form may close, put back when the save it then makes is
    // refused.
    std::optional<TAntesDaGravacao> antesDeSair_;
};
