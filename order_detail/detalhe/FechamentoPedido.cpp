#include "order_detail/detalhe/FechamentoPedido.h"

#include <cmath>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/detalhe/ConsultasDoCliente.h"
#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "order_detail/regras/Confirmacao.h"
#include "order_detail/regras/DistribuicaoRede.h"
#include "order_detail/regras/Fechamento.h"
#include "order_detail/regras/Reabertura.h"
#include "orders/comum/ColunasPedido.h"
#include "services/Cielo.API.Checkout.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace {

// The detail's collection type of the order (U_DigitacaoPedidoDetalhe_Dados.cpp opens it), and the
// order's link and card situation as stored.
constexpr const char* NomesEspecieDoPedido[] = {"TIPO", "ID_INTEGRACAO_API", "TIPO_INTEGRACAO_API",
                                                "ID_AUTO_TEXTO_INTEGRACAO"};
constexpr colunas::TConsulta EspecieDoPedido{NomesEspecieDoPedido};
const char* const SqlLinkGravado =
    "SELECT /*PRG#270*/ ID_LINK, SITUACAO, CARTAO_SITUACAO FROM TORVA_VEN.PEDIDO "
    "WHERE SEQUENCIAL_PEDIDO = :PEDIDO";
constexpr const char* NomesLinkGravado[] = {"ID_LINK", "SITUACAO", "CARTAO_SITUACAO"};
constexpr colunas::TConsulta LinkGravado{NomesLinkGravado};

// Sent as it stands: "::=" is the PL/SQL assignment with its colon written twice.
const char* const SqlFecharPedido =
    "BEGIN\n"
    " DECLARE\n"
    "   V_ERRO VARCHAR2(250);\n"
    " BEGIN\n"
    "   V_ERRO ::= TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO);\n"
    "   IF NOT V_ERRO IS NULL THEN\n"
    "     RAISE_APPLICATION_ERROR(-20001, V_ERRO);\n"
    "   ELSE\n"
    "     UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0, SITUACAO_PRODUCAO = "
    ":SITUACAO_PRODUCAO "
    "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; \n"
    "     TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO);\n"
    "     COMMIT;\n"
    "   END IF;\n"
    " END;\n"
    "END;";

const char* const SqlReabrirDistribuicao = R"SQL(BEGIN
  UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO
     SET SITUACAO = 'A', DATA_CANCELAMENTO = NULL, SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL,
         FECHADO = 0, SITUACAO_PRODUCAO = NULL
   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;
  TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(:SEQUENCIAL_PEDIDO);
  COMMIT;
END;)SQL";

TRespostaLinkPagamento Chamada(const TLinkPagamentoPedido& link, bool atualiza, const String& pedido) {
    const auto& operacao = atualiza ? link.Atualizar : link.Criar;
    if (!operacao) throw Exception("Cliente de links de pagamento não disponível nesta biblioteca.");
    return operacao(pedido);
}

// The checkout client's answer with what the operation stored on the order, as the client tells it.
TRespostaLinkPagamento RespostaDoCliente(TCieloCheckout& cielo, const String& resultado) {
    TRespostaLinkPagamento r{resultado, cielo.Gravado.IdLink, cielo.Gravado.UrlLink, {}};
    for (const auto& [coluna, valor] : cielo.Gravado.Pedido) r.Gravado.emplace_back(coluna, valor);
    return r;
}

}  // namespace

// The checkout client, created without owner for one operation and freed afterwards.
TLinkPagamentoPedido LinkPagamentoCielo() {
    return {[](const String& pedido) {
                TOwned<TCieloCheckout> cielo = NewOwned<TCieloCheckout>(nullptr);
                String json;
                const String resultado = cielo->CriarLinkPagamento(pedido, json);
                return RespostaDoCliente(*cielo, resultado);
            },
            [](const String& pedido) {
                TOwned<TCieloCheckout> cielo = NewOwned<TCieloCheckout>(nullptr);
                String json;
                const String resultado = cielo->AtualizarLinkPagamento(pedido, json);
                return RespostaDoCliente(*cielo, resultado);
            },
            [](const String& pedido, const String& link, const String& url, String& json) {
                TOwned<TCieloCheckout> cielo = NewOwned<TCieloCheckout>(nullptr);
                return cielo->DesfazerLinkCriado(pedido, link, url, json);
            }};
}

TFechamentoPedido::TFechamentoPedido(TComponent* Detalhe, TDetalheDoFechamento& Pedido,
                                     TEstadoDoDetalhe& Estado, const TControlesFechamento& Controles,
                                     std::function<TVeredito()> LimitesGravados,
                                     const TLinkPagamentoPedido& Link)
    : TComponent(Detalhe),
      detalhe_(Pedido),
      estado_(Estado),
      c_(Controles),
      limitesGravados_(std::move(LimitesGravados)),
      link_(Link) {}

void TFechamentoPedido::ExibeMensagemPedidoMinimo(bool Exibe) {
    estado_.AvisaPedidoMinimo = Exibe;
}

void TFechamentoPedido::HabilitaPedidoReaberto() {
    if (pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull()) {
        HabilitaControles(c_.Detalhe, true);
        c_.cxGridItens->SetEnabled(true);
        c_.Panel2->SetEnabled(true);
    } else {
        HabilitaControles(c_.pnlDataEntrega, true);
    }
}

void TFechamentoPedido::B_FecharPedidoClick(TObject* Sender) {
    TQuery* pedido = Pedido();
    if (c_.B_FecharPedido->Caption() != "&Fechar") {
        ReabrirPedido();
    } else {
        TQuery* distribuicao = c_.Q_ItemDistribuicaoRede;
        if (pedido::Campo(pedido, "DISTRIBUICAO_REDE")->AsInteger() == 1 &&
            (distribuicao->State() == dsEdit || distribuicao->State() == dsInsert))
            distribuicao->Post();
        detalhe_.ValidaPedidoMinimoAoFechar();
        TFinally esquece([this] { linkCriado_.reset(); });  // a link is this click's only
        GeraSuperLinkCartao();
        FecharPedido();
        if (pedido::Campo(pedido, "FECHADO")->AsInteger() == 1) {
            if (Sender == c_.B_FecharPedido.Get() &&
                pedido::Campo(pedido, "DISTRIBUICAO_REDE")->AsInteger() == 1)
                AvisaSituacaoDistribuicao();
            c_.Detalhe->Close();
        }
    }
    detalhe_.MostraFechamento();
}

void TFechamentoPedido::AvisaSituacaoDistribuicao() {
    TQuery* situacao = c_.Q_BuscaSituacao;
    situacao->Close();
    situacao->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetAsFloat(pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->AsFloat());
    situacao->Open();
    const String texto =
        colunas::Campo<consultas_detalhe::SituacaoGravada>(situacao, "SITUACAO_PED")->AsString();
    if (texto == "Pendente")
        MessageDlg(
            "Atenção! Para gerar a Distribuição o pedido precisa primeiro ser Aprovado, sendo que no momento da aprovação a distribuição será gerada automativamente!",
            mtWarning, {mbOK}, 0);
    else if (texto == "Cancelado")
        MessageDlg("Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.",
                   mtInformation, {mbOK}, 0);
}

void TFechamentoPedido::FecharPedido() {
    dados::GravaPendente(c_.Q_ItemDistribuicaoRede);
    TFinally fim([this] {
        // what this close attempt took is its own only
        linkCriado_.reset();
        reserva_.reset();
        detalhe_.AtualizaPrecoMinimoItens();
        ExibeMensagemPedidoMinimo(false);
    });
    if (!dados::EmEdicao(Pedido())) return;

    TQuery* pedido = Pedido();
    if (!c_.CheckBox1->Checked() && !pedido::Campo(pedido, "DATA_ENTREGA")->IsNull())
        pedido::Campo(pedido, "DATA_ENTREGA")->Clear();
    detalhe_.SalvaEVoltaAEditar();

    if (auto recusa =
            regras::VerificaClienteRemessa(c_.tabRemessaContaOrdem->TabVisible(),
                                           dados::ChaveDe(pedido::Campo(pedido, "CODIGO_CLIENTE_REMESSA"))))
        ::Recusa(Owner(), *recusa, pedido);
    TQuery* itens = c_.Q_Item_Pedido;
    if (!itens->Active() || itens->IsEmpty()) detalhe_.AbreItens();
    if (auto recusa = regras::VerificaItensDoPedido(itens->IsEmpty())) ::Recusa(Owner(), *recusa, pedido);
    const bool mix = detalhe_.QtdeNegociadaMix();
    if (mix) {
        TWinControl* prevista = c_.edtQuantidadePrevista;
        if (prevista->OnExit) prevista->OnExit(prevista);
        if (auto recusa = regras::VerificaQuantidadePrevista(
                pedido::Campo(pedido, "QUANTIDADE_PREVISTA")->AsFloat(),
                item_pedido::Campo(itens, "TOTAL_QUANTIDADE_ITEM")->AsFloat()))
            ::Recusa(Owner(), *recusa, pedido);
    }
    const String producao =
        detalhe_.ProducaoSobEncomenda() && item_pedido::Campo(itens, "TOTAL_PRODUTO_ENCOMENDA")->AsFloat() > 0
            ? "PL"
            : "ES";
    // closed only while the order is stored as this form read it (another session's close, cancel or
    // card approval meanwhile is refused as a stale save is), and only while the limits its value
    // decides hold for its items as stored: nobody adds an item between that check and the close
    TVeredito limite;
    try {
        dados::ConfereLinha(acoes::Id::FechaPedido, pedido, [&] {
            ConfereSemOutroFechamento();
            // a distributed order's stores take no more than its items hold as stored now (another
            // session may have lowered one): nothing is made for them otherwise
            if (pedido::Campo(pedido, "DISTRIBUICAO_REDE")->AsInteger() == 1)
                limite = regras::DistribuicaoDoPedidoCoberta(
                    pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->AsLargeInt());
            if (limite) return;
            // the customer's limits the order's save checks, on the order as stored now
            limite = limitesGravados_();
            if (limite) return;
            dados::Executa(SqlFecharPedido,
                           {{"SEQUENCIAL_PEDIDO", pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->AsLargeInt()},
                            {"SITUACAO_PRODUCAO", producao}});
        });
    } catch (const EChangedByOthers& e) {
        // another session closed or changed the order first: what this attempt wrote is taken back
        DesfazFechamentoPerdido(e.Message);
        throw;
    }
    if (limite) ::Recusa(Owner(), *limite, pedido);
    if (mix)
        pedido::Campo(pedido, "QUANTIDADE_PREVISTA")
            ->SetAsFloat(std::nearbyint(item_pedido::Campo(itens, "TOTAL_QUANTIDADE_ITEM")->AsFloat()));
    detalhe_.SalvaEVoltaAEditar();
    pedido::Campo(pedido, "FECHADO")->SetAsInteger(1);
    c_.btnCalcular->SetEnabled(false);
    c_.B_FecharPedido->SetCaption("&Reabrir");
}

// An order that already holds a link (a refused close, then a retry) has that link updated, so that no
// second link stays live at the service. It opens every close: an order another session changed since
// this form read it (closed, cancelled, its card payment approved) is refused here, before the close
// saves anything or asks the service for a link. What the service's client then stores on the order is
// this form's own doing.
void TFechamentoPedido::GeraSuperLinkCartao() {
    linkCriado_.reset();
    reserva_.reset();
    dados::ConfereLinha(acoes::Id::FechaPedido, Pedido(), [this] { ConfereSemOutroFechamento(); });
    if (dados::EmEdicao(Pedido())) detalhe_.SalvaEVoltaAEditar();
    TQuery* pedido = Pedido();
    TQuery* especie = c_.Q_EspecieCobranca;
    especie->Close();
    especie->ParamByName("ID_ESPECIE_COBRANCA")
        ->SetValue(pedido::Campo(pedido, "ID_ESPECIE_COBRANCA")->Value());
    especie->Open();
    if (colunas::Campo<EspecieDoPedido>(especie, "TIPO")->AsString() != "CT" ||
        colunas::Campo<EspecieDoPedido>(especie, "TIPO_INTEGRACAO_API")->AsInteger() != 1)
        return;
    const String sequencial = pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->AsString();
    reserva_ = ReservaParaLink();
    TRespostaLinkPagamento resposta;
    try {
        resposta = Chamada(link_, !reserva_, sequencial);
    } catch (const EAbort&) {
        DesfazReservaParaLink(false);
        throw;
    } catch (const Exception& e) {
        DesfazReservaParaLink(false);
        throw Exception("Erro ao comunicar com a Cielo \r" + e.Message);
    }
    // What the link's client stored on the order is this form's own doing, as the client answers it
    // (the link's id and address, the order waiting for the payment); another session's close,
    // change or link stored meanwhile is not. When it stored no link, the columns it may write are
    // taken as stored.
    const String& criado = resposta.IdLink;
    if (resposta.Resultado == "OK" && !criado.empty()) {
        pedido->TakeValuesAsOwn(resposta.Gravado);
    } else {
        DesfazReservaParaLink(false);
        pedido->TakeStoredRowAsOwn(TCieloCheckout::ColunasDoPedido());
    }
    if (resposta.Resultado != "OK") throw Exception("Erro ao comunicar com a Cielo \r" + resposta.Resultado);
    // the link this attempt created, as the client stored it
    if (reserva_ && !criado.empty()) linkCriado_.emplace(criado, resposta.UrlLink);
}

// A link is made at the service only after the checks under the write lock: there, the order is
// confirmed as this form read it and, when it holds no link yet, taken for the link this close asks for
// (waiting for the payment, as the link's client leaves it), in the same piece of work. Another
// session's close that checks the order after that is refused as a stale save before it asks the
// service for a second link, whatever time the service takes to answer. Nothing when the order holds
// a link (it is updated, no new one is made).
std::optional<TFechamentoPedido::TReservaLink> TFechamentoPedido::ReservaParaLink() {
    TQuery* pedido = Pedido();
    const Variant chave = pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value();
    std::optional<TReservaLink> reserva;
    dados::ConfereLinha(acoes::Id::FechaPedido, pedido, [&] {
        ConfereSemOutroFechamento();
        TOwned<TQuery> gravado = dados::Abre(SqlLinkGravado, {{"PEDIDO", chave}});
        if (gravado->IsEmpty() || !colunas::Campo<LinkGravado>(gravado, "ID_LINK")->IsNull()) return;
        reserva = TReservaLink{colunas::Campo<LinkGravado>(gravado, "SITUACAO")->Value(),
                               colunas::Campo<LinkGravado>(gravado, "CARTAO_SITUACAO")->Value()};
        regras::ConfereTocadas(
            pedido->WriteValuesAsOwn({{"SITUACAO", "E"}, {"CARTAO_SITUACAO", "P"}}, "ID_LINK IS NULL"), 1,
            "o pedido " + pedido::Campo(pedido, "NUMERO_PEDIDO")->AsString());
    });
    return reserva;
}

void TFechamentoPedido::ConfereSemOutroFechamento() {
    TQuery* pedido = Pedido();
    TOwned<TQuery> gravado =
        dados::Abre(SqlLinkGravado, {{"PEDIDO", pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value()}});
    if (gravado->IsEmpty()) return;  // a deleted order is the stale save's own refusal
    const String oque = "o pedido " + pedido::Campo(pedido, "NUMERO_PEDIDO")->AsString();
    // taken for a link this close did not ask for: another close is waiting for the checkout
    if (!reserva_ && colunas::Campo<LinkGravado>(gravado, "ID_LINK")->IsNull() &&
        colunas::Campo<LinkGravado>(gravado, "CARTAO_SITUACAO")->AsString() == "P")
        regras::MudouPorOutro(oque, "está sendo fechado, à espera do link de pagamento");
}

// The order taken for a link goes back to what it held before, only where it still holds what this
// close left there and no link: waiting for the payment when no link was made; with the card state
// emptied when the link made was deleted at the service (its client takes back what creating it
// stored). Another close's link, or another change of the card state, stays.
void TFechamentoPedido::DesfazReservaParaLink(bool LinkDesfeito) {
    if (!reserva_) return;
    const TReservaLink reserva = *reserva_;
    reserva_.reset();
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::FechaPedido);
    Pedido()->WriteValuesAsOwn({{"SITUACAO", reserva.Situacao}, {"CARTAO_SITUACAO", reserva.CartaoSituacao}},
                               LinkDesfeito ? "ID_LINK IS NULL AND SITUACAO = 'E' AND CARTAO_SITUACAO IS NULL"
                                            : "ID_LINK IS NULL AND SITUACAO = 'E' AND CARTAO_SITUACAO = 'P'");
    trabalho.Commit();
}

// The link this attempt made is deleted at the service, so that nobody pays a link the order does not
// hold; the service's client forgets it on the order only while the order still holds it.
void TFechamentoPedido::DesfazFechamentoPerdido(const String& Motivo) {
    if (!linkCriado_ || !link_.Desfazer) return DesfazReservaParaLink(false);
    String json;
    const auto [id, url] = *linkCriado_;
    linkCriado_.reset();
    const String desfeito =
        link_.Desfazer(pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->AsString(), id, url, json);
    if (desfeito != "OK") {
        reserva_.reset();  // the order still holds the link: it keeps what creating it stored
        throw EChangedByOthers(Motivo + "\rO link de pagamento criado nesta tentativa (" + url +
                               ") não pôde ser excluído na Cielo: " + desfeito);
    }
    DesfazReservaParaLink(true);
}

// The refusals leave the caption as it was ("&Reabrir"), so that it keeps following the row's FECHADO.
void TFechamentoPedido::ReabrirPedido() {
    auto termina = [this] {
        c_.B_FecharPedido->SetCaption("&Fechar");
        ExibeMensagemPedidoMinimo(true);
    };
    if (!dados::EmEdicao(Pedido())) return termina();
    TQuery* linha = Pedido();
    const Variant pedido = pedido::Campo(linha, "SEQUENCIAL_PEDIDO")->Value();
    const String numero = pedido::Campo(linha, "NUMERO_PEDIDO")->AsString();

    const regras::TReabertura reabertura{pedido::Campo(linha, "SEQUENCIAL_PEDIDO")->AsLargeInt(), numero,
                                         pedido::Campo(linha, "ID_ESPECIE_COBRANCA")->Value(),
                                         pedido::Campo(linha, "CARTAO_SITUACAO")->AsString()};
    if (auto recusa = regras::VerificaReabertura(reabertura)) ::Recusa(Owner(), *recusa, linha);
    // reopened only while the order is stored as this form read it
    if (detalhe_.PossuiPedidosFilhos()) {
        dados::ConfereLinha(acoes::Id::ReabrePedido, linha, [&] {
            ConfereSemOutroFechamento();
            dados::Executa(SqlReabrirDistribuicao, {{"SEQUENCIAL_PEDIDO", pedido}});
        });
        pedido::Campo(linha, "FECHADO")->SetAsInteger(0);
    } else {
        // the order to validate again is marked in the same piece of work as the reopen; both are
        // written as this form's own, so that the close or save that follows still confirms every other
        // column as read (a load list and position another user gave the order meanwhile)
        dados::ConfereLinha(acoes::Id::ReabrePedido, linha, [&] {
            ConfereSemOutroFechamento();
            regras::ConfereTocadas(
                linha->WriteValuesAsOwn({{"FECHADO", 0}, {"SITUACAO_PRODUCAO", Variant()}}), 1,
                "o pedido " + numero);
            regras::ConfereTocadas(linha->WriteValuesAsOwn({{"REVALIDAR_PEDIDO", 1}}), 1,
                                   "o pedido " + numero);
        });
        pedido::Campo(linha, "FECHADO")->SetAsInteger(0);
        HabilitaPedidoReaberto();
        if (!dados::EmEdicao(Pedido())) linha->Edit();
    }
    c_.btnCalcular->SetEnabled(false);
    termina();
}
