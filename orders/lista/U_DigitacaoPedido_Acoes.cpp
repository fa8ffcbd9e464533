// The order list: New and Alter through the order detail, the buttons that follow the focused order,
// and the actions on the focused or ticked orders (cancel, move, print, stock, selection, export).
#include "framework/AcoesQueGravam.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "orders/comum/CancelamentoPedido.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/lista/ConsultasDaLista.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "orders/regras/Alteracao.h"
#include "orders/regras/Cancelamento.h"
#include "rtl/SysUtils.h"
#include "ui/Dialogs.h"
#include "ui/cxGrid.h"

// Carries out the order list's commands on the orders in MainTable. Alter, cancel and move first
// gather the order's facts and hand them to rule functions; a refusal is shown in a message or
// passed to Recusa before anything is changed. The detail, cancel and move end by reading the list
// again, either through the search or through recarregaMantendoPosicao. The caption of
// B_MoverPedido is shared state: AtualizaLegendaMover sets it as the list scrolls, and the click
// reads it back to choose between moving and undoing. Print passes its orders through key 2 of the
// IN list, which has to be filled and committed before the report opens.
TRetornoPedido verificaPedidoTemRoteirizador(dados::Chave codigoEmpresa, dados::Chave pedido) {
    TOwned<TQuery> q =
        dados::Abre(R"SQL(SELECT /*PRG# 0263*/ ID_RETORNO_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR_PEDIDO
  FROM TORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO
 WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL",
                    {{"PEDIDO", pedido}, {"CODIGO_EMPRESA", codigoEmpresa}});
    TRetornoPedido r;
    // An order without a row gives back a default-made TRetornoPedido; Cancela_Pedido takes only
    // an idRoteirizador above 0 as a link.
    if (q->IsEmpty()) return r;
    r.idRoteirizador = q->Fields()[0]->AsInteger();
    r.idRoteirizadorPedido = q->Fields()[1]->AsInteger();
    return r;
}

// ---- New and Alter ------------------------------------------------------------------------------

TF_DetailGrid5* TF_DigitacaoPedido::CriaDetalhe() {
    return CriaDetalhePedido(this).Editor;
}

// Repeats the search after the detail ends and returns to the order the list stood on, found again
// by its key because the search reads the rows anew.
void TF_DigitacaoPedido::RecarregaAposDetalhe() {
    // Declared first so that it runs last, and also when the search throws: the flag goes back to
    // 0 and the detail is freed on every way out.
    TFinally libera([this] {
        ChamadaTelaDetalhe = 0;
        if (TForm* d = FormDetalhe()) d->Free();
    });
    // The key must be taken before the search replaces the rows. A closed or empty list gives
    // Null, and then no Locate is tried.
    const Variant pedido = MainTable->Active() && !MainTable->IsEmpty()
                               ? pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO")->Value()
                               : Variant();
    ChamadaTelaDetalhe = 1;
    B_LocalizaClick(B_Localiza);
    ChamadaTelaDetalhe = 0;
    if (!pedido.IsNull()) MainTable->Locate("SEQUENCIAL_PEDIDO", pedido);
}

void TF_DigitacaoPedido::B_NovoClick(TObject*) {
    // The detail is made before the flags change, so a failure to create it leaves novo and altera
    // as they were.
    TF_DetailGrid5* detalhe = CriaDetalhe();
    novo = 1;
    altera = 0;
    if (TDetalhePedido* d = Detalhe()) d->PermiteHabilitarPedido(false);
    TFinally recarrega([this] { RecarregaAposDetalhe(); });  // the list is read again however the detail ends
    detalhe->NovoRegistro(MainTable);
}

void TF_DigitacaoPedido::B_AlteraClick(TObject*) {
    // Reads the permissions again, as the rule below takes two of its facts from
    // Q_VerificaPermissao.
    BuscaPermissaoUsuario();
    // Made before the rule is asked, so a refusal also leaves through RecarregaAposDetalhe, which
    // frees it.
    TF_DetailGrid5* detalhe = CriaDetalhe();
    if (TDetalhePedido* d = Detalhe()) d->PermiteHabilitarPedido(false);
    TFinally recarrega([this] { RecarregaAposDetalhe(); });  // the list is read again however the detail ends
    // Filled by position, so the order here must match the fields of TPedidoAlterado.
    // MODO_EMBARQUE 2 makes the first fact true whatever CONDICAO_PEDIDO says; SITUACAO "A" with a
    // SITUACAO_PED other than "Aprovado" makes the second false.
    const pedidos::regras::TPedidoAlterado pedido{
        pedido::Campo(MainTable, "CONDICAO_PEDIDO")->AsString() == "EXPEDIDO" ||
            pedido::Campo(MainTable, "MODO_EMBARQUE")->AsInteger() > 0,
        pedido::Campo(MainTable, "SITUACAO")->AsString() == "A" &&
            pedido::Campo(MainTable, "SITUACAO_PED")->AsString() == "Aprovado",
        pedido::Campo(MainTable, "CATG_NECESSITA_APROVACAO")->AsString() == "S",
        colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "ALTERAR_PEDIDOS")->AsInteger() == 1,
        colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "ALTERA_PEDIDO_APROVADO")
                ->AsInteger() == 1};
    // the refused order stays closed, and so does the button until the list moves to another order
    if (auto recusa = pedidos::regras::AlteraPedido(pedido)) {
        MessageDlg(recusa->Mensagem, recusa->Tipo, mbOK, 0);
        B_Altera->SetEnabled(false);
        return;
    }
    detalhe->AlteraRegistro(MainTable);
}

void TF_DigitacaoPedido::view_PedidoFocusedRecordChanged() {
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    BuscaPermissaoUsuario();
    // Both parts are needed: an order without a load list, or on one not yet shipped, keeps the
    // loading button.
    const bool romaneioExpedido = !pedido::Campo(MainTable, "SEQUENCIAL_ROMANEIO")->IsNull() &&
                                  pedido::Campo(MainTable, "ROM_EXPEDIDO")->AsInteger() != 0;
    B_Carregamento->SetEnabled(!romaneioExpedido);
    // All three status fields must agree before the order counts as cancelled; SITUACAO "C" alone
    // does not switch the buttons off.
    const bool cancelado = pedido::Campo(MainTable, "SITUACAO")->AsString() == "C" &&
                           pedido::Campo(MainTable, "SITUACAO_PEDIDO")->AsString() == "CA" &&
                           pedido::Campo(MainTable, "CONDICAO_PEDIDO")->AsString() == "CANCELADO";
    // Stands after the load-list test because it overrides it: a cancelled order with no shipped
    // load list had the loading button enabled just above.
    if (cancelado) {
        B_Cancela->SetEnabled(false);
        B_Carregamento->SetEnabled(false);
    } else {
        B_Cancela->SetEnabled(
            colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "CANCELAR_PEDIDO")->AsInteger() ==
            1);
    }
    // An order tied to a contract cannot be altered from here. The user's right to alter is not
    // looked at until B_AlteraClick; the menu item copies the button's state.
    B_Altera->SetEnabled(pedido::Campo(MainTable, "ID_CONTRATO")->IsNull());
    Altera1->SetEnabled(B_Altera->Enabled());
}

void TF_DigitacaoPedido::MainTableAfterScroll(TDataSet*) {
    AtualizaLegendaMover();
}

// ---- cancel -------------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_CancelaClick(TObject*) {
    if (MessageDlg("Deseja cancelar o pedido selecionado ?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo},
                   0) != mrYes)
        return;
    // The key and the invoiced flag are taken once, so both questions and the cancellation speak
    // of the same order.
    const pedidos::regras::TPedidoCancelado pedido{
        pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO")->AsLargeInt(),
        pedido::Campo(MainTable, "CONDICAO_PEDIDO")->AsString() == "FATURADO"};
    if (auto recusa = pedidos::regras::BoletimOcorrencia(pedido)) Recusa(this, *recusa);
    // An order that is not invoiced needs one confirmation. A "FATURADO" one goes on to the rule
    // on its notes and a second question.
    if (!pedido.Faturado) {
        Cancela_Pedido(pedido.Pedido);
        recarregaMantendoPosicao();
        return;
    }
    if (auto recusa = pedidos::regras::NotasDoPedido(pedido)) Recusa(this, *recusa);
    if (MessageDlg("Confirma o cancelamento do pedido?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) !=
        mrYes)
        return;
    Cancela_Pedido(pedido.Pedido);
    recarregaMantendoPosicao();
}

// The company comes from the focused row, so pedido must be the order MainTable stands on.
void TF_DigitacaoPedido::Cancela_Pedido(dados::Chave pedido) {
    const TRetornoPedido r =
        verificaPedidoTemRoteirizador(pedido::Campo(MainTable, "CODIGO_EMPRESA")->AsLargeInt(), pedido);
    // Declining here raises Abort, which also leaves B_CancelaClick before its reload. With
    // idRoteirizador 0 the question is skipped and the dialog opens at once.
    if (r.idRoteirizador > 0 &&
        MessageDlg("O pedido que está tentando cancelar está vinculado ao roteirizador " +
                       IntToStr(r.idRoteirizador) + ", deseja realmente cancelar o pedido?",
                   mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
        Abort();
    DialogoCancelamento()(this, pedido);
}

void TF_DigitacaoPedido::recarregaMantendoPosicao() {
    // -1 stands for "no position", when the list is closed or empty. The mark is checked again
    // after the reopening, since the row it points to may be gone.
    const TBookmark marca = MainTable->Active() && !MainTable->IsEmpty() ? MainTable->GetBookmark() : -1;
    MainTable->Close();
    MainTable->Open();
    if (marca >= 0 && MainTable->BookmarkValid(marca)) MainTable->GotoBookmark(marca);
    MainTable->FreeBookmark(marca);
}

// ---- move ---------------------------------------------------------------------------------------

void TF_DigitacaoPedido::AtualizaLegendaMover() {
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    bool copia = false;
    // A cancelled order skips the query and shows "&Mover". For the others, one row of the same
    // number and company with CODIGO_EMPRESA_MOVIDO filled is enough to offer the undo.
    if (pedido::Campo(MainTable, "CONDICAO_PEDIDO")->AsString() != "CANCELADO") {
        copia = dados::Existe(R"SQL(SELECT /*PRG# 0263*/ 1 FROM TORVA_VEN.PEDIDO
 WHERE NUMERO_PEDIDO = :NUMERO_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND CODIGO_EMPRESA_MOVIDO IS NOT NULL)SQL",
                              {{"NUMERO_PEDIDO", pedido::Campo(MainTable, "NUMERO_PEDIDO")->AsString()},
                               {"CODIGO_EMPRESA", pedido::Campo(MainTable, "CODIGO_EMPRESA")->AsLargeInt()}});
    }
    // B_MoverPedidoClick compares this caption with the text "&Mover", so a change of wording has
    // to be made in both places.
    B_MoverPedido->SetCaption(copia ? "Desfazer &Mover" : "&Mover");
}

void TF_DigitacaoPedido::B_MoverPedidoClick(TObject*) {
    // Moving and undoing a move cancel, write and delete orders: a user the host denies updates on
    // this screen does neither.
    if (NO_Update) Recusa(this, {"Usuário sem permissão para alterar pedidos nesta tela!", mtWarning, ""});
    if (auto recusa = pedidos::regras::MoverPedido(PedidoMovido(*MainTable))) Recusa(this, *recusa);
    // The last argument is true for undoing: "Desfazer &Mover" differs from "&Mover" and gives
    // true.
    DialogoMover()(this, *this, B_MoverPedido->Caption() != "&Mover");
    B_LocalizaClick(B_Localiza);
}

// ---- stock and the filter preferences ------------------------------------------------------------

void TF_DigitacaoPedido::B_Pesquisa_PrincipalClick(TObject*) {
    DialogoSaldo()(this, *this);
}

void TF_DigitacaoPedido::cxButton1Click(TObject*) {
    if (MessageDlg("Deseja salvar as personalização de filtros da tela?", mtConfirmation,
                   TMsgDlgButtons{mbYes, mbNo}, 0) == mrYes)
        SalvaPreferencias(Name(), gbSituacoes);
}

// ---- print ----------------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_PrintClick(TObject*) {
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    MainTable->DisableControls();
    // Set up right after DisableControls, so a failure in filling the list or in the dialog still
    // gives the controls back and switches the data set filter off.
    TFinally restaura([this] {
        view_Pedido->DataController().Filter().SetAutoDataSetFilter(false);
        MainTable->EnableControls();
    });
    // the orders to print go to key 2 of the IN list, afresh (the session's own rows, in a unit of
    // work of their own)
    auto lista = dados::UnidadeDeTrabalho(acoes::Id::PreparaClausulaIn);
    // The load-list button uses key 2 as well; without the clearing, orders left by it or by an
    // earlier print would be printed too.
    LimpaClausulaIn(2);
    // the grid's filter applies to the data it walks below
    view_Pedido->ViewData().Collapse(true);
    view_Pedido->DataController().Filter().SetAutoDataSetFilter(true);
    // the ticked orders, or else every order the grid shows
    if (marcas_->quantidadeSelecionados() > 0) {
        const int coluna = view_Pedido->GetColumnByFieldName("SELECIONA")->Index();
        const int chave = view_Pedido->GetColumnByFieldName("SEQUENCIAL_PEDIDO")->Index();
        // Only rows that pass the grid's filter are walked: with 3 orders ticked and 1 of them
        // filtered out, 2 keys go in.
        for (int r : view_Pedido->FilteredRecordIndexes())
            if (VarToStr(view_Pedido->DataController().Values(r, coluna)) == "1")
                InsereClausulaIn(2, view_Pedido->DataController().Values(r, chave));
    } else {
        InsereClausulaIn(2, pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO")->Value());
    }
    // Must come before the dialog, whose EXISTS clause looks for these rows.
    lista.Commit();
    // the report reads the orders of key 2 of the IN list
    DialogoImpressao()(this, *this,
                       " AND EXISTS (SELECT 1 FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                       "PEDIDO.SEQUENCIAL_PEDIDO) ");
}
