// TF_DigitacaoPedidoDetalhesRedeLojas ("Redes Lojas"): the stores of the order customer's network
// (the customers of the same head office) among which the open order is distributed, at most 50,
// blocked ones refused. Confirming writes the choice into the order's distribution rows, one store
// per customer column. The dialog reads the open order through the detail form.
#pragma once

#include "framework/C_Single_Form5.h"
#include "ui/ComCtrls.h"

class TQuery;
class TUpdateSQL;
class TDataSource;
class TDataSet;
class TcxGrid;
class TcxGridLevel;
class TcxGridDBTableView;
class TcxGridTableView;
class TcxCanvas;
struct TcxGridTableDataCellViewInfo;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoDetalhesRedeLojas {
    TToolButton* ToolButton1 = nullptr;   // the toolbar's leading separator
    TSpeedButton* B_Adicionar = nullptr;  // "&Confirmar"
    TcxGrid* cxGridRedesLojas = nullptr;
    TcxGridLevel* cxGridRedesLojasLevel = nullptr;
    TcxGridDBTableView* cxGridRedesLojasDBTV = nullptr;
    TQuery* Q_RedesLojas = nullptr;  // cached: the ticks stay in the dialog until confirmed
    TUpdateSQL* UPD_RedesLojas = nullptr;
    TDataSource* DS_RedesLojas = nullptr;
    TQuery* Q_LocalizaColuna = nullptr;
};

class TF_DigitacaoPedidoDetalhesRedeLojas : public TF_Single_Form5,
                                            private Ui_TF_DigitacaoPedidoDetalhesRedeLojas {
    TORVA_CLASS(TF_DigitacaoPedidoDetalhesRedeLojas, TF_Single_Form5)
  public:
    explicit TF_DigitacaoPedidoDetalhesRedeLojas(TComponent* AOwner);
    // The number of ticked stores.
    Integer LojasEscolhidas() const { return qtdeAdicionada; }

  private:
    // The number of ticked stores.
    Integer qtdeAdicionada = 0;

    void FormShow(TObject* Sender) override;
    void cxGridRedesLojasDBTVSELECIONADOPropertiesChange(TObject* Sender);
    void B_AdicionarClick(TObject* Sender);
    void GravaLojasSelecionadas();
    void ConfereLojasMostradas(const Variant& Pedido);
    void GravaLojas(const Variant& Pedido);
    void cxGridRedesLojasDBTVCustomDrawCell(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                            TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);

    Variant Pedido() const;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoDetalhesRedeLojas& Ui(TF_DigitacaoPedidoDetalhesRedeLojas& F) { return F; }
};

extern TComponentRef<TF_DigitacaoPedidoDetalhesRedeLojas> F_DigitacaoPedidoDetalhesRedeLojas;
