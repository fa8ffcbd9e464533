// TCieloCheckout: the client of the checkout service through which an order paid by credit card
// gets a payment link. Every operation is keyed by the order's SEQUENCIAL_PEDIDO (as text), reads the
// order and its amounts (integer cents, weight in grams, the 512-character description), calls the
// service through a TQuorvaneCheckoutConn of its own (refreshing the bearer token first when it has
// lapsed), and writes the outcome into the order's card-link columns (ID_LINK, URL_LINK,
// ORDER_NUMBER_LINK, CARTAO_SITUACAO, SITUACAO) and one row of TORVA_VEN.HISTORICO_TRANSACAO_CARTAO.
//
//   TCieloCheckout* cielo = New<TCieloCheckout>(nullptr);
//   String retorno;
//   String r = cielo->CriarLinkPagamento(IntToStr(sequencial), retorno);  // "OK" or the failure
//   cielo->Free();
//
// No operation raises: the result is "OK" or the message of the first failure (a refusal of the
// order, the request core's error object, an answer the operation cannot use, a database error's
// message), and each operation's connection goes with it. Card states: "P" link created, "A" paid or
// authorised, "R" refused, "C" cancelled.
#pragma once

#include <utility>
#include <vector>

#include "rtl/Component.h"

class TQuery;
class TQuorvaneCheckoutConn;

class TCieloCheckout : public TComponent {
    TORVA_CLASS(TCieloCheckout, TComponent)
  public:
    explicit TCieloCheckout(TComponent* AOwner);
    ~TCieloCheckout() override;

    TQuery* TDadosAPI = nullptr;  // the integration row (token and its validity)
    TQuery* TPedido = nullptr;    // the order with its amounts as digit strings

    // What the last operation stored on the order: the link it holds now (its id and address, empty
    // when it stored none) and the order's columns it wrote, with their values.
    struct TLinkGravado {
        String IdLink, UrlLink;
        std::vector<std::pair<String, String>> Pedido;
    };
    TLinkGravado Gravado;
    // The order's columns an operation on the link may write (what a caller that keeps the order's
    // row takes as stored when the operation failed).
    static std::vector<String> ColunasDoPedido();

    String CriarLinkPagamento(const String& AIdPedido, String& AJsonRetorno);
    // The order's link updated at the service. A link the service no longer knows (it answers 404)
    // is dropped (its address kept in the card history, status 4) and a new one created.
    String AtualizarLinkPagamento(const String& AIdPedido, String& AJsonRetorno);
    String ConsultarLinkPagamento(const String& AIdPedido, String& AJsonRetorno);
    String ExcluirLinkPagamento(const String& AIdPedido, String& AJsonRetorno);
    // Deletes at the service the link AIdLink (address AUrlLink) this session created for the order
    // and takes back what creating it stored (its history row; the order's link where it still holds
    // it), when the write it was made for is undone: another session's close won. "OK" or the failure.
    String DesfazerLinkCriado(const String& AIdPedido, const String& AIdLink, const String& AUrlLink,
                              String& AJsonRetorno);
    String ConsultarPagamentoIDLink(const String& AIdPedido, String& AJsonRetorno);
    String ConsultarPagamentoCheckoutOrderNumber(const String& AIdPedido, String& AJsonRetorno);
    String CapturarTransacao(const String& AIdPedido, String& AJsonRetorno);
    String CancelarTransacao(const String& AIdPedido, String& AJsonRetorno);

    // The value, as text, of the first member named value (trimmed, any case) found depth first in
    // the JSON object json (of an array only its first element, an object, is searched); empty when
    // the text is not JSON or has no such member with a non-empty value.
    static String getCamposJsonString(const String& json, const String& value);
    // The payment status code of a status text (1 pending ... 8 chargeback, 0 unknown).
    static int CodigoStatus(const String& Status);

    enum class TOperacao;

  private:
    String Executa(TOperacao Operacao, const String& AIdPedido, String& AJsonRetorno);
};
