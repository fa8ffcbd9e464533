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

class TF_DigitacaoPedidoDetalhesRedeLojas : public TF_Single_Form5 {
    TORVA_CLASS(TF_DigitacaoPedidoDetalhesRedeLojas, TF_Single_Form5)
  public:
    explicit TF_DigitacaoPedidoDetalhesRedeLojas(TComponent* AOwner);

    TToolButton* ToolButton1 = nullptr;   // the toolbar's leading separator
    TSpeedButton* B_Adicionar = nullptr;  // "&Confirmar"
    TcxGrid* cxGridRedesLojas = nullptr;
    TcxGridLevel* cxGridRedesLojasLevel = nullptr;
    TcxGridDBTableView* cxGridRedesLojasDBTV = nullptr;
    TQuery* Q_RedesLojas = nullptr;  // cached: the ticks stay in the dialog until confirmed
    TUpdateSQL* UPD_RedesLojas = nullptr;
    TDataSource* DS_RedesLojas = nullptr;
    TQuery* Q_LocalizaColuna = nullptr;

    // The number of ticked stores.
    Integer qtdeAdicionada = 0;

    void FormShow(TObject* Sender) override;
    void cxGridRedesLojasDBTVSELECIONADOPropertiesChange(TObject* Sender);
    void B_AdicionarClick(TObject* Sender);
    void GravaLojasSelecionadas();
    void cxGridRedesLojasDBTVCustomDrawCell(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                            TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);

  private:
    Variant Pedido() const;
};

extern TComponentRef<TF_DigitacaoPedidoDetalhesRedeLojas> F_DigitacaoPedidoDetalhesRedeLojas;
