/*
 * Moves an order to another company, or takes such a move back, after the user confirms. FormShow
 * fills the read-only fields from the list's current order and prepares the company box according
 * to vDesfazer, which therefore has to be set before the dialog is shown. B_ConfirmarClick then
 * goes to Move or Desfaz, which ask the question and hand a snapshot of the order as shown
 * (PedidoMovido) to movePedido or desfazMovimentacao. Those two write inside a unit of work, after
 * checking the snapshot and the business rule against the stored order.
 */
#include "orders/dialogos/U_DigitacaoPedidoMover.h"

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/U_DataModule_Library.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/dialogos/CamposDasConsultas.h"
#include "orders/regras/Confirmacao.h"
#include "ui/Dialogs.h"

namespace {

// The order's own company is left out, as are those not in EMPRESAS_PERMITIDAS. ORDER BY 2 sorts
// by the label, which begins with the code padded to two digits: company 3 shows as "(03) " and
// its name, so it comes before "(12) ".
const char* const SqlEmpresa = R"SQL(SELECT E.CODIGO_EMPRESA,
       '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM TORVA_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM TORVA.EMPRESAS_PERMITIDAS)
   AND E.CODIGO_EMPRESA <> :CODIGO_EMPRESA_ORIGEM
 ORDER BY 2)SQL";

}  // namespace

namespace consultas_pedido {

// The companies an order may move to, as the destination's list shows them.
constexpr const char* CamposEmpresaDestino[] = {"CODIGO_EMPRESA", "RAZAO_SOCIAL"};
constexpr colunas::TConsulta EmpresaDestino{CamposEmpresaDestino, SqlEmpresa};

}  // namespace consultas_pedido

using consultas_pedido::EmpresaDestino;

// Takes the values that the rules and the later check need out of the list's row, so they no
// longer depend on where the list stands. The flags are derived: Cancelado from the text
// CANCELADO, Fechado from a nonzero number, NotaSaida from an invoice number above zero.
pedidos::regras::TPedidoMovido PedidoMovido(TDataSet& Linha) {
    pedidos::regras::TPedidoMovido p;
    p.Pedido = pedido::Campo(&Linha, "SEQUENCIAL_PEDIDO")->AsLargeInt();
    p.Numero = pedido::Campo(&Linha, "NUMERO_PEDIDO")->AsString();
    p.Empresa = pedido::Campo(&Linha, "CODIGO_EMPRESA")->AsLargeInt();
    p.Romaneio = pedido::Campo(&Linha, "SEQUENCIAL_ROMANEIO")->AsLargeInt();
    p.Cancelado = pedido::Campo(&Linha, "CONDICAO_PEDIDO")->AsString() == "CANCELADO";
    p.Fechado = pedido::Campo(&Linha, "FECHADO")->AsInteger() != 0;
    p.NotaSaida = pedido::Campo(&Linha, "NOTA_SAIDA")->AsFloat() > 0;
    return p;
}

TF_DigitacaoPedidoMover::TF_DigitacaoPedidoMover(TComponent* AOwner, TPedidoDaLista* Lista)
    : TF_Single_Form5(AOwner), lista_(Lista) {
    SetName("F_DigitacaoPedidoMover");
    SetCaption("Mover Pedido");
    Q_Empresa = dados::CriaQuery(this, "Q_Empresa", SqlEmpresa);
    DS_Empresa = NewNamed<TDataSource>(this, "DS_Empresa");
    DS_Empresa->SetDataSet(Q_Empresa);
    GroupBox1 = NewControl<TGroupBox>(this, this, "GroupBox1", {.Caption = "Pedido Origem"});
    int topo = 16;
    // The pairs hold the addresses of the member pointers, so the loop both creates the edits and
    // fills the members. The first pair names its type for the others.
    for (auto [campo, nome] : {std::pair{&txtEmpresa, "txtEmpresa"},
                               {&txtPedido, "txtPedido"},
                               {&txtAgente, "txtAgente"},
                               {&txtCliente, "txtCliente"},
                               {&txtCategoria, "txtCategoria"},
                               {&txtTotalPedido, "txtTotalPedido"}}) {
        *campo = NewControl<TEdit>(this, GroupBox1, nome, {.Left = 8, .Top = topo, .Width = 360});
        (*campo)->SetReadOnly(true);
        // Edits stand 24 apart from 16 down, which puts the sixth, txtTotalPedido, at 136.
        topo += 24;
    }
    Label1 = NewControl<TLabel>(this, this, "Label1", {.Caption = "Empresa Destino"});
    ComboEmpresa = NewControl<TDBLookupComboBox>(this, this, "ComboEmpresa", {.Width = 360});
    ComboEmpresa->SetListSource(DS_Empresa);
    // KeyField decides what KeyValue returns: Move gets the company's code as its destination,
    // while the user sees RAZAO_SOCIAL.
    ComboEmpresa->KeyField = "CODIGO_EMPRESA";
    ComboEmpresa->ListField = "RAZAO_SOCIAL";
    B_Confirmar = NewControl<TSpeedButton>(this, ToolBar1, "B_Confirmar", {.Caption = "&Confirmar"});
    B_Confirmar->OnClick = [this](TObject* s) { B_ConfirmarClick(s); };
}

void TF_DigitacaoPedidoMover::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    TDataSet* t = lista_->Pedido();
    auto texto = [t](pedido::TNome campo) { return pedido::Campo(t, campo)->AsString(); };
    txtEmpresa->SetText(texto("CODIGO_EMPRESA") + " - " + lista_->RazaoSocialEmpresa());
    txtPedido->SetText(texto("NUMERO_PEDIDO"));
    txtAgente->SetText(texto("CODIGO_ENTIDADE_REPRESENTANTE") + " - " + texto("NOME_FANTASIA_REPRESENTANTE"));
    txtCliente->SetText(texto("CODIGO_ENTIDADE_CLIENTE") + " - " + texto("NOME_FANTASIA_CLIENTE"));
    txtCategoria->SetText(texto("SEQUENCIAL_CATEGORIA_PEDIDO") + " - " + texto("DESCRICAO_CATEGORIA"));
    txtTotalPedido->SetText(texto("VALOR_TOTAL_GRID"));
    Q_Empresa->Close();
    // The parameter takes the current order's company, so that an order cannot be moved to where
    // it already is.
    Q_Empresa->ParamByName("CODIGO_EMPRESA_ORIGEM")->SetValue(pedido::Campo(t, "CODIGO_EMPRESA")->Value());
    Q_Empresa->Open();
    // When a move is taken back, the box shows the company the order came from and is locked,
    // because the user has no choice to make.
    if (vDesfazer && !pedido::Campo(t, "CODIGO_EMPRESA_MOVIDO")->IsNull()) {
        ComboEmpresa->SetKeyValue(pedido::Campo(t, "CODIGO_EMPRESA_MOVIDO")->Value());
        ComboEmpresa->SetEnabled(false);
    } else {
        // The first company of the list is proposed. With no other company permitted the key is an
        // empty Variant, which movePedido passes on as Null.
        ComboEmpresa->SetKeyValue(Q_Empresa->IsEmpty()
                                      ? Variant()
                                      : colunas::Campo<EmpresaDestino>(Q_Empresa, "CODIGO_EMPRESA")->Value());
        ComboEmpresa->SetEnabled(true);
    }
}

void TF_DigitacaoPedidoMover::B_ConfirmarClick(TObject*) {
    if (vDesfazer)
        Desfaz();
    else
        Move();
}

void TF_DigitacaoPedidoMover::Move() {
    TDataSet* t = lista_->Pedido();
    // Read once before the question, so the company named in the message is the one the order is
    // moved to.
    const Variant destino = ComboEmpresa->KeyValue();
    if (MessageDlg("O Pedido " + pedido::Campo(t, "NUMERO_PEDIDO")->AsString() +
                       " será cancelado na Empresa " + pedido::Campo(t, "CODIGO_EMPRESA")->AsString() +
                       " e será movido para a Empresa " + VarToStr(destino) + ". Confirma a operação?",
                   mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
        return;
    if (auto recusa = movePedido(PedidoMovido(*t), destino)) Recusa(this, *recusa);
    Close();
}

// The order moves to company Destino in one unit of work: read again under the lock, it is as the
// list showed it (on no load list, closed, not cancelled), and the move's rule, the one the list's
// button asked before the dialog opened, holds of it as stored. The rule's refusal, when there is one,
// is told by the caller once the unit has ended.
TVeredito TF_DigitacaoPedidoMover::movePedido(const pedidos::regras::TPedidoMovido& Mostrado,
                                              const Variant& Destino) {
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::MovePedidoEmpresa);
    // A refusal returns before Commit, so the unit ends without having written anything. The rule
    // is asked about what ConfirmaPedidoMovido returns, not about the list's row directly.
    if (auto recusa = pedidos::regras::MoverPedido(pedidos::regras::ConfirmaPedidoMovido(Mostrado)))
        return recusa;
    // The block commits in the database by itself, so the move is permanent as soon as it returns;
    // a later statement in this unit could no longer be rolled back together with it. A
    // destination that is null or empty is passed as Null, otherwise as an integer.
    dados::Executa(
        acoes::Id::MovePedidoEmpresa,
        " BEGIN \r\n   TORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(:SEQUENCIAL_PEDIDO_ORIGEM, "
        ":CODIGO_EMPRESA_DESTINO); "
        "\r\n   COMMIT;  \r\n END;       ",
        {{"SEQUENCIAL_PEDIDO_ORIGEM", Mostrado.Pedido},
         {"CODIGO_EMPRESA_DESTINO", VarIsNullOrEmpty(Destino) ? Null : Variant(Destino.AsInt64())}});
    trabalho.Commit();
    return std::nullopt;
}

void TF_DigitacaoPedidoMover::Desfaz() {
    TDataSet* t = lista_->Pedido();
    const String numero = pedido::Campo(t, "NUMERO_PEDIDO")->AsString();
    if (MessageDlg("O Pedido " + numero + " será excluído na Empresa " +
                       pedido::Campo(t, "CODIGO_EMPRESA")->AsString() + " e será reativado para a Empresa " +
                       VarToStr(ComboEmpresa->KeyValue()) + ". Confirma a operação?",
                   mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
        return;
    const pedidos::regras::TPedidoMovido mostrado = PedidoMovido(*t);
    // The rule is asked here about the order as the list shows it; desfazMovimentacao asks it
    // again about the stored order, which may have changed since.
    if (auto recusa = pedidos::regras::DesfazerMovimentacao(mostrado)) Recusa(this, *recusa);
    try {
        desfazMovimentacao(mostrado, pedido::Campo(t, "CODIGO_EMPRESA_MOVIDO")->Value(),
                           pedido::Campo(t, "SITUACAO_MOVIDO")->Value());
        Close();
    } catch (const EAbort&) {
        // EAbort is itself an Exception, so it has to be caught first. It is the silent exception
        // and is passed on without a message.
        throw;
    } catch (const Exception& e) {
        // Close comes after the writing, so on an error the dialog stays open behind the message.
        MessageDlg(e.Message, mtError, {mbOK}, 0);
    }
}

// The copy is deleted and the source order (its number in company Origem, cancelled by the move) gets
// back the state Situacao, in one unit of work: read again under the lock, the copy is as the list
// showed it and the undoing's rule holds of it as stored (on no load list, without an invoice); each
// delete and update is keyed by what it relies on, and one that finds no row is another user's change.
void TF_DigitacaoPedidoMover::desfazMovimentacao(const pedidos::regras::TPedidoMovido& Mostrado,
                                                 const Variant& Origem, const Variant& Situacao) {
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::DesfazMovimentoPedido);
    // The refusal is turned into an exception, which leaves the unit uncommitted and reaches the
    // user through the handler in Desfaz.
    if (auto recusa = pedidos::regras::DesfazerMovimentacao(pedidos::regras::ConfirmaPedidoMovido(Mostrado)))
        throw Exception(recusa->Mensagem);
    const String copia = "o pedido " + Mostrado.Numero;
    // Items and integration rows refer to the order by its key, so they go before the order
    // itself. Their row counts are not checked, as an order may have none.
    dados::Executa(
        "BEGIN DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; END;",
        {{"SEQUENCIAL_PEDIDO", Mostrado.Pedido}});
    dados::Executa(
        "BEGIN DELETE FROM TORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; "
        "END;",
        {{"SEQUENCIAL_PEDIDO", Mostrado.Pedido}});
    // Exactly one row must go. The company and the empty load list are repeated in the condition,
    // so a copy put on a load list in the meantime is not deleted.
    pedidos::regras::ConfirmaTocadas(
        copia,
        dados::Executa("DELETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND "
                       "CODIGO_EMPRESA = :CODIGO_EMPRESA AND NVL(SEQUENCIAL_ROMANEIO, 0) = 0",
                       {{"SEQUENCIAL_PEDIDO", Mostrado.Pedido}, {"CODIGO_EMPRESA", Mostrado.Empresa}}),
        1);
    // The source is found by number and company, since the snapshot's key belongs to the copy. For
    // order 5012 moved from company 1 to 3, the copy is deleted by its key in company 3, then
    // number 5012 in company 1 is updated, provided it is still cancelled ('C').
    pedidos::regras::ConfirmaTocadas(
        copia + " da empresa " + VarToStr(Origem),
        dados::Executa(
            "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = :SITUACAO, DATA_CANCELAMENTO = NULL, "
            "SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL WHERE NUMERO_PEDIDO = :NUMERO_PEDIDO AND "
            "CODIGO_EMPRESA = :CODIGO_EMPRESA AND SITUACAO = 'C'",
            {{"SITUACAO", Situacao}, {"NUMERO_PEDIDO", Mostrado.Numero}, {"CODIGO_EMPRESA", Origem}}),
        1);
    // The three deletes and the update become permanent together; an exception on the way here
    // skips this line.
    trabalho.Commit();
}

TAberturaDialogo<TComponent*, TPedidoDaLista&, bool>& DialogoMover() {
    // Built on first use, so the registration below does not depend on the order of static
    // initializers.
    static TAberturaDialogo<TComponent*, TPedidoDaLista&, bool> d("TF_DigitacaoPedidoMover");
    return d;
}

namespace {
// The order list opens the dialog on its current order: Desfazer takes a move back.
const bool registrado = [] {
    DialogoMover().Registra([](TComponent* Dono, TPedidoDaLista& Lista, bool Desfazer) {
        TOwned<TF_DigitacaoPedidoMover> f = NewOwned<TF_DigitacaoPedidoMover>(Dono, &Lista);
        // Must come before ShowModal, because FormShow reads it to fill and lock the company box.
        f->vDesfazer = Desfazer;
        f->ShowModal();
    });
    return true;
}();
}  // namespace
