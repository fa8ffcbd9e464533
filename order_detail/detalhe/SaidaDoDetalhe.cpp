#include "order_detail/detalhe/SaidaDoDetalhe.h"

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "order_detail/regras/Fechamento.h"
#include "orders/comum/ColunasPedido.h"
#include "ui/Buttons.h"
#include "ui/Dialogs.h"

namespace {

// The order's stored close and load list.
constexpr const char* NomesFechamentoGravado[] = {"FECHADO", "SEQUENCIAL_ROMANEIO", "ORDEM_CARREGAMENTO"};
constexpr colunas::TConsulta FechamentoGravado{NomesFechamentoGravado};

}  // namespace

TSaidaDoDetalhe::TSaidaDoDetalhe(TComponent* Detalhe, TEstadoDoDetalhe& Estado, bool& GravandoPedido,
                                 const TControlesSaida& Controles, TDetalheDaSaida Pedido)
    : TComponent(Detalhe),
      estado_(Estado),
      gravandoPedido_(GravandoPedido),
      c_(Controles),
      detalhe_(std::move(Pedido)) {}

void TSaidaDoDetalhe::GuardaPedidoExibido() {
    pedidoExibido_ = ChaveDaLinha();
}

// Closing a closed order goes by estado_.PermiteFechar; an open order below its minimum gets the question
// whether to go on typing (OK keeps the form open by a silent abort); once it passes, the form
// closes by estado_.PermiteFechar. The purchase-order check belongs to saving and closing the order.
void TSaidaDoDetalhe::FormCloseQuery(bool& CanClose) {
    estado_.Saindo = true;
    gravandoPedido_ = true;
    TQuery* pedido = Pedido();
    if (pedido == nullptr) return;
    if (pedido::Campo(pedido, "FECHADO")->AsInteger() == 1) {
        CanClose = estado_.PermiteFechar;
        return;
    }
    if (detalhe_.ValidaPedidoMinimoEspecie()) CanClose = estado_.PermiteFechar;
}

std::optional<Int64> TSaidaDoDetalhe::ChaveDaLinha() const {
    TQuery* pedido = Pedido();
    if (pedido == nullptr || !pedido->Active() || pedido->IsEmpty()) return std::nullopt;
    TField* chave = pedido::Campo(pedido, "SEQUENCIAL_PEDIDO");
    if (chave->IsNull()) return std::nullopt;
    return chave->AsLargeInt();
}

bool TSaidaDoDetalhe::MostraOPedidoExibido() const {
    const std::optional<Int64> atual = ChaveDaLinha();
    return atual && atual == pedidoExibido_;
}

// An open order that a load list already holds in the database is closed at once (and the form
// with it) by the close button. Only the order the form shows: after a new order was discarded the
// list's row is another order, which stays as it is stored.
void TSaidaDoDetalhe::ValidaFecharAutomatico() {
    if (!MostraOPedidoExibido()) return;
    TQuery* pedido = Pedido();
    TOwned<TQuery> q = dados::Abre(
        "select /*PRG#270*/ fechado, sequencial_romaneio, ordem_carregamento from torva_Ven.pedido where "
        "sequencial_pedido = "
        ":sequencial_pedido",
        {{"sequencial_pedido", pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value()}});
    if (q->IsEmpty()) return;
    if (c_.B_FecharPedido->Caption() != "&Fechar" ||
        colunas::Campo<FechamentoGravado>(q, "sequencial_romaneio")->AsFloat() <= 0)
        return;
    if (!dados::EmEdicao(pedido)) pedido->Edit();
    // the load list another user put the order on is what this close acts on, not a change it undoes
    pedido->TakeStoredRowAsOwn(
        {"SEQUENCIAL_ROMANEIO", "USUARIO_INCLUSAO_ROMANEIO", "DATA_INCLUSAO_ROMANEIO", "ORDEM_CARREGAMENTO"});
    // and the order's save keeps the position on that list as stored, not the one this form read
    pedido::Campo(pedido, "ORDEM_CARREGAMENTO")
        ->SetValue(colunas::Campo<FechamentoGravado>(q, "ordem_carregamento")->Value());
    c_.B_FecharPedido->Click();
}

void TSaidaDoDetalhe::VerificaOrdemTransferencia(dados::Chave SequencialPedido) {
    estado_.GeradoPorTransferencia = dados::Existe(
        "SELECT /*PRG#270*/ 1 FROM TORVA_PCP.ORDEM_TRANSFERENCIA WHERE TRANSF_SEQUENCIAL_PEDIDO = :PEDIDO",
        {{"PEDIDO", SequencialPedido}});
}

void TSaidaDoDetalhe::BloqueiaPedidoTransferencia() {
    if (!estado_.GeradoPorTransferencia) return;
    HabilitaControles(c_.Detalhe, false);
    c_.B_Sair->SetEnabled(true);
    MessageDlg(
        "Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido visualizar os dados",
        mtInformation, {mbOK}, 0);
}

bool TSaidaDoDetalhe::ValidaPedidoCliente() {
    if (!detalhe_.ExigePedidoCompraXML() || c_.Q_Item_Pedido->IsEmpty()) return true;
    detalhe_.SaiDoPedidoCliente();
    TQuery* pedido = Pedido();
    const TVeredito recusa =
        regras::VerificaPedidoCliente(pedido::Campo(pedido, "PEDIDO_CLIENTE")->AsString());
    if (!recusa) {
        estado_.Saindo = true;
        estado_.PermiteFechar = true;
        return true;
    }
    gravandoPedido_ = false;
    estado_.Saindo = false;
    estado_.PermiteFechar = false;
    ::Recusa(Owner(), *recusa, pedido);
}
