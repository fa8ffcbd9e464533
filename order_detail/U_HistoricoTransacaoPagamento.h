// TF_HistoricoTransacaoPagamento ("Histórico Transação Pagamento"): the card-payment events of one
// order (pre-authorisations, queries, captures, cancellations), with their status and the card
// operator's reason. Read only; the order detail sets the order with SetSequencialPedido and shows
// it modally.
#pragma once

#include "framework/C_Single_Form5.h"

class TQuery;
class TDataSource;
class TDataSet;
class TcxGrid;
class TcxGridLevel;
class TcxGridDBTableView;

class TF_HistoricoTransacaoPagamento : public TF_Single_Form5 {
    TORVA_CLASS(TF_HistoricoTransacaoPagamento, TF_Single_Form5)
  public:
    explicit TF_HistoricoTransacaoPagamento(TComponent* AOwner);

    TQuery* Q_HistoricoTransacaoPagamento = nullptr;
    TDataSource* DS_HistoricoTransacaoPagamento = nullptr;
    TcxGrid* cxGridTransacao = nullptr;
    TcxGridLevel* cxGridTransacaoLevel = nullptr;
    TcxGridDBTableView* cxGridTransacaoDBTV = nullptr;

    double VSequencialPedido = 0;

    void SetSequencialPedido(double ASequencialPedido);
    void FormShow(TObject* Sender) override;
    void Q_HistoricoTransacaoPagamentoAfterOpen(TDataSet* DataSet);
};

extern TComponentRef<TF_HistoricoTransacaoPagamento> F_HistoricoTransacaoPagamento;
