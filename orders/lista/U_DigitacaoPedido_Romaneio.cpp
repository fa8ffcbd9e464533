// The order list's members that serve the load lists: the launch of the assembly forms, the
// freight-mix check before a list is sent, the overdue-customer check before an order joins a list,
// and the route-planner deletions.
#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_Login_Confirmacao.h"
#include "orders/lista/ConsultasDaLista.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "orders/regras/Romaneio.h"
#include "ui/Dialogs.h"
#include "ui/cxGrid.h"

// Hands the orders the grid shows to the load-list form, answers the checks made for load lists,
// and deletes route-planner data. The orders travel through a table: their keys are written to key
// 2 of the IN list and committed, and the form receives a condition that looks them up there. The
// two checks answer true when the work may go on; the overdue-customer one also records who let
// the order in and when. The deletions run as database blocks that end in their own COMMIT, apart
// from the launch of the form.
void TF_DigitacaoPedido::B_CarregamentoClick(TObject*) {
    // The focused order decides whether the button is enabled; testing it here holds the handler
    // to that even when it is called from code.
    if (!B_Carregamento->Enabled()) return;
    // only an employee allowed to make a load list from the order list
    if (auto recusa = pedidos::regras::GeraRomaneioNaLista()) Recusa(this, *recusa);
    // the orders the grid shows go to key 2 of the IN list (the session's own rows, in a unit of work
    // of their own): the load-list form offers only those
    auto lista = dados::UnidadeDeTrabalho(acoes::Id::PreparaClausulaIn);
    // B_PrintClick fills key 2 too, so orders left from a print would otherwise be offered to the
    // load list.
    LimpaClausulaIn(2);
    // Tells whether any key went in. Without one the form gets an empty condition, as the EXISTS
    // clause on an empty key would match no order at all.
    bool entregues = false;
    if (MainTable->Active() && !MainTable->IsEmpty()) {
        MainTable->DisableControls();
        // Runs even when an insert fails; the list ends on its first row, not on the one focused
        // before the click.
        TFinally restaura([this] {
            MainTable->EnableControls();
            MainTable->First();
        });
        const int chave = view_Pedido->GetColumnByFieldName("SEQUENCIAL_PEDIDO")->Index();
        // Walks only the rows that pass the grid's filter, so an order the user has filtered out
        // is not offered.
        for (int r : view_Pedido->FilteredRecordIndexes()) {
            const Variant v = view_Pedido->DataController().Values(r, chave);
            // A row without an order key is passed over and does not count as handed in.
            if (VarToStr(v).empty()) continue;
            InsereClausulaIn(2, v);
            entregues = true;
        }
    }
    // Also runs when no key was written, which makes the clearing of the earlier rows last.
    lista.Commit();
    // the form with loading order when the parameters use it
    const bool carregamento =
        colunas::Campo<consultas_lista::Parametros>(Q_Parametros, "UTILIZA_ORDEM_CARREGAMENTO")
            ->AsInteger() != 0;
    AbreMontagemRomaneio(this, carregamento, vFiltro_digitacao_pedido,
                         entregues
                             ? " AND EXISTS (SELECT 1 FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                               "PEDIDO.SEQUENCIAL_PEDIDO) "
                             : "");
    // the list searches again once the load list is made
    ChamadaTelaDetalhe = 1;
    TFinally volta([this] { ChamadaTelaDetalhe = 0; });
    B_Localiza->Click();
}

bool TF_DigitacaoPedido::ValidaTipoFretePedidoRomaneio(dados::Chave pSequencialRomaneio) {
    // With the parameter at 0 the load list passes without its freight types being read.
    if (colunas::Campo<consultas_lista::Parametros>(Q_Parametros, "VALIDAR_TIPO_FRETE_ROMANEIO")
            ->AsInteger() == 0)
        return true;
    // A filled verdict is a refusal, so the answer is its negation: a message shown means false.
    const TVeredito recusa = pedidos::regras::ModalidadesFreteRomaneio(pSequencialRomaneio);
    if (recusa) MessageDlgCaption("Atenção", recusa->Mensagem, recusa->Tipo, {mbOK});
    return !recusa;
}

// Lets an order in at once when the query finds nothing. Otherwise the user must confirm, and then
// a login with the right to include such customers must be given. Each true answer leaves the user
// and the server's time behind; "no" or a refused login gives false and changes neither.
bool TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(dados::Chave codigoCliente,
                                                           dados::Chave codigoEmpresa) {
    // Both halves return rows only while VALIDA_CLIENTE_DEV_ROMANEIO is 1 for the company; a
    // company without parameters counts as 0. A title due yesterday is found, one due today is
    // not, while the cheque half has no test on the due date. Column 4, the due date, sorts the
    // oldest first, so the first row gives the "desde" date of the message.
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG# 0263*/ T.CODIGO_CLIENTE, C.RAZAO_SOCIAL, T.NUMERO_TITULO DOCUMENTO, "
        "T.DATA_VENCIMENTO, T.VALOR\n"
        "  FROM TORVA_FIN.TITULO_RECEBER T, TORVA_FIN.ESPECIE_COBRANCA E, TORVA_FIN.CLIENTE C\n"
        " WHERE E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA AND E.TIPO IN ('CO', 'CA')\n"
        "   AND T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO < TRUNC(SYSDATE)\n"
        "   AND T.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA AND T.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "   AND C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        "   AND (SELECT NVL(MAX(VALIDA_CLIENTE_DEV_ROMANEIO), 0) FROM TORVA_VEN.PARAMETROS\n"
        "         WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA) = 1\n"
        "UNION\n"
        "SELECT CH.CODIGO_CLIENTE, C.RAZAO_SOCIAL, TO_CHAR(CH.NUMERO_CHEQUE), CH.VENCIMENTO, CH.VALOR\n"
        "  FROM TORVA_FIN.CHEQUE_PRE CH, TORVA_FIN.MOVIMENTO_CHEQUE_PRE M, TORVA_FIN.MOTIVO_DEVOLUCAO MD,\n"
        "       TORVA_FIN.CLIENTE C\n"
        " WHERE M.ID_CHEQUE_PRE = CH.ID_CHEQUE_PRE AND M.TIPO = 2\n"
        "   AND MD.ID_MOTIVO_DEVOLUCAO = M.ID_MOTIVO_DEVOLUCAO\n"
        "   AND CH.DATA_BAIXA IS NULL\n"
        "   AND CH.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA AND CH.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "   AND C.CODIGO_CLIENTE = CH.CODIGO_CLIENTE\n"
        "   AND (SELECT NVL(MAX(VALIDA_CLIENTE_DEV_ROMANEIO), 0) FROM TORVA_VEN.PARAMETROS\n"
        "         WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA) = 1\n"
        " ORDER BY 4",
        {{"CODIGO_EMPRESA", codigoEmpresa}, {"CODIGO_CLIENTE", codigoCliente}});
    if (q->IsEmpty()) {
        usuarioInclusaoRomaneio = UsuarioAtual();
        dataInclusaoRomaneio = DataHoraServidor();
        return true;
    }
    if (MessageDlgCaption(".:Aviso:.",
                          "O cliente \"" + q->Fields().Fields(0)->AsString() + " - " +
                              q->Fields().Fields(1)->AsString() + "\" possui título vencido desde " +
                              DateToStr(q->Fields().Fields(3)->AsDateTime()) +
                              ". Confirma a inclusão deste pedido no Romaneio?",
                          mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return false;
    try {
        const std::optional<String> usuario = ConfirmaLogin(this, [](TF_Login_Confirmacao& login) {
            if (login.permiteClienteDevRomaneio()) return true;
            MessageDlgCaption(
                ".:Aviso:.",
                "O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem de Romaneio!",
                mtError, {mbOK});
            return false;
        });
        if (!usuario) return false;
        // The name comes from the login just confirmed, which may differ from UsuarioAtual(), so
        // the record shows who gave the permission.
        usuarioInclusaoRomaneio = *usuario;
        dataInclusaoRomaneio = DataHoraServidor();
        return true;
    } catch (const EAbort&) {
        // EAbort is itself an Exception, so it has to be caught before the general case. Any other
        // error is turned into an Abort, and the caller gets no answer in either case.
        throw;
    } catch (const Exception&) {
        Abort();
    }
}

void TF_DigitacaoPedido::excluiPedidoRoteirizador(dados::Chave codigoEmpresa,
                                                  dados::Chave idRoteirizadorPedido) {
    // The COMMIT inside the block ends whatever transaction the session has open, so this must not
    // be called halfway through other work that may still be undone.
    dados::Executa(
        acoes::Id::ExcluiRetornoRoteirizador,
        "BEGIN DELETE FROM TORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR_PEDIDO = :ID "
        "AND "
        "CODIGO_EMPRESA = :EMPRESA; COMMIT; END;",
        {{"ID", idRoteirizadorPedido}, {"EMPRESA", codigoEmpresa}});
}

// Removes the integration rows only where order and company both match, and commits by itself like
// excluiPedidoRoteirizador.
void TF_DigitacaoPedido::excluiIntegracao(dados::Chave codigoEmpresa, dados::Chave sequencialPedido) {
    dados::Executa(
        acoes::Id::ExcluiRetornoRoteirizador,
        "BEGIN DELETE FROM TORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND CODIGO_EMPRESA "
        "= "
        ":EMPRESA; COMMIT; END;",
        {{"PEDIDO", sequencialPedido}, {"EMPRESA", codigoEmpresa}});
}

void TF_DigitacaoPedido::excluiPedido(dados::Chave codigoEmpresa, dados::Chave sequencialPedido) {
    // The order of that company goes with its items and integration rows, all or nothing: the items of
    // an order of another company are not touched, and no order is left without its items.
    dados::Executa(
        acoes::Id::ExcluiPedidoRoteirizado,
        "BEGIN "
        "DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND EXISTS (SELECT 1 FROM "
        "TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND P.CODIGO_EMPRESA = :EMPRESA); "
        "DELETE FROM TORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND CODIGO_EMPRESA = :EMPRESA; "
        "DELETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND CODIGO_EMPRESA = :EMPRESA; "
        "COMMIT; "
        "END;",
        {{"PEDIDO", sequencialPedido}, {"EMPRESA", codigoEmpresa}});
}
