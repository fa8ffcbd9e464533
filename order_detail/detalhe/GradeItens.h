// TGradeItens: the item grid of the order detail: which item buttons the order and the current item
// allow, the rows' colours (cancelled, wholly cut, selected, below the item's minimum price) and the
// hint over "Nº Itens".
//
// The detail makes it once its controls are made, owned by the detail (New<TGradeItens>(this, ...)),
// and wires the item dataset's scroll and the grid's drawing and mouse events to it.
#pragma once

#include <functional>

#include "framework/Dados.h"
#include "rtl/Component.h"
#include "ui/Controls.h"

class TButton;
class TcxCanvas;
class TcxGridDBColumn;
class TcxGridDBTableView;
class TcxGridTableView;
class TcxHintStyleController;
class TDataSet;
class TItensDoDetalhe;
class TPanel;
class TSpeedButton;
class TWinControl;
struct TcxGridTableDataCellViewInfo;

// What the grid asks of the detail besides its order row and items.
struct TDetalheDaGrade {
    // The price table negotiates the quantity per order (the list shows the mix quantity).
    std::function<bool()> QtdeNegociadaMix;
    // The user may release sale prices (the rows below their minimum price are marked).
    std::function<bool()> PermiteLiberarPreco;
    // The minimum price the last refresh found for an item (0 when none).
    std::function<double(dados::Chave Item)> PrecoMinimoItem;
};

// The detail's controls the grid works on, under the detail's names.
struct TControlesGrade {
    TComponentRef<TSpeedButton> B_Adiciona;
    TComponentRef<TSpeedButton> B_Altera;
    TComponentRef<TSpeedButton> B_Exclui;
    TComponentRef<TSpeedButton> btnListaCortesProdutos;
    TComponentRef<TSpeedButton> btnCortarProdutoPedido;
    TComponentRef<TButton> btnCalcular;
    TComponentRef<TWinControl> Panel2;  // the item buttons
    TComponentRef<TWinControl> cxGridItens;
    TComponentRef<TcxGridDBTableView> cxGridItensDBTV;
    TComponentRef<TcxGridDBColumn> cxGridItensDBTVUNIDADES_VENDIDAS;
    TComponentRef<TcxHintStyleController> cxHintStyleController1;
    TComponentRef<TPanel> pnlMensagemGrid;  // the warning on prices below the minimum
};

class TGradeItens : public TComponent {
    TORVA_CLASS(TGradeItens, TComponent)
  public:
    TGradeItens(TComponent* Detalhe, TItensDoDetalhe& Itens, TDetalheDaGrade Servicos,
                const TControlesGrade& Controles);

    // The item buttons by the order and the current item (the item dataset's scroll).
    void Q_Item_PedidoAfterScroll(TDataSet* DataSet);
    void cxGridItensDBTVCustomDrawCell(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                       TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);
    void cxGridItensDBTVMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void cxGridItensDBTVMouseLeave(TObject* Sender);

  private:
    TItensDoDetalhe& itens_;
    TDetalheDaGrade detalhe_;
    TControlesGrade c_;
    // The item row the "Nº Itens" hint is showing for (-1: none).
    int linhaDica_ = -1;
};
