// TFechamentoPedido: closing and reopening the order on the detail. Closing saves the order, checks it
// (the remittance customer, its items, a mix order's planned quantity), validates and closes it on the
// server (FECHADO, the production situation, the network's distribution) and marks the row closed;
// the card payment link of an integrated collection type is created, or updated, first. Reopening
// checks the order may be reopened and opens it again (undoing its network distribution when it has
// child orders). The close button's caption follows the row's FECHADO ("&Fechar" / "&Reabrir").
//
// The detail makes it once its controls are made, owned by the detail (New<TFechamentoPedido>(this,
// ...)), names the controls and datasets it works on (TControlesFechamento), gives it its credit panel
// (the customer's limits a close checks), answers what it asks of the order and the form
// (TDetalheDoFechamento) and wires the close button to it.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "framework/Recusa.h"
#include "rtl/Component.h"
#include "rtl/SysUtils.h"
#include "rtl/Variants.h"

class TButton;
class TCustomForm;
class TCheckBox;
class TQuery;
class TSpeedButton;
class TTabSheet;
class TWinControl;
struct TEstadoDoDetalhe;

// The payment-link operations the detail uses (the services' checkout client). Each takes the order's
// SEQUENCIAL_PEDIDO as text and answers "OK", or the service's message; failures may also raise.
// Criar creates the order's link and stores its identifiers on the order; Atualizar updates the link
// the order already holds (ID_LINK). Each answers what it stored, which the close takes as its own.
// What an operation answers: "OK" or the failure, and what it stored on the order (the link the order
// holds now, empty when it stored none, and the order's columns it wrote with their values).
struct TRespostaLinkPagamento {
    String Resultado;
    String IdLink, UrlLink;
    std::vector<std::pair<String, Variant>> Gravado;
};
struct TLinkPagamentoPedido {
    std::function<TRespostaLinkPagamento(const String& AIdPedido)> Criar;
    std::function<TRespostaLinkPagamento(const String& AIdPedido)> Atualizar;
    // Deletes at the service a link this session created (id, address) and takes back what creating
    // it stored: "OK" or the failure.
    std::function<String(const String& AIdPedido, const String& AIdLink, const String& AUrlLink,
                         String& AJsonRetorno)>
        Desfazer;
};
// The services' TCieloCheckout, created for one operation and freed afterwards.
TLinkPagamentoPedido LinkPagamentoCielo();

// What closing asks of the detail it closes.
class TDetalheDoFechamento {
  public:
    virtual ~TDetalheDoFechamento() = default;
    // The order row the detail edits (the order list's MainTable).
    virtual TQuery* PedidoDoDetalhe() const = 0;
    // Saves the row and puts it back in edit state.
    virtual void SalvaEVoltaAEditar() = 0;
    // Opens the order's items and its weight.
    virtual void AbreItens() = 0;
    // The minimum order value of the collection type, checked as for a close (refuses by a silent
    // abort).
    virtual void ValidaPedidoMinimoAoFechar() = 0;
    // The price table negotiates the quantity per order (a mix order).
    virtual bool QtdeNegociadaMix() const = 0;
    // The company produces to order.
    virtual bool ProducaoSobEncomenda() const = 0;
    // The order has child orders (its network distribution).
    virtual bool PossuiPedidosFilhos() = 0;
    // The minimum price of every item, read again.
    virtual void AtualizaPrecoMinimoItens() = 0;
    // After the close button: the detail shows the order as it now stands.
    virtual void MostraFechamento() = 0;
};

// The detail's controls and datasets closing works on, under the detail's names.
struct TControlesFechamento {
    TComponentRef<TCustomForm> Detalhe;  // the detail's form: its controls, all of them
    TComponentRef<TWinControl> cxGridItens;
    TComponentRef<TWinControl> Panel2;          // the item buttons
    TComponentRef<TWinControl> pnlDataEntrega;  // the delivery date
    TComponentRef<TSpeedButton> B_FecharPedido;
    TComponentRef<TCheckBox> CheckBox1;  // the delivery date is given
    TComponentRef<TTabSheet> tabRemessaContaOrdem;
    TComponentRef<TWinControl> edtQuantidadePrevista;  // a mix order's planned quantity
    TComponentRef<TButton> btnCalcular;
    TComponentRef<TQuery> Q_Item_Pedido;
    TComponentRef<TQuery> Q_ItemDistribuicaoRede;
    TComponentRef<TQuery> Q_BuscaSituacao;
    TComponentRef<TQuery> Q_EspecieCobranca;
};

class TFechamentoPedido : public TComponent {
    TORVA_CLASS(TFechamentoPedido, TComponent)
  public:
    // Detail owns the closing; Estado is the detail's state (whether the minimum order's message
    // applies when the form closes); LimitesGravados measures the customer's limits the close checks,
    // on the order as stored (the detail's credit panel): a refusal to tell, or none; Link is the
    // detail's payment links, read at each call.
    TFechamentoPedido(TComponent* Detalhe, TDetalheDoFechamento& Pedido, TEstadoDoDetalhe& Estado,
                      const TControlesFechamento& Controles, std::function<TVeredito()> LimitesGravados,
                      const TLinkPagamentoPedido& Link);

    void B_FecharPedidoClick(TObject* Sender);
    void FecharPedido();
    void ReabrirPedido();
    // The order's card link, for a collection type integrated with the payment-link service.
    void GeraSuperLinkCartao();

  private:
    TDetalheDoFechamento& detalhe_;
    TEstadoDoDetalhe& estado_;
    TControlesFechamento c_;
    std::function<TVeredito()> limitesGravados_;
    const TLinkPagamentoPedido& link_;
    // The link this close attempt created (id, address), until the close ends.
    std::optional<std::pair<String, String>> linkCriado_;
    // The order taken for a new link by this close attempt: what it held before (SITUACAO,
    // CARTAO_SITUACAO), until the close ends.
    struct TReservaLink {
        Variant Situacao, CartaoSituacao;
    };
    std::optional<TReservaLink> reserva_;
    // An order another close took for its payment link (as stored: waiting for the payment, no link
    // yet) is neither closed nor reopened meanwhile: refused as a stale save, under the write lock it
    // runs in, whatever the screen showed (the order closed by another since the form read it is the
    // stale check of the row that lock confirms).
    void ConfereSemOutroFechamento();
    std::optional<TReservaLink> ReservaParaLink();
    void DesfazReservaParaLink(bool LinkDesfeito);
    // A close that lost: the link it created is deleted at the service, and the order taken for it
    // goes back to what it held, each only where the order still holds what this close wrote.
    void DesfazFechamentoPerdido(const String& Motivo);

    TQuery* Pedido() const { return detalhe_.PedidoDoDetalhe(); }
    // Whether the minimum order's message applies when the form closes.
    void ExibeMensagemPedidoMinimo(bool Exibe);
    // The controls an order reopened may change again are enabled: a reopened order is typed again; a
    // child order only its delivery date.
    void HabilitaPedidoReaberto();
    // After a close by the button of a network-distribution order: what its new situation means.
    void AvisaSituacaoDistribuicao();
};
