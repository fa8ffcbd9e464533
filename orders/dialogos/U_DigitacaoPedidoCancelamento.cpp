/*
 * Asks for a cancellation reason and carries the order's cancellation from the click to the
 * database. FormShow records in mostrado_ the order as the user saw it; btnConfirmarClick checks
 * that record before the checkout service is called, and cancelaPedido checks it again inside its
 * unit of work. Between the two checks cancelaLinkPagamentoCartao deals with the card transaction
 * and the payment link, so the database cancellation comes last. The form is opened through
 * DialogoCancelamento, whose opening function is registered during static initialisation.
 */
#include "orders/dialogos/U_DigitacaoPedidoCancelamento.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/Traducao.h"
#include "orders/comum/CancelamentoPedido.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/PedidoDaLista.h"
#include "orders/dialogos/CamposDasConsultas.h"
#include "services/Cielo.API.Checkout.h"
#include "ui/Dialogs.h"

namespace {

// The added row with key 0 and a blank description stands for "nothing chosen": FormShow selects
// it and btnConfirmarClick refuses it. Reason 1 is kept out of the choice. The UNION is wrapped in
// T so that the sort covers the added row too.
const char* const SqlMotivo = R"SQL(SELECT T.*
  FROM (SELECT M.SEQUENCIAL_MOTIVO_CANCELAMENTO, M.DESCRICAO
          FROM TORVA_VEN.MOTIVO_CANCELAMENTO M
         WHERE M.SEQUENCIAL_MOTIVO_CANCELAMENTO <> 1
        UNION ALL
        SELECT 0 SEQUENCIAL_MOTIVO_CANCELAMENTO, ' ' DESCRICAO FROM DUAL) T
 ORDER BY T.SEQUENCIAL_MOTIVO_CANCELAMENTO)SQL";

// The outer join keeps the order's row when it has no matching collection type; TIPO is then null,
// which cancelaLinkPagamentoCartao treats as an order not paid by card.
const char* const SqlPedido = R"SQL(SELECT /*PRG# 0263*/ P.ID_LINK, P.ORDER_NUMBER_LINK, P.CARTAO_SITUACAO,
       E.TIPO, E.TIPO_INTEGRACAO_API
  FROM TORVA_VEN.PEDIDO P, TORVA_FIN.ESPECIE_COBRANCA E
 WHERE E.ID_ESPECIE_COBRANCA(+) = P.ID_ESPECIE_COBRANCA
   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";

using TOperacaoCielo = String (TCieloCheckout::*)(const String&, String&);

// One service call on a checkout client of its own; the client answers every failure as its result.
String ChamaCielo(TOperacaoCielo Operacao, const String& AIdPedido, String& Retorno) {
    TOwned<TCieloCheckout> cielo = NewOwned<TCieloCheckout>(nullptr);
    return (cielo.get()->*Operacao)(AIdPedido, Retorno);
}

}  // namespace

namespace consultas_pedido {

// The order's card link and its payment kind, as SqlPedido reads them.
constexpr const char* CamposCartao[] = {"ID_LINK", "ORDER_NUMBER_LINK", "CARTAO_SITUACAO", "TIPO",
                                        "TIPO_INTEGRACAO_API"};
// The extern declaration in CamposDasConsultas.h gives this constant external linkage; without it
// a constexpr at namespace scope would be visible in this unit alone. Keep CamposCartao in step
// with the columns of SqlPedido.
constexpr colunas::TConsulta Cartao{CamposCartao, SqlPedido};

}  // namespace consultas_pedido

using consultas_pedido::Cartao;

TF_DigitacaoPedidoCancelamento::TF_DigitacaoPedidoCancelamento(TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetName("F_DigitacaoPedidoCancelamento");
    SetCaption("Motivo Cancelamento Pedido");

    // Both queries are only created here: FormShow opens Q_Motivo, and cancelaLinkPagamentoCartao
    // opens Q_Pedido once it has set the order's key.
    Q_Motivo = dados::CriaQuery(this, "Q_Motivo", SqlMotivo);
    dsMotivo = NewNamed<TDataSource>(this, "dsMotivo");
    dsMotivo->SetDataSet(Q_Motivo);
    Q_Pedido = dados::CriaQuery(this, "Q_Pedido", SqlPedido);

    Label1 = NewControl<TLabel>(this, this, "Label1", {.Caption = "Motivo", .Left = 8, .Top = 48});
    cmbMotivo = NewControl<TDBLookupComboBox>(this, this, "cmbMotivo", {.Left = 8, .Top = 64, .Width = 360});
    cmbMotivo->SetListSource(dsMotivo);
    cmbMotivo->KeyField = "SEQUENCIAL_MOTIVO_CANCELAMENTO";
    cmbMotivo->ListField = "DESCRICAO";

    btnConfirmar = NewControl<TSpeedButton>(this, ToolBar1, "btnConfirmar",
                                            {.Caption = "&Confirmar", .Hint = "Confirmar o Cancelamento"});
    btnConfirmar->OnClick = [this](TObject* s) { btnConfirmarClick(s); };
    B_Sair->SetHint("Fechar tela");

    // Each entry holds a key and then its Portuguese, Spanish and English texts. IDS_0 is the
    // warning btnConfirmarClick shows, and the captions below are keyed by the names given to the
    // form and its controls, so renaming one means changing its key here.
    AdicionaTextos(siLang_F_Single_Form5, {{"IDS_0", "É Necessário Informar o Motivo de Cancelamento!",
                                            "¡Es necesario informar el motivo de la cancelación!",
                                            "The cancellation reason must be given!"}});
    AdicionaLegendas(siLang_F_Single_Form5, {{"F_DigitacaoPedidoCancelamento", "Motivo Cancelamento Pedido",
                                              "Motivo Cancelación Pedido", "Order Cancellation Reason"},
                                             {"Label1", "Motivo", "Motivo", "Reason"},
                                             {"btnConfirmar", "&Confirmar", "&Confirmar", "&Confirm"}});
}

void TF_DigitacaoPedidoCancelamento::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    btnConfirmar->SetLeft(0);
    B_Sair->SetLeft(btnConfirmar->Left() + btnConfirmar->Width());
    Q_Motivo->Close();
    Q_Motivo->Open();
    cmbMotivo->SetKeyValue(0);
    // Starts from the order as read now, then lets the list's row override it, because the user
    // decided on what the list showed. If the list still shows NOTA_SAIDA 0 and the stored order
    // has since got an invoice, mostrado_.Notas stays 0 and the later confirmation can notice the
    // difference.
    mostrado_ = pedidos::regras::PedidoACancelar(pedido);
    if (auto* lista = Abridor<TPedidoDaLista>(this); lista != nullptr && lista->Pedido() != nullptr) {
        TQuery* linha = lista->Pedido();
        // The row counts only when it is open, not empty and on this same order; the tests run in
        // that order so that no field is read from a closed or empty dataset.
        if (linha->Active() && !linha->IsEmpty() &&
            pedido::Campo(linha, "SEQUENCIAL_PEDIDO")->AsLargeInt() == pedido) {
            mostrado_.Situacao = pedido::Campo(linha, "SITUACAO")->Value();
            mostrado_.Notas = pedido::Campo(linha, "NOTA_SAIDA")->AsLargeInt();
            mostrado_.Romaneio = pedido::Campo(linha, "SEQUENCIAL_ROMANEIO")->Value();
        }
    }
}

// No return follows a Recusa call: the steps below rely on it to leave the method. The null test
// comes before AsInteger, and key 0 is the blank row.
void TF_DigitacaoPedidoCancelamento::btnConfirmarClick(TObject*) {
    const Variant motivo = cmbMotivo->KeyValue();
    if (motivo.IsNull() || motivo.AsInteger() == 0)
        Recusa(this, {TextoTraduzido(siLang_F_Single_Form5, "IDS_0"), mtWarning, "cmbMotivo"});
    // what the list showed, confirmed before the checkout is asked anything
    if (auto recusa = pedidos::regras::ConfirmaCancelamento(mostrado_, true)) Recusa(this, *recusa);
    // cancelaPedido runs only after the link step has returned true; an exception raised there
    // leaves the order uncancelled.
    if (cancelaLinkPagamentoCartao(IntToStr(pedido)))
        if (auto recusa = cancelaPedido(motivo.AsInteger())) Recusa(this, *recusa);
    Close();
}

// The order is cancelled in one unit of work: read again under the lock, it is not invoiced since the
// screen showed it, and the rules that let the list cancel it hold of it as stored (another user's
// cancellation meanwhile the package refuses). The refusal of a rule is told by
// the caller once the unit has ended.
TVeredito TF_DigitacaoPedidoCancelamento::cancelaPedido(Integer Motivo) {
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::CancelaPedido);
    if (auto recusa = pedidos::regras::ConfirmaCancelamento(mostrado_, false)) return recusa;
    // The block commits by itself, so the package's changes are already permanent when Executa
    // returns. A write added after this call would not share their transaction.
    dados::Executa(
        " BEGIN /*PRG# 0263*/ \r\n"
        "   torva_ven.pkg_pedido.cancelar(:sequencial_pedido, :data, :sequencial_motivo ); \r\n"
        "   COMMIT;  \r\n"
        " END;       ",
        {{"sequencial_pedido", pedido},
         {"data", Variant(DataHoraServidor())},
         {"sequencial_motivo", Motivo}});
    trabalho.Commit();
    return std::nullopt;
}

// Orders that need no service call are settled first: a TIPO other than "CT" returns true at once,
// "CT" with an integration other than "1" returns false, and "CT" with "1" but an empty ID_LINK
// returns true. Only an order with a link goes on to the service.
bool TF_DigitacaoPedidoCancelamento::cancelaLinkPagamentoCartao(const String& AIdPedido) {
    Q_Pedido->Close();
    Q_Pedido->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(StrToInt64(AIdPedido));
    Q_Pedido->Open();
    if (colunas::Campo<Cartao>(Q_Pedido, "TIPO")->AsString() != "CT") return true;
    if (colunas::Campo<Cartao>(Q_Pedido, "TIPO_INTEGRACAO_API")->AsString() != "1") return false;
    if (colunas::Campo<Cartao>(Q_Pedido, "ID_LINK")->AsString().empty()) return true;

    // The number only decides whether a void is attempted; the service calls themselves take the
    // order's key. When the order has none stored, it is looked for in the service's answer about
    // the link.
    String orderNumber = colunas::Campo<Cartao>(Q_Pedido, "ORDER_NUMBER_LINK")->AsString();
    String retorno;
    if (orderNumber.empty()) {
        if (ChamaCielo(&TCieloCheckout::ConsultarPagamentoIDLink, AIdPedido, retorno) == "OK")
            orderNumber = TCieloCheckout::getCamposJsonString(retorno, "orderNumber");
    }
    if (!orderNumber.empty()) {
        // the card state as it stands now: the payment query records a payment it finds
        Q_Pedido->Close();
        Q_Pedido->Open();
        // Taken before the void, from the row just reopened. With "A", any answer but "OK" raises
        // and the link is left in place; in another state the method goes on to the link whatever
        // the void answers.
        const bool pago = colunas::Campo<Cartao>(Q_Pedido, "CARTAO_SITUACAO")->AsString() == "A";
        retorno.clear();
        const String r = ChamaCielo(&TCieloCheckout::CancelarTransacao, AIdPedido, retorno);
        // A charge the service still holds must not outlive the order.
        if (pago && r != "OK") throw Exception("Erro cancelamento Cielo (CancelarTransacao) \r" + r);
    }
    retorno.clear();
    ChamaCielo(&TCieloCheckout::ExcluirLinkPagamento, AIdPedido, retorno);
    return true;
}

// The static inside the function is built on the first call, so the registration below can use it
// during static initialisation, whichever unit is initialised first.
TAberturaDialogo<TComponent*, dados::Chave>& DialogoCancelamento() {
    static TAberturaDialogo<TComponent*, dados::Chave> d("TF_DigitacaoPedidoCancelamento");
    return d;
}

namespace {
// The order list opens the dialog with the order's key.
const bool registrado = [] {
    // registrado exists so that this runs at start-up. The key must be set before ShowModal,
    // because FormShow reads it, and the form is freed when f goes out of scope after the dialog
    // closes.
    DialogoCancelamento().Registra([](TComponent* Dono, dados::Chave Pedido) {
        TOwned<TF_DigitacaoPedidoCancelamento> f = NewOwned<TF_DigitacaoPedidoCancelamento>(Dono);
        f->pedido = Pedido;
        f->ShowModal();
    });
    return true;
}();
}  // namespace
