// TF_HistoricoTransacaoPagamento ("Histórico Transação Pagamento"): the card-payment events of one
// order (pre-authorisations, queries, captures, cancellations), with their status and the card
// operator's reason. Read only; the order detail opens it on its order
// (order_detail/comum/HistoricoTransacaoPagamento.h), which sets the order with SetSequencialPedido and
// shows it modally.
#pragma once

#include "framework/C_Single_Form5.h"
#include "framework/Dados.h"

class TQuery;
class TDataSource;
class TDataSet;
class TcxGrid;
class TcxGridLevel;
class TcxGridDBTableView;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_HistoricoTransacaoPagamento {
    TQuery* Q_HistoricoTransacaoPagamento = nullptr;
    TDataSource* DS_HistoricoTransacaoPagamento = nullptr;
    TcxGrid* cxGridTransacao = nullptr;
    TcxGridLevel* cxGridTransacaoLevel = nullptr;
    TcxGridDBTableView* cxGridTransacaoDBTV = nullptr;
};

class TF_HistoricoTransacaoPagamento : public TF_Single_Form5, private Ui_TF_HistoricoTransacaoPagamento {
    TORVA_CLASS(TF_HistoricoTransacaoPagamento, TF_Single_Form5)
  public:
    explicit TF_HistoricoTransacaoPagamento(TComponent* AOwner);

    // The order whose events the form shows; set before it is shown.
    void SetSequencialPedido(dados::Chave ASequencialPedido);

  private:
    void FormShow(TObject* Sender) override;
    void Q_HistoricoTransacaoPagamentoAfterOpen(TDataSet* DataSet);

    dados::Chave VSequencialPedido = 0;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_HistoricoTransacaoPagamento& Ui(TF_HistoricoTransacaoPagamento& F) { return F; }
};

extern TComponentRef<TF_HistoricoTransacaoPagamento> F_HistoricoTransacaoPagamento;
