// The card-payment history of an order.
#include "order_detail/historico/U_HistoricoTransacaoPagamento.h"

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/HistoricoTransacaoPagamento.h"
#include "orders/comum/FormatosExibicao.h"
#include "ui/cxGrid.h"

// Set by MostraHistoricoTransacaoPagamento just before the form is shown. It only points at the
// form: the local owner in that function holds it.
TComponentRef<TF_HistoricoTransacaoPagamento> F_HistoricoTransacaoPagamento;

// The order must be set before ShowModal, because FormShow reads it to open the query. ShowModal
// returns when the user closes the form, and the local owner releases it at the end of the
// function.
void MostraHistoricoTransacaoPagamento(TComponent* Owner, dados::Chave SequencialPedido) {
    TOwned<TF_HistoricoTransacaoPagamento> historico = NewOwned<TF_HistoricoTransacaoPagamento>(Owner);
    F_HistoricoTransacaoPagamento = historico.get();
    historico->SetSequencialPedido(SequencialPedido);
    historico->ShowModal();
}

namespace {

// An operation code outside the list gives a null OPERACAO, while a status outside 1 to 7, null
// included, reads 'Chargeback'. The outer join keeps events whose reason is null or has no row in
// the reasons table, and these show an empty MOTIVO.
const char* const SqlHistorico =
    R"SQL(SELECT DECODE(HTC.OPERACAO, 'A', 'Pré-Autorização Crédito', 'C', 'Cancelamento',
                     'P', 'Consulta Pré-Autorização', 'F', 'Consulta Faturamento', 'V', 'Captura de Valor', NULL) OPERACAO,
       HTC.DATA, HTC.DATA_EVENTO, HTC.VIGENCIA_AUTORIZACAO, HTC.VALOR,
       DECODE(HTC.STATUS, 1, 'Pendente', 2, 'Pago', 3, 'Negado', 4, 'Expirado', 5, 'Cancelado', 6, 'Não Finalizado',
              7, 'Autorizado', 'Chargeback') STATUS,
       M.SIGNIFICADO MOTIVO
  FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO HTC, TORVA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO M
 WHERE HTC.MOTIVO = M.CODIGO_RESPOSTA(+)
   AND HTC.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY HTC.DATA, HTC.DATA_EVENTO)SQL";

}  // namespace

// Wires query, data source, grid view and level together, but reads nothing: the query has no
// order yet and is opened in FormShow.
TF_HistoricoTransacaoPagamento::TF_HistoricoTransacaoPagamento(TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetName("F_HistoricoTransacaoPagamento");
    SetCaption("Histórico Transação Pagamento");
    Q_HistoricoTransacaoPagamento = dados::CriaQuery(this, "Q_HistoricoTransacaoPagamento", SqlHistorico);
    // Hooked to the opening itself, so the display formats are applied again each time FormShow
    // reopens the query.
    Q_HistoricoTransacaoPagamento->AfterOpen = [this](TDataSet* d) {
        Q_HistoricoTransacaoPagamentoAfterOpen(d);
    };
    DS_HistoricoTransacaoPagamento = New<TDataSource>(this);
    DS_HistoricoTransacaoPagamento->SetName("DS_HistoricoTransacaoPagamento");
    DS_HistoricoTransacaoPagamento->SetDataSet(Q_HistoricoTransacaoPagamento);

    cxGridTransacao = New<TcxGrid>(this);
    cxGridTransacao->SetName("cxGridTransacao");
    cxGridTransacao->SetParent(this);
    cxGridTransacao->SetAlign(alClient);
    cxGridTransacaoDBTV = New<TcxGridDBTableView>(this);
    cxGridTransacaoDBTV->SetName("cxGridTransacaoDBTV");
    cxGridTransacaoDBTV->DataController().SetDataSource(DS_HistoricoTransacaoPagamento);
    // Pairs of caption and field. The field names must match the column aliases of SqlHistorico,
    // in which OPERACAO, STATUS and MOTIVO are the decoded texts and not the stored codes.
    const std::pair<const char*, const char*> colunas[] = {{"Operação", "OPERACAO"},
                                                           {"Data", "DATA"},
                                                           {"Data Evento", "DATA_EVENTO"},
                                                           {"Vigência", "VIGENCIA_AUTORIZACAO"},
                                                           {"Valor", "VALOR"},
                                                           {"Status", "STATUS"},
                                                           {"Motivo", "MOTIVO"}};
    for (const auto& [legenda, campo] : colunas) {
        TcxGridDBColumn* c = cxGridTransacaoDBTV->CreateColumn();
        // The component name is the view's name plus the field, so VALOR becomes
        // cxGridTransacaoDBTVVALOR. Renaming a field here also renames its column component.
        c->SetName(String("cxGridTransacaoDBTV") + campo);
        c->SetCaption(legenda);
        c->FieldName = campo;
        c->Options.Editing = false;
    }
    cxGridTransacaoLevel = cxGridTransacao->AddLevel(cxGridTransacaoDBTV);
    cxGridTransacaoLevel->SetName("cxGridTransacaoLevel");
}

void TF_HistoricoTransacaoPagamento::SetSequencialPedido(dados::Chave ASequencialPedido) {
    VSequencialPedido = ASequencialPedido;
}

// Closes the query before binding the order, so that showing the form again reads the events
// afresh instead of keeping the rows of an earlier order.
void TF_HistoricoTransacaoPagamento::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    Q_HistoricoTransacaoPagamento->Close();
    Q_HistoricoTransacaoPagamento->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(VSequencialPedido);
    Q_HistoricoTransacaoPagamento->Open();
}

void TF_HistoricoTransacaoPagamento::Q_HistoricoTransacaoPagamentoAfterOpen(TDataSet*) {
    AplicaFormatos(Q_HistoricoTransacaoPagamento);
}
